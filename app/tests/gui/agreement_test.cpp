// The terms-of-use acceptance against documents laid out in this program's
// own ../Resources, with the dialog answered as a user would.

#include <functional>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "base/log.h"
#include "gui/agreement_manager.h"
#include "gui/agreement_view.h"
#include "on_modal.h"
#include "support/patience.h"
#include "support/settings_folder.h"
#include "support/test_environment.h"

using Agreement::AgreementView;
using Agreement::Manager;

namespace {

// The settings key for an acceptance of version 1 of the document that validate is called with;
// version 2 uses its own key, as versionsAreAskedSeparately shows.
const char* const key = "Agreement/audrel_v1";

// How the modal watcher answers the dialog; NoDialog marks the rows where no dialog is expected to
// appear.
enum Answer { NoDialog, Accept, Cancel, Escape, Close };

// A file name and its bytes; an empty name stands for no Resources folder at
// all, a name ending in "/" for a folder in the document's place.
using Files = QList<QPair<QString, QByteArray>>;

// The Resources folder beside the executable's own folder, where validate is expected to look for
// the document.
QString resourcesPath() {
    return QCoreApplication::applicationDirPath() + "/../Resources";
}

// Rebuilds Resources from scratch: any old folder is removed, then each entry is written in order.
// An empty name stops at once, before anything is created, which leaves no Resources folder. A
// name ending in / stays a folder. For any other name, mkpath followed by rmdir creates every
// parent folder and then removes the leaf, so that a file can take its place. Any failure,
// including a short write, returns false.
bool layOut(const Files& files) {
    QDir resources(resourcesPath());
    if (resources.exists() && !resources.removeRecursively())
        return false;
    for (const auto& file : files) {
        if (file.first.isEmpty())
            return true;
        if (!resources.mkpath(file.first))
            return false;
        if (file.first.endsWith('/'))
            continue;
        resources.rmdir(file.first);
        QFile out(resources.filePath(file.first));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
            return false;
    }
    // Reached only when no entry was empty, and makes sure Resources exists even for an empty
    // list.
    return resources.mkpath(".");
}

// The terms-of-use records written to the process log so far. The file sink
// writes on a thread of its own, in order: once a marker written now is in the
// file, every earlier record is too.
QStringList agreementRecords() {
    // Counts across calls, so each marker is unique and an older marker still in the log cannot be
    // mistaken for this one.
    static int markers = 0;
    const QString marker = QStringLiteral("marker %1").arg(++markers);
    Base::Log::info(marker);
    QStringList records;
    // Polls for up to 60 s, rereading the whole file each time; the records are rebuilt from
    // nothing on every read that finds the marker.
    const bool marked = QTest::qWaitFor(
        [&] {
            QFile log(Base::Log::logFile());
            if (!log.open(QIODevice::ReadOnly))
                return false;
            const QString text = QString::fromUtf8(log.readAll());
            if (!text.contains(marker))
                return false;
            records.clear();
            for (const QString& line : text.split('\n')) {
                // Keeps each record from Agreement onward and drops whatever comes before it on
                // the log line.
                const int at = line.indexOf("Agreement ");
                if (at >= 0)
                    records << line.mid(at);
            }
            return true;
        },
        60000);
    // A log that never shows the marker yields one text that matches no expected list, so the
    // caller's comparison fails with a readable value.
    return marked ? records : QStringList{"<log not written>"};
}

}  // namespace

class AgreementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(qmtest::useOwnSettingsFolder(m_config));
        // XDG_DATA_HOME points into the private folder, so anything the program writes under it
        // stays inside the test's own folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.filePath("data")));
        qmtest::nameTestApplication();
        Base::Log::initialize({});
    }

    // After each test the acceptance and the Resources folder are removed, so rows never see one
    // another's state.
    void cleanup() {
        QSettings().remove(key);
        QVERIFY(QDir(resourcesPath()).removeRecursively());
    }

    void validate_data() {
        QTest::addColumn<Files>("files");
        QTest::addColumn<bool>("acceptedBefore");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("records");

        const Files terms{{"eula.txt", "The terms of use."}};
        QTest::newRow("accepted before") << terms << true << int(NoDialog) << true << "" << QStringList{};
        QTest::newRow("accept") << terms << false << int(Accept) << true << "The terms of use."
                                << QStringList{"Agreement accepted"};
        QTest::newRow("cancel") << terms << false << int(Cancel) << false << "The terms of use."
                                << QStringList{"Agreement rejected"};
        QTest::newRow("escape") << terms << false << int(Escape) << false << "The terms of use."
                                << QStringList{"Agreement rejected"};
        QTest::newRow("close") << terms << false << int(Close) << false << "The terms of use."
                               << QStringList{"Agreement rejected"};
        // With both eula.txt and the bare eula present, the content of the .txt file is expected.
        QTest::newRow(".txt before the bare name")
            << Files{{"eula", "bare"}, {"eula.txt", "text"}} << false << int(Accept) << true << "text"
            << QStringList{"Agreement accepted"};
        QTest::newRow("bare name") << Files{{"eula", "bare"}} << false << int(Accept) << true << "bare"
                                   << QStringList{"Agreement accepted"};
        // The shown text is expected to end at the first zero byte: 12 bytes on disk, of which 5
        // characters are shown.
        QTest::newRow("text up to a zero byte")
            << Files{{"eula.txt", QByteArray("Shown\0hidden", 12)}} << false << int(Accept) << true << "Shown"
            << QStringList{"Agreement accepted"};
        QTest::newRow("UTF-8") << Files{{"eula.txt", "Nutzungsbedingungen für Audrel"}} << false << int(Cancel)
                               << false << "Nutzungsbedingungen für Audrel" << QStringList{"Agreement rejected"};
        // Here eula.txt is a folder: the dialog still shows, empty, and it can still be accepted.
        QTest::newRow("unreadable document, accepted")
            << Files{{"eula.txt/", {}}} << false << int(Accept) << true << "" << QStringList{"Agreement accepted"};
        // With Resources present but no eula document, validate returns true without any dialog
        // and logs that the document was not found.
        QTest::newRow("no document") << Files{{"other.txt", "x"}} << false << int(NoDialog) << true << ""
                                     << QStringList{"Agreement not found"};
        QTest::newRow("no Resources folder") << Files{{"", {}}} << false << int(NoDialog) << true << ""
                                             << QStringList{"Agreement not found"};
    }

    void validate() {
        QFETCH(Files, files);
        QFETCH(bool, acceptedBefore);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, shown);
        QFETCH(QStringList, records);

        QVERIFY(layOut(files));
        if (acceptedBefore)
            QSettings().setValue(key, true);
        // Counted before validate, so that only the records written by this call are compared
        // below.
        const int recordsBefore = agreementRecords().size();

        bool dialogShown = false;
        QString text;
        // Runs while validate waits on the dialog: it reads the text first and only then answers,
        // because any answer closes the dialog.
        QPointer<QTimer> watcher = onModal([&](QWidget* modal) {
            dialogShown = true;
            text = modal->findChild<QTextEdit*>("agreementText")->toPlainText();
            switch (answer) {
            case Accept:
                modal->findChild<QPushButton*>("acceptButton")->click();
                break;
            case Cancel:
                modal->findChild<QPushButton*>("cancelButton")->click();
                break;
            case Escape:
                QTest::keyClick(modal, Qt::Key_Escape);
                break;
            // Close, and any other value, shuts the window without pressing a button.
            default:
                modal->close();
            }
        });
        QCOMPARE(Manager::validate("audrel", "eula", 1), result);
        // Deleting through a QPointer that has already turned null does nothing, so this line is
        // correct whether or not the watcher has already gone.
        delete watcher;

        QCOMPARE(dialogShown, answer != NoDialog);
        QCOMPARE(text, shown);
        QCOMPARE(agreementRecords().mid(recordsBefore), records);
        // Only an acceptance is stored; it never needs asking again.
        const bool accepted = acceptedBefore || answer == Accept;
        // A rejection or a missing document stores nothing, so the key exists only after an
        // acceptance, and then it holds true.
        QCOMPARE(QSettings().contains(key), accepted);
        if (accepted)
            QCOMPARE(QSettings().value(key), QVariant(true));
    }

    // Nothing stored, so the search repeats.
    void notFoundAtEveryCall() {
        // No Resources folder at all.
        QVERIFY(layOut({{"", {}}}));
        const int recordsBefore = agreementRecords().size();
        QVERIFY(Manager::validate("audrel", "eula", 1));
        QVERIFY(Manager::validate("audrel", "eula", 1));
        // Two calls write two not-found records, because the first call stored nothing.
        QCOMPARE(agreementRecords().mid(recordsBefore), QStringList({"Agreement not found", "Agreement not found"}));
        QVERIFY(!QSettings().contains(key));
    }

    // A newer version of the terms asks again; the key names the application and version.
    void versionsAreAskedSeparately() {
        QVERIFY(layOut({{"eula.txt", "v2"}}));
        // Version 1 counts as accepted, yet validate for version 2 is still expected to show the
        // dialog and store its own key.
        QSettings().setValue(key, true);
        bool asked = false;
        QPointer<QTimer> watcher = onModal([&](QWidget* modal) {
            asked = true;
            modal->findChild<QPushButton*>("acceptButton")->click();
        });
        QVERIFY(Manager::validate("audrel", "eula", 2));
        delete watcher;
        QVERIFY(asked);
        QCOMPARE(QSettings().value("Agreement/audrel_v2"), QVariant(true));
        QSettings().remove("Agreement/audrel_v2");
    }

    void form() {
        // A path that does not exist gives an empty text, so the form can be checked with no
        // document loaded.
        AgreementView view("/nonexistent/eula.txt");
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QCOMPARE(view.objectName(), QStringLiteral("AgreementView"));
        QCOMPARE(view.windowTitle(), QStringLiteral("Agreement"));
        QCOMPARE(view.size(), QSize(540, 420));
        QCOMPARE(view.minimumSize(), QSize(540, 300));
        QVERIFY(view.windowFlags() & Qt::CustomizeWindowHint);

        auto* grid = view.findChild<QGridLayout*>("gridLayout");
        auto* text = view.findChild<QTextEdit*>("agreementText");
        auto* cancel = view.findChild<QPushButton*>("cancelButton");
        auto* accept = view.findChild<QPushButton*>("acceptButton");
        QVERIFY(grid && text && cancel && accept);
        QCOMPARE(view.layout(), grid);
        QCOMPARE(grid->spacing(), 0);
        QCOMPARE(grid->contentsMargins(), QMargins(20, 16, 20, 20));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(accept->text(), QStringLiteral("Accept"));
        QVERIFY(accept->isDefault());
        QVERIFY(!cancel->isDefault());
        QVERIFY(text->isReadOnly());
        QVERIFY(text->tabChangesFocus());
        QCOMPARE(text->minimumSize(), QSize(460, 160));
        QVERIFY(text->toPlainText().isEmpty());

        // The text spans the width; the buttons sit at the right, Accept last.
        QCOMPARE(text->geometry(), QRect(20, 16, 500, text->height()));
        // 519 and 399 are inclusive edges just inside the 20-pixel right and bottom margins of the
        // 540 by 420 window: 540 - 20 - 1 and 420 - 20 - 1.
        QCOMPARE(accept->geometry().right(), 519);
        QCOMPARE(accept->geometry().bottom(), 399);
        QVERIFY(cancel->geometry().right() < accept->geometry().left());
        // right() and bottom() are inclusive, hence the - 1: there is a 12-pixel gap between
        // Cancel and Accept and a 10-pixel gap above the buttons.
        QCOMPARE(accept->geometry().left() - cancel->geometry().right() - 1, 12);
        QCOMPARE(cancel->geometry().top() - text->geometry().bottom() - 1, 10);

        // Tab runs text, Cancel, Accept and round again.
        QWidget* focus = text;
        QList<QWidget*> order;
        // Three steps from the text, each of which skips widgets without Tab focus or hidden in
        // the view, must land on Cancel, then Accept, then the text again.
        for (int i = 0; i < 3; ++i) {
            do
                focus = focus->nextInFocusChain();
            while (!(focus->focusPolicy() & Qt::TabFocus) || !focus->isVisibleTo(&view));
            order << focus;
        }
        QCOMPARE(order, (QList<QWidget*>{cancel, accept, text}));
    }

    // A picture of the dialog with the bundle's document, for review:
    // <build>/screenshots/agreement_dialog.png.
    void screenshot() {
        // QM_TERMS_DOCUMENT names the real document file, whose text is expected to start with the
        // terms heading.
        AgreementView view(qmtest::pathFromEnvironment("QM_TERMS_DOCUMENT"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, qmtest::kPatienceMs));
        QVERIFY(view.findChild<QTextEdit*>("agreementText")->toPlainText().startsWith("AUDREL TERMS OF USE"));
        const QImage shot = view.grab().toImage();
        // Dividing by the device pixel ratio compares the logical size, so a high-density screen
        // still matches 540 by 420.
        QCOMPARE(shot.size() / shot.devicePixelRatio(), QSize(540, 420));
        const QString folder = qmtest::pathFromEnvironment("QM_SCREENSHOTS_DIR");
        const QString path = folder + "/agreement_dialog.png";
        // The screenshots folder is created if it is missing, before the picture is written.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(shot.save(path));
        qInfo("saved %s", qPrintable(path));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(AgreementTest)
#include "agreement_test.moc"
