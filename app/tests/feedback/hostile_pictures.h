#pragma once
// Pictures that are small on the wire and enormous once decoded, for the
// servers that hand out banners and logos.

#include <QByteArray>
#include <QProcess>
#include <QtEndian>

// A grey picture of 20000 x 20000 pixels: under a megabyte of PNG, gigabytes decoded.
inline QByteArray hugePng() {
    QProcess python;
    python.start("python3", {"-c", "import struct,sys,zlib\n"
                                    "def chunk(t,d):\n"
                                    "  return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
                                    "c=zlib.compressobj(6)\n"
                                    "row=bytes(20001)\n"
                                    "data=b''.join(c.compress(row) for _ in range(20000))+c.flush()\n"
                                    "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'"
                                    "+chunk(b'IHDR',struct.pack('>IIBBBBB',20000,20000,8,0,0,0,0))"
                                    "+chunk(b'IDAT',data)+chunk(b'IEND',b''))\n"});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {};
    return python.readAllStandardOutput();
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
