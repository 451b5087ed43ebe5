#pragma once
// One achievement of the downloaded list: earned when the usage counter named
// by its id reaches its limit. One id may have several, one per limit.

#include <QMetaType>
#include <QString>

namespace Feedback {

struct Achievement {
    QString id;
    QString title;
    QString logo;  // URL of its picture
    QString url;   // its web page; may be empty
    int limit = 0;
};

}  // namespace Feedback

Q_DECLARE_METATYPE(Feedback::Achievement)
