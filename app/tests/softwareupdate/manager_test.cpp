/*
 * Exercises the software update manager against feeds served by a loopback HTTP server, checking
 * for each check the order of states and signals, the patch chosen and the analytics failure
 * labels sent. initTestCase builds shared fixtures that every test uses: private settings and data
 * folders, an HTTP pool that sends one request at a time, one server that serves the feed and one
 * that collects analytics hits. init clears the settings and both servers' records before every
 * test. Reports logs a manager's signals, describe turns a Patch into comparable strings, and
 * sentFailures uses a marker hit so that all earlier hits are in before it reads them.
 */
#include "softwareupdate/manager.h"

#include <chrono>
#include <future>
#include <memory>

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QProcess>
#include <QTcpServer>
#include <QUrlQuery>

#include "base/file_system.h"
#include "feedback/analytics.h"
#include "feedback/crowded_feeds.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "http/http_simple_request.h"
#include "http/http_simple_response.h"
#include "support/loopback_http_server.h"
#include "support/settings_folder.h"

using qmtest::LoopbackHttpServer;
using qmtest::ReceivedRequest;
using qmtest::RequestRecord;
using SoftwareUpdate::Manager;
using SoftwareUpdate::Patch;

namespace {

// makeManager gives every manager this running version. Items at or below it add nothing: the
// notes of the 3.0.1 item never appear in an expected description, and an item at 3.0 ends the
// walk.
const QString appVersion = "3.0.1";
// The version that a silent check passes over. check() writes it from each data row, and skip() is
// expected to store the offered version under it.
const QString skipKey = "SoftwareUpdate/skipVersion";
// The key behind isAutoUpdateEnabled. autoUpdateSetting writes and removes it directly to see when
// the manager reads it and when it writes it.
const QString autoUpdateKey = "SoftwareUpdate/autoUpdate";

// Every feed below shares this RSS 2.0 header, which declares the sparkle namespace, and differs
// only in the items passed in.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"https://quillmark.net/xml-namespaces/update\">"
           "<channel><title>Audrel</title><language>en</language>" +
           items + "</channel></rss>";
}

// Three updates newest first, then the running version: a Linux archive in two
// forms, a zip for Linux only, and an archive for every platform.
const QByteArray threeUpdates = feed(
    "<item><title>Audrel 3.3</title><link>https://example.org/3.3</link><description>notes 3.3</description>"
    "  <pubDate>Wed, 02 Oct 2002 13:00:00 +0200</pubDate><sparkle:version>3.3</sparkle:version>"
    "  <enclosure sparkle:os='mac-64' url='http://example.org/3.3-mac.zip' md5='cc'/>"
    "  <enclosure sparkle:os='linux-64' url='http://example.org/3.3.zip' md5='aa'"
    "    sparkle:urlLzma='http://example.org/3.3.7z' sparkle:md5Lzma='bb' sparkle:minimumSystemVersion='11'/></item>"
    "<item><title>Audrel 3.2</title><description>notes 3.2</description><sparkle:version>3.2</sparkle:version>"
    "  <enclosure sparkle:os='linux-64' url='http://example.org/3.2.zip' md5='dd'/></item>"
    "<item><title>Audrel 3.1.5</title><description>notes 3.1.5</description><sparkle:version>3.1.5</sparkle:version>"
    "  <enclosure url='http://example.org/3.1.5.zip' sparkle:urlLzma=''/></item>"
    "<item><title>Audrel 3.0.1</title><description>notes 3.0.1</description><sparkle:version>3.0.1</sparkle:version>"
    "  <enclosure url='http://example.org/3.0.1.zip'/></item>");

const QByteArray betaItem = feed(
    "<item><title>beta</title><description>beta notes</description>"
    "  <sparkle:conditionalVersion sparkle:beta='false'>3.5</sparkle:conditionalVersion>"
    "  <sparkle:version>3.2</sparkle:version><enclosure url='http://example.org/u.7z'/></item>");

// The conditional version here depends on the OS and not on beta. The rows expect it to be ignored
// even with beta access, which leaves version 3.2.
const QByteArray conditionalForOs = feed(
    "<item><title>x</title><sparkle:conditionalVersion sparkle:os='linux-64'>3.5</sparkle:conditionalVersion>"
    "  <sparkle:version>3.2</sparkle:version><enclosure url='http://example.org/u.zip'/></item>");

// The first item has only a beta conditional version and no sparkle:version. Without beta access
// it is expected to be passed over in favour of 3.1.
const QByteArray betaOnly = feed(
    "<item><title>beta</title><sparkle:conditionalVersion sparkle:beta='1'>3.5</sparkle:conditionalVersion>"
    "  <enclosure url='http://example.org/b.zip'/></item>"
    "<item><title>3.1</title><sparkle:version>3.1</sparkle:version>"
    "  <enclosure url='http://example.org/3.1.zip'/></item>");

// The items run oldest first. The first item, 3.0, is below the running 3.0.1, and the row expects
// no update even though 3.5 follows, so the walk ends at the first item that is not newer.
const QByteArray oldestFirst = feed(
    "<item><title>old</title><sparkle:version>3.0</sparkle:version>"
    "  <enclosure url='http://example.org/3.0.zip'/></item>"
    "<item><title>new</title><sparkle:version>3.5</sparkle:version>"
    "  <enclosure url='http://example.org/3.5.zip'/></item>");

