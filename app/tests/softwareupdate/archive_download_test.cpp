// What an update archive's download may fetch and how much of it may reach
// the disk before the archive has been checked.

#include "softwareupdate/detail/archive_download.h"

#include <sstream>

#include <boost/make_shared.hpp>

#include <QtTest>

#include "http/string_output_stream.h"

using SoftwareUpdate::detail::archiveSizeBound;
using SoftwareUpdate::detail::BoundedOutputStream;
using SoftwareUpdate::detail::isArchiveAddressAllowed;
using SoftwareUpdate::detail::maxArchiveBytes;

// Checks three archive-download rules: which archive addresses a feed may point to, how a reported
// size becomes a byte limit, and how a limited stream refuses writes.
class ArchiveDownloadTest : public QObject {
    Q_OBJECT

private slots:
    // The rows show the rule: https is allowed from any feed, with the scheme compared regardless
    // of case. Plain http is allowed only when the feed itself is plain http. Other schemes, paths
    // without a scheme, a missing host and the empty string are refused.
    void address_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<bool>("allowed");

        const QString secureFeed = "https://example.org/appcast.xml";
        const QString plainFeed = "http://127.0.0.1:8080/appcast.xml";
        QTest::newRow("https") << "https://example.org/u.zip" << secureFeed << true;
        QTest::newRow("HTTPS in capitals") << "HTTPS://example.org/u.zip" << secureFeed << true;
        QTest::newRow("https from a plain feed") << "https://example.org/u.zip" << plainFeed << true;
        QTest::newRow("http from a plain feed") << "http://127.0.0.1:8080/u.zip" << plainFeed << true;
        QTest::newRow("http from an https feed") << "http://example.org/u.zip" << secureFeed << false;
        QTest::newRow("file") << "file:///dev/zero" << plainFeed << false;
        QTest::newRow("file with a host") << "file://localhost/dev/zero" << plainFeed << false;
        QTest::newRow("relative path") << "/dev/zero" << plainFeed << false;
        QTest::newRow("ftp") << "ftp://example.org/u.zip" << plainFeed << false;
        QTest::newRow("no host") << "https:///u.zip" << secureFeed << false;
        QTest::newRow("empty") << "" << secureFeed << false;
    }

    // The archive address is passed first and the feed address second.
    void address() {
        QFETCH(QString, archive);
        QFETCH(QString, feed);
        QFETCH(bool, allowed);
        QCOMPARE(isArchiveAddressAllowed(archive, feed), allowed);
    }

    // A size of 0 (unknown) becomes the cap, sizes up to the cap stay as they are, and larger
    // ones, up to the largest 64-bit value, are clamped to it.
    void sizeBound() {
        QCOMPARE(archiveSizeBound(0), maxArchiveBytes);
        QCOMPARE(archiveSizeBound(1), std::uint64_t(1));
        QCOMPARE(archiveSizeBound(maxArchiveBytes), maxArchiveBytes);
        QCOMPARE(archiveSizeBound(maxArchiveBytes + 1), maxArchiveBytes);
        QCOMPARE(archiveSizeBound(~std::uint64_t(0)), maxArchiveBytes);
    }

    // A write that would pass the limit is refused whole; what came before stays.
    void boundedStream() {
        // The string stream behind StringOutputStream lets the test read back exactly what got
        // through.
        auto text = boost::make_shared<std::stringstream>();
        BoundedOutputStream bounded(boost::make_shared<quillmark::StringOutputStream>(text), 10);
        char data[] = "0123456789abcdef";
        // 4 + 6 bytes fill the limit of 10 exactly, which is not yet an overflow.
        QCOMPARE(bounded.write(4, data), 4ul);
        QCOMPARE(bounded.write(6, data + 4), 6ul);
        QVERIFY(!bounded.overflowed());
        // One more byte would make 11, so the write returns 0 and sets the overflow flag.
        QCOMPARE(bounded.write(1, data + 10), 0ul);
        QVERIFY(bounded.overflowed());
        // An empty write after the overflow still returns 0.
        QCOMPARE(bounded.write(0, data), 0ul);
        QCOMPARE(QByteArray::fromStdString(text->str()), QByteArray("0123456789"));

        // With no sink at all, a 4-byte write over a limit of 3 returns 0 and sets the overflow
        // flag.
        BoundedOutputStream small(nullptr, 3);
        QCOMPARE(small.write(4, data), 0ul);
        QVERIFY(small.overflowed());
    }
};

QTEST_GUILESS_MAIN(ArchiveDownloadTest)
#include "archive_download_test.moc"
