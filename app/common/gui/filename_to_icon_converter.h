#pragma once
// Turns an icon file name, "qrc:/" URLs included, into a QIcon for a binding.

#include "base/property_value_converter.h"

namespace Mvvm {
namespace Qml {

class FilenameToIconConverter : public Base::PropertyValueConverter {
    Q_OBJECT

public:
    explicit FilenameToIconConverter(QObject* parent = nullptr);

    QVariant convert(const QObject* target, const QString& property, const QVariant& value) const override;
};

// A "qrc:/" URL text as the resource path Qt's file classes read.
QString resourcePath(QString fileName);

}  // namespace Qml
}  // namespace Mvvm
