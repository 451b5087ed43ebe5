/*
 * Tracks the desktop's overlay-scrolling setting from the portal and exposes it as a scroll bar
 * style, emitting styleChanged only on a real change. Each object subscribes on construction and
 * unsubscribes on destruction.
 */
#include "gui/linux/mac_scroll_style.h"

#include <QDBusVariant>

#include "gui/linux/portal_settings.h"

namespace Gui {
namespace OSX {

namespace {

const QString kDesktopInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kOverlayScrolling = QStringLiteral("overlay-scrolling");
const char* const kSettingChangedSlot = SLOT(onSettingChanged(QString, QString, QDBusVariant));

}  // namespace

// Subscribed before the first read, so that a change in between is not lost.
MacScrollStyle::MacScrollStyle(QObject* parent) : QObject(parent) {
    Linux::PortalSettings::subscribe(this, kSettingChangedSlot);
    setOverlayScrolling(Linux::PortalSettings::read(kDesktopInterface, kOverlayScrolling));
}

MacScrollStyle::~MacScrollStyle() {
    Linux::PortalSettings::unsubscribe(this, kSettingChangedSlot);
}

MacScrollStyle::Style MacScrollStyle::style() const {
    return m_style;
}

void MacScrollStyle::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
    if (nameSpace == kDesktopInterface && key == kOverlayScrolling)
        setOverlayScrolling(Linux::PortalSettings::unwrap(value.variant()));
}

void MacScrollStyle::setOverlayScrolling(const QVariant& value) {
    // Only a true boolean gives Invisible; a missing value or one of another type gives Basic.
    const Style style = value.userType() == QMetaType::Bool && value.toBool() ? Invisible : Basic;
    // Skips the signal when the style is unchanged.
    if (style == m_style)
        return;
    m_style = style;
    emit styleChanged();
}

}  // namespace OSX
}  // namespace Gui
