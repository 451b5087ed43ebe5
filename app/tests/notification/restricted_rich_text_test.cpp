// Feed texts reduced to restricted rich text, checked exactly and against the
// rich-text engine that shows them: no images, no styles, only web links.

#include "notification/restricted_rich_text.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

using Notification::plainText;
using Notification::restrictedRichText;

class RestrictedRichTextTest : public QObject {
    Q_OBJECT

private slots:
    // Each row added here runs reduce once, with its two columns read back by QFETCH; the expected
    // string is the exact output, so quoting and spacing count as much as which tags survive.
    void reduce_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain text") << "Hello & welcome" << "Hello & welcome";
        // Allowed formatting passes through, but the self-closing form is written back as a plain
        // <br>.
        QTest::newRow("formatting kept") << "<p>A <b>bold</b>, <i>x</i><br/><ul><li>one</li></ul></p>"
                                         << "<p>A <b>bold</b>, <i>x</i><br><ul><li>one</li></ul></p>";
        // Only href survives on a link; a single-quoted value comes out double-quoted and the
        // &amp; entity inside it is left as written.
        QTest::newRow("web link kept, attributes dropped")
            << "<a href='https://example.org/a?b=1&amp;c=2' style=\"color:red\" onclick=x()>go</a>"
            << "<a href=\"https://example.org/a?b=1&amp;c=2\">go</a>";
        QTest::newRow("image dropped") << "x<img src=\"file:///etc/passwd\">y" << "xy";
        QTest::newRow("style attribute and element dropped")
            << "<p style=\"background:url(http://t/)\">t</p><style>p{color:red}</style>" << "<p>t</p>";
        // A link with a non-web target keeps its element and text and only loses href, so the
        // wording of the text stays whole.
        QTest::newRow("file link loses its target") << "<a href=\"file:///home\">f</a>" << "<a>f</a>";
        QTest::newRow("script link loses its target") << "<a href=\"javascript:alert(1)\">j</a>" << "<a>j</a>";
        // The scheme is judged after character references are decoded, so a target spelled with
        // entities is caught like the plain script link above.
        QTest::newRow("encoded script link") << "<a href=\"jav&#x61;script&colon;alert(1)\">j</a>" << "<a>j</a>";
        // A script element goes with all its content, including markup that sits inside a quoted
        // string.
        QTest::newRow("script element with content") << "a<script>alert('<b>')</script>b" << "ab";
        // Unknown elements are removed but their text is kept; here the text survives three levels
        // of nesting.
        QTest::newRow("unknown tags unwrapped") << "<font color=red><table><tr><td>c</td></tr></table></font>" << "c";
        QTest::newRow("comment dropped") << "a<!-- <img src=x> -->b" << "ab";
        // A < or > that does not form a tag, including one at the very end, is escaped rather than
        // dropped.
        QTest::newRow("stray angle brackets escaped") << "1 < 2 > 0 <" << "1 &lt; 2 &gt; 0 &lt;";
        // A > inside a quoted attribute value does not end the tag, so the dropped title takes its
        // quoted > with it.
        QTest::newRow("quoted > inside a tag") << "<a title=\"a>b\" href=\"http://e.org/\">l</a>"
                                               << "<a href=\"http://e.org/\">l</a>";
        // Tag names are matched regardless of case and written in lower case.
        QTest::newRow("upper-case tags") << "<B>x</B><IMG SRC=x>" << "<b>x</b>";
    }

    void reduce() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(restrictedRichText(html), expected);
    }

    // Whatever goes in, the rich-text engine finds no picture, no colour and no
    // link other than a web page in what comes out.
    void engineSeesNoResources_data() {
        QTest::addColumn<QString>("html");
        QTest::newRow("image") << "<img src=\"file:///tmp/x.png\" width=10 height=10>";
        QTest::newRow("styles") << "<span style=\"color:#ff0000;background-image:url(file:///x)\">s</span>";
        QTest::newRow("links") << "<a href=\"file:///x\">a</a><a href=\"javascript:x\">b</a><a href=\"http://e.org\">c</a>";
        QTest::newRow("body background") << "<body background=\"file:///x.png\" bgcolor=red>t</body>";
        QTest::newRow("broken markup") << "<a href=\"http://e.org\"<img src=x>>t</b></a>";
    }

    // Where reduce checks exact strings, this checks what the rendered document keeps, which also
    // covers markup too broken to predict exactly.
    void engineSeesNoResources() {
        QFETCH(QString, html);
        QTextDocument document;
        document.setHtml(restrictedRichText(html));
        // Walks every block and every fragment in it; a fragment is a run of text with a single
        // character format, so every piece of text is checked.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                QVERIFY(!format.isImageFormat());
                // Links get the palette's link colour; anything else keeps the text colour.
                QVERIFY(format.isAnchor() || !format.hasProperty(QTextFormat::ForegroundBrush));
                QVERIFY(!format.hasProperty(QTextFormat::BackgroundBrush));
                // An anchor with an empty href is allowed, because non-web links keep their
                // element; the startsWith test lets both http and https through.
                if (format.isAnchor())
                    QVERIFY2(format.anchorHref().isEmpty() || format.anchorHref().startsWith("http"),
                             qPrintable(format.anchorHref()));
            }
        }
    }

    void plainText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("markup and entities") << "<b>Done</b> &amp; <i>saved</i>" << "Done & saved";
        QTest::newRow("plain") << "3 items" << "3 items";
    }

    void plainText() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // Qualified because inside the class the slot named plainText hides the function brought
        // in by the using-declaration.
        QCOMPARE(Notification::plainText(html), expected);
    }
};

QTEST_MAIN(RestrictedRichTextTest)
#include "restricted_rich_text_test.moc"
