/*
 * Both base conversions return the value unchanged and ignore the object and the property name;
 * derived converters override them.
 */
#include "base/property_value_converter.h"

namespace Base {

PropertyValueConverter::PropertyValueConverter(QObject* parent) : QObject(parent) {}

QVariant PropertyValueConverter::convert(const QObject*, const QString&, const QVariant& value) const {
    return value;
}

QVariant PropertyValueConverter::convertBack(QObject*, const QString&, const QVariant& value) const {
    return value;
}

}  // namespace Base
