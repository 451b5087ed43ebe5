/*
 * Tests Feedback::Analytics by pointing its collector environment variables at two loopback HTTP
 * servers that share one RequestRecord, then checking the exact request line and headers each hit
 * produces. initTestCase builds the HTTP context, a one-request pool and both servers once; init
 * empties the record before every row, so each test sees only its own requests. Each test calls
 * Analytics::initialize with the shared pool and a backend mask, then sends through the static
 * addEvent or addScreenView. Asynchronous hits are awaited with waitFor, while synchronous ones
 * are already recorded on return. cleanupTestCase tears down analytics, pool and context in
 * reverse order of dependence.
 */
#include "feedback/analytics.h"

#include <memory>

#include <QtTest>

#include "feedback/web_services.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "python_quote.h"
#include "support/loopback_http_server.h"

using qmtest::LoopbackHttpServer;
using qmtest::ReceivedRequest;
using qmtest::RequestRecord;
using Feedback::Analytics;

namespace {

// Echoed verbatim as tid, cid and av; version is appended to the expected query unquoted, so its
// slash must reach the collector as is.
const QString trackingId = "UA-12345678-1";
const QString clientId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const QString version = "3.0.1.936/beta";

}  // namespace

class AnalyticsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The context gets an empty boost::function as its exception handler.
        m_context = std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        // The application's context carries a browser's agent, which the hits replace.
        m_context->userAgent("Mozilla/5.0 (X11; Linux x86_64) Test");
        // One request at a time, so that requests arrive in the order they were sent.
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 1));
        // Both servers write into the same record, so requests to either backend appear in one
        // list and are told apart by port.
        m_makers = std::make_unique<LoopbackHttpServer>(&m_record);
        m_public = std::make_unique<LoopbackHttpServer>(&m_record);
        // Set before any initialize, so every hit goes to the loopback servers; collectorAddresses
        // reads these values back.
        qputenv("QM_ANALYTICS_URL", m_makers->url("/collect").toUtf8());
        qputenv("QM_PUBLIC_ANALYTICS_URL", m_public->url("/collect").toUtf8());
    }

    // The analytics instance was given the pool, and the pool was built on the context by
    // reference, so they are released in that order.
    void cleanupTestCase() {
        m_analytics.reset();
        m_pool.reset();
        m_context.reset();
    }

    void init() { m_record.clear(); }

    void hit_data() {
        QTest::addColumn<QString>("applicationName");
        QTest::addColumn<QString>("category");  // empty: a screen view of `action`
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("async");

        // Every case runs once asynchronously and once synchronously, with the mode prefixed to
        // the row name.
        for (const bool async : {true, false}) {
            const char* mode = async ? "async" : "sync";
            QTest::addRow("%s: run event", mode) << "Audrel" << "Application" << "Run" << "Less than 10" << QVariant(3) << async;
            QTest::addRow("%s: no label, no value", mode) << "Audrel" << "Update" << "Started" << "" << QVariant() << async;
            QTest::addRow("%s: label 0, value 0", mode) << "Audrel" << "Advertisement" << "Shown" << "0" << QVariant(0) << async;
            QTest::addRow("%s: negative value", mode) << "Audrel" << "Notification" << "Closed" << "x" << QVariant(-5) << async;
            // Every quoted field carries characters that, left unencoded, would end or split a
            // query parameter; no value, so no ev.
            QTest::addRow("%s: characters that would cut the query", mode)
                << "Audrel Pro+" << "a&b=c" << "x/y #z" << "100% a+b ~ok?;,:@$!'()*[]" << QVariant() << async;
            QTest::addRow("%s: non-ASCII", mode) << "Äudrel" << "Kategorie ü" << "日本語" << "emoji 🎵" << QVariant(7) << async;
            // The empty category sends this row down the screen-view branch, where action becomes
            // cd.
            QTest::addRow("%s: screen view", mode) << "Audrel" << "" << "Main window" << "" << QVariant() << async;
            QTest::addRow("%s: screen view with reserved characters", mode)
                << "Audrel" << "" << "Settings/Output & more" << "" << QVariant() << async;
        }
    }

    // The exact query line the collector receives, with the two fixed header fields.
    void hit() {
        QFETCH(QString, applicationName);
        QFETCH(QString, category);
        QFETCH(QString, action);
        QFETCH(QString, label);
        QFETCH(QVariant, value);
        QFETCH(bool, async);

        // Reassigning m_analytics releases the previous row's instance, so each row starts from a
        // fresh one.
        m_analytics = Analytics::initialize(m_pool, trackingId, clientId, applicationName, version,
                                            Analytics::QuillmarkBackend);
        // The expected encodings come from pythonQuote, so the query must match its
        // percent-encoding exactly.
        const QStringList quoted = pythonQuote({applicationName, category, action, label});
        QCOMPARE(quoted.size(), 4);
        // Compared as a prefix below, so parameter order matters as well as content.
        QString expected = "/collect?v=1&tid=" + trackingId + "&cid=" + clientId;
        if (category.isEmpty()) {
            Analytics::addScreenView(action, async);
            expected += "&t=screenview&an=" + quoted[0] + "&av=" + version + "&cd=" + quoted[2];
        } else {
            Analytics::addEvent(category, action, label,
                                value.isValid() ? boost::optional<int>(value.toInt()) : boost::none, async);
            expected += "&t=event&an=" + quoted[0] + "&av=" + version + "&ec=" + quoted[1] + "&ea=" + quoted[2];
            if (!label.isEmpty())
                expected += "&el=" + quoted[3];
            if (value.isValid())
                expected += "&ev=" + QString::number(value.toInt());
        }
        // The cache-buster value varies, so only its key is part of the expected prefix.
        expected += "&z=";

        // A synchronous hit has been answered when the call returns.
        if (async)
            QVERIFY(m_record.waitFor(1));
        const QList<ReceivedRequest> requests = m_record.requests();
        QCOMPARE(requests.size(), 1);
        const ReceivedRequest& request = requests.first();
        QVERIFY(request.line.startsWith("GET "));
        QVERIFY(request.line.endsWith(" HTTP/1.1"));
        // Only the makers' backend is enabled, so the single request must arrive on that port.
        QCOMPARE(request.port, m_makers->port());
        const QString target = QString::fromLatin1(request.target());
        QCOMPARE(target.left(expected.size()), expected);
        bool isNumber = false;
        // toInt fails on trailing text, so nothing may follow z; for a target ending "&z=-1234",
        // mid gives "-1234" and z is -1234.
        const int z = target.mid(expected.size()).toInt(&isNumber);
        QVERIFY(isNumber);
        QVERIFY(z >= -65535 && z <= 65535);

        // values returns every occurrence, so a duplicated or rewritten header also fails this
        // check.
        QCOMPARE(request.values("User-Agent"), QList<QByteArray>{"quillmark-analytics"});
        QCOMPARE(request.values("Cache-Control"), QList<QByteArray>{"no-cache, no-store"});
        // Records the last index of each header so their relative order can be checked.
        int agentAt = -1, cacheAt = -1;
        for (int i = 0; i < request.headers.size(); ++i) {
            if (request.headers[i].first.compare("User-Agent", Qt::CaseInsensitive) == 0)
                agentAt = i;
            if (request.headers[i].first.compare("Cache-Control", Qt::CaseInsensitive) == 0)
                cacheAt = i;
        }
        QVERIFY(agentAt < cacheAt);
    }

    void bothBackends_data() {
        QTest::addColumn<bool>("async");
        QTest::newRow("async") << true;
        QTest::newRow("sync") << false;
    }

    // Both collectors get the same query, cache-buster included; the makers' first.
    void bothBackends() {
        QFETCH(bool, async);
        m_analytics = Analytics::initialize(m_pool, trackingId, clientId, "Audrel", version,
                                            Analytics::QuillmarkBackend | Analytics::GoogleBackend);
        // The literal 0 becomes boost::optional<int>(0), so ev=0 is sent.
        Analytics::addEvent("Application", "Run", "First", 0, async);
        if (async)
            QVERIFY(m_record.waitFor(2));
        const QList<ReceivedRequest> requests = m_record.requests();
        QCOMPARE(requests.size(), 2);
        // Equal targets, z included, show the cache-buster is drawn once per hit, not once per
        // backend.
        QCOMPARE(requests[0].target(), requests[1].target());
        // Asynchronously either collector may answer first, so only the set of ports is checked;
        // synchronously the makers' must come first.
        QCOMPARE(QSet<quint16>({requests[0].port, requests[1].port}), QSet<quint16>({m_makers->port(), m_public->port()}));
        if (!async)
            QCOMPARE(requests[0].port, m_makers->port());
    }

    // The cache-buster from two successive numbers of the thread's generator.
    void cacheBuster() {
        // Seeds, draws two numbers, then reseeds so that Analytics draws the same pair on this
        // thread.
        m_analytics = Analytics::initialize(m_pool, trackingId, clientId, "Audrel", version, Analytics::QuillmarkBackend);
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        qsrand(20261212);
        const quint32 first = quint32(qrand());
        const quint32 second = quint32(qrand());
        qsrand(20261212);
        QT_WARNING_POP
        const qint32 mixed = qint32((first << 16) | second);
        // Synchronous, so the request is recorded without waiting.
        Analytics::addScreenView("Main", false);
        const QList<ReceivedRequest> requests = m_record.requests();
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests[0].target().endsWith("&z=" + QByteArray::number(mixed % 65536)));
    }

    void nothingSentWithoutAnInstanceOrBackend() {
        // An empty backend mask still creates an instance, but the hit below must send nothing.
        m_analytics = Analytics::initialize(m_pool, trackingId, clientId, "Audrel", version, Analytics::Backends());
        Analytics::addEvent("Application", "Run", "", boost::none, false);
        QVERIFY(Analytics::instance() != nullptr);
        // Dropping the last shared pointer clears instance(), after which the static calls must do
        // nothing.
        m_analytics.reset();
        QVERIFY(Analytics::instance() == nullptr);
        Analytics::addEvent("Application", "Run", "", boost::none, false);
        Analytics::addScreenView("Main", false);
        QVERIFY(m_record.requests().isEmpty());
    }

    // QML and queued callers reach the shorter forms through the meta-object.
    void invokableForms() {
        // Each shorter overload must exist as its own meta-method, so callers that omit trailing
        // arguments can find it by signature.
        const QMetaObject& meta = Analytics::staticMetaObject;
        for (const char* signature :
             {"addEvent(QString,QString,QString,boost::optional<int>,bool)", "addEvent(QString,QString,QString,boost::optional<int>)",
              "addEvent(QString,QString,QString)", "addEvent(QString,QString)", "addScreenView(QString,bool)",
              "addScreenView(QString)"})
            QVERIFY2(meta.indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0, signature);

        m_analytics = Analytics::initialize(m_pool, trackingId, clientId, "Audrel", version, Analytics::QuillmarkBackend);
        // The two-argument form is expected to send no el or ev, i.e. an empty label and no value.
        QVERIFY(QMetaObject::invokeMethod(Analytics::instance(), "addEvent", Q_ARG(QString, "Update"),
                                          Q_ARG(QString, "Requested")));
        QVERIFY(m_record.waitFor(1));
        QVERIFY(m_record.requests()[0].target().contains("&ec=Update&ea=Requested&z="));
    }

    // The hits carry the client id: without the variables they go over TLS.
    void collectorAddresses() {
        // Saved and unset to read the defaults, then restored before any QCOMPARE, since a failing
        // compare returns at once and would leave later tests without the loopback addresses.
        const QByteArray makers = qgetenv("QM_ANALYTICS_URL");
        const QByteArray visible = qgetenv("QM_PUBLIC_ANALYTICS_URL");
        qunsetenv("QM_ANALYTICS_URL");
        qunsetenv("QM_PUBLIC_ANALYTICS_URL");
        const QString makersDefault = Analytics::collectorAddress(Analytics::QuillmarkBackend);
        const QString visibleDefault = Analytics::collectorAddress(Analytics::GoogleBackend);
        qputenv("QM_ANALYTICS_URL", makers);
        qputenv("QM_PUBLIC_ANALYTICS_URL", visible);
        // The default makers' collector is built from WebServices::domain on port 8018, over
        // https.
        QCOMPARE(makersDefault, QStringLiteral("https://analytics.%1:8018/collect").arg(Feedback::WebServices::domain));
        QCOMPARE(visibleDefault, QStringLiteral("https://www.google-analytics.com/collect"));
        QCOMPARE(Analytics::collectorAddress(Analytics::QuillmarkBackend), QString::fromUtf8(makers));
        QCOMPARE(Analytics::collectorAddress(Analytics::GoogleBackend), QString::fromUtf8(visible));
    }

private:
    // The servers hold a pointer to m_record and are declared after it, so they are destroyed
    // first.
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    QSharedPointer<Analytics> m_analytics;
    RequestRecord m_record;
    std::unique_ptr<LoopbackHttpServer> m_makers;
    std::unique_ptr<LoopbackHttpServer> m_public;
};

// Runs the slots under a non-GUI application object.
QTEST_GUILESS_MAIN(AnalyticsTest)
#include "analytics_test.moc"