// Too old a running version for the archive: the download page is offered instead.
const QByteArray needsNewerApp = feed(
    "<item><title>Audrel 4</title><link>https://example.org/download</link><description>big</description>"
    "  <sparkle:version>4.0</sparkle:version>"
    "  <enclosure url='http://example.org/4.zip' sparkle:minimumApplicationVersion='3.2' sparkle:version='4.0.2'/>"
    "</item>"
    "<item><title>Audrel 3.1</title><description>small</description><sparkle:version>3.1</sparkle:version>"
    "  <enclosure url='http://example.org/3.1.zip'/></item>");

// The same without a download page: the next item is chosen, and the skipped
// item's notes are not among its notes.
const QByteArray needsNewerAppNoLink = feed(
    "<item><title>Audrel 4</title><description>big</description><sparkle:version>4.0</sparkle:version>"
    "  <enclosure url='http://example.org/4.zip' sparkle:minimumApplicationVersion='3.2'/></item>"
    "<item><title>Audrel 3.1</title><description>small</description><sparkle:version>3.1</sparkle:version>"
    "  <enclosure url='http://example.org/3.1.zip' md5='ee'/></item>");

// The first item has no version and is expected to be skipped. In the second item, the first
// enclosure names an OS but has no URL. The expected patch is manual, with the item's link, type
// zip and no URL, so the other enclosure's URL is not taken as a fallback.
const QByteArray oddItems = feed(
    "<item><title>no version</title><enclosure url='http://example.org/x.zip'/></item>"
    "<item><title>no archive</title><link>https://example.org/page</link><sparkle:version>3.4</sparkle:version>"
    "  <enclosure sparkle:os='linux-64'/><enclosure url='http://example.org/other.zip'/></item>");

// An item passed over (manual, no download page) leaves none of its fields to
// the manual item chosen after it.
const QByteArray passedOver = feed(
    "<item><title>no page</title><sparkle:version>3.6</sparkle:version><enclosure md5='ff'/></item>"
    "<item><title>page</title><link>https://example.org/p</link><sparkle:version>3.5</sparkle:version>"
    "  <enclosure url='http://example.org/3.5.zip' md5='ab' sparkle:minimumApplicationVersion='3.1'/></item>");

// Signatures: the 7z archive's own when both archives are offered, the plain one otherwise.
const QByteArray bothSigned = feed(
    "<item><title>both</title><sparkle:version>3.2</sparkle:version>"
    "  <enclosure url='http://example.org/3.2.zip' sparkle:edSignature='zipsig'"
    "    sparkle:urlLzma='http://example.org/3.2.7z' sparkle:edSignatureLzma='7zsig'/></item>");
// Only the 7z archive is offered, and its signature sits in the plain edSignature attribute. The
// row expects type lzma with that signature.
const QByteArray lzmaOnlySigned = feed(
    "<item><title>7z</title><sparkle:version>3.2</sparkle:version>"
    "  <enclosure sparkle:urlLzma='http://example.org/3.2.7z' sparkle:edSignature='7zsig'/></item>");

// RSS's length: a whole number in range, or nothing declared.
QByteArray withLength(const QByteArray& length) {
    // The length text goes into the attribute as given, so the rows can try empty, zero, negative,
    // non-numeric and oversized values next to a valid one.
    return feed("<item><title>sized</title><sparkle:version>3.2</sparkle:version>"
                "  <enclosure url='https://example.org/3.2.zip' length='" + length + "'/></item>");
}

// Feeds that would take the stack, the memory or the time of the process.
QByteArray nestedFeed(int depth) {
    // Puts depth levels of empty <x> elements inside the item, before the enclosure. The rows
    // expect 29 levels to parse and 30 to fail with "can't read xml data", which pins the reader's
    // nesting bound between them.
    return feed("<item><title>deep</title><sparkle:version>3.2</sparkle:version>" + QByteArray("<x>").repeated(depth) +
                QByteArray("</x>").repeated(depth) + "<enclosure url='https://example.org/3.2.zip'/></item>");
}

QByteArray entityFeed() {
    // One internal entity of 200 characters is referenced 20,000 times in the title, so expanding
    // it would yield 200 × 20,000 = 4,000,000 characters. The row expects a parse failure, not an
    // expanded title.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY e \"" + QByteArray(200, 'e') + "\">]>\n<rss><channel><item>"
           "<title>" + QByteArray("&e;").repeated(20000) + "</title><sparkle:version>3.2</sparkle:version>"
           "<enclosure url='https://example.org/3.2.zip'/></item></channel></rss>";
}

// Not well formed, because the <p> is never closed. Served with status 200, it is expected to fail
// with "can't read xml data".
const QByteArray notXml = "<html><body><p>Not found</body>";
// Well-formed XML that is not a feed. Served with status 404 in the rows, it is expected to fail
// with "invalid xml data" rather than the unreadable-XML message.
const QByteArray errorPage = "<html><head><title>404</title></head><body><h1>Not Found</h1></body></html>";

