#include "feedback/advertisement.h"
#include "feedback/network_fetch.h"

#include <memory>

#include <QEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include "http/http_application_context.h"
#include "hostile_pictures.h"
#include "peak_memory.h"
#include "png_bytes.h"
#include "private_settings.h"
#include "support/loopback_http_server.h"
#include "trickling_http_server.h"

using Feedback::Ad;
using Feedback::Advertisement;
using qmtest::LoopbackHttpServer;
using qmtest::ReceivedRequest;

namespace {

const QSize bannerSize(40, 20);
// Banners of the largest size kept, 281 MiB of them, over four times the budget.
const QSize largeBanner(1920, 1200);
constexpr int largeBanners = 32;

// No process of this id runs: none is left, or only its zombie, for a parent
// (the system's reaper) to collect.
bool processGone(const QByteArray& pid) {
    QFile status("/proc/" + pid + "/stat");
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = status.readAll();
    const int nameEnd = line.lastIndexOf(')');
    return nameEnd > 0 && line.mid(nameEnd + 2, 1) == "Z";
}

// Counts the queued calls that reach an object: the feed's outcome comes as one.
class QueuedCalls : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

}  // namespace

class AdvertisementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_settings.use("AdvertisementTest"));
        // The launch count is read once per process: the third launch, panel shown.
        QSettings().setValue("Notification/runCount", 3);
        Advertisement::setClock([this] { return QDateTime::fromSecsSinceEpoch(m_second); });

        QVERIFY(Advertisement::instance() == nullptr);
        Feedback::NetworkFetch::setDecoderProgram(QM_PICTURE_DECODER);
        m_context = std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        m_server = std::make_unique<LoopbackHttpServer>();
        m_server->serve("/feed.xml", 200, feed());
        m_server->serve("/error.html", 404, "<html><body><h1>Not Found</h1></body></html>");
        m_server->serve("/malformed.xml", 200, "<ads><group><app><context id=\"good\">");
        for (const char* path : {"/banner.png", "/any.png", "/fresh.png", "/slow.png"})
            m_server->serve(path, 200, pngBytes(bannerSize, Qt::darkMagenta));
        m_server->serve("/banner.jpg", 200, pictureBytes(bannerSize, Qt::darkMagenta, "JPEG"));
        m_server->serve("/banner.gif", 200, gifBytes(bannerSize, Qt::darkMagenta));
        m_server->serve("/text.png", 200, "not a picture");
        m_server->serve("/banner.bmp", 200, pictureBytes(bannerSize, Qt::darkMagenta, "BMP"));
        m_server->serve("/banner.xpm", 200, pictureBytes(bannerSize, Qt::darkMagenta, "XPM"));
        const QByteArray huge = hugePng();
        QVERIFY(huge.size() > 0 && huge.size() < 2 << 20);
        m_server->serve("/huge.png", 200, huge);
        m_server->serve("/huge.ico", 200, iconHolding(huge, IconKind::Icon));
        m_server->serve("/huge.cur", 200, iconHolding(huge, IconKind::Cursor));
        m_server->serve("/small.ico", 200, iconHolding(pngBytes(bannerSize, Qt::darkMagenta), IconKind::Icon));
        m_server->serve("/wide.png", 200, pngBytes(QSize(4097, 1), Qt::darkMagenta));
        m_server->serve("/bound.png", 200, greyPng(4096));
        m_server->serve("/leaderboard.png", 200, pngBytes(QSize(728, 90), Qt::darkMagenta));
        m_server->serve("/rectangle.png", 200, pngBytes(QSize(300, 250), Qt::darkMagenta));
        m_server->serve("/panorama.png", 200, pngBytes(QSize(3840, 400), Qt::darkMagenta));
        m_server->serve("/screen.gif", 200, gifWithScreen(12000));
        const QByteArray large = pngBytes(largeBanner, Qt::darkMagenta);
        for (int i = 0; i < largeBanners; ++i)
            m_server->serve(QString("/large-%1.png").arg(i).toUtf8(), 200, large);
        const QByteArray chunks = generatedPicture("ztxt.png");
        QVERIFY(chunks.size() > 400000);
        m_server->serve("/chunks.png", 200, chunks);
        const QByteArray scans = generatedPicture("scans.jpg");
        QVERIFY(scans.size() > 1000000);
        m_server->serve("/scans.jpg", 200, scans);
        m_server->serve("/deep.xml", 200, QByteArray("<ads>").repeated(30000));
        m_server->serve("/entities.xml", 200,
                        "<!DOCTYPE ads [<!ENTITY e \"" + QByteArray(100, 'e') + "\">]><ads>" +
                            QByteArray("&e;").repeated(20000) + "</ads>");

        m_service = Advertisement::initialize(*m_context, "tollan", "3.0.1.936", m_server->url("/feed.xml"));
        QCOMPARE(Advertisement::instance(), m_service.data());
        QSignalSpy initialized(m_service.data(), &Advertisement::initialized);
        QVERIFY(initialized.wait(60000));
        m_spy = std::make_unique<QSignalSpy>(m_service.data(), &Advertisement::retreived);
    }

    void cleanupTestCase() {
        m_spy.reset();
        m_service.reset();
        QVERIFY(Advertisement::instance() == nullptr);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        m_context.reset();
        Advertisement::setClock(nullptr);
    }

    void init() {
        m_spy->clear();
        m_server->record().clear();
    }

    // At the third launch with the panel shown: the first request at once, then
    // at most one per 30 whole seconds; none while the panel is hidden.
    void throttledRequests() {
        m_service->retreive();
        QVERIFY(m_spy->wait(60000));
        QCOMPARE(takeAd().id, QStringLiteral("any-ad"));

        // The banner is at hand from now on, so whatever goes ahead is announced within the call.
        const struct {
            qint64 advance;
            bool visible;
            bool announced;
        } steps[] = {{0, true, false}, {30, true, false}, {1, true, true},
                     {29, true, false}, {200, false, false}, {0, true, true}};
        for (const auto& step : steps) {
            m_second += step.advance;
            m_service->setVisible(step.visible);
            m_service->retreive();
            QCOMPARE(m_spy->count(), step.announced ? 1 : 0);
            m_spy->clear();
        }
        QCOMPARE(bannerRequests("/any.png"), 1);
    }

    void clockSetBack() {
        m_second += 31;
        m_service->retreive();
        QCOMPARE(m_spy->count(), 1);
        m_second -= 3600;
        m_service->retreive();
        m_second += 3600 + 30;
        m_service->retreive();
        QCOMPARE(m_spy->count(), 1);
        m_second += 1;
        m_service->retreive();
        QCOMPARE(m_spy->count(), 2);
    }

    // The first request downloads the banner; a second one for the same banner
    // is answered from the cache within the call, unless the download failed.
    // Whatever the picture, decoding it costs the program (and the decoder
    // beside it) no more than a picture within the bounds does.
    void banners_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("bannerPath");  // empty: nothing downloaded
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QSize>("banner");  // invalid: a null banner
        QTest::addColumn<QString>("url");

        const QSize none;
        QTest::newRow("picture") << "good" << "/banner.png" << true << bannerSize << "https://example.test/offer";
        QTest::newRow("JPEG picture") << "jpeg" << "/banner.jpg" << true << bannerSize << "http://example.test/j";
        QTest::newRow("GIF picture") << "gif" << "/banner.gif" << true << bannerSize << "http://example.test/g";
        QTest::newRow("BMP picture") << "bmp" << "/banner.bmp" << true << bannerSize << "http://example.test/b";
        QTest::newRow("XPM picture") << "xpm" << "/banner.xpm" << true << bannerSize << "http://example.test/x";
        QTest::newRow("icon holding a small picture")
            << "smallicon" << "/small.ico" << true << bannerSize << "http://example.test/si";
        QTest::newRow("not a picture: null banner, cached") << "text" << "/text.png" << true << none
                                                            << "http://example.test/t";
        // A banner is drawn at its own size, up to what a window on a large
        // screen shows; a larger picture is scaled down into that, keeping its shape.
        QTest::newRow("728 x 90 banner at its size")
            << "leaderboard" << "/leaderboard.png" << true << QSize(728, 90) << "http://example.test/lb";
        QTest::newRow("300 x 250 banner at its size")
            << "rectangle" << "/rectangle.png" << true << QSize(300, 250) << "http://example.test/re";
        QTest::newRow("3840 x 400 picture, kept at 1920 x 200")
            << "panorama" << "/panorama.png" << true << QSize(1920, 200) << "http://example.test/pa";
        QTest::newRow("4096 x 4096 picture, kept at 1200 x 1200")
            << "bound" << "/bound.png" << true << QSize(1200, 1200) << "http://example.test/bo";
        // Text chunks are left out, not inflated: the picture is shown.
        QTest::newRow("PNG of 60 text chunks of 8 MB each")
            << "chunks" << "/chunks.png" << true << QSize(16, 16) << "http://example.test/ch";
        // Sizes beyond the bounds are refused before decoding, wherever they are stated.
        QTest::newRow("20000 x 20000 picture: null banner, cached")
            << "huge" << "/huge.png" << true << none << "http://example.test/h";
        QTest::newRow("4097 pixels wide: null banner, cached")
            << "wide" << "/wide.png" << true << none << "http://example.test/w";
        QTest::newRow("icon holding a 20000 x 20000 picture: null banner, cached")
            << "icon" << "/huge.ico" << true << none << "http://example.test/i";
        QTest::newRow("cursor holding a 20000 x 20000 picture: null banner, cached")
            << "cursor" << "/huge.cur" << true << none << "http://example.test/c";
        QTest::newRow("GIF screen of 12000 x 12000 around a 1 x 1 frame: null banner")
            << "screen" << "/screen.gif" << true << none << "http://example.test/sc";
        QTest::newRow("JPEG of 100,000 scans: null banner")
            << "scans" << "/scans.jpg" << true << none << "http://example.test/js";
        QTest::newRow("banner not found: nothing, not cached") << "missing" << "/missing.png" << false << none << "";
        QTest::newRow("link of another scheme emptied") << "script" << "/banner.png" << true << bannerSize << "";
        QTest::newRow("banner from a local file refused") << "local" << "" << false << none << "";
    }

    void banners() {
        QFETCH(QString, context);
        QFETCH(QString, bannerPath);
        QFETCH(bool, announced);
        QFETCH(QSize, banner);
        QFETCH(QString, url);
        // Banners are cached for the life of the service: each row starts from a new one.
        QSharedPointer<Advertisement> service = freshService(m_server->url("/feed.xml"));
        QVERIFY(service);
        QSignalSpy spy(service.data(), &Advertisement::retreived);

        const long before = peakKilobytes();
        const double processorBefore = processorSeconds();
        service->retreiveIgnoringRestrictions(context);
        settle();
        QVERIFY2(peakKilobytes() - before < 256 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
        QVERIFY2(peakChildKilobytes() < 256 * 1024, qPrintable(QString::number(peakChildKilobytes())));
        QVERIFY2(processorSeconds() - processorBefore < 2, qPrintable(QString::number(processorSeconds() - processorBefore)));
        QCOMPARE(spy.count(), announced ? 1 : 0);
        if (announced) {
            const Ad ad = spy.takeFirst().at(0).value<Ad>();
            QVERIFY(ad.valid);
            QCOMPARE(ad.id, context + "-ad");
            QCOMPARE(ad.url, url);
            QCOMPARE(ad.text, QStringLiteral("Grüße ✓ %1").arg(context));
            QCOMPARE(ad.banner.isNull(), !banner.isValid());
            if (banner.isValid())
                QCOMPARE(ad.banner.size(), banner);
        }
        const int expectedRequests = bannerPath.isEmpty() ? 0 : 1;
        QCOMPARE(bannerRequests(bannerPath), expectedRequests);

        service->retreiveIgnoringRestrictions(context);
        QCOMPARE(spy.count(), announced ? 1 : 0);
        settle();
        QCOMPARE(spy.count(), announced ? 1 : 0);
        QCOMPARE(bannerRequests(bannerPath), announced ? expectedRequests : 2 * expectedRequests);
        QCOMPARE(m_server->requests().size(), bannerRequests(bannerPath));
    }

    // The banners kept are bounded by their bytes, 64 MiB, seven of the
    // largest: after many more, the least recently used one is downloaded
    // again when an ad needs it, and the last one comes from the cache.
    void bannerBudget() {
        QSharedPointer<Advertisement> service = freshService(m_server->url("/feed.xml"));
        QVERIFY(service);
        QSignalSpy spy(service.data(), &Advertisement::retreived);
        const long before = residentKilobytes();
        for (int i = 0; i < largeBanners; ++i) {
            service->retreiveIgnoringRestrictions(QString("large%1").arg(i));
            settle();
            QCOMPARE(spy.count(), 1);
            // The announcement holds the banner: let it go as the window would.
            QCOMPARE(spy.takeFirst().at(0).value<Ad>().banner.size(), largeBanner);
        }
        // For the record: what the allocator keeps varies with the machine's
        // load, so the memory is measured by bench/banners.sh, and this case
        // judges the budget by what is downloaded again.
        qInfo("grown by %ld KiB over %d banners", residentKilobytes() - before, largeBanners);

        const auto requestsOf = [this](int i) { return bannerRequests(QString("/large-%1.png").arg(i)); };
        const int last = largeBanners - 1;
        service->retreiveIgnoringRestrictions(QString("large%1").arg(last));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(requestsOf(last), 1);
        spy.clear();
        service->retreiveIgnoringRestrictions("large0");
        QCOMPARE(spy.count(), 0);
        settle();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(requestsOf(0), 2);
    }

    void disabled() {
        QSignalSpy changed(m_service.data(), &Advertisement::adEnabledChanged);
        QVERIFY(m_service->setProperty("enabled", false));
        QVERIFY(m_service->setProperty("enabled", false));
        QCOMPARE(changed.count(), 1);

        m_service->retreiveIgnoringRestrictions("fresh");
        settle();
        m_second += 3600;
        m_service->retreive("fresh");
        settle();
        QCOMPARE(m_spy->count(), 0);

        // The banner downloaded while disabled was kept.
        QVERIFY(m_service->setProperty("enabled", true));
        QCOMPARE(changed.count(), 2);
        QVERIFY(QMetaObject::invokeMethod(m_service.data(), "retreiveIgnoringRestrictions", Q_ARG(QString, "fresh")));
        QCOMPARE(m_spy->count(), 1);
        QCOMPARE(bannerRequests("/fresh.png"), 1);
    }

    void visibleNotifiesChangesOnly() {
        QSignalSpy changed(m_service.data(), &Advertisement::visibleChanged);
        QVERIFY(m_service->isVisible());
        m_service->setVisible(true);
        QCOMPARE(changed.count(), 0);
        m_service->setVisible(false);
        m_service->setVisible(false);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!m_service->property("visible").toBool());
        m_service->setVisible(true);
        QCOMPARE(changed.count(), 2);
    }

    // An error page or a broken feed leaves the service without ads for good.
    void unusableFeed_data() {
        QTest::addColumn<QString>("feedPath");
        QTest::newRow("HTML error page") << "/error.html";
        QTest::newRow("malformed") << "/malformed.xml";
        QTest::newRow("nested 30,000 deep") << "/deep.xml";
        QTest::newRow("entity definitions") << "/entities.xml";
    }

    void unusableFeed() {
        QFETCH(QString, feedPath);
        QueuedCalls calls;
        QSharedPointer<Advertisement> service =
            Advertisement::initialize(*m_context, "tollan", "3.0.1.936", m_server->url(feedPath));
        service->installEventFilter(&calls);
        QSignalSpy initialized(service.data(), &Advertisement::initialized);
        QSignalSpy retreived(service.data(), &Advertisement::retreived);
        QTRY_VERIFY_WITH_TIMEOUT(calls.count > 0, 60000);

        QCOMPARE(initialized.count(), 0);
        m_second += 3600;
        service->retreive();
        service->retreiveIgnoringRestrictions("good");
        settle();
        QCOMPARE(retreived.count(), 0);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().at(0).path(), feedPath.toUtf8());
    }

    // The banner download ends on the pool after the service has gone; its result is dropped.
    void destroyedWhileDownloading() {
        QSharedPointer<Advertisement> service = freshService(m_server->url("/feed.xml"));
        QVERIFY(service);
        QSignalSpy retreived(service.data(), &Advertisement::retreived);
        service->retreiveIgnoringRestrictions("slow");
        service.reset();
        QVERIFY(m_server->record().waitFor(1));
        settle();
        QCOMPARE(retreived.count(), 0);
        QCOMPARE(bannerRequests("/slow.png"), 1);
    }

    // A download that takes minutes ends with its overall deadline: nothing is
    // announced or cached, and the next request downloads again.
    void deadline() {
        qmtest::TricklingHttpServer trickling;
        QSharedPointer<Advertisement> service = freshService(feedWith(trickling.url("/banner.png")));
        QVERIFY(service);
        QSignalSpy retreived(service.data(), &Advertisement::retreived);
        Feedback::NetworkFetch::setDeadline(1000);
        QElapsedTimer clock;
        clock.start();
        service->retreiveIgnoringRestrictions();
        QTRY_VERIFY_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount() == 0, 60000);
        Feedback::NetworkFetch::setDeadline(30000);
        // About a second idle; the bound sits well above what load makes of
        // it and below the default deadline, which would end the fetch too.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(retreived.count(), 0);
    }

    // At the application's quit, a banner still downloading and a picture still
    // being decoded are given up at once, so that nothing holds the quit; a
    // decoder's own children go with it.
    void quitEndsFetches_data() {
        QTest::addColumn<QByteArray>("decoder");
        QTest::newRow("a server that sends a byte every half second") << QByteArray();
        // Each decoder says it has started once it holds what the case looks at.
        QTest::newRow("a decoder that never answers") << QByteArray(": >\"$0.started\"\nexec sleep 600\n");
        QTest::newRow("a decoder that forks and never answers")
            << QByteArray("sleep 600 &\necho $! >\"$0.child\"\n: >\"$0.started\"\nexec sleep 600\n");
    }

    void quitEndsFetches() {
        QFETCH(QByteArray, decoder);
        const bool hungDecoder = !decoder.isEmpty();
        qmtest::TricklingHttpServer trickling;
        QTemporaryDir folder;
        const QString hung = folder.filePath("hung-decoder");
        if (hungDecoder) {
            QFile script(hung);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n" + decoder);
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
            Feedback::NetworkFetch::setDecoderProgram(hung);
        }
        QSharedPointer<Advertisement> service =
            freshService(hungDecoder ? m_server->url("/feed.xml") : feedWith(trickling.url("/banner.png")));
        QVERIFY(service);
        QSignalSpy retreived(service.data(), &Advertisement::retreived);
        service->retreiveIgnoringRestrictions(hungDecoder ? "good" : "");
        // Quit once the banner is trickling in (or the decoder has started).
        const auto started = [&] { return hungDecoder ? QFile::exists(hung + ".started") : trickling.answered() > 0; };
        QTRY_VERIFY_WITH_TIMEOUT(started(), 60000);
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        // A hang guard below the 30 s deadline, which would end both too.
        const bool ended = QThreadPool::globalInstance()->waitForDone(20000);
        Feedback::NetworkFetch::setDecoderProgram(QM_PICTURE_DECODER);
        QVERIFY2(ended, qPrintable(QString::number(clock.elapsed())));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(retreived.count(), 0);
        if (decoder.contains('&')) {
            QFile child(hung + ".child");
            QVERIFY(child.open(QIODevice::ReadOnly));
            const QByteArray pid = child.readAll().trimmed();
            QVERIFY(!pid.isEmpty());
            QTRY_VERIFY2_WITH_TIMEOUT(processGone(pid), pid.constData(), 10000);
        }
    }

