#pragma once
// Pictures that are small on the wire and enormous once decoded, or slow to
// decode, for the servers that hand out banners and logos; each is named
// after what its decoder would do with it.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "png_bytes.h"

// What a Python program writes: the pictures are made as their crafters would.
inline QByteArray pythonOutput(const char* program) {
    QProcess python;
    python.start("python3", {"-c", QString::fromLatin1(program)});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {};
    return python.readAllStandardOutput();
}

// A grey PNG of `side` x `side` pixels: at 20000, under a megabyte, gigabytes decoded.
inline QByteArray greyPng(int side) {
    const QByteArray program =
        "import struct,sys,zlib\n"
        "def chunk(t,d):\n"
        "  return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
        "side=" + QByteArray::number(side) + "\n"
        "c=zlib.compressobj(6)\n"
        "row=bytes(side+1)\n"
        "data=b''.join(c.compress(row) for _ in range(side))+c.flush()\n"
        "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'"
        "+chunk(b'IHDR',struct.pack('>IIBBBBB',side,side,8,0,0,0,0))"
        "+chunk(b'IDAT',data)+chunk(b'IEND',b''))\n";
    return pythonOutput(program.constData());
}

inline QByteArray hugePng() {
    return greyPng(20000);
}

// One of the hostile pictures that the end-to-end tests and the benchmark
// also serve (support/hostile_pictures.py): "ztxt.png", a 16 x 16 PNG with 60
// text chunks of almost 8 MB inflated each; "scans.jpg", a progressive 4096 x
// 4096 JPEG of 100,000 refinement scans.
inline QByteArray generatedPicture(const QString& name) {
    QTemporaryDir folder;
    QProcess python;
    python.start("python3", {QM_HOSTILE_PICTURES, folder.path(), name});
    if (!folder.isValid() || !python.waitForFinished(120000) || python.exitCode() != 0)
        return {};
    QFile file(folder.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class IconKind : quint16 { Icon = 1, Cursor = 2 };

// An icon or cursor file whose only entry declares 16 x 16 pixels and holds `png`, whatever its size.
inline QByteArray iconHolding(const QByteArray& png, IconKind kind) {
    QByteArray file(6 + 16, '\0');
    uchar* header = reinterpret_cast<uchar*>(file.data());
    qToLittleEndian<quint16>(quint16(kind), header + 2);
    qToLittleEndian<quint16>(1, header + 4);  // one entry
    uchar* entry = header + 6;
    entry[0] = 16;                                // width
    entry[1] = 16;                                // height
    qToLittleEndian<quint16>(1, entry + 4);       // planes (an icon's) or hot spot x (a cursor's)
    qToLittleEndian<quint16>(32, entry + 6);      // bits per pixel or hot spot y
    qToLittleEndian<quint32>(quint32(png.size()), entry + 8);
    qToLittleEndian<quint32>(quint32(file.size()), entry + 12);
    return file + png;
}

// A GIF whose logical screen is `side` x `side` pixels around a single 1 x 1
// frame: some 40 bytes, drawn by the decoder on a canvas of the whole screen.
inline QByteArray gifWithScreen(int side) {
    QByteArray gif = gifBytes(QSize(1, 1), Qt::darkMagenta);
    qToLittleEndian<quint16>(quint16(side), gif.data() + 6);
    qToLittleEndian<quint16>(quint16(side), gif.data() + 8);
    return gif;
}