// "field=value" for every field that is not empty; the date is checked on its own.
QStringList describe(const Patch& patch) {
    // The order of the fields is fixed, so each expected list in check_data must name its fields
    // in this order. Empty fields are left out, so an expected list names only what the patch
    // sets.
    QStringList fields;
    auto add = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            fields << QString::fromLatin1(name) + "=" + value;
    };
    add("title", patch.title);
    // The notes are joined with '|', so their order is compared too, e.g. "notes 3.3|notes
    // 3.2|notes 3.1.5".
    add("descriptions", patch.descriptions.join('|'));
    add("version", patch.version);
    // Only a manual patch adds the bare word "manual". Non-manual patches add nothing for this
    // flag.
    if (patch.manual)
        fields << "manual";
    add("link", patch.link);
    add("url", patch.url);
    add("type", patch.type);
    add("md5", patch.md5);
    add("edSignature", patch.edSignature);
    add("minimumSystemVersion", patch.minimumSystemVersion);
    // A zero length adds nothing, so "no length declared" and "length 0" describe alike. This is
    // what the "declares nothing" rows rely on.
    if (patch.length)
        fields << "length=" + QString::number(patch.length);
    return fields;
}

// Looks up the enum's name through Qt's meta-object, so Manager::CheckingState becomes
// "CheckingState". A value without a name gives a null key, which becomes an empty string.
template <class Enum>
QString key(Enum value) {
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

// Python's RFC 2822 reader: milliseconds since the epoch, or "invalid". A date
// without a zone (or with "-0000") counts as UTC.
QStringList pythonDates(const QStringList& dates) {
    // A single python3 process reads every date and prints one line per date, in input order. If
    // Python cannot start, runs past 60 seconds or exits with an error, the result is an empty
    // list. The caller's size check then fails the test instead of letting it pass.
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, json, datetime, email.utils\n"
                             "for t in json.load(sys.stdin):\n"
                             "    try:\n"
                             "        d = email.utils.parsedate_to_datetime(t)\n"
                             "    except Exception:\n"
                             "        print('invalid'); continue\n"
                             "    if d.tzinfo is None: d = d.replace(tzinfo=datetime.timezone.utc)\n"
                             "    print(round(d.timestamp() * 1000))\n"});
    // The dates go in as a JSON array on standard input, so no date text has to be quoted on a
    // command line. Closing the write channel gives json.load its end of input.
    python.write(QJsonDocument(QJsonArray::fromStringList(dates)).toJson());
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    // SkipEmptyParts drops the empty piece after the final newline. An empty input date still
    // yields a line, because Python prints "invalid" for it.
    return QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

// Every report of one manager, in the order emitted.
class Reports {
public:
    // m_receiver is the context of each connection. Reports is declared after the manager in every
    // test, so it is destroyed first, and its connections end before the manager goes.
    explicit Reports(Manager& manager) {
        // stateChanged is received without arguments. The lambda reads state() when the signal
        // arrives and logs the name of the state as of that moment.
        QObject::connect(&manager, &Manager::stateChanged, &m_receiver,
                         [this, &manager] { m_log << key(manager.state()); });
        QObject::connect(&manager, &Manager::checkStarted, &m_receiver, [this] { m_log << "checkStarted"; });
        QObject::connect(&manager, &Manager::updateNotAvailable, &m_receiver,
                         [this] { m_log << "updateNotAvailable"; });
        // The emitted patch is kept so that check() can compare it with what manager->patch()
        // returns afterwards.
        QObject::connect(&manager, &Manager::updateAvailable, &m_receiver, [this](const Patch& patch) {
            m_log << "updateAvailable";
            m_patches << patch;
        });
        QObject::connect(&manager, &Manager::updateFailed, &m_receiver,
                         [this](Manager::Error error, const QString& description) {
                             m_log << "updateFailed " + key(error) + " " + description;
                         });
    }

    QStringList log() const { return m_log; }
    QList<Patch> patches() const { return m_patches; }

private:
    QObject m_receiver;  // ends the connections with this record
    QStringList m_log;
    QList<Patch> m_patches;
};

class ManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Registers both types under their qualified names with Qt's meta-type system, as queued
        // signal arguments need.
        qRegisterMetaType<Patch>("SoftwareUpdate::Patch");
        qRegisterMetaType<Manager::Error>("SoftwareUpdate::Manager::Error");
        qmtest::nameTestApplication();
        QVERIFY(qmtest::useOwnSettingsFolder(m_settingsFolder));
        // The update folder lives in the data folder, which every manager clears.
        QVERIFY(m_dataFolder.isValid());
        // AppDataLocation has to resolve inside this temporary folder. Each manager clears its
        // update folder there, and constructionClearsUpdateFolder checks that the path starts with
        // this folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataFolder.path()));

        m_context =
            std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        // One request at a time, so that the analytics hits arrive in the order sent.
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 1));
        m_feedServer = std::make_unique<LoopbackHttpServer>();
        m_collector = std::make_unique<LoopbackHttpServer>();
        // Points analytics hits at the collector server. It is set before Analytics::initialize,
        // which receives the same pool.
        qputenv("QM_ANALYTICS_URL", m_collector->url("/collect").toUtf8());
        m_analytics = Feedback::Analytics::initialize(m_pool, "UA-1-1", "client", "Audrel", appVersion,
                                                      Feedback::Analytics::QuillmarkBackend);
    }

    void cleanupTestCase() {
        // Released in reverse order of creation: analytics holds the pool, and the pool was built
        // on the context.
        m_analytics.reset();
        m_pool.reset();
        m_context.reset();
    }

    void init() {
        // init runs before each test function and each data row. Clearing the settings removes any
        // skipped version and auto-update value, and clearing the records makes requests() count
        // only this test's traffic, which check() expects to be exactly one.
        QSettings().clear();
        m_feedServer->record().clear();
        m_collector->record().clear();
    }

    void check_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<QString>("skipVersion");
        QTest::addColumn<QString>("platform");
        // The expected final state is kept as an int, so check() compares it with
        // int(manager->state()).
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QStringList>("patch");
        QTest::addColumn<QStringList>("failures");  // analytics labels

        const QString linux = "linux-64";
        // A silent check emits neither checkStarted nor updateNotAvailable. It still emits
        // updateAvailable when it finds an update, as foundSilently shows.
        const QStringList found{"CheckingState", "checkStarted", "UpdateAvailableState", "updateAvailable"};
        const QStringList foundSilently{"CheckingState", "UpdateAvailableState", "updateAvailable"};
        const QStringList nothing{"CheckingState", "checkStarted", "NoUpdateState", "updateNotAvailable"};
        const QStringList nothingSilently{"CheckingState", "NoUpdateState"};
        const int available = Manager::UpdateAvailableState;
        const int none = Manager::NoUpdateState;
        // The expected patch from threeUpdates on Linux. 3.3 wins, and its 7z archive is preferred
        // over the zip together with its md5 "bb". The notes of 3.3, 3.2 and 3.1.5 are gathered,
        // but not those of the running 3.0.1. The date is not listed here, because pubDate tests
        // it.
        const QStringList newest{"title=Audrel 3.3",
                                 "descriptions=notes 3.3|notes 3.2|notes 3.1.5",
                                 "version=3.3",
                                 "link=https://example.org/3.3",
                                 "url=http://example.org/3.3.7z",
                                 "type=lzma",
                                 "md5=bb",
                                 "minimumSystemVersion=11"};
        auto parseFailure = [](const QString& text) {
            return QStringList{"CheckingState", "checkStarted", "NoUpdateState", "updateFailed ParseError " + text};
        };
        // Builds the expected "el" label of one Update/Failed hit. The error appears as its
        // integer value, and the description is appended as given.
        auto failureLabel = [](int error, const QString& text) {
            return QStringList{
                QString("SoftwareUpdate::Manager: failed, error: %1, description: %2").arg(error).arg(text)};
        };

        QTest::newRow("newest of three, with the notes of all")
            << threeUpdates << 200 << false << false << "" << linux << available << found << newest << QStringList();
        // A skipped version applies only to silent checks. When the check is asked for, 3.3 is
        // still offered in full.
        QTest::newRow("skipped version counts only for silent checks")
            << threeUpdates << 200 << false << false << "3.3" << linux << available << found << newest << QStringList();
        QTest::newRow("silent, newest skipped") << threeUpdates << 200 << true << false << "3.3" << linux << none
                                                << nothingSilently << QStringList() << QStringList();
        // Silently, with 3.2 skipped: 3.3 is still newer and is offered, but its notes stop before
        // 3.2, so only "notes 3.3" remains.
        QTest::newRow("silent, older version skipped: notes stop at it")
            << threeUpdates << 200 << true << false << "3.2" << linux << available << foundSilently
            << QStringList{"title=Audrel 3.3",
                           "descriptions=notes 3.3",
                           "version=3.3",
                           "link=https://example.org/3.3",
                           "url=http://example.org/3.3.7z",
                           "type=lzma",
                           "md5=bb",
                           "minimumSystemVersion=11"}
            << QStringList();
        // On mac-64 the item's mac enclosure is used, with its md5 "cc". The 3.2 item has only a
        // Linux enclosure, so its notes are left out, while 3.1.5, which has no OS, keeps its
        // notes.
        QTest::newRow("another platform: its enclosure, and no notes of a Linux-only item")
            << threeUpdates << 200 << false << false << ""
            << "mac-64" << available << found
            << QStringList{"title=Audrel 3.3",
                           "descriptions=notes 3.3|notes 3.1.5",
                           "version=3.3",
                           "link=https://example.org/3.3",
                           "url=http://example.org/3.3-mac.zip",
                           "type=zip",
                           "md5=cc"}
            << QStringList();
        // Neither 3.3 nor 3.2 has an enclosure for this platform, so 3.1.5 is chosen. Its empty
        // urlLzma is expected not to count as a 7z archive, so the type stays zip.
        QTest::newRow("unknown platform: the item for every platform")
            << threeUpdates << 200 << false << false << ""
            << "os2-32" << available << found
            << QStringList{"title=Audrel 3.1.5", "descriptions=notes 3.1.5", "version=3.1.5",
                           "url=http://example.org/3.1.5.zip", "type=zip"}
            << QStringList();
        QTest::newRow("beta version with beta access")
            << betaItem << 200 << false << true << "" << linux << available << found
            << QStringList{"title=beta", "descriptions=beta notes", "version=3.5", "url=http://example.org/u.7z",
                           "type=zip"}
            << QStringList();
        QTest::newRow("beta version without beta access: the regular version")
            << betaItem << 200 << false << false << "" << linux << available << found
            << QStringList{"title=beta", "descriptions=beta notes", "version=3.2", "url=http://example.org/u.7z",
                           "type=zip"}
            << QStringList();
        QTest::newRow("beta-only item without beta access is passed over")
            << betaOnly << 200 << false << false << "" << linux << available << found
            << QStringList{"title=3.1", "version=3.1", "url=http://example.org/3.1.zip", "type=zip"} << QStringList();
        QTest::newRow("conditional version with another condition is ignored")
            << conditionalForOs << 200 << false << true << "" << linux << available << found
            << QStringList{"title=x", "version=3.2", "url=http://example.org/u.zip", "type=zip"} << QStringList();
        QTest::newRow("oldest first: the walk stops at the first item")
            << oldestFirst << 200 << false << false << "" << linux << none << nothing << QStringList() << QStringList();
        QTest::newRow("empty channel") << feed("") << 200 << false << false << "" << linux << none << nothing
                                       << QStringList() << QStringList();
        // The 3.2 minimum application version is above the running 3.0.1, so a manual patch is
        // expected. It links to the item's page, has no URL or type, and takes its version 4.0.2
        // from the enclosure rather than the item's 4.0. The notes of 3.1, which comes after it,
        // are still gathered.
        QTest::newRow("running version too old for the archive: its download page")
            << needsNewerApp << 200 << false << false << "" << linux << available << found
            << QStringList{"title=Audrel 4", "descriptions=big|small", "version=4.0.2", "manual",
                           "link=https://example.org/download"}
            << QStringList();
        // A silent check. The skipped 4.0 item adds no notes, and 3.1 brings its own md5 "ee".
        QTest::newRow("running version too old, no download page: the next item")
            << needsNewerAppNoLink << 200 << true << false << "" << linux << available << foundSilently
            << QStringList{"title=Audrel 3.1", "descriptions=small",
                           "version=3.1",      "url=http://example.org/3.1.zip",
                           "type=zip",         "md5=ee"}
            << QStringList();
        QTest::newRow("item without version skipped; enclosure without archive makes it manual")
            << oddItems << 200 << false << false << "" << linux << available << found
            << QStringList{"title=no archive", "version=3.4", "manual", "link=https://example.org/page", "type=zip"}
            << QStringList();
        // The first item has no URL and no page, so it is passed over. The second item is manual
        // and keeps neither its own md5 "ab" nor the "ff" of the item before it.
        QTest::newRow("item passed over leaves nothing behind")
            << passedOver << 200 << false << false << "" << linux << available << found
            << QStringList{"title=page", "version=3.5", "manual", "link=https://example.org/p"} << QStringList();
        QTest::newRow("both archives signed: the 7z one's signature")
            << bothSigned << 200 << false << false << "" << linux << available << found
            << QStringList{"title=both", "version=3.2", "url=http://example.org/3.2.7z", "type=lzma",
                           "edSignature=7zsig"}
            << QStringList();
        QTest::newRow("7z archive alone: the plain signature")
            << lzmaOnlySigned << 200 << false << false << "" << linux << available << found
            << QStringList{"title=7z", "version=3.2", "url=http://example.org/3.2.7z", "type=lzma",
                           "edSignature=7zsig"}
            << QStringList();
        const QStringList sized{"title=sized", "version=3.2", "url=https://example.org/3.2.zip", "type=zip"};
        QTest::newRow("declared length") << withLength("1048576") << 200 << false << false << "" << linux << available
                                         << found << sized + QStringList{"length=1048576"} << QStringList();
        // Each of these lengths must give the same patch as sized, with no length field.
        for (const char* length : {"", "0", "-1", "12 MB", "18446744073709551616"})
            QTest::addRow("length '%s' declares nothing", length)
                << withLength(length) << 200 << false << false << "" << linux << available << found << sized
                << QStringList();
        // Within the bounds, the layout's own nesting and a bare document type declaration read as before.
        QTest::newRow("nested to the bound") << nestedFeed(29) << 200 << false << false << "" << linux << available
                                        << found << QStringList{"title=deep", "version=3.2",
                                                                "url=https://example.org/3.2.zip", "type=zip"}
                                        << QStringList();
        // Every hostile feed is expected to end a non-silent check in NoUpdateState with
        // ParseError "can't read xml data" and a single failure hit. "over 4 MiB" holds 4 << 20 =
        // 4,194,304 spaces of padding, and "truncated" keeps the first half of threeUpdates.
        const struct {
            const char* name;
            QByteArray body;
        } hostileFeeds[] = {
            {"nested 100,000 deep", nestedFeed(100000)},
            {"nested one level too deep", nestedFeed(30)},
            {"a million empty elements", feed(emptyElements(1000000))},
            {"391,000 attributes", feed(crowdedElement(391000))},
            {"entity expansion", entityFeed()},
            {"over 4 MiB", feed(QByteArray(4 << 20, ' '))},
            {"truncated", threeUpdates.left(threeUpdates.size() / 2)},
        };
        for (const auto& hostile : hostileFeeds)
            QTest::newRow(hostile.name) << hostile.body << 200 << false << false << "" << linux << none
                                        << parseFailure("can't read xml data") << QStringList()
                                        << failureLabel(Manager::ParseError, "can't read xml data");
        QTest::newRow("not XML") << notXml << 200 << false << false << "" << linux << none
                                 << parseFailure("can't read xml data") << QStringList()
                                 << failureLabel(Manager::ParseError, "can't read xml data");
        // An HTTP 404 is not treated as a transport failure: its body is parsed and reported as a
        // ParseError.
        QTest::newRow("error page") << errorPage << 404 << false << false << "" << linux << none
                                    << parseFailure("invalid xml data") << QStringList()
                                    << failureLabel(Manager::ParseError, "invalid xml data");
        // A portal or an error page must not raise an alarm ten seconds after every start.
        QTest::newRow("error page, silent") << errorPage << 404 << true << false << "" << linux << none
                                            << nothingSilently << QStringList() << QStringList();
        // Unreadable XML in a silent check behaves like the silent error page: no failure signal
        // and no analytics hit.
        QTest::newRow("not XML, silent") << notXml << 200 << true << false << "" << linux << none << nothingSilently
                                         << QStringList() << QStringList();
    }

    void check() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, silent);
        QFETCH(bool, beta);
        QFETCH(QString, skipVersion);
        QFETCH(QString, platform);
        QFETCH(int, state);
        QFETCH(QStringList, reports);
        QFETCH(QStringList, patch);
        QFETCH(QStringList, failures);

        // The value is written even when it is empty, so every row starts from a known skip
        // setting.
        QSettings().setValue(skipKey, skipVersion);
        // The feed is served before the manager exists, so the very first request gets the body
        // and status of this row.
        m_feedServer->serve("/appcast.xml", status, body);
        auto manager = makeManager(m_feedServer->url("/appcast.xml"));
        manager->setBetaAccessEnabled(beta);
        manager->setPlatform(platform);
        // Reports connects after the setters have run, so any signals they emit are not part of
        // the log being compared.
        Reports seen(*manager);

        manager->check(silent);
        // QTRY_VERIFY_WITH_TIMEOUT runs the event loop while it polls, and the reply needs that
        // loop to arrive.
        QTRY_VERIFY_WITH_TIMEOUT(manager->state() != Manager::CheckingState, 60000);
        QCOMPARE(int(manager->state()), state);
        QCOMPARE(seen.log(), reports);
        QCOMPARE(describe(manager->patch()), patch);
        // When an update is offered, the patch in the signal must equal the stored one.
        if (!seen.patches().isEmpty())
            QCOMPARE(describe(seen.patches().first()), patch);
        QCOMPARE(sentFailures(), failures);

        const QList<ReceivedRequest> requests = m_feedServer->requests();
        // Exactly one GET of the feed path, so a check makes neither retries nor extra requests.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().line, QByteArray("GET /appcast.xml HTTP/1.1"));
    }

    void pubDate_data() {
        QTest::addColumn<QString>("date");
        // The dates include zones given as offsets, names and comments, lowercase text with
        // padding, two-digit years, no zone, ISO form, impossible days and hours, a bad month, a
        // missing time and an empty string.
        for (const char* date :
             {"Wed, 02 Oct 2002 13:00:00 GMT", "Wed, 02 Oct 2002 13:00:00 +0200", "02 Oct 2002 13:00 -0730",
              "Wed, 02 Oct 2002 08:00:00 EST", "Sun, 10 Mar 2024 01:59:59 PDT", "Wed, 02 Oct 2002 13:00:00 UT",
              "Wed, 2 Oct 02 13:00:00 +0000", "Wed, 02 Oct 2002 13:00:00 -0000", "  thu, 29 feb 2024 23:59:59 z  ",
              "Wed, 02 Oct 2002 13:00:00 +0000 (UTC)", "Wed, 02 Oct 2002 13:00:00", "2002-10-02T13:00:00Z",
              "Wed, 32 Oct 2002 13:00:00 +0000", "Thu, 29 Feb 2023 12:00:00 +0000", "Wed, 02 Oct 2002 24:00:00 +0000",
              "Wed, 02 Foo 2002 13:00:00 +0000", "Wed, 02 Oct 2002", ""})
            QTest::newRow(date) << QString::fromLatin1(date);
    }

    // The offered patch carries the item's date as Python's RFC 2822 reader reads it.
    void pubDate() {
        QFETCH(QString, date);
        // Python gives the expected value for each date. The size check fails the row if Python
        // gave no answer.
        const QStringList expected = pythonDates({date});
        QCOMPARE(expected.size(), 1);

        const QByteArray body = feed("<item><title>t</title><pubDate>" + date.toUtf8() +
                                     "</pubDate><sparkle:version>3.1</sparkle:version>"
                                     "<enclosure url=\"http://example.org/a.zip\"/></item>");
        m_feedServer->serve("/dates.xml", 200, body);
        auto manager = makeManager(m_feedServer->url("/dates.xml"));
        manager->check(false);
        QTRY_VERIFY_WITH_TIMEOUT(manager->state() != Manager::CheckingState, 60000);
        // Every row, even one with an unreadable date, expects the update to be offered, so the
        // date never decides whether there is an update.
        QCOMPARE(manager->state(), Manager::UpdateAvailableState);
        const QDateTime pubDate = manager->patch().pubDate;
        // An invalid QDateTime compares as "invalid" and a valid one as milliseconds since the
        // epoch, matching what pythonDates prints.
        QCOMPARE(pubDate.isValid() ? QString::number(pubDate.toMSecsSinceEpoch()) : QString("invalid"),
                 expected.first());
    }

    void transportFailure_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent: quiet reset") << true;
        QTest::newRow("asked for: the transport's error") << false;
    }

    // A refused connection has no HTTP status: what is shown is the error the
    // HTTP client gives for the exchange.
    void transportFailure() {
        QFETCH(bool, silent);

        QTcpServer closed;
        // Port 0 lets the system choose a free port. Closing the listener right after leaves a
        // local port on which connections are refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString url = QString("http://127.0.0.1:%1/appcast.xml").arg(closed.serverPort());
        closed.close();
        // The expected message comes from the pool's own answer for the same URL, so the test
        // follows whatever text the HTTP client uses. An empty answer fails here rather than
        // later.
        const QString transportError = exchangeError(url);
        QVERIFY(!transportError.isEmpty());

        auto manager = makeManager(url);
        Reports seen(*manager);
        manager->check(silent);
        QTRY_VERIFY_WITH_TIMEOUT(manager->state() != Manager::CheckingState, 60000);
        if (silent) {
            // A silent transport failure resets to NoUpdateState with no checkStarted, no failure
            // signal and no analytics hit.
            QCOMPARE(seen.log(), (QStringList{"CheckingState", "NoUpdateState"}));
            QCOMPARE(sentFailures(), QStringList());
        } else {
            QCOMPARE(seen.log(), (QStringList{"CheckingState", "checkStarted", "NoUpdateState",
                                              "updateFailed NetworkError " + transportError}));
            // Only the number of hits is checked, because the label would carry the client's error
            // text.
            QCOMPARE(sentFailures().size(), 1);
        }
    }

    void cancelDuringCheck() {
        m_feedServer->serve("/appcast.xml", 200, threeUpdates);
        auto manager = makeManager(m_feedServer->url("/appcast.xml"));
        Reports seen(*manager);

        manager->check(false);
        // The reply comes back queued to this thread, so it cannot arrive before this call.
        manager->cancel();
        // Right after cancel() the state is still CheckingState. The cancellation is expected to
        // be reported only once the event loop runs.
        QCOMPARE(manager->state(), Manager::CheckingState);
        QTRY_VERIFY_WITH_TIMEOUT(manager->state() != Manager::CheckingState, 60000);
        // A cancelled check is reported as CancelError with an empty description, and no patch is
        // kept.
        QCOMPARE(seen.log(),
                 (QStringList{"CheckingState", "checkStarted", "NoUpdateState", "updateFailed CancelError "}));
        QCOMPARE(describe(manager->patch()), QStringList());
    }

    // A check while one runs neither reports nor asks again.
    void checkWhileBusy() {
        m_feedServer->serve("/appcast.xml", 200, threeUpdates);
        auto manager = makeManager(m_feedServer->url("/appcast.xml"));
        Reports seen(*manager);

        manager->check(false);
        // Both further calls come while the first check runs. The log shows a single checkStarted,
        // and the count below shows one request for all three calls.
        manager->check(false);
        manager->check(true);
        QTRY_VERIFY_WITH_TIMEOUT(manager->state() != Manager::CheckingState, 60000);
        QCOMPARE(seen.log(), (QStringList{"CheckingState", "checkStarted", "UpdateAvailableState", "updateAvailable"}));

        // From the update on offer a new check runs; finding nothing keeps the offer readable.
        m_feedServer->serve("/appcast.xml", 200, feed(""));
        manager->check(true);
        QTRY_VERIFY_WITH_TIMEOUT(manager->state() != Manager::CheckingState, 60000);
        QCOMPARE(manager->state(), Manager::NoUpdateState);
        QCOMPARE(manager->patch().version, QString("3.3"));
        // One request for the three early calls and one for the silent check from
        // UpdateAvailableState.
        QCOMPARE(m_feedServer->requests().size(), 2);
    }

    void skipAndLater() {
        m_feedServer->serve("/appcast.xml", 200, threeUpdates);
        auto manager = makeManager(m_feedServer->url("/appcast.xml"));

        // Outside UpdateAvailableState both do nothing.
        manager->skip();
        manager->later();
        QVERIFY(!QSettings().contains(skipKey));

        checkAndWait(*manager, false);
        QCOMPARE(manager->state(), Manager::UpdateAvailableState);
        // later() keeps the offer: the state and the patch stay as they were, and the skipped
        // version stays empty.
        manager->later();
        QCOMPARE(QSettings().value(skipKey), QVariant(QString()));
        QCOMPARE(manager->state(), Manager::UpdateAvailableState);
        QCOMPARE(manager->patch().version, QString("3.3"));

        // skip() stores the offered version, drops the patch and moves to NoUpdateState.
        manager->skip();
        QCOMPARE(QSettings().value(skipKey).toString(), QString("3.3"));
        QCOMPARE(manager->state(), Manager::NoUpdateState);
        QCOMPARE(describe(manager->patch()), QStringList());

        // The silent checks that follow stay quiet about the skipped version.
        checkAndWait(*manager, true);
        QCOMPARE(manager->state(), Manager::NoUpdateState);
    }

    void autoUpdateSetting() {
        QSettings().setValue(autoUpdateKey, true);
        // The setting is written before construction, so true here shows that the manager reads it
        // when it is made.
        auto manager = makeManager(m_feedServer->url("/appcast.xml"));
        QVERIFY(manager->isAutoUpdateEnabled());
        QSignalSpy changed(manager.get(), &Manager::autoUpdateEnabledChanged);

        // The same value writes nothing and tells nobody.
        QSettings().remove(autoUpdateKey);
        manager->setAutoUpdateEnabled(true);
        QVERIFY(!QSettings().contains(autoUpdateKey));
        QCOMPARE(changed.count(), 0);

        manager->setAutoUpdateEnabled(false);
        QCOMPARE(QSettings().value(autoUpdateKey), QVariant(false));
        QCOMPARE(changed.count(), 1);
        // A fresh manager reads the false that was just stored.
        QVERIFY(!makeManager(m_feedServer->url("/appcast.xml"))->isAutoUpdateEnabled());
    }

    // Every start clears what an earlier run left in the update folder.
    void constructionClearsUpdateFolder() {
        const QString folder = Base::FileSystem::location(QStandardPaths::AppDataLocation, true) + "/SoftwareUpdate";
        // Guards the deletion below: the update folder must lie inside the temporary data folder.
        QVERIFY(folder.startsWith(m_dataFolder.path()));
        // A nested folder and a file test that the whole tree is removed, not only an empty
        // folder.
        QVERIFY(QDir().mkpath(folder + "/unpacked/Audrel/bin"));
        QFile leftover(folder + "/archive");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        auto manager = makeManager(m_feedServer->url("/appcast.xml"));
        QVERIFY(!QFileInfo::exists(folder));
        // Only the update folder goes. The data folder that holds it remains.
        QVERIFY(QFileInfo::exists(m_dataFolder.path()));
    }

