#pragma once
// Lets the handlers of a QML signal hand values back to its emitter: the
// emitter passes one of these along and reads what the handlers set.

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

namespace Base {
namespace Qml {

class SignalReturnValue : public QObject {
    Q_OBJECT

public:
    explicit SignalReturnValue(QObject* parent = nullptr);

    Q_INVOKABLE void set(const QString& key, const QVariant& value);
    // An invalid QVariant for a key never set.
    Q_INVOKABLE QVariant get(const QString& key) const;
    Q_INVOKABLE void reset();

private:
    QSharedPointer<QMap<QString, QVariant>> m_values;
};

}  // namespace Qml
}  // namespace Base
