#pragma once
// An achievement's picture as announced: scaled to 75 device-independent
// pixels high, or to 348 wide where that height would make it wider; null
// when none could be loaded.

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace Feedback {

struct LogoData {
    QPixmap pixmap;
    QString url;  // where the picture was loaded from
};

}  // namespace Feedback

Q_DECLARE_METATYPE(Feedback::LogoData)
