/*
 * Exercises Feedback::MessageCenter: parsing a feed into Message values, the filters for this
 * program's platform, version and run count against a fixed clock, the bounds on text, titles,
 * links and ids, the settings key stored per shown message, and the intervals of the polling
 * timer. Parsing tests call extractMessages on a centre built with no request pool. Download tests
 * serve feeds from a shared loopback HTTP server through one HttpRequestsPool. They invoke the
 * reload slot and wait until the single-shot timer is armed again. Settings are cleared before
 * each test, so stored keys reflect only that test.
 */
#include "feedback/message_center.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include "crowded_feeds.h"
#include "feedback/message_bounds.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "http/log_records.h"
#include "peak_memory.h"
#include "private_settings.h"
#include "support/loopback_http_server.h"

using Feedback::Message;
using Feedback::MessageAction;
using Feedback::MessageCenter;
using Feedback::MessageCenterLaunchParams;
using qmtest::LoopbackHttpServer;

namespace {

// The longest a QTRY check waits for a download's outcome.
constexpr int waitMs = 60 * 1000;
// Expected timer intervals: the first fetch after start(), the short wait while a feed still holds
// messages to show, and the wait after a finished or failed download.
constexpr int firstFetchMs = 30 * 1000;
constexpr int moreWaitingMs = 15 * 60 * 1000;
constexpr int nextFetchMs = 6 * 60 * 60 * 1000;

// Sunday, 1 March 2026, 12:00 at UTC+1.
const QDateTime fixedNow(QDate(2026, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 3600);

// The id doubles as the title; `inner` follows the content and carries filters, flags or other
// elements.
QByteArray message(const QByteArray& id, const QByteArray& inner = QByteArray()) {
    return "<message><id>" + id + "</id><title>" + id + "</title><content>Text of " + id + "</content>" + inner +
           "</message>";
}

QByteArray feed(const QByteArray& messages) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages>" + messages + "</messages>";
}

MessageCenterLaunchParams launchParams(const QString& url = QString()) {
    return {url, QStringLiteral("tollan"), QStringLiteral("3.0.1.936"), QStringLiteral("linux-64"), 5};
}

// Parses with no network or timer involved: the centre has a null pool, and fixedNow is passed as
// the current time, so date filters give the same answer on every run.
QList<Message> extract(const QByteArray& body) {
    MessageCenter center(nullptr, launchParams());
    const std::string bytes = body.toStdString();
    return center.extractMessages({bytes, fixedNow});
}

// Takes the id from the first argument of each recorded messageReceived emission, in emission
// order.
QStringList ids(const QList<QVariantList>& emissions) {
    QStringList result;
    for (const QVariantList& arguments : emissions)
        result << arguments.at(0).value<Message>().id;
    return result;
}

// Because init() clears the settings, this lists only what the current test wrote.
QStringList storedKeys() {
    return QSettings().allKeys();
}

}  // namespace

