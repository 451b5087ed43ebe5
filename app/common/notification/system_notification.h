#pragma once
// One notification for the desktop's notification centre.

#include <QPixmap>
#include <QString>

namespace Gui {

struct SystemNotification {
    QString identifier;  // a later notification with the same identifier replaces this one
    QString title;
    QString subtitle;
    QString informativeText;  // plain text
    QPixmap contentImage;
    bool sound = false;  // the desktop's default notification sound
    double delay = -1.0;  // seconds; delivered at once when not positive
    double repeatInterval = -1.0;  // not offered by the desktop; kept for callers
};

}  // namespace Gui
