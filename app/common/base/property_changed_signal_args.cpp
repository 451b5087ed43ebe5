/*
 * Holds one property change as given to the constructor, with the sender kept by SignalArgs, and
 * hands back copies of the name, the new value and the former one.
 */
#include "base/property_changed_signal_args.h"

namespace Base {

PropertyChangedSignalArgs::PropertyChangedSignalArgs(QObject* sender, const QString& property,
                                                     const QVariant& value, const QVariant& oldValue)
    : SignalArgs(sender), m_property(property), m_value(value), m_oldValue(oldValue) {}

QString PropertyChangedSignalArgs::property() const {
    return m_property;
}

QVariant PropertyChangedSignalArgs::value() const {
    return m_value;
}

QVariant PropertyChangedSignalArgs::oldValue() const {
    return m_oldValue;
}

}  // namespace Base
