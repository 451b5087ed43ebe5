// The notification views over the real centre, with the modules registered and
// found as at start-up. Links handed to the desktop are caught; a loopback
// listener records every request a view makes.
#include <QDir>
#include <QHostAddress>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSharedPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "base/action.h"
#include "base/notify_list.h"
#include "base/qml/meta_type_init.h"
#include "feedback/opened_urls.h"
#include "gui/qml/meta_type_init.h"
#include "notification/meta_type_init.h"
#include "notification/user_notification_center.h"
#include "support/settings_folder.h"
#include "support/test_environment.h"
#include "support/view_engine.h"

using Notification::NotificationType;
using Notification::ViewModel::UserNotification;
using Notification::ViewModel::UserNotificationAction;
using Notification::ViewModel::UserNotificationCenter;
using Notification::ViewModel::UserNotificationParams;

namespace {

// Before the application object: Qt runs the registrations in its constructor.
const Base::Qml::MetaTypeInit baseQmlTypes;
const Gui::Qml::MetaTypeInit guiQmlTypes;
const Notification::MetaTypeInit notificationTypes;

}  // namespace

// What the QML tests reach as "peer": notifications pushed into the real
// centre, the actions they ran, the links opened and the loopback requests.
class Peer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int port READ port CONSTANT)
    Q_PROPERTY(QStringList requestedPaths READ requestedPaths NOTIFY requestsChanged)
    Q_PROPERTY(int connections READ connections NOTIFY requestsChanged)
    Q_PROPERTY(QStringList triggeredActions MEMBER m_triggeredActions NOTIFY triggeredActionsChanged)
    Q_PROPERTY(QString screenshotsDir READ screenshotsDir CONSTANT)

public:
    Peer() {
        if (!m_listener.listen(QHostAddress::LocalHost))
            qFatal("no loopback listener: %s", qPrintable(m_listener.errorString()));
        connect(&m_listener, &QTcpServer::newConnection, this, &Peer::accept);
        QDir().mkpath(screenshotsDir());
    }

    int port() const { return m_listener.serverPort(); }
    QStringList requestedPaths() const { return m_requestedPaths; }
    int connections() const { return m_connections; }
    static QString screenshotsDir() { return qmtest::pathFromEnvironment("QM_SCREENSHOTS_DIR"); }

    // A pinned notification of `type`; `actionTitles` holds the first and the
    // second action's titles, an empty title for a missing action. Actions
    // leave the notification open.
    Q_INVOKABLE QObject* push(int type, const QString& title, const QString& description,
                              const QStringList& actionTitles = {}) {
        UserNotificationParams params;
        params.type = NotificationType::Type(type);
        params.title = title;
        params.description = description;
        params.pin = true;
        params.firstAction = makeAction(actionTitles.value(0));
        params.secondAction = makeAction(actionTitles.value(1));
        auto notification = QSharedPointer<UserNotification>::create(std::move(params));
        UserNotificationCenter::instance()->pushNotification(notification, QString(), nullptr);
        QQmlEngine::setObjectOwnership(notification.data(), QQmlEngine::CppOwnership);
        return notification.data();
    }

    // The notifications in the centre's list, newest first.
    Q_INVOKABLE int count() const { return UserNotificationCenter::instance()->notifications()->count(); }

    // Ends every notification as a view would after its fade, and forgets what happened.
    Q_INVOKABLE void reset() {
        const Base::NotifyList* list = UserNotificationCenter::instance()->notifications();
        for (const Base::NotifyList::Item& item : Base::NotifyList::Items(list->begin(), list->end()))
            emit item.objectCast<UserNotification>()->closeTriggered();
        m_triggeredActions.clear();
        m_openedUrls.urls.clear();
        emit triggeredActionsChanged();
    }

    Q_INVOKABLE QStringList openedUrls() const {
        QStringList result;
        for (const QUrl& url : m_openedUrls.urls)
            result << url.toString();
        return result;
    }

signals:
    void requestsChanged();
    void triggeredActionsChanged();

private:
    std::unique_ptr<UserNotificationAction> makeAction(const QString& title) {
        if (title.isEmpty())
            return nullptr;
        auto action = std::make_unique<Base::Action>([this, title] {
            m_triggeredActions << title;
            emit triggeredActionsChanged();
        });
        return std::make_unique<UserNotificationAction>(title, std::move(action), [] { return false; });
    }

    void accept() {
        while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
            ++m_connections;
            emit requestsChanged();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                // "GET /path HTTP/1.1"
                m_requestedPaths << QString::fromLatin1(socket->readLine()).section(QLatin1Char(' '), 1, 1);
                emit requestsChanged();
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_listener;
    int m_connections = 0;
    QStringList m_requestedPaths;
    QStringList m_triggeredActions;
    OpenedUrls m_openedUrls;
};

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() {
        if (!qmtest::useOwnSettingsFolder(m_settingsFolder))
            qFatal("no settings folder");
    }

public slots:
    void applicationAvailable() {
        qmtest::nameTestApplication();
        m_center = UserNotificationCenter::initialize();
        // Pushed while the test window has no focus: no desktop gets them.
        m_center->setSystemNotificationsEnabled(false);
        m_peer = std::make_unique<Peer>();
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        qmtest::prepareQuickEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("peer"), m_peer.get());
    }

    void cleanupTestCase() {
        m_peer.reset();
        m_center.reset();
    }

private:
    QTemporaryDir m_settingsFolder;
    QSharedPointer<UserNotificationCenter> m_center;
    std::unique_ptr<Peer> m_peer;
};

QUICK_TEST_MAIN_WITH_SETUP(notification_quick, Setup)
#include "quick_test.moc"
