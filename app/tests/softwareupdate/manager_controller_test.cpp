/*
 * Tests ManagerController, which turns a Manager's states and signals into dialogs: a DownloadView
 * for checking, downloading and installing, an UpdateView that offers an update, and QmMessageBox
 * boxes for results and failures. Each test gets a new Manager and controller that read their feed
 * from a LoopbackHttpServer, with settings and data folders of the test's own. A hook set in
 * initTestCase records every box and answers it. The controller reacts partly through queued
 * calls, so tests flush its posted meta-calls before counting windows.
 */
#include "softwareupdate/manager_controller.h"

#include <memory>

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTcpServer>
#include <QTextEdit>
#include <QTimer>

#include "feedback/opened_urls.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "softwareupdate/download_view.h"
#include "softwareupdate/qm_message_box.h"
#include "softwareupdate/update_view.h"
#include "support/loopback_http_server.h"
#include "support/patience.h"
#include "support/settings_folder.h"
#include "update_dialogs.h"
#include "update_fixtures.h"

using qmtest::topLevels;
using qmtest::visibleTopLevels;
using SoftwareUpdate::DownloadView;
using SoftwareUpdate::Manager;
using SoftwareUpdate::ManagerController;
using SoftwareUpdate::Patch;
using SoftwareUpdate::QmMessageBox;
using SoftwareUpdate::UpdateView;

namespace {

// The manager runs as this version. The up-to-date box quotes it in full, and nothingNewer offers
// exactly this version.
const QString runningVersion = "3.0.1.936";
const QString siteUrl = "https://example.org/audrel";
// The address after the MAILTO: scheme is the one failureSentence quotes, in the same case.
const QString contactMail = "MAILTO:support@example.org";
const QString failureSentence =
    "Please download and install it manually from our site or contact us via support@example.org.";

// Wraps item elements in an RSS 2.0 channel whose update namespace is bound to the sparkle prefix
// used by the items.
QByteArray feedOfItems(const QString& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"https://quillmark.net/xml-namespaces/update\"><channel>"
           "<title>Audrel</title>" +
           items.toUtf8() + "</channel></rss>";
}

// An update offered for download from `archive`.
QByteArray update(const QString& version, const QString& archive) {
    // %1 fills the title, the notes and sparkle:version, and %2 fills the enclosure URL. For
    // example, update("3.2", ...) yields the notes "notes 3.2" that twoUpdates reads back.
    return feedOfItems(QString("<item><title>Audrel %1</title><description>notes %1</description>"
                        "<sparkle:version>%1</sparkle:version><enclosure url='%2'/></item>")
                    .arg(version, archive));
}

// An update the running version must fetch from its page by hand.
QByteArray manualUpdate(const QString& link) {
    // The item asks for at least version 3.2, above runningVersion 3.0.1.936. It points at its
    // link, which is HTML-escaped because it goes into element text.
    return feedOfItems(QString("<item><title>Audrel 4</title><link>%1</link><description>big</description>"
                        "<sparkle:version>4.0</sparkle:version><enclosure url='http://127.0.0.1:1/4.zip' "
                        "sparkle:minimumApplicationVersion='3.2'/></item>")
                    .arg(link.toHtmlEscaped()));
}

// The version equals runningVersion, so a check finds nothing newer.
const QByteArray nothingNewer = update(runningVersion, "http://127.0.0.1:1/same.zip");

// What the hook records of each box: title from text(), text from informativeText(), and the
// button texts in box order.
struct Box {
    QString title;
    QString text;
    QStringList buttons;
};

QString notesOf(UpdateView* view) {
    return view->findChild<QTextEdit*>("releaseNotes")->toPlainText().trimmed();
}

// Centred before it was shown: the frame the window system adds afterwards
// (2 pixels a side offscreen) may move the centre by that much.
bool nearCentre(const QWidget* dialog, const QWidget& window) {
    const QPoint offset = dialog->frameGeometry().center() - window.frameGeometry().center();
    return qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2;
}

QString titleOf(DownloadView* view) {
    return view->findChild<QLabel*>("titleLabel")->text();
}

}  // namespace

class ManagerControllerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qmtest::nameTestApplication();
        QVERIFY(qmtest::useOwnSettingsFolder(m_settingsFolder));
        QVERIFY(m_dataFolder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataFolder.path()));
        // Context and pool live for the whole test case and outlast every Manager that makeManager
        // builds with them.
        m_context =
            std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 1));
        m_feedServer = std::make_unique<qmtest::LoopbackHttpServer>();
        // Every box is answered with the button named by m_answer, else with its last one.
        QmMessageBox::setOpenedHook([this](QMessageBox* box) {
            Box shown{box->text(), box->informativeText(), {}};
            // The last button is the default. A later button whose text matches m_answer replaces
            // the default, and all texts are recorded in order.
            QAbstractButton* answer = box->buttons().last();
            for (QAbstractButton* button : box->buttons()) {
                shown.buttons << button->text();
                if (button->text() == m_answer)
                    answer = button;
            }
            m_boxes << shown;
            answer->click();
        });
    }

    // The hook goes first, then the pool and then the context, the reverse of the order they were
    // created in.
    void cleanupTestCase() {
        QmMessageBox::setOpenedHook({});
        m_pool.reset();
        m_context.reset();
    }

    void init() {
        // Clearing the settings stops a skipVersion stored by an earlier test from affecting this
        // one.
        QSettings().clear();
        m_boxes.clear();
        m_answer.clear();
        // The default manager reads /appcast.xml from the shared server, so each test serves the
        // feed it needs before it checks.
        m_manager = makeManager(m_feedServer->url("/appcast.xml"));
        m_controller = std::make_unique<ManagerController>(m_manager, siteUrl, contactMail);
    }

    void cleanup() {
        // The controller is destroyed before the manager. Deferred deletions are then run so that
        // no window waiting for deletion is counted.
        m_controller.reset();
        m_manager.reset();
        // Dialogs closed from their own buttons go with the deferred deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(topLevels<UpdateView>().size() + topLevels<DownloadView>().size(), 0);
    }

    // A repeating 3-hour timer and a first check after 10 seconds; silent
    // checks show no checking dialog and no up-to-date box, but do offer an update.
    void timers_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<int>("updateDialogs");
        QTest::newRow("nothing newer") << nothingNewer << 0;
        QTest::newRow("update") << update("3.2", "http://127.0.0.1:1/3.2.zip") << 1;
    }

    void timers() {
        QFETCH(QByteArray, feed);
        m_feedServer->serve("/appcast.xml", 200, feed);

        // The controller owns exactly two timers. Which one is which is told by isSingleShot, not
        // by the order findChildren returns.
        const QList<QTimer*> timers = m_controller->findChildren<QTimer*>();
        QCOMPARE(timers.size(), 2);
        QTimer* repeating = timers[0]->isSingleShot() ? timers[1] : timers[0];
        QTimer* first = timers[0]->isSingleShot() ? timers[0] : timers[1];
        QVERIFY(repeating->isActive() && !repeating->isSingleShot());
        QCOMPARE(repeating->interval(), 3 * 60 * 60 * 1000);
        QVERIFY(first->isActive() && first->isSingleShot());
        QCOMPARE(first->interval(), 10 * 1000);

        QSignalSpy states(m_manager.data(), &Manager::stateChanged);
        // Changing the interval of the active single-shot timer restarts it with 0, so the first
        // check runs on the next event-loop pass instead of after 10 s.
        first->setInterval(0);
        // At least two state changes mark the check as started and finished.
        QTRY_VERIFY_WITH_TIMEOUT(states.count() >= 2, 60000);
        // Flushing the controller's queued calls lets any update dialog appear before it is
        // counted.
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        QTEST(visibleTopLevels<UpdateView>().size(), "updateDialogs");
        QCOMPARE(topLevels<DownloadView>().size(), 0);
        QCOMPARE(m_boxes.size(), 0);
        // The single shot fired once and stopped, while the 3-hour timer keeps running.
        QVERIFY(!first->isActive());
        QVERIFY(repeating->isActive());
    }

    // The controller keeps the manager only through its own shared reference:
    // once it is gone, nothing holds the manager and no check fires any more.
    void holdsNoOtherReference() {
        // A weak pointer shows whether anything still holds the manager once both owners have let
        // go.
        QWeakPointer<Manager> weak = m_manager;
        m_controller.reset();
        m_manager.reset();
        QVERIFY(weak.isNull());
    }

    // A check the user asked for shows the checking dialog, closes it and
    // shows the up-to-date box with the full version.
    void upToDate() {
        m_feedServer->serve("/appcast.xml", 200, nothingNewer);
        // check(false) is a check the user asked for; check(true) in the later tests is a silent
        // one.
        m_manager->check(false);
        // The checking dialog comes from a queued call and must be visible before the feed's
        // answer is handled.
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        const QList<DownloadView*> checking = visibleTopLevels<DownloadView>();
        QCOMPARE(checking.size(), 1);
        QCOMPARE(titleOf(checking[0]), QString("Checking for update..."));

        // The feed's answer arrives through the event loop, which QTRY keeps spinning for up to 60
        // s.
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 60000);
        QCOMPARE(m_boxes[0].title, QString("You're up-to-date!"));
        QCOMPARE(m_boxes[0].text, QString("Audrel 3.0.1.936 is currently the newest version available."));
        QCOMPARE(m_boxes[0].buttons, QStringList{"OK"});
        // By the time the box was shown, the checking dialog is already gone.
        QCOMPARE(topLevels<DownloadView>().size(), 0);
    }

    // Failures of a check the user asked for: the box names the error's
    // number and the manager's description; "View Site" opens the site.
    void checkFailures_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("no server") << false << QByteArray() << int(Manager::NetworkError) << "View Site"
                                   << QList<QUrl>{QUrl(siteUrl)};
        QTest::newRow("not a feed") << true << QByteArray("<html><body><p>Not found</body>")
                                    << int(Manager::ParseError) << "Close" << QList<QUrl>();
    }

    void checkFailures() {
        QFETCH(bool, reachable);
        QFETCH(QByteArray, feed);
        QFETCH(int, error);
        QFETCH(QString, answer);

        QString feedUrl = m_feedServer->url("/appcast.xml");
        if (!reachable) {
            // The QTcpServer only picks a free port. It is destroyed at the end of the block, so
            // nothing listens there and the fetch fails with NetworkError.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            feedUrl = QString("http://127.0.0.1:%1/appcast.xml").arg(closed.serverPort());
        }
        m_feedServer->serve("/appcast.xml", 200, feed);
        // The old controller goes before the manager is replaced, so no controller is left
        // watching a manager it was not built with.
        m_controller.reset();
        m_manager = makeManager(feedUrl);
        m_controller = std::make_unique<ManagerController>(m_manager, siteUrl, contactMail);
        OpenedUrls opened;
        m_answer = answer;
        QSignalSpy failed(m_manager.data(), &Manager::updateFailed);

        m_manager->check(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 60000);
        QCOMPARE(failed.count(), 1);
        // updateFailed carries the error and a description, and the box text must quote both.
        const QString description = failed[0][1].toString();
        QVERIFY(!description.isEmpty());
        QCOMPARE(failed[0][0].value<Manager::Error>(), Manager::Error(error));
        QCOMPARE(m_boxes[0].title, QString("Can't automatically update application!"));
        // The box text is failureSentence, a blank line, then "error" with the error's number and,
        // after a comma, the description.
        QCOMPARE(m_boxes[0].text, failureSentence + QString("\n\nerror %1, %2").arg(error).arg(description));
        QCOMPARE(m_boxes[0].buttons, (QStringList{"View Site", "Close"}));
        QTEST(opened.urls, "opened");
        QCOMPARE(topLevels<DownloadView>().size(), 0);
    }

    // The failure text for every error, with and without a description.
    void failureTexts_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("ending");
        // An empty description also drops the comma: AutoUrlError ends in "error 3", while
        // FileSystemError with a description ends in "error 4, can't create directory".
        QTest::newRow("no description") << int(Manager::AutoUrlError) << "" << "\n\nerror 3";
        QTest::newRow("description") << int(Manager::FileSystemError) << "can't create directory"
                                     << "\n\nerror 4, can't create directory";
        QTest::newRow("patch format") << int(Manager::PatchFormatError) << "" << "\n\nerror 9";
    }

    void failureTexts() {
        QFETCH(int, error);
        QFETCH(QString, description);
        QFETCH(QString, ending);
        // The signal is emitted directly, with no check running, and a box still follows.
        emit m_manager->updateFailed(Manager::Error(error), description);
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 60000);
        QCOMPARE(m_boxes[0].text, failureSentence + ending);
    }

    // Two updates in a row leave one update dialog, for the second.
    void twoUpdates() {
        m_feedServer->serve("/appcast.xml", 200, update("3.2", "http://127.0.0.1:1/3.2.zip"));
        m_manager->check(false);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 1, 60000);
        QCOMPARE(notesOf(visibleTopLevels<UpdateView>()[0]), QString("notes 3.2"));

        m_feedServer->serve("/appcast.xml", 200, update("3.3", "http://127.0.0.1:1/3.3.zip"));
        // The second check is silent, yet it still replaces the offer. Only one UpdateView
        // remains, and it shows 3.3.
        m_manager->check(true);
        // The patch changes before the controller's queued reaction runs, hence the flush after
        // the wait.
        QTRY_COMPARE_WITH_TIMEOUT(m_manager->patch().version, QString("3.3"), 60000);
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        QCOMPARE(topLevels<UpdateView>().size(), 1);
        QCOMPARE(notesOf(topLevels<UpdateView>()[0]), QString("notes 3.3"));
        QVERIFY(topLevels<UpdateView>()[0]->isVisible());
        QCOMPARE(m_boxes.size(), 0);
    }

    // A silent check that fails resets the manager: the update dialog it had
    // offered goes too, so that "Install Update" cannot open a progress dialog
    // that nothing drives. A silent failure shows no box.
    void silentFailureClosesTheDialogs_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("feed");
        QTest::newRow("unreadable feed") << 200 << QByteArray("<rss><channel><item>");
        QTest::newRow("error page") << 500 << QByteArray("<html><body>down</body></html>");
    }

    void silentFailureClosesTheDialogs() {
        QFETCH(int, status);
        QFETCH(QByteArray, feed);
        m_feedServer->serve("/appcast.xml", 200, update("3.2", "http://127.0.0.1:1/3.2.zip"));
        m_manager->check(false);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 1, 60000);

        // The second answer is a truncated RSS with status 200 or an error page with status 500.
        m_feedServer->serve("/appcast.xml", status, feed);
        QSignalSpy states(m_manager.data(), &Manager::stateChanged);
        m_manager->check(true);
        QTRY_VERIFY_WITH_TIMEOUT(states.count() >= 2, 60000);
        // Either failure returns the manager to NoUpdateState.
        QCOMPARE(m_manager->state(), Manager::NoUpdateState);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 0, 60000);
        QCOMPARE(visibleTopLevels<DownloadView>().size(), 0);
        QCOMPARE(m_boxes.size(), 0);
    }

    // Cancel in the checking dialog: the dialog closes and no box follows.
    void cancelShowsNoBox() {
        m_feedServer->serve("/appcast.xml", 200, nothingNewer);
        QSignalSpy failed(m_manager.data(), &Manager::updateFailed);
        m_manager->check(false);
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        const QList<DownloadView*> checking = visibleTopLevels<DownloadView>();
        QCOMPARE(checking.size(), 1);
        // Cancel is clicked before the feed's answer is handled, so the check ends with
        // CancelError instead of a result.
        checking[0]->findChild<QPushButton*>("cancelButton")->click();

        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 60000);
        QCOMPARE(failed[0][0].value<Manager::Error>(), Manager::CancelError);
        // The controller's reaction to the cancellation is queued; flushing it closes the checking
        // dialog.
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        QCOMPARE(topLevels<DownloadView>().size(), 0);
        QCOMPARE(m_boxes.size(), 0);
        QCOMPARE(m_manager->state(), Manager::NoUpdateState);
    }

    // The answers of the update dialog reach the manager; Escape only hides it.
    // A manual update opens its page, and only a web page.
    void updateDialogAnswers_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("answer");  // a button's object name, or "escape"
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("skipVersion");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::addColumn<int>("updateDialogs");  // still existing

        const QByteArray offered = update("3.2", "http://127.0.0.1:1/3.2.zip");
        const int available = Manager::UpdateAvailableState;
        // skip stores "3.2" under SoftwareUpdate/skipVersion and leaves no update. later keeps the
        // update available and stores an empty skipVersion. escape only hides the dialog, so the
        // dialog still exists and the setting stays "unset".
        QTest::newRow("skip") << offered << "skipButton" << int(Manager::NoUpdateState) << "3.2" << QList<QUrl>() << 0;
        QTest::newRow("later") << offered << "laterButton" << available << "" << QList<QUrl>() << 0;
        QTest::newRow("escape") << offered << "escape" << available << "unset" << QList<QUrl>() << 1;
        QTest::newRow("manual") << manualUpdate("https://example.org/download") << "actionButton" << available
                                << "unset" << QList<QUrl>{QUrl("https://example.org/download")} << 0;
        // Neither the file: link nor the mailto: link is opened, though the dialog still closes
        // and the update stays available.
        QTest::newRow("manual, local file") << manualUpdate("file:///etc/passwd") << "actionButton" << available
                                            << "unset" << QList<QUrl>() << 0;
        QTest::newRow("manual, mail") << manualUpdate("mailto:someone@example.org") << "actionButton" << available
                                      << "unset" << QList<QUrl>() << 0;
    }

    void updateDialogAnswers() {
        QFETCH(QByteArray, feed);
        QFETCH(QString, answer);
        m_feedServer->serve("/appcast.xml", 200, feed);
        OpenedUrls opened;
        m_manager->check(false);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 1, 60000);
        UpdateView* view = visibleTopLevels<UpdateView>()[0];
        // No automatic updates for a manual update.
        QCOMPARE(view->autoUpdateBox()->isVisibleTo(view), !m_manager->patch().manual);

        if (answer == "escape")
            QTest::keyClick(view, Qt::Key_Escape);
        else
            view->findChild<QPushButton*>(answer)->click();
        QVERIFY(!view->isVisible());
        // Deferred deletions are run before counting, because a dialog closed by its buttons is
        // deleted later, while Escape leaves the dialog in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTEST(int(m_manager->state()), "state");
        QTEST(QSettings().value("SoftwareUpdate/skipVersion", "unset").toString(), "skipVersion");
        QTEST(opened.urls, "opened");
        QTEST(topLevels<UpdateView>().size(), "updateDialogs");
        QCOMPARE(topLevels<DownloadView>().size(), 0);
        QCOMPARE(m_boxes.size(), 0);
    }

    // The automatic-update box follows the manager's choice both ways, and is
    // hidden where the application makes no automatic updates.
    void autoUpdateBox_data() {
        QTest::addColumn<bool>("available");
        QTest::newRow("available") << true;
        QTest::newRow("not available") << false;
    }

    void autoUpdateBox() {
        QFETCH(bool, available);
        // Both are set before the check, so the dialog opens with the box checked whenever it is
        // shown.
        m_manager->setAutoUpdateAvailable(available);
        m_manager->setAutoUpdateEnabled(true);
        m_feedServer->serve("/appcast.xml", 200, update("3.2", "http://127.0.0.1:1/3.2.zip"));
        m_manager->check(false);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 1, 60000);
        UpdateView* view = visibleTopLevels<UpdateView>()[0];
        QCheckBox* box = view->autoUpdateBox();
        QCOMPARE(box->isVisibleTo(view), available);
        // The box's spacer is 6 pixels high when the box is shown and 0 when it is hidden.
        QCOMPARE(view->autoUpdateBoxSpacer()->sizeHint().height(), available ? 6 : 0);
        if (!available)
            return;
        QVERIFY(box->isChecked());
        // Clicking unchecks the box and turns the manager's setting off. Turning the setting on
        // from the manager checks the box again.
        box->click();
        QVERIFY(!m_manager->isAutoUpdateEnabled());
        m_manager->setAutoUpdateEnabled(true);
        QVERIFY(box->isChecked());
    }

    // "Install Update" opens the progress dialog and starts the download; a
    // download that fails closes it and shows the failure box.
    void installUpdate() {
        // The enclosure points at a path the feed server never serves, so the download fails.
        m_feedServer->serve("/appcast.xml", 200, update("3.2", m_feedServer->url("/missing.zip")));
        m_manager->check(false);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 1, 60000);
        QSignalSpy failed(m_manager.data(), &Manager::updateFailed);
        visibleTopLevels<UpdateView>()[0]->findChild<QPushButton*>("actionButton")->click();

        const QList<DownloadView*> progress = visibleTopLevels<DownloadView>();
        QCOMPARE(progress.size(), 1);
        QCOMPARE(titleOf(progress[0]), QString("Downloading update..."));
        QCOMPARE(visibleTopLevels<UpdateView>().size(), 0);
        // Install Update moves the manager out of UpdateAvailableState at once, before the
        // download ends.
        QVERIFY(m_manager->state() != Manager::UpdateAvailableState);

        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 60000);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(m_boxes[0].title, QString("Can't automatically update application!"));
        QVERIFY2(m_boxes[0].text.startsWith(failureSentence + "\n\nerror "), qPrintable(m_boxes[0].text));
        QCOMPARE(topLevels<DownloadView>().size(), 0);
    }

    // The dialogs open centred over the window the user works in.
    void centredOverActiveWindow() {
        QWidget window;
        window.setGeometry(200, 150, 900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, qmtest::kPatienceMs));
        QApplication::setActiveWindow(&window);
        m_feedServer->serve("/appcast.xml", 200, update("3.2", "http://127.0.0.1:1/3.2.zip"));
        m_manager->check(false);
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        QCOMPARE(visibleTopLevels<DownloadView>().size(), 1);
        DownloadView* checking = visibleTopLevels<DownloadView>()[0];
        // The dialog carries a property saying it was centred over the active window, and
        // nearCentre checks the geometry within the frame margin.
        QVERIFY(checking->property("isCenteredInActiveWindow").toBool());
        QVERIFY(nearCentre(checking, window));

        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 1, 60000);
        UpdateView* view = visibleTopLevels<UpdateView>()[0];
        QVERIFY(view->property("isCenteredInActiveWindow").toBool());
        QVERIFY(nearCentre(view, window));
    }

    // The whole course with a signed archive: the update dialog, the progress
    // dialog through downloading and extracting to "Ready to Install", where
    // Escape changes nothing, then "Install and Relaunch".
    void fullCourse() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // The key is made for this run. Its public key goes to the manager, and the feed carries
        // the archive's signature and MD5.
        const qmtest::SigningKey key = qmtest::makeSigningKey(work.path(), "makers");
        QVERIFY(!key.publicKey.isEmpty());
        QVERIFY(qmtest::writeFile(work.filePath("stage/audrel/bin/audrel"), "#!/bin/sh\n"));
        QVERIFY(qmtest::writeFile(work.filePath("stage/audrel/Resources/version"), "3.2\n"));
        const QString zip = work.filePath("update.zip");
        // The archive holds the audrel folder from stage, with a script and a version file.
        QVERIFY(qmtest::packFolder(work.filePath("stage"), "audrel", zip, "zip"));
        m_manager->setPublicKey(key.publicKey);
        m_feedServer->serve("/update.zip", 200, qmtest::readFile(zip));
        m_feedServer->serve("/appcast.xml", 200,
                            qmtest::updateFeed({"3.2", m_feedServer->url("/update.zip"), "zip",
                                                qmtest::signFile(key, zip), qmtest::md5Hex(zip)}));
        // Prepared only: nothing is started while the test runs.
        m_manager->setShellBehavior(Manager::CallOnQuit);
        // quitRequested must come exactly once, on Install and Relaunch.
        QSignalSpy quit(m_manager.data(), &Manager::quitRequested);

        m_manager->check(false);
        QTRY_COMPARE_WITH_TIMEOUT(visibleTopLevels<UpdateView>().size(), 1, 60000);
        visibleTopLevels<UpdateView>()[0]->findChild<QPushButton*>("actionButton")->click();
        QCOMPARE(visibleTopLevels<DownloadView>().size(), 1);
        DownloadView* progress = visibleTopLevels<DownloadView>()[0];
        QCOMPARE(titleOf(progress), QString("Downloading update..."));
        // The title becomes "Ready to Install" only after downloading and extracting, together
        // with ReadyState and a hidden Cancel.
        QTRY_COMPARE_WITH_TIMEOUT(titleOf(progress), QString("Ready to Install"), 60000);
        QCOMPARE(m_manager->state(), Manager::ReadyState);
        QVERIFY(!progress->findChild<QPushButton*>("cancelButton")->isVisible());

        QTest::keyClick(progress, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        QVERIFY(progress->isVisible());
        QCOMPARE(m_manager->state(), Manager::ReadyState);

        progress->findChild<QPushButton*>("actionButton")->click();
        // Install and Relaunch puts the manager in InstallingState, asks to quit once, and closes
        // every dialog without showing a box.
        QCOMPARE(m_manager->state(), Manager::InstallingState);
        QCOMPARE(quit.count(), 1);
        QCOMPARE(visibleTopLevels<DownloadView>().size() + visibleTopLevels<UpdateView>().size(), 0);
        QCOMPARE(m_boxes.size(), 0);
    }

    // Progress reports without a progress dialog change nothing.
    void progressWithoutDialog() {
        // Progress and completion signals arrive with no dialog open, and the controller must not
        // create one.
        emit m_manager->downloadProgress(10, 100);
        emit m_manager->extractProgress(50);
        emit m_manager->downloadCompleted();
        emit m_manager->extractCompleted();
        QCoreApplication::sendPostedEvents(m_controller.get(), QEvent::MetaCall);
        QCOMPARE(topLevels<DownloadView>().size() + topLevels<UpdateView>().size(), 0);
    }

private:
    // Every manager gets the same names, version, context and pool; only the feed URL differs.
    QSharedPointer<Manager> makeManager(const QString& appCast) {
        return QSharedPointer<Manager>::create("audrel", "Audrel", runningVersion, appCast, *m_context, m_pool);
    }

    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_dataFolder;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    std::unique_ptr<qmtest::LoopbackHttpServer> m_feedServer;
    QSharedPointer<Manager> m_manager;
    std::unique_ptr<ManagerController> m_controller;
    QList<Box> m_boxes;
    QString m_answer;
};

QTEST_MAIN(ManagerControllerTest)
#include "manager_controller_test.moc"