private:
    // The address of a feed of one ad for every context, with the banner at `bannerUrl`.
    QString feedWith(const QString& bannerUrl) {
        m_server->serve("/one-ad.xml", 200,
                        QStringLiteral("<ads><group><application><context><ad id=\"one\" rate=\"1\">"
                                       "<url>http://example.test/o</url><text>One</text><bannerurl>%1</bannerurl>"
                                       "</ad></context></application></group></ads>")
                            .arg(bannerUrl)
                            .toUtf8());
        return m_server->url("/one-ad.xml");
    }

    QByteArray feed() const {
        // A context per case; the last one, without id, answers every other request.
        QList<QStringList> rotations{
            {"good", "https://example.test/offer", m_server->url("/banner.png")},
            {"jpeg", "http://example.test/j", m_server->url("/banner.jpg")},
            {"gif", "http://example.test/g", m_server->url("/banner.gif")},
            {"text", "http://example.test/t", m_server->url("/text.png")},
            {"missing", "http://example.test/m", m_server->url("/missing.png")},
            {"huge", "http://example.test/h", m_server->url("/huge.png")},
            {"wide", "http://example.test/w", m_server->url("/wide.png")},
            {"icon", "http://example.test/i", m_server->url("/huge.ico")},
            {"cursor", "http://example.test/c", m_server->url("/huge.cur")},
            {"smallicon", "http://example.test/si", m_server->url("/small.ico")},
            {"bmp", "http://example.test/b", m_server->url("/banner.bmp")},
            {"xpm", "http://example.test/x", m_server->url("/banner.xpm")},
            {"bound", "http://example.test/bo", m_server->url("/bound.png")},
            {"leaderboard", "http://example.test/lb", m_server->url("/leaderboard.png")},
            {"rectangle", "http://example.test/re", m_server->url("/rectangle.png")},
            {"panorama", "http://example.test/pa", m_server->url("/panorama.png")},
            {"chunks", "http://example.test/ch", m_server->url("/chunks.png")},
            {"screen", "http://example.test/sc", m_server->url("/screen.gif")},
            {"scans", "http://example.test/js", m_server->url("/scans.jpg")},
            {"script", "JavaScript:alert(1)", m_server->url("/banner.png")},
            {"local", "http://example.test/l", "file:///dev/zero"},
            {"fresh", "http://example.test/f", m_server->url("/fresh.png")},
            {"slow", "http://example.test/s", m_server->url("/slow.png")},
        };
        for (int i = 0; i < largeBanners; ++i)
            rotations.append({QString("large%1").arg(i), "http://example.test/lg", m_server->url(QString("/large-%1.png").arg(i))});
        rotations += QList<QStringList>{
            {"", "http://example.test/a", m_server->url("/any.png")},
        };
        QString body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ads>\n  <group>\n    <application>\n";
        for (const QStringList& rotation : rotations) {
            const QString& context = rotation[0];
            const QString idAttribute = context.isEmpty() ? QString() : QStringLiteral(" id=\"%1\"").arg(context);
            const QString adId = context.isEmpty() ? "any" : context;
            body += QStringLiteral("      <context%1><ad id=\"%2-ad\" rate=\"1\"><url>%3</url><text>Grüße ✓ %2</text>"
                                   "<bannerurl>%4</bannerurl></ad></context>\n")
                        .arg(idAttribute, adId, rotation[1], rotation[2]);
        }
        body += "    </application>\n  </group>\n</ads>\n";
        return body.toUtf8();
    }

    // A new service on `feedUrl` once its feed is ready, or null after 60 s.
    QSharedPointer<Advertisement> freshService(const QString& feedUrl) {
        QSharedPointer<Advertisement> service = Advertisement::initialize(*m_context, "tollan", "3.0.1.936", feedUrl);
        QSignalSpy initialized(service.data(), &Advertisement::initialized);
        if (!initialized.wait(60000))
            return {};
        m_server->record().clear();
        return service;
    }

    // Lets every banner download end and its result reach the service.
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
            QCoreApplication::sendPostedEvents();
        }
    }

    int bannerRequests(const QString& path) {
        int count = 0;
        for (const ReceivedRequest& request : m_server->requests())
            count += !path.isEmpty() && request.path() == path.toUtf8();
        return count;
    }

    Ad takeAd() { return m_spy->takeFirst().at(0).value<Ad>(); }

    PrivateSettings m_settings;
    qint64 m_second = 1700000000;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    std::unique_ptr<LoopbackHttpServer> m_server;
    QSharedPointer<Advertisement> m_service;
    std::unique_ptr<QSignalSpy> m_spy;
};

QTEST_MAIN(AdvertisementTest)
#include "advertisement_service_test.moc"
