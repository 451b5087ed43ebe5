/*
 * Tests Gamification, the service that keeps per-id counters in QSettings and unlocks achievements
 * from an XML list fetched over HTTP. It downloads each logo through the decoder program set on
 * NetworkFetch and emits unlocked for each unlocked achievement, spacing them over the ticks of
 * its timer. The clock is replaced by m_second, so the test advances time itself and calls
 * unlockTimeout directly instead of waiting. Downloads finish on the global thread pool and post
 * their results, so settle must run before anything is checked. initTestCase unlocks every
 * achievement once, so every logo is fetched and judged up front and the data rows only inspect
 * m_warmUp.
 */
#include "feedback/gamification.h"
#include "feedback/network_fetch.h"

#include <cmath>
#include <memory>

#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include "feedback/url_params.h"
#include "http/http_application_context.h"
#include "hostile_pictures.h"
#include "peak_memory.h"
#include "png_bytes.h"
#include "private_settings.h"
#include "support/loopback_http_server.h"

using qmtest::LoopbackHttpServer;
using qmtest::ReceivedRequest;
using qmtest::RequestRecord;
using Feedback::Gamification;
using Feedback::LogoData;

namespace {

// Every achievements URL the service builds is expected to start with this page.
const QString page = "http://site.test/achievements";

// The width is half the height: 300 gives 150 × 300, which fits the 348 × 75 box at about 37 × 75,
// filling its height.
QByteArray pngOfHeight(int height) {
    return pngBytes(QSize(height / 2, height), Qt::darkCyan);
}

// What one announcement said.
struct Announcement {
    // The four fields follow the order of the unlocked signal's arguments, as drain unpacks them.
    QString id;
    QString title;
    LogoData logo;
    QString url;
    qint64 second;  // on the test's clock
};

}  // namespace

class GamificationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_settings.use("GamificationTest"));
        // Source of the "redirect-locale=de" that every expected URL ends with.
        Feedback::UrlParams::initialize("tollan", "de");
        // The lambda captures this, so cleanupTestCase clears it before the test object goes.
        Gamification::setClock([this] { return QDateTime::fromSecsSinceEpoch(m_second, Qt::UTC); });

        QVERIFY(Gamification::instance() == nullptr);
        Feedback::NetworkFetch::setDecoderProgram(QM_PICTURE_DECODER);
        m_context = std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        m_server = std::make_unique<LoopbackHttpServer>(&m_record);
        m_server->serve("/list.xml", 200, QByteArray());
        m_server->serve("/logo.png", 200, pngOfHeight(300));
        m_server->serve("/small.png", 200, pngOfHeight(40));
        m_server->serve("/broken.png", 200, "not a picture");
        const QByteArray huge = hugePng();
        // An empty result would make the Huge and Icon rows pass without testing any refusal.
        QVERIFY(huge.size() > 0);
        m_server->serve("/huge.png", 200, huge);
        m_server->serve("/huge.ico", 200, iconHolding(huge, IconKind::Icon));
        m_server->serve("/screen.gif", 200, gifWithScreen(12000));
        m_server->serve("/bound.png", 200, greyPng(4096));
        m_server->serve("/sliver.png", 200, pngBytes(QSize(4096, 1), Qt::darkCyan));
        m_server->serve("/wide.png", 200, pngBytes(QSize(1000, 50), Qt::darkCyan));
        m_server->serve("/chunks.png", 200, generatedPicture("ztxt.png"));
        m_server->serve("/scans.jpg", 200, generatedPicture("scans.jpg"));
        // The server's address is known only now; the list is served from a second one.
        m_listServer = std::make_unique<LoopbackHttpServer>(&m_record);
        // list() names logo URLs on m_server, so m_server must be serving before the list is
        // built.
        m_listServer->serve("/list.xml", 200, list());
        // Besides returning the service, initialize makes it the instance, which the next line
        // checks.
        m_service = Gamification::initialize(*m_context, page, m_listServer->url("/list.xml"));
        QCOMPARE(Gamification::instance(), m_service.data());
        // The list must have arrived before the counters are set. Counters set earlier are not
        // checked again, as countingBeforeTheListArrives shows.
        settle();
        m_spy = std::make_unique<QSignalSpy>(m_service.data(), &Gamification::unlocked);

        // Every picture loaded once, so that later announcements queue in the order of unlocking.
        // The enormous ones are refused before they are decoded.
        const long before = peakKilobytes();
        // 12 passes both save limits, 1 and 10, so "Saver" and "Big saver" are both announced. dup
        // 3 announces only "First".
        m_service->set("save", 12);
        m_service->set("dup", 3);
        m_service->set("local", 1);
        m_service->set("small", 1);
        m_service->set("broken", 1);
        m_service->set("huge", 1);
        m_service->set("icon", 1);
        m_service->set("screen", 1);
        m_service->set("bound", 1);
        m_service->set("chunks", 1);
        m_service->set("scans", 1);
        m_service->set("sliver", 1);
        m_service->set("wide", 1);
        // Collects the fourteen announcements that firstAnnouncements and announcementContent
        // check.
        m_warmUp = drain();
        // Caps the growth of the test's own peak memory at 256 MiB. The next line caps the decoder
        // child's peak the same way, so a hostile picture cannot get past the bound by being
        // decoded in the child.
        QVERIFY2(peakKilobytes() - before < 256 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
        QVERIFY2(peakChildKilobytes() < 256 * 1024, qPrintable(QString::number(peakChildKilobytes())));
    }

    void cleanupTestCase() {
        // The spy watches the service, so it goes first. Releasing m_service must then leave no
        // instance behind.
        m_spy.reset();
        m_service.reset();
        QVERIFY(Gamification::instance() == nullptr);
        // No download may still be running when the HTTP context is destroyed on the next line.
        QThreadPool::globalInstance()->waitForDone(60000);
        m_context.reset();
        Gamification::setClock(nullptr);
    }

    // Counters restart from zero for each test and each data row. m_warmUp was already filled in
    // initTestCase.
    void init() { QSettings().clear(); }

    void firstAnnouncements() {
        QStringList titles;
        for (const Announcement& announcement : qAsConst(m_warmUp))
            titles << announcement.title;
        titles.sort();
        // Sharer has no limit, the second dup and the nested "deeper" element are never announced,
        // and both save achievements appear. Sorted because the warm-up order is not asserted.
        QCOMPARE(titles, (QStringList{"Big saver", "Bound", "Broken", "Chunks", "First", "Huge", "Icon", "Local", "Saver",
                                      "Scans", "Screen", "Sliver", "Small", "Wide"}));
    }

    // The picture fitted into 348 x 75 device-independent pixels, filling its
    // height unless that would make it wider, at the screen's ratio when it
    // is large enough for it (ctest runs this at ratios 1 and 1.5), or none;
    // the link with the locale parameter, or the page of earned achievements.
    void announcementContent_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("logoPath");
        QTest::addColumn<QString>("fills");  // the side of the box the logo fills; empty: a null pixmap
        QTest::addColumn<bool>("dense");     // at the screen's ratio rather than 1
        QTest::addColumn<QString>("url");

        QTest::newRow("page link") << "Saver" << "save" << "/logo.png" << "height" << true << "";
        // The achievement's own link gets the locale parameter appended. Achievements without a
        // link use the earned-achievements page.
        QTest::newRow("own link") << "Big saver" << "save" << "/logo.png" << "height" << true
                                  << "http://site.test/save?redirect-locale=de";
        // 20 × 40 is scaled up to 75 high.
        QTest::newRow("small picture scaled up") << "Small" << "small" << "/small.png" << "height" << false << "";
        QTest::newRow("undecodable picture") << "Broken" << "broken" << "/broken.png" << "" << false << "";
        QTest::newRow("20000 x 20000 picture refused") << "Huge" << "huge" << "/huge.png" << "" << false << "";
        QTest::newRow("icon holding a 20000 x 20000 picture refused")
            << "Icon" << "icon" << "/huge.ico" << "" << false << "";
        QTest::newRow("GIF screen of 12000 x 12000 around a 1 x 1 frame refused")
            << "Screen" << "screen" << "/screen.gif" << "" << false << "";
        QTest::newRow("JPEG of 100,000 scans refused") << "Scans" << "scans" << "/scans.jpg" << "" << false << "";
        // Scaled to 75 × 75 at the screen's ratio; the square fits the width easily.
        QTest::newRow("4096 x 4096 picture scaled down") << "Bound" << "bound" << "/bound.png" << "height" << true << "";
        QTest::newRow("PNG of 60 text chunks of 8 MB each")
            << "Chunks" << "chunks" << "/chunks.png" << "height" << false << "";
        // Filling the height would give 1500 × 75, wider than 348, so the width is filled instead:
        // 348 × about 17.
        QTest::newRow("1000 x 50 picture fitted to the width") << "Wide" << "wide" << "/wide.png" << "width" << true << "";
        // Filling the height would give an enormously wide picture, so it is held to width 348.
        QTest::newRow("4096 x 1 picture kept within the box")
            << "Sliver" << "sliver" << "/sliver.png" << "width" << true << "";
        // The logo URL is still reported as written (see the check on logo.url), but no picture
        // comes with it.
        QTest::newRow("picture from a local file refused") << "Local" << "local" << "" << "" << false << "";
    }

    void announcementContent() {
        QFETCH(QString, title);
        QFETCH(QString, id);
        QFETCH(QString, logoPath);
        QFETCH(QString, fills);
        QFETCH(bool, dense);
        QFETCH(QString, url);
        // Looked up by title because the announcement order is not asserted.
        const auto found = std::find_if(m_warmUp.cbegin(), m_warmUp.cend(),
                                        [&](const Announcement& a) { return a.title == title; });
        QVERIFY(found != m_warmUp.cend());
        QCOMPARE(found->id, id);
        QCOMPARE(found->logo.url, logoPath.isEmpty() ? QStringLiteral("file:///dev/zero") : m_server->url(logoPath));
        const QPixmap& pixmap = found->logo.pixmap;
        QCOMPARE(pixmap.isNull(), fills.isEmpty());
        if (!fills.isEmpty()) {
            // Example at ratio 1.5: the box is ceil(522) × ceil(112.5), that is 522 × 113 device
            // pixels.
            const qreal ratio = dense ? qApp->devicePixelRatio() : 1;
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
            // In device pixels, rounded up: 113 high at 1.5.
            const QSize box(int(std::ceil(348 * ratio)), int(std::ceil(75 * ratio)));
            QVERIFY2(pixmap.width() <= box.width() && pixmap.height() <= box.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(pixmap.width()).arg(pixmap.height())));
            // The filled side must equal the box side exactly; the other side only has to fit.
            QCOMPARE(fills == "height" ? pixmap.height() : pixmap.width(),
                     fills == "height" ? box.height() : box.width());
        }
        if (url.isEmpty())
            QVERIFY(found->url.startsWith(page + "?achievements="));
        else
            QCOMPARE(found->url, url);
    }

    void counting_data() {
        QTest::addColumn<QStringList>("operations");  // "set id n", "increment id", "reset id n"
        QTest::addColumn<QStringList>("titles");      // announced, in order
        QTest::addColumn<int>("saveCounter");

        QTest::newRow("set passes two limits") << QStringList{"set save 12"} << QStringList{"Saver", "Big saver"} << 12;
        QTest::newRow("set lower changes nothing")
            << QStringList{"set save 12", "set save 5"} << QStringList{"Saver", "Big saver"} << 12;
        // Setting a counter to the value it already has crosses no limit.
        QTest::newRow("set to the same") << QStringList{"reset save 10", "set save 10"} << QStringList{} << 10;
        QTest::newRow("increment reaches a limit") << QStringList{"reset save 9", "increment save"} << QStringList{"Big saver"} << 10;
        QTest::newRow("increment past a limit") << QStringList{"reset save 10", "increment save"} << QStringList{} << 11;
        // set 1 unlocks Saver. reset 0 drops back below the limit without announcing. increment
        // returns to 1 and unlocks Saver again.
        QTest::newRow("reset, then again") << QStringList{"set save 1", "reset save 0", "increment save"}
                                           << QStringList{"Saver", "Saver"} << 1;
        QTest::newRow("reset unlocks nothing") << QStringList{"reset save 50"} << QStringList{} << 50;
        QTest::newRow("set to the highest number")
            << QStringList{"set save 2147483647"} << QStringList{"Saver", "Big saver"} << 2147483647;
        // The counter stays at the highest int instead of wrapping, and nothing is announced.
        QTest::newRow("increment at the highest number")
            << QStringList{"reset save 2147483647", "increment save"} << QStringList{} << 2147483647;
        // The save counter is 0 because init cleared the settings and this row never touches save.
        QTest::newRow("first of two alike kept") << QStringList{"set dup 3"} << QStringList{"First"} << 0;
        QTest::newRow("unknown id") << QStringList{"increment nothing", "set other 100"} << QStringList{} << 0;
    }

    void counting() {
        QFETCH(QStringList, operations);
        QFETCH(QStringList, titles);
        QFETCH(int, saveCounter);
        for (const QString& operation : operations) {
            const QStringList words = operation.split(' ');
            if (words[0] == "set")
                m_service->set(words[1], words[2].toInt());
            else if (words[0] == "reset")
                m_service->reset(words[1], words[2].toInt());
            else
                QVERIFY(QMetaObject::invokeMethod(m_service.data(), "increment", Q_ARG(QString, words[1])));
        }
        QStringList announced;
        for (const Announcement& announcement : drain())
            announced << announcement.title;
        QCOMPARE(announced, titles);
        // Counters are stored under "Gamification/<id>".
        QCOMPARE(QSettings().value("Gamification/save", 0).toInt(), saveCounter);
    }

    // The first at the first tick, each further one at the first tick 61 s after the previous.
    void spacing() {
        // Queues Saver, Big saver and First: three announcements.
        m_service->set("save", 10);
        m_service->set("dup", 3);
        // findChild returns the first QTimer child, the one that spaces announcements.
        QTimer* timer = m_service->findChild<QTimer*>();
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 5000);
        const qint64 queued = m_second;
        QList<qint64> seconds;
        for (const Announcement& announcement : drain(5))
            seconds << announcement.second - queued;
        // Ticks fall at 5, 10, 15 and so on. The first announcement comes at 5. The next needs 61
        // s past 5, so it comes at the first tick at or after 66, which is 70. The third needs 131
        // or later, so it comes at 135.
        QCOMPARE(seconds, (QList<qint64>{5, 70, 135}));
        // The timer stops once nothing is left queued.
        QVERIFY(!timer->isActive());
    }

    void achievementsUrl_data() {
        QTest::addColumn<QStringList>("counters");  // "id n"
        QTest::addColumn<QString>("list");          // Base64 of the earned ids, percent-encoded (Python's base64 and quote)

        QTest::newRow("only the one without limit") << QStringList{} << "c2hhcmU%3D";
        // Two limits passed means the id appears once per limit, in key order.
        QTest::newRow("an id per earned limit, in key order") << QStringList{"save 12"} << "c2F2ZSZzYXZlJnNoYXJl";
        QTest::newRow("below the second limit") << QStringList{"save 9", "dup 3"} << "ZHVwJnNhdmUmc2hhcmU%3D";
        QTest::newRow("padding escaped") << QStringList{"save 1", "local 1"} << "bG9jYWwmc2F2ZSZzaGFyZQ%3D%3D";
    }

    void achievementsUrl() {
        QFETCH(QStringList, counters);
        QFETCH(QString, list);
        for (const QString& counter : counters)
            m_service->reset(counter.section(' ', 0, 0), counter.section(' ', 1).toInt());
        // The achievements parameter comes before the locale parameter.
        QCOMPARE(m_service->achievementsUrl(), page + "?achievements=" + list + "&redirect-locale=de");
    }

    void achievementsUrlOnAPageWithQuery() {
        // The page already has a query, so the parameters are appended after "&". This service
        // replaces m_service as the instance.
        QSharedPointer<Gamification> other = Gamification::initialize(*m_context, "http://site.test/a?b=1", m_listServer->url("/list.xml"));
        settle();
        QCOMPARE(other->achievementsUrl(), QStringLiteral("http://site.test/a?b=1&achievements=c2hhcmU%3D&redirect-locale=de"));
        QCOMPARE(Gamification::instance(), other.data());
    }

    // Counters reached before the list arrived are not looked at again.
    void countingBeforeTheListArrives() {
        // No settle yet, so the list has not arrived when save is set on the next line.
        QSharedPointer<Gamification> other = Gamification::initialize(*m_context, page, m_listServer->url("/list.xml"));
        QSignalSpy otherSpy(other.data(), &Gamification::unlocked);
        other->set("save", 12);
        // Nothing is earned yet, so the achievements parameter is left out and only the locale
        // remains.
        QCOMPARE(other->achievementsUrl(), page + "?redirect-locale=de");
        settle();
        const qint64 start = m_second;
        for (int tick = 0; tick < 5; ++tick) {
            // Steps of 65 s exceed the 61 s spacing, so anything queued would have been announced
            // within these ticks.
            m_second += 65;
            QVERIFY(QMetaObject::invokeMethod(other.data(), "unlockTimeout"));
        }
        QCOMPARE(otherSpy.count(), 0);
        QCOMPARE(QSettings().value("Gamification/save").toInt(), 12);
        QVERIFY(m_second > start);
        // The counter set early does count towards the earned list, even though it was never
        // announced.
        QCOMPARE(other->achievementsUrl(), page + "?achievements=c2F2ZSZzYXZlJnNoYXJl&redirect-locale=de");
    }

    void withoutList_data() {
        QTest::addColumn<QString>("listPath");  // empty: no list address
        QTest::newRow("no address") << "";
        QTest::newRow("not found") << "/absent.xml";
        QTest::newRow("not XML") << "/logo.png";
    }

    void withoutList() {
        QFETCH(QString, listPath);
        QSharedPointer<Gamification> other =
            Gamification::initialize(*m_context, page, listPath.isEmpty() ? QString() : m_server->url(listPath));
        settle();
        other->set("save", 12);
        // Without a usable list nothing is earned, so the URL carries only the locale.
        QCOMPARE(other->achievementsUrl(), page + "?redirect-locale=de");
    }