class MessageCenterTest : public QObject {
    Q_OBJECT

private slots:
    // Redirects QSettings to a private store, then builds the HTTP context, request pool and
    // loopback server shared by every download test.
    void initTestCase() {
        QVERIFY(m_settings.use("MessageCenterTest"));
        m_context = std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 20));
        m_server = std::make_unique<LoopbackHttpServer>();
    }

    // The pool was built on the context, so it is released first.
    void cleanupTestCase() {
        m_pool.reset();
        m_context.reset();
    }

    // Starts each test with no stored keys, so storedKeys() counts only that test's writes.
    void init() { QSettings().clear(); }

    void filters_data() {
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<bool>("passes");

        QTest::newRow("no filter") << QByteArray() << true;
        // Platform names match regardless of case. A list with no matching name excludes the
        // message, while an empty list excludes nothing.
        QTest::newRow("platform in other case") << QByteArray("<platforms><platform name=\"Linux-64\"/></platforms>") << true;
        QTest::newRow("platform among others")
            << QByteArray("<platforms><platform name=\"mac-64\"/><platform name=\"linux-64\"/></platforms>") << true;
        QTest::newRow("other platform only") << QByteArray("<platforms><platform name=\"mac-64\"/></platforms>") << false;
        QTest::newRow("platform without name") << QByteArray("<platforms><platform/></platforms>") << false;
        QTest::newRow("empty platforms") << QByteArray("<platforms/>") << true;

        // The bounds carry their own offsets; the same instant as now passes.
        QTest::newRow("from now") << QByteArray("<date from=\"Sun, 01 Mar 2026 13:00:00 +0200\"/>") << true;
        // Now is 11:00:00 UTC. 13:00 +0200 and 12:00 +0100 are that same instant and pass, so both
        // bounds are inclusive. 11:00:01 and 10:59:59 UTC fall just outside.
        QTest::newRow("from a second later") << QByteArray("<date from=\"Sun, 01 Mar 2026 11:00:01 +0000\"/>") << false;
        QTest::newRow("to now") << QByteArray("<date to=\"Sun, 01 Mar 2026 12:00:00 +0100\"/>") << true;
        QTest::newRow("to a second ago") << QByteArray("<date to=\"Sun, 01 Mar 2026 10:59:59 +0000\"/>") << false;
        QTest::newRow("window around now")
            << QByteArray("<date from=\"Sat, 28 Feb 2026 00:00:00 +0000\" to=\"Mon, 02 Mar 2026 00:00:00 +0000\"/>")
            << true;
        // A bound that cannot be read does not exclude the message.
        QTest::newRow("unreadable bound") << QByteArray("<date to=\"yesterday\"/>") << true;

        QTest::newRow("exact version") << QByteArray("<version exact=\"3.0.1.936\"/>") << true;
        // Exact versions are compared as written, so a trailing blank is enough to miss.
        QTest::newRow("exact version with trailing blank") << QByteArray("<version exact=\"3.0.1.936 \"/>") << false;
        QTest::newRow("minimum version equal") << QByteArray("<version minimum=\"3.0.1.936\"/>") << true;
        QTest::newRow("minimum version higher") << QByteArray("<version minimum=\"3.1\"/>") << false;
        QTest::newRow("maximum version equal") << QByteArray("<version maximum=\"3.0.1.936\"/>") << true;
        QTest::newRow("maximum version lower") << QByteArray("<version maximum=\"3.0\"/>") << false;

        // The run count is 5.
        QTest::newRow("launch maximum 5") << QByteArray("<launch maximum=\"5\"/>") << false;
        // Against a run count of 5, maximum is exclusive (5 fails, 6 passes), while minimum and
        // exact are inclusive.
        QTest::newRow("launch maximum 6") << QByteArray("<launch maximum=\"6\"/>") << true;
        QTest::newRow("launch minimum 5") << QByteArray("<launch minimum=\"5\"/>") << true;
        QTest::newRow("launch minimum 6") << QByteArray("<launch minimum=\"6\"/>") << false;
        QTest::newRow("launch exact 5") << QByteArray("<launch exact=\"5\"/>") << true;
        QTest::newRow("launch exact 4") << QByteArray("<launch exact=\"4\"/>") << false;
        // each passes when 5 is a multiple of it, as with 5 and -1, and fails for 2; 0 and a value
        // that is not a number fail.
        QTest::newRow("launch each 5") << QByteArray("<launch each=\"5\"/>") << true;
        QTest::newRow("launch each 2") << QByteArray("<launch each=\"2\"/>") << false;
        QTest::newRow("launch each 0") << QByteArray("<launch each=\"0\"/>") << false;
        QTest::newRow("launch each not a number") << QByteArray("<launch each=\"five\"/>") << false;
        QTest::newRow("launch each -1") << QByteArray("<launch each=\"-1\"/>") << true;

        QTest::newRow("all filters pass")
            << QByteArray("<platforms><platform name=\"linux-64\"/></platforms><version minimum=\"3.0\"/>"
                          "<launch minimum=\"2\" each=\"5\"/>")
            << true;
        // Only the first launch element is read, so exact 5 passes even though the second, exact
        // 4, would fail.
        QTest::newRow("only the first filter element counts")
            << QByteArray("<launch exact=\"5\"/><launch exact=\"4\"/>") << true;
    }

    // The filter sits inside a single message; the row passes when that message survives
    // extraction.
    void filters() {
        QFETCH(QByteArray, filter);
        QFETCH(bool, passes);
        const QList<Message> messages = extract(feed(message("m1", filter)));
        QCOMPARE(messages.size(), passes ? 1 : 0);
    }

    void fields() {
        // Any document element; children other than "message" are ignored.
        const QList<Message> messages = extract(
            "<feed><notice><id>n</id><content>c</content></notice>"
            "<message><id>sale</id><title> Spring sale </title><content><![CDATA[<b>30%</b>]]> off</content>"
            "<permanent>TrUe</permanent>"
            "<actions><action title=\"Buy\" url=\"https://shop.example/buy\"/><action title=\"Run\" url=\"javascript:alert(1)\"/>"
            "<action title=\"Open\" url=\"file:///etc/passwd\"/><action title=\"Info\" url=\"HTTP://example.com/info\"/>"
            "<action title=\"Close\"/></actions>"
            "<attributes><attribute name=\"style\" value=\"banner\"/><attribute name=\"color\" value=\"red\"/>"
            "<attribute name=\"style\" value=\"popup\"/></attributes></message>"
            "<message><title>no id</title><content>c</content></message>"
            "<message><id>empty content</id><content></content></message></feed>");

        // Of the three message elements only sale survives; the one with no id and the one with
        // empty content are dropped. The title keeps its blanks, and CDATA joins the text after
        // it. javascript: and file: links are left out, while an uppercase HTTP scheme and a link
        // with no URL stay. The second style attribute replaces the first.
        Message expected;
        expected.id = "sale";
        expected.title = " Spring sale ";
        expected.content = "<b>30%</b> off";
        expected.permanent = true;
        expected.actions = {{"Buy", "https://shop.example/buy"}, {"Info", "HTTP://example.com/info"}, {"Close", ""}};
        expected.attributes = {{"color", "red"}, {"style", "popup"}};
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first() == expected);
    }

    // However large a message's text, what is kept is bounded: cut at a word
    // boundary, never inside a tag or a character.
    void textBounds_data() {
        // A content value is expected to be kept under a 16,384-character bound.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("kept");  // without the ellipsis; empty: the content as it is

        // Just under 4 MiB of five-character words, leaving room for the feed markup below the
        // size limit. The first 16,384 characters are 3,276 words with their blanks plus one more
        // word, so the bound falls just before a blank.
        const QString words = QStringLiteral("word ").repeated(((4 << 20) - 1024) / 5);
        QTest::newRow("4 MiB of words") << words << words.left(16384);
        // Content of exactly 16,384 characters is kept whole, with no ellipsis.
        const QString exact = QStringLiteral("w").repeated(16384);
        QTest::newRow("exactly the bound") << exact << QString();
        // A word longer than the bound has no blank to fall back to, so it is cut at the bound
        // itself.
        const QString word = QStringLiteral("w").repeated(20000);
        QTest::newRow("one long word") << word << word.left(16384);
        // 16,380 a's and then four blanks: the cut at 16,384 lands among the blanks, and the kept
        // text ends before them.
        const QString blanks = QStringLiteral("a").repeated(16380) + QStringLiteral("    ") + QStringLiteral("b").repeated(10);
        QTest::newRow("cut at blanks") << blanks << blanks.left(16380);
        // The tag opens at 16,370 and runs past 16,384, so the cut moves back to where the tag
        // opens.
        const QString tag = QStringLiteral("w").repeated(16370) + QStringLiteral("<a href=\"https://example.com/\">x</a>");
        QTest::newRow("tag across the cut") << tag << tag.left(16370);
        // Each emoji is a surrogate pair of two QChars. 16,384 is even, so the cut falls between
        // pairs.
        const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80").repeated(10000);
        QTest::newRow("characters of two halves") << emoji << emoji.left(16384);
        // A leading w shifts the pairs by one. A cut at 16,384 would split a pair, so it steps
        // back to 16,383.
        const QString odd = QStringLiteral("w") + emoji;
        QTest::newRow("the cut in a character") << odd << odd.left(16383);
    }

    // The content is HTML-escaped so the feed holds it as text. When the content is cut, the kept
    // part is expected with U+2026 appended.
    void textBounds() {
        QFETCH(QString, content);
        QFETCH(QString, kept);
        const QList<Message> messages =
            extract(feed("<message><id>big</id><content>" + content.toHtmlEscaped().toUtf8() + "</content></message>"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().content, kept.isEmpty() ? content : kept + QChar(0x2026));
    }

    // A long title is cut like the text; of 30,000 links (about as many as a
    // feed within its node bound holds: each is three nodes) the first 8 are kept.
    void titleAndActionBounds() {
        QByteArray actions;
        for (int i = 0; i < 30000; ++i)
            actions += "<action title=\"" + QByteArray::number(i) + "\" url=\"https://e.com/" + QByteArray::number(i) +
                       "\"/>";
        // Six thousand characters of "title " with no other break points.
        const QByteArray title = QByteArray("title ").repeated(1000);
        // The first link has a 1,000-character title with no blank and no URL. It is still kept,
        // cut at 256 characters, so the eight kept links are it and generated links 0 to 6.
        const QByteArray longTitle = "<action title=\"" + QByteArray(1000, 'x') + "\"/>";
        const QList<Message> messages = extract(feed("<message><id>big</id><title>" + title +
                                                     "</title><content>c</content><actions>" + longTitle + actions +
                                                     "</actions></message>"));
        QCOMPARE(messages.size(), 1);
        const Message& message = messages.first();
        // The last blank before the bound is the 42nd.
        QCOMPARE(message.title, QString::fromUtf8(title.left(251)) + QChar(0x2026));
        QCOMPARE(message.actions.size(), 8);
        QCOMPARE(message.actions.first().title, QString(256, QLatin1Char('x')) + QChar(0x2026));
        // Kept link i is generated link i − 1, because the long-titled link comes first.
        for (int i = 1; i < message.actions.size(); ++i)
            QCOMPARE(message.actions.at(i).url, QStringLiteral("https://e.com/%1").arg(i - 1));
    }

    void permanent_data() {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("permanent");
        QTest::newRow("true") << QByteArray("<permanent>true</permanent>") << true;
        QTest::newRow("capitals") << QByteArray("<permanent>TRUE</permanent>") << true;
        // Only the word true counts, in any case; blanks around it make it a different word.
        QTest::newRow("blanks around") << QByteArray("<permanent> true </permanent>") << false;
        QTest::newRow("other word") << QByteArray("<permanent>yes</permanent>") << false;
        QTest::newRow("missing") << QByteArray() << false;
    }

    void permanent() {
        QFETCH(QByteArray, element);
        QFETCH(bool, permanent);
        const QList<Message> messages = extract(feed(message("m1", element)));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().permanent, permanent);
    }

    void settingsKeys_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "m1" << "MessageCenter/m1";
        QTest::newRow("blank and non-ASCII") << "Grüße 2026" << "MessageCenter/Grüße 2026";
        // Slashes and backslashes are percent-encoded so an id stays one key under the group. The
        // percent sign is encoded as well, so 100%2F and 100/ get different keys.
        QTest::newRow("slash") << "news/2026/03" << "MessageCenter/news%2F2026%2F03";
        QTest::newRow("backslash") << "a\\b" << "MessageCenter/a%5Cb";
        QTest::newRow("percent") << "100%2F" << "MessageCenter/100%252F";
    }

    // One key per message, directly under the group.
    void settingsKeys() {
        QFETCH(QString, id);
        QFETCH(QString, key);
        MessageCenter center(nullptr, launchParams());
        Message shown;
        shown.id = id;
        shown.content = "c";
        // A message not shown before is accepted and recorded under its key with the value true.
        QVERIFY(center.processMessages({shown}));
        QCOMPARE(storedKeys(), QStringList{key});
        QCOMPARE(QSettings().value(key), QVariant(true));
    }

    // QM_MESSAGES_FIRST_FETCH_MS (the installed program's tests) moves the
    // first fetch; anything but a whole number of zero or more leaves it at 30 s.
    void firstFetchFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("interval");
        QTest::newRow("3000") << QByteArray("3000") << 3000;
        QTest::newRow("0") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-5") << firstFetchMs;
        QTest::newRow("not a number") << QByteArray("soon") << firstFetchMs;
        // A value past the range of an int falls back to the default rather than wrapping.
        QTest::newRow("past an int") << QByteArray("99999999999") << firstFetchMs;
        QTest::newRow("empty") << QByteArray() << firstFetchMs;
    }

    void firstFetchFromTheEnvironment() {
        QFETCH(QByteArray, value);
        // The variable is set only around construction and start(), so later tests get the
        // default.
        qputenv("QM_MESSAGES_FIRST_FETCH_MS", value);
        MessageCenter center(m_pool, launchParams(m_server->url("/messages.xml")));
        center.start();
        qunsetenv("QM_MESSAGES_FIRST_FETCH_MS");
        // The poll timer is found as a QTimer child of the centre.
        auto* timer = center.findChild<QTimer*>();
        QVERIFY(timer);
        QTEST(timer->interval(), "interval");
    }

    // One new message per pass, permanent ones before it on every pass, and
    // the intervals between the passes.
    void polling() {
        // welcome and tips are permanent and surround two ordinary messages. The id news/1 also
        // exercises slash encoding in the stored keys.
        m_server->serve("/messages.xml", 200,
                        feed(message("welcome", "<permanent>True</permanent>") + message("news/1") + message("m2") +
                             message("tips", "<permanent>true</permanent>")));
        MessageCenter center(m_pool, launchParams(m_server->url("/messages.xml")));
        auto* timer = center.findChild<QTimer*>();
        QVERIFY(timer);
        QVERIFY(timer->isSingleShot());
        QVERIFY(!timer->isActive());
        QSignalSpy received(&center, &MessageCenter::messageReceived);

        // start() arms the single-shot timer with the first-fetch delay. The passes below call
        // reload directly instead of waiting those 30 s.
        center.start();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), firstFetchMs);

        const struct {
            QStringList emitted;
            int interval;
        } passes[] = {
            // A permanent message not shown before is new as well.
            {{"welcome"}, moreWaitingMs},
            {{"welcome", "news/1"}, moreWaitingMs},
            {{"welcome", "m2"}, moreWaitingMs},
            // The last message may be new without cutting the pass short.
            {{"welcome", "tips"}, nextFetchMs},
            {{"welcome", "tips"}, nextFetchMs},
        };
        // Each pass emits every permanent message met before the first new one, then that new
        // message, and stops. tips is permanent and comes last, so from the fourth pass on nothing
        // new remains and the 6-hour interval follows.
        for (const auto& pass : passes) {
            received.clear();
            // reload stops the timer while it downloads. The timer is armed again once the pass
            // has emitted its messages, and that is the signal the test waits for.
            QVERIFY(QMetaObject::invokeMethod(&center, "reload"));
            QVERIFY(!timer->isActive());
            QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), waitMs);
            QCOMPARE(ids(received), pass.emitted);
            QCOMPARE(timer->interval(), pass.interval);
        }
        // Each of the four ids shown is stored once, permanent ones included, with news/1's slash
        // encoded.
        QStringList keys = storedKeys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"MessageCenter/m2", "MessageCenter/news%2F1", "MessageCenter/tips",
                                    "MessageCenter/welcome"}));
    }

    void responses_data() {
        QTest::addColumn<int>("status");  // 0: nothing listens
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("emitted");

        const QByteArray one = feed(message("m1"));
        QTest::newRow("feed") << 200 << one << 1;
        // A 404 page that happens to contain a message element shows nothing, and so does a 500
        // whose body is a valid feed.
        QTest::newRow("HTML error page") << 404 << QByteArray("<html><body>" + message("m1") + "</body></html>") << 0;
        QTest::newRow("server error with a feed") << 500 << one << 0;
        QTest::newRow("malformed feed") << 200 << QByteArray("<messages><message><id>m1</id><content>c</cont") << 0;
        QTest::newRow("empty body") << 200 << QByteArray() << 0;
        QTest::newRow("binary body") << 200 << QByteArray("\x00\xff\xfe<\x01", 5) << 0;
        // Hostile feeds are refused whole, however well-formed their messages.
        QTest::newRow("nested 100,000 deep")
            << 200 << feed(message("m1") + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000))
            << 0;
        // One 100-character entity referenced 20,000 times would expand the title to 2,000,000
        // characters.
        QTest::newRow("entity expansion")
            << 200
            << "<!DOCTYPE messages [<!ENTITY e \"" + QByteArray(100, 'e') + "\">]><messages>" +
                   message("m1", "<title>" + QByteArray("&e;").repeated(20000) + "</title>") + "</messages>"
            << 0;
        // These bodies are well-formed and start with a valid m1, yet they still show nothing.
        QTest::newRow("a million empty elements") << 200 << feed(message("m1") + emptyElements(1000000)) << 0;
        QTest::newRow("391,000 attributes") << 200 << feed(message("m1") + crowdedElement(391000)) << 0;
        QTest::newRow("undeclared references and text")
            << 200 << feed(message("m1") + "<x>" + referencesAndText(1000000) + "</x>") << 0;
        // Four MiB of blanks after the message push the body past 4 MiB, just above what the
        // text-bound rows stay under.
        QTest::newRow("over 4 MiB") << 200 << feed(message("m1") + QByteArray(4 << 20, ' ')) << 0;
        // Status 0 makes the test point the centre at a port that was opened and then closed
        // again.
        QTest::newRow("closed port") << 0 << QByteArray() << 0;
    }

    // A failed or unreadable download shows nothing, writes nothing and waits 6 hours.
    void responses() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, emitted);

        QString url;
        if (status) {
            // Each row gets its own path on the shared server, so a feed served by an earlier row
            // cannot be fetched instead.
            static int served = 0;
            const QByteArray path = "/feed" + QByteArray::number(++served) + ".xml";
            m_server->serve(path, status, body);
            url = m_server->url(QString::fromLatin1(path));
        } else {
            // Listening on port 0 picks a free port; closing it at once leaves a port on which
            // nothing listens.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/messages.xml").arg(closed.serverPort());
            closed.close();
        }
        MessageCenter center(m_pool, launchParams(url));
        auto* timer = center.findChild<QTimer*>();
        QSignalSpy received(&center, &MessageCenter::messageReceived);

        // Peak memory must rise by less than 256 × 1,024 kB, that is 256 MiB, across the download
        // and parse.
        const long before = peakKilobytes();
        QVERIFY(QMetaObject::invokeMethod(&center, "reload"));
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), waitMs);
        QVERIFY2(peakKilobytes() - before < 256 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
        QCOMPARE(timer->interval(), nextFetchMs);
        QCOMPARE(received.count(), emitted);
        // Each shown message writes exactly one key, so the key count must equal the emission
        // count.
        QCOMPARE(storedKeys().size(), emitted);
    }

    void idBound_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("shown");
        // Feedback::maxMessageId is the longest id accepted; the expected log text below spells
        // that bound as 256.
        QTest::newRow("at the bound") << Feedback::maxMessageId << true;
        QTest::newRow("one past") << Feedback::maxMessageId + 1 << false;
        QTest::newRow("3 MiB") << (3 << 20) << false;
    }

    // The id becomes a settings key and an analytics label: a message whose id
    // is too long is refused, leaves nothing in the settings and is logged.
    void idBound() {
        QFETCH(int, length);
        QFETCH(bool, shown);
        const QByteArray id(length, 'i');
        // A fresh path per row, for the same reason as in responses().
        static int served = 0;
        const QByteArray path = "/ids" + QByteArray::number(++served) + ".xml";
        m_server->serve(path, 200, feed("<message><id>" + id + "</id><content>c</content></message>"));
        MessageCenter center(m_pool, launchParams(m_server->url(QString::fromLatin1(path))));
        auto* timer = center.findChild<QTimer*>();
        QSignalSpy received(&center, &MessageCenter::messageReceived);
        qmtest::LogRecords log;

        QVERIFY(QMetaObject::invokeMethod(&center, "reload"));
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), waitMs);
        QCOMPARE(ids(received), shown ? QStringList{QString::fromLatin1(id)} : QStringList());
        // Flushes QSettings before the stored keys are listed.
        QSettings().sync();
        QCOMPARE(storedKeys(), shown ? QStringList{"MessageCenter/" + QString::fromLatin1(id)} : QStringList());
        const std::vector<std::string> texts = log.texts("MessageCenter");
        // The refusal is logged once under MessageCenter with the id's length; for example, the
        // one-past row expects "id of 257 characters, more than 256".
        const std::string refusal =
            "message refused: id of " + std::to_string(length) + " characters, more than 256";
        QCOMPARE(std::count(texts.begin(), texts.end(), refusal), shown ? 0 : 1);
    }

private:
    // Keeps QSettings pointed at a private store for the whole test case.
    PrivateSettings m_settings;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    // Shared by every MessageCenter that downloads; the parsing tests pass nullptr instead.
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

QTEST_GUILESS_MAIN(MessageCenterTest)
#include "message_center_test.moc"
