/*
 * Holds the shown notifications in a NotifyList, newest first, with a NotifyListModel over it for
 * QML, plus a map from id to weak pointer. pushNotification wires each notification to the
 * centre's slots, may send it to the desktop, starts its timer and logs it. aboutToClose then
 * forgets the id and logs the close; closeTriggered, which the view emits after its fade-out,
 * disconnects the notification and removes it from the list. Both switches are read from QSettings
 * at construction and written back when changed.
 */
#include "notification/user_notification_center.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QSettings>
#include <QSound>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "base/notify_list.h"
#include "base/notify_list_model.h"
#include "base/web_link.h"
#include "feedback/analytics.h"
#include "feedback/url_params.h"
#include "notification/restricted_rich_text.h"
#include "notification/system_notification_center.h"

namespace Notification {
namespace ViewModel {

namespace {

const QString kCategory = QStringLiteral("Notification");
const QString kSystemKey = QStringLiteral("Settings/systemNotificationsEnabled");
const QString kSoundKey = QStringLiteral("Settings/notificationSoundEnabled");
// Milliseconds: an unpinned notification closes after 10 s.
constexpr int kUnpinnedLifetime = 10000;

QWeakPointer<UserNotificationCenter> singleton;

void addEvent(const QString& action, const QString& label) {
    Feedback::Analytics::addEvent(kCategory, action, label, boost::none, true);
}

}  // namespace

QSharedPointer<UserNotificationCenter> UserNotificationCenter::initialize() {
    QSharedPointer<UserNotificationCenter> center(new UserNotificationCenter);
    singleton = center;
    return center;
}

UserNotificationCenter* UserNotificationCenter::instance() {
    return singleton.toStrongRef().data();
}

// SystemNotificationCenter::initialize() must run before this, or no availability connection is
// made and the default is read only once.
UserNotificationCenter::UserNotificationCenter()
    : m_notifications(new Base::NotifyList(this)), m_model(new Base::NotifyListModel(m_notifications, {}, this)) {
    const QSettings settings;
    m_systemNotificationsEnabled =
        settings.value(kSystemKey, Gui::SystemNotificationCenter::isAvailable()).toBool();
    m_notificationSoundEnabled = settings.value(kSoundKey, false).toBool();
    // Without a stored choice the default follows the desktop: a notification
    // service that starts after the program is used once it is there.
    if (!settings.contains(kSystemKey)) {
        if (Gui::SystemNotificationCenter* desktop = Gui::SystemNotificationCenter::instance()) {
            connect(desktop, &Gui::SystemNotificationCenter::availabilityChanged, this, [this] {
                // Checked again each time because setSystemNotificationsEnabled may have stored a
                // choice meanwhile; after that, the desktop coming and going no longer moves the
                // switch.
                if (!QSettings().contains(kSystemKey))
                    m_systemNotificationsEnabled = Gui::SystemNotificationCenter::isAvailable();
            });
        }
    }
}

UserNotificationCenter::~UserNotificationCenter() = default;

void UserNotificationCenter::pushNotification(const QSharedPointer<UserNotification>& notification, const QString& id,
                                              const QPointer<QObject>& owner) {
    if (!notification)
        return;
    // Decided at push time: only when no window of the application has focus and the switch is on.
    if (deliversToDesktop())
        Gui::SystemNotificationCenter::deliver(notification->systemNotification());
    const QString label = createNotificationAnalytics(notification, id);
    // Connected before the list insert, and the slots act only while the notification is in the
    // list.
    connectNotification(notification.data());
    m_notifications->prepend(notification);
    if (!notification->isPinned()) {
        // A timer object of our own rather than a bare single shot, so that
        // it can be found and its interval read.
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::CoarseTimer);
        timer->setInterval(kUnpinnedLifetime);
        // The lambda holds a strong reference, so the notification lives until the timer fires. If
        // it was closed and disconnected before then, the centre never sees the signal.
        connect(timer, &QTimer::timeout, this, [timer, notification] {
            timer->deleteLater();
            emit notification->aboutToClose(QStringLiteral("TimerEnd"));
        });
        timer->start();
    }
    // An empty id is not recorded. A repeated id replaces the earlier entry, so closeNotification
    // and idOf then reach only the newest notification.
    if (!id.isEmpty())
        m_ids.insert(id, notification);
    if (m_notificationSoundEnabled)
        QSound::play(m_audioFilePath);
    // A null QPointer makes no tie; otherwise the owner's destruction closes the notification with
    // reason "ForceClosed".
    if (owner)
        connect(owner.data(), &QObject::destroyed, notification.data(), &UserNotification::forceClose);
    addEvent(QStringLiteral("Show"), label);
}

void UserNotificationCenter::pushNotification(UserNotificationParams&& params, const QString& id,
                                              const QPointer<QObject>& owner) {
    pushNotification(QSharedPointer<UserNotification>::create(std::move(params)), id, owner);
}

void UserNotificationCenter::showMessage(const Feedback::Message& message) {
    // An id stays in m_ids only until its notification emits aboutToClose, so a message can be
    // shown again once closed. An empty id is never recorded and never blocks.
    if (contains(message.id))
        return;
    UserNotificationParams params;
    params.type = NotificationType::Web;
    params.title = message.title;
    // Feed texts are not ours: only plain formatting and web links get through.
    params.description = restrictedRichText(message.content);
    params.pin = true;
    if (!message.actions.isEmpty()) {
        const Feedback::MessageAction& first = message.actions.first();
        const QString link = first.url;
        // The link opens only if it still passes Base::isWebLink after UrlParams, when present,
        // adds the locale; otherwise the click does nothing.
        auto action = std::make_unique<Base::Action>([link] {
            const Feedback::UrlParams* urlParams = Feedback::UrlParams::instance();
            const QUrl url(urlParams ? urlParams->addParams(link, Feedback::UrlParams::LocaleOption) : link,
                           QUrl::TolerantMode);
            if (Base::isWebLink(url))
                QDesktopServices::openUrl(url);
        });
        // The predicate always answers true, so the button also closes the notification.
        params.firstAction =
            std::make_unique<UserNotificationAction>(first.title, std::move(action), [] { return true; });
    }
    addEvent(QStringLiteral("MessageShow"), message.title + QLatin1Char('|') + message.id);
    pushNotification(std::move(params), message.id, QPointer<QObject>());
}

bool UserNotificationCenter::contains(const QString& id) const {
    return m_ids.contains(id);
}

void UserNotificationCenter::closeNotification(const QString& id) {
    // An unknown id or an expired weak pointer yields null, and nothing happens.
    if (const QSharedPointer<UserNotification> notification = m_ids.value(id).toStrongRef())
        notification->close();
}

Base::NotifyListModel* UserNotificationCenter::userNotificationList() const {
    return m_model;
}

Base::NotifyList* UserNotificationCenter::notifications() const {
    return m_notifications;
}

bool UserNotificationCenter::isNotificationSoundEnabled() const {
    return m_notificationSoundEnabled;
}

void UserNotificationCenter::setNotificationSoundEnabled(bool enabled) {
    // An unchanged value emits nothing and writes nothing; otherwise the signal goes out before
    // the value is stored.
    if (enabled == m_notificationSoundEnabled)
        return;
    m_notificationSoundEnabled = enabled;
    emit notificationSoundEnabledChanged();
    QSettings().setValue(kSoundKey, enabled);
}

bool UserNotificationCenter::isSystemNotificationEnabled() const {
    return m_systemNotificationsEnabled;
}

void UserNotificationCenter::setSystemNotificationsEnabled(bool enabled) {
    // While the desktop is unavailable, switching off is refused as well as switching on. Once a
    // value is stored, the default no longer follows the desktop.
    if (enabled == m_systemNotificationsEnabled || !Gui::SystemNotificationCenter::isAvailable())
        return;
    m_systemNotificationsEnabled = enabled;
    QSettings().setValue(kSystemKey, enabled);
}

void UserNotificationCenter::setAudioFilePath(const QString& path) {
    m_audioFilePath = path;
}

QString UserNotificationCenter::createNotificationAnalytics(const QSharedPointer<UserNotification>& notification,
                                                            const QString& id) const {
    // The parts come in fixed order, joined by "|". A pinned notification titled "Done", with
    // sound on, not sent to the desktop and with id "42", gives "Done|pinned|sound|42".
    QStringList parts{notification->title()};
    if (notification->isPinned())
        parts << QStringLiteral("pinned");
    if (m_notificationSoundEnabled)
        parts << QStringLiteral("sound");
    if (deliversToDesktop())
        parts << QStringLiteral("system");
    if (!id.isEmpty())
        parts << id;
    return parts.join(QLatin1Char('|'));
}

void UserNotificationCenter::connectNotification(UserNotification* notification) {
    connect(notification, &UserNotification::aboutToClose, this, &UserNotificationCenter::notificationAboutToClose);
    connect(notification, &UserNotification::closeTriggered, this,
            &UserNotificationCenter::notificationCloseTriggered);
    connect(notification, &UserNotification::actionTriggered, this,
            &UserNotificationCenter::notificationActionTriggered);
}

void UserNotificationCenter::disconnectNotification(UserNotification* notification) {
    disconnect(notification, &UserNotification::aboutToClose, this, &UserNotificationCenter::notificationAboutToClose);
    disconnect(notification, &UserNotification::closeTriggered, this,
               &UserNotificationCenter::notificationCloseTriggered);
    disconnect(notification, &UserNotification::actionTriggered, this,
               &UserNotificationCenter::notificationActionTriggered);
}

void UserNotificationCenter::notificationAboutToClose(QString reason) {
    // A sender not in the list changes nothing.
    const int index = senderIndex();
    if (index < 0)
        return;
    const auto* notification = qobject_cast<const UserNotification*>(sender());
    const QString id = idOf(notification);
    // Forgetting the id makes contains() false, although the item stays in the list until
    // closeTriggered.
    if (!id.isNull())
        m_ids.remove(id);
    // Logged as title|reason|id, with the id empty when none was given.
    addEvent(QStringLiteral("Close"), notification->title() + QLatin1Char('|') + reason + QLatin1Char('|') + id);
}

void UserNotificationCenter::notificationCloseTriggered() {
    const int index = senderIndex();
    if (index < 0)
        return;
    // Disconnected first, so no later signal, such as a pending timer's, reaches these slots.
    // Removing the item drops the list's reference.
    disconnectNotification(qobject_cast<UserNotification*>(sender()));
    m_notifications->remove(index);
}

void UserNotificationCenter::notificationActionTriggered(int actionIndex) {
    if (senderIndex() < 0)
        return;
    const auto* notification = qobject_cast<const UserNotification*>(sender());
    // Index 1 is the first action and 0 the second, as the notification reports it.
    addEvent(QStringLiteral("Triggered"), notification->title() + QLatin1Char('|') + QString::number(actionIndex) +
                                              QLatin1Char('|') + idOf(notification));
}

bool UserNotificationCenter::deliversToDesktop() const {
    // No focus window means no window of this application has focus.
    return !QGuiApplication::focusWindow() && m_systemNotificationsEnabled;
}

int UserNotificationCenter::senderIndex() const {
    const QObject* notification = sender();
    // sender() is null when the slot is called directly rather than through a signal.
    return notification ? m_notifications->indexOf(notification, 0) : -1;
}

QString UserNotificationCenter::idOf(const QObject* notification) const {
    // A linear scan in which expired entries never match; the result is a null string when nothing
    // matches.
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
        if (it.value().toStrongRef().data() == notification)
            return it.key();
    return QString();
}

}  // namespace ViewModel
}  // namespace Notification
