#pragma once
// One property change: its name, the new value and the former one.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include "base/signal_args.h"

namespace Base {

class PropertyChangedSignalArgs : public SignalArgs {
public:
    explicit PropertyChangedSignalArgs(QObject* sender = nullptr, const QString& property = QString(),
                                       const QVariant& value = QVariant(), const QVariant& oldValue = QVariant());

    QString property() const;
    QVariant value() const;
    QVariant oldValue() const;

private:
    QString m_property;
    QVariant m_value;
    QVariant m_oldValue;
};

}  // namespace Base

Q_DECLARE_METATYPE(Base::PropertyChangedSignalArgs)
