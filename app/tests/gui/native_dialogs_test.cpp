// The window host's file dialogs and message boxes: Qt's widget dialogs,
// driven through the application's active modal widget.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/dialog.h"
#include "on_modal.h"

using Mvvm::Qml::Dialog;

namespace {

// What the answered dialog showed: its title, start folder, preselected file, file mode and
// whether it listed folders only. A fileMode of -1 means no file dialog was seen.
struct Seen {
    QString title;
    QString directory;
    QString selection;
    int fileMode = -1;
    bool dirsOnly = false;
};

// Answers the next file dialog with the file (or folder), or cancels it.
void answerFileDialog(Seen* seen, const QString& choice) {
    // Runs inside the dialog's own event loop once it is visible. Any other modal widget is closed
    // so that the test cannot hang on it.
    onModal([seen, choice](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen->title = dialog->windowTitle();
        seen->directory = dialog->directory().absolutePath();
        // value(0) gives an empty string when nothing is preselected.
        seen->selection = dialog->selectedFiles().value(0);
        seen->fileMode = dialog->fileMode();
        seen->dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        // An empty choice cancels, so the host receives no selection.
        if (choice.isEmpty()) {
            dialog->reject();
            return;
        }
        // selectFile leaves the name field alone while it has the focus, which the
        // window's activation gives it at a moment of its own.
        if (auto* name = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit")))
            name->clearFocus();
        dialog->selectFile(choice);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Settings key under which a host keeps one dialog's folder. For example, "save" gives
// Dialog/saveDialogDirectory.
QString folderKey(const char* name) {
    return QStringLiteral("Dialog/%1DialogDirectory").arg(name);
}

}  // namespace

class NativeDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Test mode moves standard locations to test-only folders. With the names set below,
        // QSettings gets a file of its own, which init clears before each test.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("QuillmarkTests");
        QCoreApplication::setApplicationName("gui_native_dialogs_test");
        QVERIFY(m_root.isValid());
        // Builds real/inner, a link named link that points at real, and an empty real/clip.mp4, so
        // that choices can be made through the link.
        QVERIFY(QDir(m_root.path()).mkpath("real/inner"));
        QVERIFY(QFile::link(m_root.filePath("real"), m_root.filePath("link")));
        QFile file(m_root.filePath("real/clip.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Path of real with every link resolved, including any in the temporary root itself; this
        // is what the host is expected to store.
        m_real = QFileInfo(m_root.filePath("real")).canonicalFilePath();
    }

    // Each test starts with no stored folders.
    void init() { QSettings().clear(); }

    void openBare() {
        Dialog host(m_root.path());
        Seen seen;
        answerFileDialog(&seen, m_root.filePath("link/clip.mp4"));
        // With no arguments the dialog uses the application name as its title, starts at the
        // host's default folder and picks one existing file.
        const QStringList files = host.showOpenDialog();
        QCOMPARE(files, QStringList{m_root.filePath("link/clip.mp4")});
        QCOMPARE(seen.title, QString("gui_native_dialogs_test"));
        QCOMPARE(seen.directory, m_root.path());
        QCOMPARE(seen.fileMode, int(QFileDialog::ExistingFile));

        // Reached through the link, stored resolved; the next dialog starts there.
        answerFileDialog(&seen, QString());
        // With false as the first argument, several files may be picked. The dialog starts where
        // the previous one stored its folder, with the link resolved.
        QVERIFY(host.showOpenDialog(false, QString(), QString(), "Add files").isEmpty());
        QCOMPARE(seen.title, QString("Add files"));
        QCOMPARE(seen.directory, m_real);
        QCOMPARE(seen.fileMode, int(QFileDialog::ExistingFiles));
    }

    void saveWithFileName() {
        Seen seen;
        {
            Dialog host(m_root.path());
            answerFileDialog(&seen, m_root.filePath("real/out.mp3"));
            // The suggested name is preselected in the default folder. The returned path is the
            // one chosen, not the suggestion.
            QCOMPARE(host.showSaveDialog(QString(), QString(), QString(), "song.mp3"), m_root.filePath("real/out.mp3"));
            QCOMPARE(seen.directory, m_root.path());
            QCOMPARE(QFileInfo(seen.selection).fileName(), QString("song.mp3"));
        }
        // Checked after the host is destroyed: the folder is stored resolved, as real rather than
        // link.
        QCOMPARE(QSettings().value(folderKey("save")).toString(), m_real);
    }

    void directory() {
        Dialog host(m_root.path());
        Seen seen;
        answerFileDialog(&seen, m_root.filePath("link/inner"));
        // The returned path keeps the link as chosen; only the stored folder is resolved.
        QCOMPARE(host.showDirectoryDialog(QString(), "Save To"), m_root.filePath("link/inner"));
        QCOMPARE(seen.title, QString("Save To"));
        // A folder dialog lists folders only.
        QVERIFY(seen.dirsOnly);
        QCOMPARE(seen.directory, m_root.path());
    }

    // A default folder that does not exist (a desktop without ~/Videos) starts
    // every dialog at home rather than in the working directory; a cancelled
    // dialog stores nothing.
    void missingFolderStartsAtHome() {
        {
            Dialog host(m_root.filePath("no such folder"));
            const QString home = QDir(QDir::homePath()).absolutePath();
            // Guards the test: if the working directory were home, the two fallbacks could not be
            // told apart.
            QVERIFY(QDir::currentPath() != home);
            Seen seen;
            answerFileDialog(&seen, QString());
            // Cancelled open dialog, expected to start at home.
            host.showOpenDialog(false);
            QCOMPARE(seen.directory, home);
            seen = Seen();
            answerFileDialog(&seen, QString());
            // Cancelled save dialog, expected to start at home.
            host.showSaveDialog(QString(), QString(), QString(), "song.mp3");
            QCOMPARE(seen.directory, home);
            seen = Seen();
            answerFileDialog(&seen, QString());
            // Cancelled folder dialog, expected to start at home.
            host.showDirectoryDialog();
            QCOMPARE(seen.directory, home);
        }
        // Checked after the host is gone: cancelled dialogs stored nothing.
        QVERIFY(!QSettings().contains(folderKey("open")));
    }

    // Every host reads and writes the same keys, but only what it changed:
    // the start-up host, destroyed last, keeps the views' host's folders.
    void theFourKeysAndASecondHost() {
        // Static, so it applies to every host. It is expected under Dialog/mainWindowRect once the
        // hosts are destroyed.
        Dialog::setMainWindowRect(QRect(10, 20, 800, 600));
        // Created first and destroyed last. It must not overwrite the folders the other host
        // stored.
        auto startup = std::make_unique<Dialog>(m_root.path());
        {
            // A default-constructed host whose three dialogs store the open, save and folder keys.
            Dialog views;
            Seen seen;
            answerFileDialog(&seen, m_root.filePath("real/clip.mp4"));
            views.showOpenDialog();
            answerFileDialog(&seen, m_root.filePath("real/out.mp3"));
            views.showSaveDialog();
            answerFileDialog(&seen, m_root.filePath("real/inner"));
            views.showDirectoryDialog();
        }
        // Destroying the start-up host last is the case that must keep the other host's folders.
        startup.reset();
        QSettings settings;
        QCOMPARE(settings.value(folderKey("open")).toString(), m_real);
        QCOMPARE(settings.value(folderKey("save")).toString(), m_real);
        // The folder dialog stores the chosen folder itself, while open and save store the folder
        // of the chosen file.
        QCOMPARE(settings.value(folderKey("dir")).toString(), m_real + "/inner");
        QCOMPARE(settings.value("Dialog/mainWindowRect").toRect(), QRect(10, 20, 800, 600));
        // A cancelled dialog changes nothing and so stores nothing.
        settings.clear();
        {
            Dialog host(m_root.path());
            Seen seen;
            answerFileDialog(&seen, QString());
            host.showOpenDialog();
        }
        // Even after the host is destroyed, the cancelled dialog left no key.
        QVERIFY(!QSettings().contains(folderKey("open")));
    }

    void messageBox_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("withButtons");
        QTest::addColumn<int>("result");

        // answer indexes the box's buttons: 0 is Keep and 1 is Discard. result is what
        // showMessageDialog returns.
        QTest::newRow("accept") << "0" << true << 0;
        QTest::newRow("reject") << "1" << true << 1;
        QTest::newRow("Escape") << "escape" << true << 1;
        // Without buttons, the box shows a single button of its own, and clicking it returns -1.
        QTest::newRow("no buttons: the box's own OK") << "0" << false << -1;
    }

    void messageBox() {
        QFETCH(QString, answer);
        QFETCH(bool, withButtons);
        QFETCH(int, result);

        const QVariantList buttons{QVariantMap{{"text", "Keep"}, {"role", int(Dialog::AcceptButton)}},
                                   QVariantMap{{"text", "Discard"}, {"role", int(Dialog::RejectButton)}}};
        QString title;
        QStringList texts;
        // Registered before the call, because showMessageDialog blocks in the box's event loop
        // until the handler answers.
        onModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            title = box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            // Escape is sent as a key press, so the box itself decides which button it means.
            if (answer == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->buttons().at(answer.toInt())->click();
        });
        Dialog host;
        // With Escape the result is 1, the same as clicking Discard.
        QCOMPARE(host.showMessageDialog("Remove the file?", Dialog::QuestionIcon, QString(),
                                        withButtons ? buttons : QVariantList(), 0, 1),
                 result);
        // An empty title falls back to the application name.
        QCOMPARE(title, QString("gui_native_dialogs_test"));
        // Two buttons when given, otherwise only the box's own.
        QCOMPARE(texts.size(), withButtons ? 2 : 1);
    }

private:
    QTemporaryDir m_root;
    QString m_real;
};

QTEST_MAIN(NativeDialogsTest)
#include "native_dialogs_test.moc"
