#pragma once
// The base of every signal-argument record: who sent the signal. A guarded
// pointer, so a record that outlives its sender (a queued copy) reads null.

#include <QMetaType>
#include <QPointer>

class QObject;

namespace Base {

class SignalArgs {
public:
    explicit SignalArgs(QObject* sender = nullptr);

    QObject* sender() const;

private:
    QPointer<QObject> m_sender;
};

}  // namespace Base

Q_DECLARE_METATYPE(Base::SignalArgs)
