/*
 * Converts a bound file name into a QIcon, mapping "qrc:/" text to the resource path form first.
 */
#include "gui/filename_to_icon_converter.h"

#include <QIcon>

namespace Mvvm {
namespace Qml {

FilenameToIconConverter::FilenameToIconConverter(QObject* parent) : Base::PropertyValueConverter(parent) {}

QVariant FilenameToIconConverter::convert(const QObject*, const QString&, const QVariant& value) const {
    return QVariant::fromValue(QIcon(resourcePath(value.toString())));
}

// Replaces every occurrence in the copy, for example "qrc:/icons/a.png" becomes ":/icons/a.png";
// other names pass unchanged.
QString resourcePath(QString fileName) {
    return fileName.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"));
}

}  // namespace Qml
}  // namespace Mvvm
