/*
 * Drives an InstallerController through signals the test emits on an Installer whose install() is
 * never called, and checks the windows it puts up: a DownloadView while installing, closed on
 * completion or failure, and on failure a QmMessageBox that a hook set through
 * QmMessageBox::setOpenedHook records and answers. init builds a fresh installer and controller
 * for each test. cleanup removes the hook, destroys the controller and then the installer, and
 * requires that no DownloadView is left behind.
 */
#include "softwareupdate/installer_controller.h"

#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "feedback/opened_urls.h"
#include "softwareupdate/download_view.h"
#include "softwareupdate/installer.h"
#include "softwareupdate/parameters.h"
#include "softwareupdate/qm_message_box.h"
#include "update_dialogs.h"

using qmtest::topLevels;
using SoftwareUpdate::DownloadView;
using SoftwareUpdate::Installer;
using SoftwareUpdate::InstallerController;
using SoftwareUpdate::QmMessageBox;

class InstallerControllerTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // No "suinstall": the installer prepares nothing to start when it goes.
        m_installer.reset(new Installer(QSharedPointer<SoftwareUpdate::Parameters>::create(QStringList{"audrel"}),
                                        "audrel"));
        // The site URL is what "View Site" opens. The address after the mailto: scheme is the one
        // quoted in the failure text, with its case kept.
        m_controller = std::make_unique<InstallerController>(m_installer, "https://example.org/audrel",
                                                             "mailto:Support@Example.org");
        // Holds the text of each box the hook sees during one test.
        m_boxes.clear();
    }

    void cleanup() {
        // The hook is static state of QmMessageBox. Clearing it here keeps a hook that captured
        // this test's locals by reference (failure captures `answer` and `opened`) from running
        // after they are gone.
        QmMessageBox::setOpenedHook({});
        // The controller, which was given the installer, is destroyed first. The count below then
        // also catches a view that was never closed.
        m_controller.reset();
        m_installer.reset();
        QCOMPARE(topLevels<DownloadView>().size(), 0);
    }

    // "Installing..." while the copy runs; Escape there changes nothing; a
    // successful end closes it without a message.
    void success() {
        // The test emits the signal itself, so no copy runs and only the controller's reaction is
        // checked.
        emit m_installer->started();
        const QList<DownloadView*> views = qmtest::visibleTopLevels<DownloadView>();
        QCOMPARE(views.size(), 1);
        DownloadView* view = views[0];
        QCOMPARE(view->findChild<QLabel*>("titleLabel")->text(), QString("Installing..."));
        QPushButton* cancel = view->findChild<QPushButton*>("cancelButton");
        // While installing, Cancel is shown but disabled and the action button is hidden, so the
        // user can neither stop the copy nor act on it.
        QVERIFY(cancel->isVisible() && !cancel->isEnabled());
        QVERIFY(!view->findChild<QPushButton*>("actionButton")->isVisible());

        // Escape would normally reject a dialog; here the view must stay open.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(view->isVisible());
        QVERIFY(qmtest::saveScreenshot(*view, "installer_installing"));

        // Any box is answered with its last button. m_boxes staying empty then shows that no box
        // appeared on success.
        QmMessageBox::setOpenedHook([this](QMessageBox* box) {
            m_boxes << box->text();
            box->buttons().last()->click();
        });
        emit m_installer->completed();
        // All top levels are counted, not only the visible ones, so a view that was merely hidden
        // would also fail.
        QCOMPARE(topLevels<DownloadView>().size(), 0);
        QCOMPARE(m_boxes.size(), 0);
    }

    // A failure closes the dialog and shows the box (none for a cancellation);
    // only "View Site" opens the site. The box is answered before the failure
    // report returns, that is before the installer asks to quit.
    void failure_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("answer");  // a button's text, or "escape"
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QList<QUrl>>("opened");

        // The box text and informative text are joined by "|", the way the hook in failure()
        // records them. The number after "Error" follows the Installer::Error value:
        // CopyDirectoryError gives 2, RemoveDirectoryError 1 and AdminRightsError 4, as the
        // replacements below show.
        const QString copyFailed = "Can't automatically update application!|Please download and install it manually "
                                   "from our site or contact us via Support@Example.org.\n\nError 2";
        QTest::newRow("view site") << int(Installer::CopyDirectoryError) << "View Site" << QStringList{copyFailed}
                                   << QList<QUrl>{QUrl("https://example.org/audrel")};
        QTest::newRow("close") << int(Installer::CopyDirectoryError) << "Close" << QStringList{copyFailed}
                               << QList<QUrl>();
        // Escape dismisses the box without clicking any button, so nothing is opened.
        QTest::newRow("escape") << int(Installer::RemoveDirectoryError) << "escape"
                                << QStringList{QString(copyFailed).replace("Error 2", "Error 1")} << QList<QUrl>();
        // CancelError shows no box at all, so the expected list is empty and the answer is never
        // used.
        QTest::newRow("cancelled") << int(Installer::CancelError) << "Close" << QStringList() << QList<QUrl>();
        // The rights were not granted: the box says so before the usual advice.
        QTest::newRow("no administrator rights")
            << int(Installer::AdminRightsError) << "Close"
            << QStringList{QString(copyFailed)
                               .replace("Please download", "Installing the update needs administrator rights, which "
                                                           "were not granted (pkexec is missing or the request was "
                                                           "refused). Please download")
                               .replace("Error 2", "Error 4")}
            << QList<QUrl>();
    }

    void failure() {
        QFETCH(int, error);
        QFETCH(QString, answer);
        // opened.urls is compared afterwards with the URLs expected to have been opened.
        OpenedUrls opened;
        QmMessageBox::setOpenedHook([&](QMessageBox* box) {
            // The text is recorded in the same "text|informative" form as the data. A button is
            // clicked only when its text equals the answer exactly.
            m_boxes << box->text() + "|" + box->informativeText();
            if (answer == "escape") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == answer)
                    button->click();
        });
        // started comes first so that the view exists when failed arrives, and its closing can be
        // checked.
        emit m_installer->started();
        emit m_installer->failed(Installer::Error(error));
        QCOMPARE(topLevels<DownloadView>().size(), 0);
        QTEST(m_boxes, "boxes");
        QTEST(opened.urls, "opened");
    }

private:
    // Shared with the controller. cleanup resets it after the controller.
    QSharedPointer<Installer> m_installer;
    std::unique_ptr<InstallerController> m_controller;
    QStringList m_boxes;
};

QTEST_MAIN(InstallerControllerTest)
#include "installer_controller_test.moc"
