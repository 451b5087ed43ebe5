// The main view model's base with a real update manager checking a loopback
// feed and a real message centre.

#include "gui/apputils/main_view_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "feedback/message_center.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "softwareupdate/manager.h"
#include "support/loopback_http_server.h"
#include "support/settings_folder.h"

using AppUtils::Qml::MainViewModel;
using SoftwareUpdate::Manager;

namespace {

// Wait limit in milliseconds for the update check over loopback HTTP.
constexpr int patience = 60000;

// A product's view model: records what the base hands to its overrides.
class ProductViewModel : public MainViewModel {
public:
    using MainViewModel::MainViewModel;
    // Texts passed to processAlert, in order.
    QStringList alerts;
    // Ids of the messages handed to onMessageReceived, in order.
    QStringList messages;

protected:
    void processAlert(QString message) override { alerts << message; }
    void onMessageReceived(Feedback::Message message) override { messages << message.id; }
};

}  // namespace

class MainViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Points settings at the temporary folder before anything reads them.
        QVERIFY(qmtest::useOwnSettingsFolder(m_settingsFolder));
        qmtest::nameTestApplication();
        // Built with an empty error handler. The pool below is built from it, so cleanupTestCase
        // resets the pool first.
        m_context = std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        // Pool of 2, shared by the update manager and the message centre.
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 2));
        // The feed offers 3.0.1, the same version the manager is given below, so a check ends with
        // no update.
        m_server.serve("/appcast.xml", 200,
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<rss version=\"2.0\" xmlns:sparkle=\"https://quillmark.net/xml-namespaces/update\">"
                       "<channel><title>Audrel</title><item><title>Audrel 3.0.1</title>"
                       "<sparkle:version>3.0.1</sparkle:version><enclosure url='http://example.org/3.0.1.zip'/>"
                       "</item></channel></rss>");
    }

    void cleanupTestCase() {
        // Pool before context, since the pool was built on the context.
        m_pool.reset();
        m_context.reset();
    }

    // Unavailable while the manager checks, available again once it is done.
    void checkUpdatesFollowsTheManager() {
        auto manager = QSharedPointer<Manager>::create("audrel", "Audrel", "3.0.1", m_server.url("/appcast.xml"),
                                                       *m_context, m_pool);
        ProductViewModel model(manager, nullptr, QString());
        QVERIFY(model.isCheckUpdatesAvailable());
        QList<bool> seen;
        // Records availability at each change, so the list shows both the drop and the return.
        connect(&model, &MainViewModel::checkUpdatesAvailableChanged, this,
                [&] { seen << model.isCheckUpdatesAvailable(); });
        model.checkUpdates();
        // Waits until the check leaves CheckingState, whatever state follows. The next line then
        // requires NoUpdateState.
        QTRY_VERIFY_WITH_TIMEOUT(manager->state() != Manager::CheckingState, patience);
        QCOMPARE(manager->state(), Manager::NoUpdateState);
        // Exactly two changes: false when the check starts, true when it ends.
        QCOMPARE(seen, QList<bool>({false, true}));
        // The feed was fetched exactly once.
        QCOMPARE(m_server.requests().size(), 1);
    }

    void receiveAlert() {
        QWindow mainWindow;
        // The property marks this window as the main one. other has no such mark and must stay
        // hidden.
        mainWindow.setProperty("dialogType", 3);  // marked as the window host's main window
        QWindow other;
        // No manager, so checking for updates is unavailable.
        ProductViewModel model(nullptr, nullptr, "beta");
        QSignalSpy alerted(&model, &MainViewModel::alertTriggered);
        // One alert emits alertTriggered once, passes the text unchanged to processAlert and shows
        // only the marked window.
        model.receiveAlert("--open a.mp4");
        QCOMPARE(alerted.size(), 1);
        QCOMPARE(model.alerts, QStringList{"--open a.mp4"});
        QVERIFY(mainWindow.isVisible());
        QVERIFY(!other.isVisible());
        QVERIFY(!model.isCheckUpdatesAvailable());
    }

    void messagesReachTheOverride() {
        Feedback::MessageCenterLaunchParams params{m_server.url("/messages.xml"), "audrel", "3.0.1", "linux", 1};
        auto center = std::make_unique<Feedback::MessageCenter>(m_pool, std::move(params));
        // Kept before the move so that the test can drive the centre once the model owns it.
        Feedback::MessageCenter* raw = center.get();
        ProductViewModel model(nullptr, std::move(center), QString());
        Feedback::Message message;
        message.id = "m1";
        message.title = "News";
        message.content = "c";
        // A message processed by the centre must reach the model's override with its id.
        raw->processMessages({message});
        QCOMPARE(model.messages, QStringList{"m1"});
    }

private:
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    qmtest::LoopbackHttpServer m_server;
};

QTEST_MAIN(MainViewModelTest)
#include "main_view_model_test.moc"
