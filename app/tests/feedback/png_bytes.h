#pragma once
// A plain picture of `size` as PNG, JPEG or GIF bytes, for the servers that hand out banners
// and logos.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// Any format Qt writes, by its name ("PNG", "JPEG").
inline QByteArray pictureBytes(const QSize& size, const QColor& color, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray pngBytes(const QSize& size, const QColor& color) {
    return pictureBytes(size, color, "PNG");
}

// A one-colour GIF of `size`, written by hand since Qt writes none: every
// pixel is coded after a clear code, so that the codes stay 3 bits wide.
inline QByteArray gifBytes(const QSize& size, const QColor& color) {
    QByteArray gif("GIF89a");
    auto word = [&gif](int value) { gif += char(value & 0xff); gif += char((value >> 8) & 0xff); };
    word(size.width());
    word(size.height());
    gif += char(0x81);  // a global colour table of 4 entries
    gif += '\0';
    gif += '\0';
    gif += char(color.red());
    gif += char(color.green());
    gif += char(color.blue());
    gif += QByteArray(9, '\0');
    gif += ',';
    word(0);
    word(0);
    word(size.width());
    word(size.height());
    gif += '\0';
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](quint32 value) {
        bits |= value << count;
        count += 3;
        for (; count >= 8; count -= 8, bits >>= 8)
            codes += char(bits & 0xff);
    };
    for (int pixel = 0; pixel < size.width() * size.height(); ++pixel) {
        code(4);  // clear
        code(0);
    }
    code(5);  // end of information
    if (count > 0)
        codes += char(bits & 0xff);
    gif += char(2);  // the smallest code size
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    return gif;
}
