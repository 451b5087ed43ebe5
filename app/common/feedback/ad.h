#pragma once
// One advertisement as the view layer shows it: a banner that opens `url` when
// clicked. Only ads with `valid` set are ever emitted.

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace Feedback {

struct Ad {
    bool valid = false;
    QString id;  // also the banner's image id in the view layer
    QString url;
    QString text;
    QPixmap banner;  // null when the banner could not be decoded
};

}  // namespace Feedback

Q_DECLARE_METATYPE(Feedback::Ad)
