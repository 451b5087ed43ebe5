/*
 * Drives RunLogger::initialize against a loopback collector that receives the analytics hits. It
 * checks the Application events sent at a start, the run count and last version kept in the
 * settings, when the thanks page opens, and what the application finder records. As the tests use
 * them, the first argument lets the thanks page open and the second lets the events be sent.
 * Settings are cleared before each test, but the run count is read only once per process, so
 * veryFirstStart must stay the first slot.
 */
#include "feedback/run_logger.h"

#include <memory>

#include <QScreen>
#include <QSettings>
#include <QUrlQuery>
#include <QtTest>

#include "base/platform.h"
#include "feedback/analytics.h"
#include "feedback/application_finder.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "opened_urls.h"
#include "private_settings.h"
#include "support/loopback_http_server.h"
#include "test_links.h"

using qmtest::LoopbackHttpServer;
using qmtest::ReceivedRequest;
using qmtest::RequestRecord;
using Feedback::RunLogger;

namespace {

const char runCountKey[] = "Notification/runCount";
const char lastVersionKey[] = "Notification/lastVersion";

// The Application events that arrived, by action: "label|value".
QMap<QString, QString> launchEvents(const QList<ReceivedRequest>& requests) {
    // Only hits of category Application are kept, keyed by action, so a later hit with the same
    // action replaces an earlier one; ec=Application&ea=Run&el=First&ev=0 gives the entry Run to
    // "First|0".
    QMap<QString, QString> events;
    for (const ReceivedRequest& request : requests) {
        const QUrlQuery query(QUrl::fromEncoded(request.target()));
        if (query.queryItemValue("ec") == "Application")
            events.insert(query.queryItemValue("ea", QUrl::FullyDecoded),
                          query.queryItemValue("el", QUrl::FullyDecoded) + "|" + query.queryItemValue("ev"));
    }
    return events;
}

}  // namespace

class RunLoggerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_settings.use("RunLoggerTest"));
        Feedback::Links::reset(std::make_unique<TestLinks>());

        // The pool and the analytics built below depend on this context, and cleanupTestCase
        // releases them in reverse order.
        m_context = std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        // One request at a time, so that requests arrive in the order they were sent.
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 1));
        m_collector = std::make_unique<LoopbackHttpServer>(&m_record);
        // Set before Analytics is initialized, so that its hits reach the collector and land in
        // m_record.
        qputenv("QM_ANALYTICS_URL", m_collector->url("/collect").toUtf8());
        m_analytics = Feedback::Analytics::initialize(m_pool, "UA-12345678-1", "client", "Audrel", "3.0.1.936",
                                                      Feedback::Analytics::QuillmarkBackend);
    }

    void cleanupTestCase() {
        m_analytics.reset();
        m_pool.reset();
        m_context.reset();
    }

    void init() {
        // thanksPage and withoutEvents change the version, so every test starts from the default
        // one, with empty settings and an empty record.
        QSettings().clear();
        m_record.clear();
        QCoreApplication::setApplicationVersion("3.0.1.936");
    }

    // Runs first: the count is read once per process.
    void veryFirstStart() {
        OpenedUrls opened;
        RunLogger::initialize(true, true);

        QVERIFY(m_record.waitFor(4));
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // The Platform value assumes a 64-bit Linux build; the DPI is formatted with six
        // significant digits.
        const QMap<QString, QString> expected{
            {"Run", "First|0"},
            {"Platform", "linux-64-" + Base::Platform::version() + "|"},
            {"Resolution", QStringLiteral("%1x%2|").arg(screen->geometry().width()).arg(screen->geometry().height())},
            {"LogicalDPI", QString::number(screen->logicalDotsPerInch(), 'g', 6) + "|"}};
        QCOMPARE(launchEvents(m_record.requests()), expected);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl("http://site.test/thanks?v=1")});
        QCOMPARE(RunLogger::runCount(), 1);
        QCOMPARE(QSettings().value(lastVersionKey).toString(), QStringLiteral("3.0.1.936"));

        // Cached for the rest of the process.
        RunLogger::initialize(false, false);
        QCOMPARE(QSettings().value(runCountKey).toInt(), 2);
        QCOMPARE(RunLogger::runCount(), 1);
    }

    void runEvent_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("value");

        // A count that is missing, not positive or not a number counts as a first start with value
        // 0; otherwise the value is the stored count and the label its bucket (1 to 9, 10 to 99,
        // 100 and up). Storing 9 sends "Less than 10|9" and leaves 10 behind.
        QTest::newRow("absent") << QVariant() << "First" << 0;
        QTest::newRow("0") << QVariant(0) << "First" << 0;
        QTest::newRow("negative") << QVariant(-3) << "First" << 0;
        QTest::newRow("not a number") << QVariant("many") << "First" << 0;
        QTest::newRow("1") << QVariant(1) << "Less than 10" << 1;
        QTest::newRow("9") << QVariant(9) << "Less than 10" << 9;
        QTest::newRow("10") << QVariant(10) << "Less than 100" << 10;
        QTest::newRow("99") << QVariant(99) << "Less than 100" << 99;
        QTest::newRow("100") << QVariant(100) << "More than 100" << 100;
        QTest::newRow("12345") << QVariant(12345) << "More than 100" << 12345;
    }

    void runEvent() {
        QFETCH(QVariant, stored);
        QFETCH(QString, label);
        QFETCH(int, value);
        if (stored.isValid())
            QSettings().setValue(runCountKey, stored);

        // The thanks page is not allowed here; runCount() is not checked because it keeps the
        // value read in veryFirstStart.
        RunLogger::initialize(false, true);
        QVERIFY(m_record.waitFor(4));
        QCOMPARE(launchEvents(m_record.requests()).value("Run"), label + "|" + QString::number(value));
        QCOMPARE(QSettings().value(runCountKey).toInt(), value + 1);
    }

    void thanksPage_data() {
        QTest::addColumn<QString>("lastVersion");  // empty: never stored
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("opens");

        QTest::newRow("first start") << "" << "3.0.1.936" << true << true;
        QTest::newRow("newer, as text too") << "3.0.1.936" << "3.0.2.1" << true << true;
        QTest::newRow("newer as numbers, older as text") << "3.0.9.1" << "3.0.10.1" << true << false;
        QTest::newRow("same version") << "3.0.2.1" << "3.0.2.1" << true << false;
        QTest::newRow("older") << "3.1" << "3.0.2.1" << true << false;
        QTest::newRow("after an update hand-over") << "3.0.1.936" << "3.0.2.1" << false << false;
    }

    // The stored version follows every start, so a hand-over's version never opens the page later.
    void thanksPage() {
        QFETCH(QString, lastVersion);
        QFETCH(QString, version);
        QFETCH(bool, allowed);
        QFETCH(bool, opens);
        if (!lastVersion.isEmpty())
            QSettings().setValue(lastVersionKey, lastVersion);
        QCoreApplication::setApplicationVersion(version);
        OpenedUrls opened;

        RunLogger::initialize(allowed, false);
        QCOMPARE(opened.urls.size(), opens ? 1 : 0);
        QCOMPARE(QSettings().value(lastVersionKey).toString(), version);

        // OpenedUrls counts both starts, so an unchanged size shows that the allowed second start
        // with the same version opened nothing.
        RunLogger::initialize(true, false);
        QCOMPARE(opened.urls.size(), opens ? 1 : 0);
    }

    // Without events nothing is sent, and the start is still counted and recorded.
    void withoutEvents() {
        // Clears the launch records kept under the same organisation, so that the finder below
        // sees only this start.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "feedback.test", "ApplicationDirectories").clear();
        QCoreApplication::setApplicationVersion("4.0");
        RunLogger::initialize(false, false);
        // A hit sent afterwards arrives after anything the logger would have queued.
        Feedback::Analytics::addEvent("Marker", "End");
        QVERIFY(m_record.waitFor(1));
        // With the marker as the only request, the logger sent nothing of its own.
        QCOMPARE(m_record.requests().size(), 1);
        QVERIFY(m_record.requests()[0].target().contains("ec=Marker"));

        QCOMPARE(QSettings().value(runCountKey).toInt(), 1);
        QCOMPARE(QSettings().value(lastVersionKey).toString(), QStringLiteral("4.0"));
        const std::vector<Feedback::AppSearchResult> launches = Feedback::ApplicationFinder::find("RunLoggerTest");
        QCOMPARE(launches.size(), std::size_t(1));
        QCOMPARE(launches[0].version, QStringLiteral("4.0"));
        QCOMPARE(launches[0].directory, QCoreApplication::applicationDirPath());
    }

    void withoutAnalyticsTheRestRuns() {
        // std::exchange leaves m_analytics null, and resetting the local owner drops the test's
        // reference before the logger starts.
        QSharedPointer<Feedback::Analytics> owner = std::exchange(m_analytics, nullptr);
        owner.reset();
        RunLogger::initialize(false, true);
        QCOMPARE(QSettings().value(runCountKey).toInt(), 1);
        // Analytics is set up again for cleanupTestCase; the marker being the only request shows
        // that nothing from the start without analytics reached the collector.
        m_analytics = Feedback::Analytics::initialize(m_pool, "UA-12345678-1", "client", "Audrel", "3.0.1.936",
                                                      Feedback::Analytics::QuillmarkBackend);
        Feedback::Analytics::addEvent("Marker", "End");
        QVERIFY(m_record.waitFor(1));
        QCOMPARE(m_record.requests().size(), 1);
    }

private:
    PrivateSettings m_settings;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    QSharedPointer<Feedback::Analytics> m_analytics;
    RequestRecord m_record;
    // Declared after m_record, whose address it holds, so it is destroyed before that record.
    std::unique_ptr<LoopbackHttpServer> m_collector;
};

// Builds a GUI application, which QGuiApplication::primaryScreen in veryFirstStart needs.
QTEST_MAIN(RunLoggerTest)
#include "run_logger_test.moc"
