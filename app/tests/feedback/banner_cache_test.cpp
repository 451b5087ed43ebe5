/*
 * Tests BannerCache, a cache of pixmaps keyed by address and bounded by a byte budget. Each row
 * runs a small script of insertions and look-ups, then checks the total bytes, the count and
 * exactly which addresses still answer. As the expected totals show, a banner costs four bytes per
 * pixel plus two per address character, and when the budget is exceeded the least recently kept or
 * looked-up banners are dropped first.
 */
#include "feedback/banner_cache.h"

#include <QtTest>

using Feedback::BannerCache;

namespace {

// A 16 x 16 picture and a one-letter address: 1024 + 2 bytes.
constexpr qint64 smallCost = 16 * 16 * 4 + 2;

QPixmap picture(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::darkMagenta);
    return pixmap;
}

}  // namespace

class BannerCacheTest : public QObject {
    Q_OBJECT

private slots:
    // A script of steps, space separated: "+u" keeps a 16 x 16 banner for the
    // address u, "*u" a 64 x 64 one (sixteen small ones' worth), "0u" a null
    // banner, "?u" looks u up. The budget holds three small banners.
    void budget_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<qint64>("bytes");

        QTest::newRow("within the budget") << "+a +b +c" << "a b c" << 3 * smallCost;
        QTest::newRow("the least recently kept goes first") << "+a +b +c +d +e" << "c d e" << 3 * smallCost;
        QTest::newRow("a look-up makes a banner the most recently used")
            << "+a +b +c ?a +d" << "a c d" << 3 * smallCost;
        QTest::newRow("a look-up of an address not kept changes nothing")
            << "+a +b +c ?x +d" << "b c d" << 3 * smallCost;
        QTest::newRow("keeping an address again replaces its banner and refreshes it")
            << "+a +b +c +a +d" << "a c d" << 3 * smallCost;
        // The 64 × 64 banner costs 16386 alone, well over 3086. Every other banner is evicted, but
        // this one is kept rather than refused.
        QTest::newRow("a banner over the budget alone stays, alone") << "+a +b *c" << "c" << qint64(64 * 64 * 4 + 2);
        // Adding c needs 1026 more bytes, so the oversized b is evicted and only c remains.
        QTest::newRow("and goes with the next") << "+a *b +c" << "c" << smallCost;
        QTest::newRow("null banners cost their address") << "+a +b +c 0x 0y" << "a b c x y" << 3 * smallCost + 4;
    }

    void budget() {
        QFETCH(QString, script);
        QFETCH(QString, kept);
        QFETCH(qint64, bytes);

        // Room for three small banners (3 × 1026 = 3078) plus 8 bytes, enough for the two 2-byte
        // null banners. A fourth small banner reaches 4104, so the oldest one is evicted.
        BannerCache cache(3 * smallCost + 8);
        for (const QString& step : script.split(' ')) {
            const QString url = step.mid(1);
            switch (step.at(0).toLatin1()) {
            case '+': cache.insert(url, picture(16)); break;
            case '*': cache.insert(url, picture(64)); break;
            case '0': cache.insert(url, QPixmap()); break;
            case '?': cache.find(url); break;
            default: QFAIL(qPrintable("bad step " + step));
            }
        }
        QCOMPARE(cache.bytes(), bytes);
        QCOMPARE(cache.count(), kept.split(' ').size());
        QStringList found;
        // These look-ups also refresh recency, but bytes and count were already compared and
        // nothing is inserted afterwards.
        for (const QString url : {"a", "b", "c", "d", "e", "x", "y"})
            if (cache.find(url))
                found << url;
        QCOMPARE(found.join(' '), kept);
    }

    void foundIsTheBannerKept() {
        BannerCache cache(1 << 20);
        QVERIFY(!cache.find("a"));
        cache.insert("a", picture(16));
        // Inserting the same address again replaces the banner, so the 64 × 64 one is returned.
        cache.insert("a", picture(64));
        const std::optional<QPixmap> found = cache.find("a");
        QVERIFY(found);
        QCOMPARE(found->size(), QSize(64, 64));
        cache.insert("n", QPixmap());
        // A null pixmap is stored like any other, so find returns a present but null value rather
        // than nothing.
        QVERIFY(cache.find("n"));
        QVERIFY(cache.find("n")->isNull());
    }
};

// QTEST_MAIN rather than the GUI-less form, because QPixmap needs a GUI application.
QTEST_MAIN(BannerCacheTest)
#include "banner_cache_test.moc"
