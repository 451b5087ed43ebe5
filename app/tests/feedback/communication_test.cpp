/*
 * Tests that Communication's feedback, question and problem entry points each open exactly one
 * mailto link. The subject is chosen by kind, and the body is the given text followed by a block
 * naming the application. OpenedUrls records every URL opened. The fully encoded link is compared
 * character for character with pythonQuote's quoting, which pins down exactly which characters are
 * escaped. When mailto is refused, leaveFeedback opens the feedback web page instead.
 */
#include "feedback/communication.h"

#include <memory>

#include <QUrlQuery>
#include <QtTest>

#include "opened_urls.h"
#include "python_quote.h"
#include "test_links.h"

using Feedback::Communication;

namespace {

// Appended after two newlines to every body, even an empty one. The name and version must match
// those set in initTestCase.
const QString applicationBlock = "\n\nApplication Name: Audrel\nApplication Version: 3.0.1.936\nOperating System: linux-64";

}  // namespace

class CommunicationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName("Audrel");
        QCoreApplication::setApplicationVersion("3.0.1.936");
        // Replaces the link set, so the addresses opened are those of TestLinks.
        Feedback::Links::reset(std::make_unique<TestLinks>());
    }

    void mail_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("subjectGiven");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("subject");

        QTest::newRow("feedback, empty text") << "feedback" << "" << "" << "Feedback";
        QTest::newRow("question") << "question" << "" << "How do I convert?" << "Question";
        // The given subject is used only by problem reports, after a "(Problem) " prefix. Feedback
        // and questions get a fixed subject.
        QTest::newRow("problem") << "problem" << "It stops" << "At 50%." << "(Problem) It stops";
        QTest::newRow("place markers kept") << "feedback" << "" << "%1 and %2" << "Feedback";
        // Left unescaped, "&", "=", "#", "%", "+", "?" and line breaks would add query items or
        // end the query early. The check of exactly two items below catches that.
        QTest::newRow("characters that would cut the link")
            << "problem" << "a&b=c #2" << "x&body=y #z 100% a+b?c=d\r\nnext" << "(Problem) a&b=c #2";
        QTest::newRow("non-ASCII") << "question" << "" << "Grüße, 日本語 ✓" << "Question";
    }

    // The mail program gets the texts as given, however they are spelled.
    void mail() {
        QFETCH(QString, kind);
        QFETCH(QString, subjectGiven);
        QFETCH(QString, text);
        QFETCH(QString, subject);
        OpenedUrls opened;
        if (kind == "feedback")
            Communication::leaveFeedback(text);
        else if (kind == "question")
            Communication::askQuestion(text);
        else
            Communication::reportProblem(subjectGiven, text);

        QCOMPARE(opened.urls.size(), 1);
        const QUrl url = opened.urls.first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("support@site.test"));
        const QUrlQuery query(url);
        // Only subject and body are present: nothing in the text leaked out as an extra item.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), text + applicationBlock);

        // Both values quoted the way pythonQuote does it. The link must equal them exactly, not
        // just decode to the same text.
        const QStringList quoted = pythonQuote({subject, text + applicationBlock});
        QCOMPARE(quoted.size(), 2);
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 "mailto:support@site.test?subject=" + quoted.value(0) + "&body=" + quoted.value(1));
    }

    void feedbackPageWhenNoMailProgramTakesTheLink() {
        OpenedUrls opened;
        opened.refuse("mailto");
        Communication::leaveFeedback("text");
        // With mailto refused, the feedback page is the only URL opened; no second mail attempt is
        // made.
        QCOMPARE(opened.urls, QList<QUrl>{QUrl("http://site.test/feedback")});
    }
};

QTEST_MAIN(CommunicationTest)
#include "communication_test.moc"
