// The checks the picture decoder makes before decoding, on JPEG scans: each
// scan costs the decoder a pass over every block, and the decoder finds the
// next segment past any stray bytes, so the count must too.
#include "feedback/picture_decoder/picture_checks.h"

#include <QtEndian>
#include <QtTest>

#include "png_bytes.h"

namespace {

QByteArray segment(uchar marker, const QByteArray& payload) {
    QByteArray bytes(4, '\0');
    bytes[0] = char(0xff);
    bytes[1] = char(marker);
    qToBigEndian<quint16>(quint16(payload.size() + 2), bytes.data() + 2);
    return bytes + payload;
}

QByteArray scan(uchar successive) {
    return segment(0xda, QByteArray("\x01\x01\x00\x00\x00", 5) + char(successive));
}

// A progressive grey 4096 x 4096 JPEG of `scans` empty scans (a first DC scan
// and refinements), with `between` after a comment that follows the frame.
QByteArray progressiveJpeg(int scans, const QByteArray& between) {
    QByteArray frame("\x08\x10\x00\x10\x00\x01\x01\x11\x00", 9);
    QByteArray jpeg("\xff\xd8", 2);
    jpeg += segment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    jpeg += segment(0xc4, QByteArray("\x00\x01", 2) + QByteArray(16, '\0'));
    jpeg += segment(0xc2, frame);
    jpeg += segment(0xfe, "made by hand") + between;
    jpeg += scan(0x01);
    for (int index = 1; index < scans; ++index)
        jpeg += scan(0x10);
    return jpeg + QByteArray("\xff\xd9", 2);
}

}  // namespace

class PictureChecksTest : public QObject {
    Q_OBJECT

private slots:
    void jpegScans_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("a picture Qt wrote") << pictureBytes(QSize(40, 20), Qt::darkMagenta, "JPEG") << true;
        QTest::newRow("100 scans") << progressiveJpeg(100, {}) << true;
        QTest::newRow("101 scans") << progressiveJpeg(101, {}) << false;
        QTest::newRow("100 scans after a stray byte") << progressiveJpeg(100, "x") << true;
        QTest::newRow("101 scans after a stray byte") << progressiveJpeg(101, "x") << false;
        QTest::newRow("100,000 scans after a stray byte") << progressiveJpeg(100000, QByteArray(1, '\0')) << false;
        QTest::newRow("101 scans after stray bytes, fill bytes and a stuffed zero")
            << progressiveJpeg(101, QByteArray("ab\xff\x00\xff\xff\xff", 7)) << false;
        QTest::newRow("a stray byte ending the file") << progressiveJpeg(1, {}).chopped(2) + "x" << true;
    }

    void jpegScans() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, allowed);
        const QString refusal = Feedback::checkPicture(bytes);
        QVERIFY2(refusal.isEmpty() == allowed, qPrintable(refusal));
    }
};

QTEST_GUILESS_MAIN(PictureChecksTest)
#include "picture_checks_test.moc"
