#pragma once
// Pictures that are small on the wire and enormous once decoded, or slow to
// decode, for the servers that hand out banners and logos; each is named
// after what its decoder would do with it.

#include <QByteArray>
#include <QProcess>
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

#define QM_PNG_CHUNK                                 \
    "import struct,sys,zlib\n"                       \
    "def chunk(t,d):\n"                              \
    "  return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"

// A grey PNG of `side` x `side` pixels: at 20000, under a megabyte, gigabytes decoded.
inline QByteArray greyPng(int side) {
    const QByteArray program = QM_PNG_CHUNK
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

// `png` with 60 compressed text chunks after its header, each 8 KiB on the
// wire and 7.8 MB of text inflated (just within what the PNG library keeps).
inline QByteArray pngWithTextChunks(const QByteArray& png) {
    const QByteArray text = pythonOutput(QM_PNG_CHUNK
                                         "z=zlib.compress(b'a'*7800000,9)\n"
                                         "sys.stdout.buffer.write(b''.join(chunk(b'zTXt',b'Comment%d\\0\\0'%i+z)"
                                         " for i in range(60)))\n");
    if (text.isEmpty())
        return {};
    return png.left(33) + text + png.mid(33);  // the signature and the header chunk first
}

// A progressive grey JPEG of 4096 x 4096 pixels: its DC and one AC scan, then
// `refinements` AC refinement scans that change nothing, each a pass over
// every block of the picture for the decoder.
inline QByteArray jpegOfManyScans(int refinements) {
    const QByteArray program =
        "import struct,sys\n"
        "def seg(m,d): return b'\\xff'+bytes([m])+struct.pack('>H',len(d)+2)+d\n"
        "def coded(bits):\n"
        "  bits+='1'*(-len(bits)%8)\n"
        "  out=bytes(int(bits[i:i+8],2) for i in range(0,len(bits),8))\n"
        "  return out.replace(b'\\xff',b'\\xff\\x00')\n"
        "def sos(ss,se,ah,al): return seg(0xda,bytes([1,1,0x00,ss,se,(ah<<4)|al]))\n"
        "blocks=512*512\n"
        "# DC: one symbol, a difference of 0, coded as a single bit; AC: runs of\n"
        "# empty blocks, 32767 at a time (EOB14, code 0, with its 14 bits) and the\n"
        "# 8 left (EOB3, code 10)\n"
        "dht=seg(0xc4,bytes([0x00,1]+[0]*15+[0])+bytes([0x10,1,1]+[0]*14+[0xe0,0x30]))\n"
        "runs=('0'+'1'*14)*8+'10'+'000'\n"
        "out=b'\\xff\\xd8'+seg(0xdb,bytes([0])+bytes([1]*64))\n"
        "out+=seg(0xc2,bytes([8])+struct.pack('>HH',4096,4096)+bytes([1,1,0x11,0]))+dht\n"
        "out+=sos(0,0,0,0)+coded('0'*blocks)+sos(1,63,0,1)+coded(runs)\n"
        "refine=sos(1,63,1,0)+coded(runs)\n"
        "out+=refine*" + QByteArray::number(refinements) + "+b'\\xff\\xd9'\n"
        "sys.stdout.buffer.write(out)\n";
    return pythonOutput(program.constData());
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