private:
    std::unique_ptr<Manager> makeManager(const QString& appCast) {
        // Every manager shares the test's context and pool. Each call builds a new manager, which
        // clears the update folder again.
        return std::make_unique<Manager>("audrel", "Audrel", appVersion, appCast, *m_context, m_pool);
    }

    void checkAndWait(Manager& manager, bool silent) {
        manager.check(silent);
        QTRY_VERIFY_WITH_TIMEOUT(manager.state() != Manager::CheckingState, 60000);
    }

    // The transport error of one pooled request for `url`, as the HTTP client reports it.
    QString exchangeError(const QString& url) {
        // The promise is held through a shared pointer that the callback copies, so it stays alive
        // even if the answer comes after the 60-second wait gives up.
        auto error = std::make_shared<std::promise<std::string>>();
        std::future<std::string> reported = error->get_future();
        quillmark::http::HttpSimpleRequest request;
        request.url = url.toStdString();
        m_pool->performRequest(request, true, [error](const quillmark::http::HttpSimpleResponse& response) {
            // A response without an error yields an empty string, which the caller rejects.
            error->set_value(response.error ? response.error.message() : std::string());
        });
        if (reported.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            return {};
        return QString::fromStdString(reported.get());
    }

    // The labels of the "Update"/"Failed" hits sent so far: a marker hit sent
    // now arrives after all of them, as the pool sends one request at a time.
    QStringList sentFailures() {
        // The count is taken before the marker is sent, so waiting for one more request means
        // waiting for the marker. Since hits go out one at a time, every hit before the marker has
        // then arrived.
        const int before = m_collector->requests().size();
        Feedback::Analytics::addEvent("Test", "Marker");
        if (!m_collector->record().waitFor(before + 1))
            return {"<marker lost>"};
        QStringList labels;
        for (const ReceivedRequest& request : m_collector->requests()) {
            // The query is taken from the part of the request target after '?'. The marker's
            // category is "Test", so it is never counted.
            const QUrlQuery query(QString::fromLatin1(request.target()).section('?', 1));
            if (query.queryItemValue("ec") == "Update" && query.queryItemValue("ea") == "Failed")
                labels << query.queryItemValue("el", QUrl::FullyDecoded);
        }
        return labels;
    }

    // Both temporary folders are removed when the test object is destroyed, and with them every
    // settings file and data file the tests leave behind.
    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_dataFolder;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    std::unique_ptr<LoopbackHttpServer> m_feedServer;
    std::unique_ptr<LoopbackHttpServer> m_collector;
    QSharedPointer<Feedback::Analytics> m_analytics;
};

// A QCoreApplication main with no GUI. The moc include is needed because ManagerTest declares
// Q_OBJECT in this source file.
QTEST_GUILESS_MAIN(ManagerTest)
#include "manager_test.moc"