private:
    // Tag names vary, and there is text, a comment and a nested element between entries, so only
    // the attributes tell the achievements apart. Multi-argument arg takes at most nine values.
    // The two further single arg calls each replace the lowest remaining marker, %10 and then %11.
    QByteArray list() const {
        const QString logo = m_server->url("/logo.png");
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<achievements>\n"
                   "  text between the achievements <!-- and a comment -->\n"
                   "  <a id=\"save\" title=\"Saver\" logo=\"%1\" limit=\"1\"><deeper id=\"no\" limit=\"2\"/></a>\n"
                   "  <a id=\"save\" title=\"Big saver\" logo=\"%1\" url=\"http://site.test/save\" limit=\"10\"/>\n"
                   "  <b id=\"share\" title=\"Sharer\" logo=\"%1\"/>\n"
                   "  <c id=\"dup\" title=\"First\" logo=\"%1\" limit=\"3\"/>\n"
                   "  <c id=\"dup\" title=\"Second\" logo=\"%1\" limit=\"3\"/>\n"
                   "  <d id=\"local\" title=\"Local\" logo=\"file:///dev/zero\" limit=\"1\"/>\n"
                   "  <e id=\"small\" title=\"Small\" logo=\"%2\" limit=\"1\"/>\n"
                   "  <e id=\"broken\" title=\"Broken\" logo=\"%3\" limit=\"1\"/>\n"
                   "  <f id=\"huge\" title=\"Huge\" logo=\"%4\" limit=\"1\"/>\n"
                   "  <f id=\"icon\" title=\"Icon\" logo=\"%5\" limit=\"1\"/>\n"
                   "  <f id=\"screen\" title=\"Screen\" logo=\"%6\" limit=\"1\"/>\n"
                   "  <f id=\"bound\" title=\"Bound\" logo=\"%7\" limit=\"1\"/>\n"
                   "  <f id=\"chunks\" title=\"Chunks\" logo=\"%8\" limit=\"1\"/>\n"
                   "  <f id=\"scans\" title=\"Scans\" logo=\"%9\" limit=\"1\"/>\n"
                   "  <f id=\"sliver\" title=\"Sliver\" logo=\"%10\" limit=\"1\"/>\n"
                   "  <f id=\"wide\" title=\"Wide\" logo=\"%11\" limit=\"1\"/>\n"
                   "</achievements>\n")
            .arg(logo, m_server->url("/small.png"), m_server->url("/broken.png"), m_server->url("/huge.png"),
                 m_server->url("/huge.ico"), m_server->url("/screen.gif"), m_server->url("/bound.png"),
                 m_server->url("/chunks.png"), m_server->url("/scans.jpg"))
            .arg(m_server->url("/sliver.png"))
            .arg(m_server->url("/wide.png"))
            .toUtf8();
    }

    // Lets every download end and its result reach the service.
    static void settle() {
        // Each wait is bounded by 60 s. A timeout fails the test and returns from settle.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
            QCoreApplication::sendPostedEvents();
        }
    }

    // Ticks the service's timer on the test's clock, `step` seconds apart,
    // until it stops, and returns what was announced.
    QList<Announcement> drain(int step = 61) {
        settle();
        m_spy->clear();
        QList<Announcement> announced;
        QTimer* timer = m_service->findChild<QTimer*>();
        // The 1000-tick cap ends the loop even if the timer never stops.
        for (int tick = 0; tick < 1000 && timer->isActive(); ++tick) {
            // The clock moves before the tick, so the service sees the new time and the
            // announcement is stamped with it.
            m_second += step;
            QMetaObject::invokeMethod(m_service.data(), "unlockTimeout");
            while (!m_spy->isEmpty()) {
                const QList<QVariant> arguments = m_spy->takeFirst();
                announced << Announcement{arguments[0].toString(), arguments[1].toString(),
                                          arguments[2].value<LogoData>(), arguments[3].toString(), m_second};
            }
        }
        return announced;
    }

    PrivateSettings m_settings;
    // Only differences between seconds are checked, so any starting value works.
    qint64 m_second = 1700000000;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    RequestRecord m_record;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<LoopbackHttpServer> m_listServer;
    QSharedPointer<Gamification> m_service;
    std::unique_ptr<QSignalSpy> m_spy;
    QList<Announcement> m_warmUp;
};

// QTEST_MAIN provides the GUI application that pixmaps and devicePixelRatio need.
QTEST_MAIN(GamificationTest)
#include "gamification_test.moc"
