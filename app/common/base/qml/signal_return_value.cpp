/*
 * Keeps the values in a map behind a shared pointer. set() replaces any value under the same key,
 * get() looks one up, and reset() empties the map for the next emission.
 */
#include "base/qml/signal_return_value.h"

namespace Base {
namespace Qml {

SignalReturnValue::SignalReturnValue(QObject* parent)
    : QObject(parent), m_values(QSharedPointer<QMap<QString, QVariant>>::create()) {}

void SignalReturnValue::set(const QString& key, const QVariant& value) {
    m_values->insert(key, value);
}

QVariant SignalReturnValue::get(const QString& key) const {
    return m_values->value(key);
}

void SignalReturnValue::reset() {
    m_values->clear();
}

}  // namespace Qml
}  // namespace Base
