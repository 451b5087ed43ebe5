/*
 * Checks Base::Graphics against expectations fixed in the test rows: which byte strings count as
 * JPEG or PNG, both from hand-made bytes and from images Qt encodes itself; how a resource path
 * maps to its variant for a device pixel ratio; how a colour overlay tints a pixmap and every size
 * of an icon; and that a pixmap loads from disk at the file's size. Each `_data` function feeds
 * its rows to the test slot of the same name, which reads them with QFETCH.
 */
#include "base/graphics.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

using Base::Graphics;

class GraphicsTest : public QObject {
    Q_OBJECT

private slots:
    void signatures_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<bool>("png");
        // The explicit length keeps the byte count exact; the JPEG rows below rely on the same
        // form to include their trailing zero byte.
        const QByteArray pngSignature("\x89PNG\r\n\x1A\n", 8);
        // The rows expect the bare 8-byte signature to be rejected and the same signature plus one
        // byte (9 in all) to be accepted.
        QTest::newRow("png signature alone") << pngSignature << false << false;
        QTest::newRow("png") << pngSignature + '\0' << false << true;
        // 0xE0 and 0x01 as the fourth byte are expected to pass as JPEG, 0xE1 is not, and four
        // bytes are too few even with an accepted marker.
        QTest::newRow("jfif") << QByteArray("\xFF\xD8\xFF\xE0\x00", 5) << true << false;
        QTest::newRow("jpeg 01") << QByteArray("\xFF\xD8\xFF\x01\x00", 5) << true << false;
        QTest::newRow("exif") << QByteArray("\xFF\xD8\xFF\xE1\x00", 5) << false << false;
        QTest::newRow("jpeg too short") << QByteArray("\xFF\xD8\xFF\xE0", 4) << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }

    void signatures() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, jpeg);
        QFETCH(bool, png);
        QCOMPARE(Graphics::isJpeg(bytes), jpeg);
        QCOMPARE(Graphics::isPng(bytes), png);
    }

    void realFiles() {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Qt's own encoders supply real headers, so each format must be recognised by its own
        // check and by neither of the others.
        for (const char* format : {"PNG", "JPEG"}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&buffer, format));
            // qstrcmp returns 0 on equal strings, so the expected value is true only for the
            // matching format.
            QCOMPARE(Graphics::isPng(bytes), qstrcmp(format, "PNG") == 0);
            QCOMPARE(Graphics::isJpeg(bytes), qstrcmp(format, "JPEG") == 0);
        }
    }

    void deviceDependentResource_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("expected");
        // The rows expect the extension to be lower-cased in the result, a ratio of 1.5 still to
        // pick the @2x name, a ratio of 1 to leave the path alone, and a JPEG path to stay
        // unchanged at ratio 2.
        QTest::newRow("upper-case png") << "a.PNG" << 2.0 << "a@2x.png";
        QTest::newRow("gif") << ":/img/b.gif" << 1.5 << ":/img/b@2x.gif";
        QTest::newRow("ratio 1") << "a.png" << 1.0 << "a.png";
        QTest::newRow("other type") << "a.jpg" << 2.0 << "a.jpg";
    }

    void deviceDependentResource() {
        QFETCH(QString, path);
        QFETCH(double, ratio);
        QFETCH(QString, expected);
        QCOMPARE(Graphics::deviceDependentResource(path, ratio), expected);
    }

    void colorOverlay() {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
        image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
        // Pixel 0 is opaque and pixel 1 fully transparent, so the result shows both that colour
        // replaces opaque pixels and that alpha is kept.
        const QImage tinted = Graphics::colorOverlay(QPixmap::fromImage(image), QColor(0, 128, 255))
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(tinted.pixelColor(0, 0), QColor(0, 128, 255, 255));
        QCOMPARE(tinted.pixelColor(1, 0).alpha(), 0);

        QIcon icon;
        // scaled() without a smoothing mode copies pixels, so in the 32x16 copy columns 16 to 31
        // come from the transparent pixel and column 31 must stay transparent after tinting.
        icon.addPixmap(QPixmap::fromImage(image.scaled(16, 8)));
        icon.addPixmap(QPixmap::fromImage(image.scaled(32, 16)));
        const QIcon tintedIcon = Graphics::colorOverlay(icon, QColor(0, 128, 255));
        // Every size of the icon must be tinted and kept, not only the one asked for.
        QCOMPARE(tintedIcon.availableSizes(), icon.availableSizes());
        const QImage large = tintedIcon.pixmap(QSize(32, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(large.pixelColor(0, 0), QColor(0, 128, 255, 255));
        QCOMPARE(large.pixelColor(31, 0).alpha(), 0);
    }

    void deviceDependentPixmap() {
        QTemporaryDir dir;
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(dir.filePath("p.png")));
        // Only p.png exists in the directory, and the pixmap must keep the file's 5x3 pixel size.
        const QPixmap pixmap = Graphics::deviceDependentPixmap(dir.filePath("p.png"));
        QCOMPARE(pixmap.size(), QSize(5, 3));
    }
};

// Pixmaps need a QGuiApplication, which QTEST_MAIN creates when Qt GUI is linked.
QTEST_MAIN(GraphicsTest)
#include "graphics_test.moc"
