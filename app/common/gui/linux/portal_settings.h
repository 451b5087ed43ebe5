#pragma once
// The desktop portal's settings on the session bus: where the Linux build finds
// the user's desktop preferences the macOS integrations take from the system.

#include <QString>
#include <QVariant>

class QObject;

namespace Gui {
namespace Linux {

class PortalSettings {
public:
    // The setting's value; an invalid QVariant without a portal, without the
    // setting, or without an answer within the time-out.
    static QVariant read(const QString& nameSpace, const QString& key);

    // A changed setting's value as the portal's SettingChanged carries it.
    static QVariant unwrap(QVariant value);

    // Subscribes `slot` of `receiver`, taking (QString nameSpace, QString key,
    // QDBusVariant value), to the portal's SettingChanged; false without a bus.
    static bool subscribe(QObject* receiver, const char* slot);
    static void unsubscribe(QObject* receiver, const char* slot);
};

}  // namespace Linux
}  // namespace Gui
