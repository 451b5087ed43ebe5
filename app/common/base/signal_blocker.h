#pragma once
// Blocks an object's signals for the length of a scope, then puts back the
// blocking state it found, so nested blockers and objects blocked by their owner
// stay blocked.

#include <QPointer>

class QObject;

namespace Base {

class SignalBlocker {
public:
    explicit SignalBlocker(QObject* object);
    virtual ~SignalBlocker();

    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

private:
    QPointer<QObject> m_object;
    bool m_wasBlocked = false;
};

}  // namespace Base
