// The reading of feeds from the network: what a hostile server can send
// instead of a feed is refused at once and without the stack, memory or time
// a deep tree or an entity expansion would take; feeds within the bounds read
// as the DOM reads them.

#include "feedback/feed_document.h"

#include <QElapsedTimer>
#include <QtTest>

#include "crowded_feeds.h"
#include "peak_memory.h"

namespace {

// A hang guard for a refusal, not a measurement: the slowest, a crowded start
// tag read whole, takes half a second alone and seconds on a loaded machine;
// under the sanitizers, whose allocator each of its attributes goes through,
// seven seconds alone.
#if defined(QM_ADDRESS_SANITIZER) || defined(QM_THREAD_SANITIZER)
constexpr qint64 kHangGuardMs = 120000;
#else
constexpr qint64 kHangGuardMs = 15000;
#endif

QByteArray nested(int depth) {
    return "<messages>" + QByteArray("<a>").repeated(depth - 1) + QByteArray("</a>").repeated(depth - 1) +
           "</messages>";
}

// Nested entities, the outer one used 20,000 times: a small text that the DOM
// would expand to gigabytes.
QByteArray entityExpansion() {
    QByteArray laughs = "<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" +
                  ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE messages [" + laughs + "]>\n<messages><message><id>" +
           QByteArray("&l9;").repeated(20000) + "</id></message></messages>";
}

// The document element with `attributes` attributes and `children` copies of
// `child`.
QByteArray crowdedDocument(int attributes, int children, const QByteArray& child) {
    return "<m" + attributeList(attributes) + ">" + child.repeated(children) + "</m>";
}

}  // namespace

class FeedDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void refused_data() {
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("nested 100,000 deep") << nested(100000);
        QTest::newRow("nested one level past the bound") << nested(Feedback::maxFeedDepth + 1);
        QTest::newRow("deep, never closed") << "<messages>" + QByteArray("<a>").repeated(100000);
        QTest::newRow("entity expansion") << entityExpansion();
        QTest::newRow("entity defined, unused") << QByteArray("<!DOCTYPE m [<!ENTITY e \"x\">]><m/>");
        QTest::newRow("external entity") << QByteArray("<!DOCTYPE m [<!ENTITY e SYSTEM \"file:///dev/zero\">]><m>&e;</m>");
        QTest::newRow("larger than 4 MiB") << "<messages>" + QByteArray(Feedback::maxFeedBytes, ' ') + "</messages>";
        // Within 4 MiB, but several hundred megabytes as a DOM.
        QTest::newRow("a million empty elements") << "<messages>" + emptyElements(1000000) + "</messages>";
        QTest::newRow("391,000 attributes") << "<messages>" + crowdedElement(391000) + "</messages>";
        QTest::newRow("undeclared references and text") << "<messages>" + referencesAndText(1000000) + "</messages>";
        QTest::newRow("truncated") << QByteArray("<messages><message><id>m1</id><content>c</cont");
        QTest::newRow("empty") << QByteArray();
    }

    void refused() {
        QFETCH(QByteArray, body);
        const long before = peakKilobytes();
        for (bool decoded : {false, true}) {
            QDomDocument document;
            QElapsedTimer timer;
            timer.start();
            const QString why = decoded ? Feedback::readFeedDocument(QString::fromUtf8(body), document)
                                        : Feedback::readFeedDocument(body, document);
            QVERIFY2(timer.elapsed() < kHangGuardMs, qPrintable(QString::number(timer.elapsed())));
            QVERIFY(!why.isEmpty());
            QVERIFY(document.documentElement().isNull());
        }
        QVERIFY2(peakKilobytes() - before < 256 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
    }

    // Every kind of node counts towards the one bound, at which a feed still reads.
    void nodeBound_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reads");

        const int bound = Feedback::maxFeedNodes;
        // Six nodes a copy: the reference splits the text into a node of its
        // own and one for the text after it.
        const QByteArray everyKind = "<a/><!----><?p?><![CDATA[x]]>&e;x";
        const int copies = bound / 7;
        QTest::newRow("every kind, to the bound") << crowdedDocument(bound - 1 - 6 * copies, copies, everyKind) << true;
        QTest::newRow("every kind, one past") << crowdedDocument(bound - 6 * copies, copies, everyKind) << false;
        QTest::newRow("elements, one past") << crowdedDocument(0, bound, "<a/>") << false;
        QTest::newRow("attributes, one past") << crowdedDocument(bound, 0, "") << false;
        QTest::newRow("comments, one past") << crowdedDocument(0, bound, "<!---->") << false;
        QTest::newRow("processing instructions, one past") << crowdedDocument(0, bound, "<?p?>") << false;
        QTest::newRow("cdata sections, one past") << crowdedDocument(0, bound, "<![CDATA[x]]>") << false;
        QTest::newRow("undeclared references, one past") << crowdedDocument(0, bound, "&e;") << false;
        QTest::newRow("text, one past") << crowdedDocument(0, bound / 2, "x<!---->") << false;
        QTest::newRow("notations, one past")
            << "<!DOCTYPE m [" + QByteArray("<!NOTATION n SYSTEM ''>").repeated(bound) + "]><m/>"
            << false;
    }

    void nodeBound() {
        QFETCH(QByteArray, body);
        QFETCH(bool, reads);
        QDomDocument document;
        const QString why = Feedback::readFeedDocument(body, document);
        QCOMPARE(why, reads ? QString() : QStringLiteral("more than %1 nodes").arg(Feedback::maxFeedNodes));
        QCOMPARE(document.documentElement().isNull(), !reads);
    }

    void read_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");  // of the document element

        QTest::newRow("nested to the bound") << nested(Feedback::maxFeedDepth) << "";
        QTest::newRow("prefix without its declaration")
            << QByteArray("<rss><sparkle:version>3.2</sparkle:version></rss>") << "3.2";
        QTest::newRow("document type without definitions")
            << QByteArray("<!DOCTYPE rss PUBLIC \"-//x//DTD RSS 0.91//EN\" \"rss.dtd\"><rss>a &amp; b</rss>") << "a & b";
        QTest::newRow("declared encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m>\xe9</m>")
                                           << QString::fromUtf8("\xc3\xa9");
        // The DOM skips what it cannot resolve; so does the feed's reading.
        QTest::newRow("undeclared entity") << QByteArray("<m>a&nbsp;b</m>") << "ab";
        QTest::newRow("cdata and comments") << QByteArray("<m><!-- <a><a> --><![CDATA[<x>]]></m>") << "<x>";
    }

    void read() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QDomDocument document;
        QCOMPARE(Feedback::readFeedDocument(body, document), QString());
        QCOMPARE(document.documentElement().text(), text);
    }
};

QTEST_GUILESS_MAIN(FeedDocumentTest)
#include "feed_document_test.moc"
