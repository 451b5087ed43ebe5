/*
 * Keeps the badge text and mirrors a percentage into the launcher entry's progress by sending
 * Unity LauncherEntry Update signals on the session bus.
 */
#include "gui/qml/linux/mac_extras.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace Gui {
namespace Qml {
namespace OSX {

namespace {

const QString kApplicationUri = QStringLiteral("application://audrel.desktop");

// Launchers listen for this signal from any sender; without a session bus the
// badge simply stays in memory.
void publish(const QVariantMap& properties) {
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/audrel"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    // The signal carries the application's desktop URI and a map of only the properties that
    // change.
    update << kApplicationUri << properties;
    QDBusConnection::sessionBus().send(update);
}

}  // namespace

Extras::Extras(QObject* parent) : QObject(parent) {}

QString Extras::badgeLabelText() const {
    return m_badgeLabelText;
}

void Extras::setBadgeLabelText(const QString& text) {
    m_badgeLabelText = text;
    // The empty text hides the progress bar but leaves its last value unchanged.
    if (text.isEmpty()) {
        publish({{QStringLiteral("progress-visible"), false}});
        return;
    }
    // Text that does not end in a percent sign is kept but not published, so any progress shown
    // before stays shown.
    if (!text.endsWith(QLatin1Char('%')))
        return;
    bool number = false;
    // "42%" parses as 42 and is sent as progress 0.42; "abc%" fails to parse, so nothing is
    // published.
    const double percent = text.chopped(1).toDouble(&number);
    if (number)
        publish({{QStringLiteral("progress"), percent / 100}, {QStringLiteral("progress-visible"), true}});
}

}  // namespace OSX
}  // namespace Qml
}  // namespace Gui
