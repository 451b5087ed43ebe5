/*
 * Wraps a property's new and old value, with this object as sender, into one propertyChanged
 * signal.
 */
#include "base/notify_object.h"

namespace Base {

NotifyObject::NotifyObject(QObject* parent) : QObject(parent) {}

void NotifyObject::emitPropertyChanged(const QString& property, const QVariant& value, const QVariant& oldValue) {
    emit propertyChanged(PropertyChangedSignalArgs(this, property, value, oldValue));
}

}  // namespace Base
