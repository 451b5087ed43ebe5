/*
 * Checks the static texts of MacUiStrings. Each returns its English source when no translator is
 * installed. With one installed, each is looked up under the "MacUiStrings" context, which
 * ContextTranslator exposes by answering "context:source". It also checks that the call to move to
 * the Applications folder simply returns on this platform.
 */
#include "base/linux/mac_ui_strings.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include "base/linux/move_to_applications_folder.h"

using Base::OSX::MacUiStrings;

namespace {

using Text = QString (*)();

// Answers every text of one context, so the context the texts are looked up
// under shows in the result.
class ContextTranslator : public QTranslator {
public:
    // Answers every lookup, so the result shows which context and source text the call used. The
    // disambiguation and plural count are ignored.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        return QLatin1String(context) + QLatin1Char(':') + QString::fromUtf8(sourceText);
    }
    // A QTranslator with nothing loaded reports itself empty. This one answers every lookup, so it
    // reports entries.
    bool isEmpty() const override { return false; }
};

}  // namespace

// Lets the function-pointer type serve as a QTest data column.
Q_DECLARE_METATYPE(Text)

class MacUiStringsTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data() {
        QTest::addColumn<Text>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << Text(&MacUiStrings::moveApplicationQuestionTitle) << "Move to Applications folder?";
        QTest::newRow("title home") << Text(&MacUiStrings::moveApplicationQuestionTitleHome)
                                    << "Move to Applications folder in your Home folder?";
        QTest::newRow("message") << Text(&MacUiStrings::moveApplicationQuestionMessage)
                                 << "I can move myself to the Applications folder if you'd like.";
        QTest::newRow("password") << Text(&MacUiStrings::moveApplicationQuestionInfoWillRequirePasswd)
                                  << "Note that this will require an administrator password.";
        QTest::newRow("downloads") << Text(&MacUiStrings::moveApplicationQuestionInfoInDownloadsFolder)
                                   << "This will keep your Downloads folder uncluttered.";
        QTest::newRow("move") << Text(&MacUiStrings::moveApplicationButtonMove) << "Move to Applications Folder";
        QTest::newRow("do not move") << Text(&MacUiStrings::moveApplicationButtonDoNotMove) << "Do Not Move";
        QTest::newRow("could not move") << Text(&MacUiStrings::moveApplicationCouldNotMove)
                                        << "Could not move to Applications folder";
    }

    void texts() {
        QFETCH(Text, text);
        QFETCH(QString, expected);
        // With no translator installed, the text is the source string itself.
        QCOMPARE(text(), expected);

        ContextTranslator catalogue;
        // Must succeed, or the comparison below would test nothing.
        QVERIFY(QCoreApplication::installTranslator(&catalogue));
        const QString translated = text();
        // Removed before comparing, because a failing QCOMPARE returns at once. That would leave
        // the stack object installed after it is destroyed.
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(translated, QStringLiteral("MacUiStrings:") + expected);
    }

    // Nothing is offered on Linux: the call comes back, and the process goes on.
    void moveReturnsAtOnce() {
        Base::OSX::MoveToApplicationsFolderIfNecessary();
        QVERIFY(QCoreApplication::instance());
    }
};

QTEST_GUILESS_MAIN(MacUiStringsTest)

#include "mac_ui_strings_test.moc"
