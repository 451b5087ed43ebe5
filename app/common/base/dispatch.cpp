#include "base/dispatch.h"

#include <mutex>

#include <QMetaObject>
#include <QObject>

namespace Base {
namespace Dispatch {
namespace detail {

namespace {

// Every hand-off passes through this lock twice: the invoking thread tests the
// context and posts while holding it, and the context's thread takes it before it
// touches what was posted. The first keeps a guarded context from being destroyed
// between the test and the post; the second orders the two threads also for
// checkers that cannot see inside Qt's own event queue. Recursive, because Qt may
// drop a posted call while the poster still holds it.
std::recursive_mutex& handOffMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

void passThroughHandOff() {
    std::lock_guard<std::recursive_mutex> lock(handOffMutex());
}

// The call as Qt queues it: it runs only when its context still lives, and it is
// destroyed in the context's thread whether it ran or was dropped.
class PostedCall {
public:
    PostedCall(const QPointer<QObject>& context, std::unique_ptr<Task> task)
        : m_context(context), m_task(std::move(task)) {}
    PostedCall(PostedCall&&) = default;
    PostedCall& operator=(PostedCall&&) = default;
    ~PostedCall() { passThroughHandOff(); }

    void operator()() {
        passThroughHandOff();
        if (m_context && m_task)
            m_task->run();
    }

private:
    QPointer<QObject> m_context;
    std::unique_ptr<Task> m_task;
};

// Copies the caller's guarded pointer: making a new one from the object may set up
// Qt's tracking data for it in this thread, which the object's thread then uses
// without a lock.
void postLocked(const QPointer<QObject>& context, std::unique_ptr<Task> task) {
    QMetaObject::invokeMethod(context.data(), PostedCall(context, std::move(task)), Qt::QueuedConnection);
}

}  // namespace

class ContextGuard {
public:
    explicit ContextGuard(QObject* context) : m_alive(context != nullptr), m_context(context) {}
    ~ContextGuard() { QObject::disconnect(m_destroyedConnection); }

    // Under handOffMutex(); false from the start of the context's destruction.
    bool m_alive;
    const QPointer<QObject> m_context;
    QMetaObject::Connection m_destroyedConnection;
};

namespace {

// Connected directly to destroyed(), so it runs in the destructor, before Qt
// removes the events still posted to the object.
class ForgetContext {
public:
    explicit ForgetContext(std::weak_ptr<ContextGuard> guard) : m_guard(std::move(guard)) {}
    ForgetContext(ForgetContext&&) = default;
    ForgetContext(const ForgetContext&) = default;
    ~ForgetContext() { passThroughHandOff(); }

    void operator()() {
        std::lock_guard<std::recursive_mutex> lock(handOffMutex());
        if (std::shared_ptr<ContextGuard> guard = m_guard.lock())
            guard->m_alive = false;
    }

private:
    std::weak_ptr<ContextGuard> m_guard;
};

}  // namespace

std::shared_ptr<ContextGuard> guard(QObject* context) {
    auto contextGuard = std::make_shared<ContextGuard>(context);
    if (context) {
        contextGuard->m_destroyedConnection =
            QObject::connect(context, &QObject::destroyed, ForgetContext(contextGuard));
    }
    return contextGuard;
}

void post(const std::shared_ptr<ContextGuard>& guard, std::unique_ptr<Task> task) {
    std::lock_guard<std::recursive_mutex> lock(handOffMutex());
    if (guard->m_alive)
        postLocked(guard->m_context, std::move(task));
}

void post(const QPointer<QObject>& context, std::unique_ptr<Task> task) {
    std::lock_guard<std::recursive_mutex> lock(handOffMutex());
    if (context)
        postLocked(context, std::move(task));
}

}  // namespace detail
}  // namespace Dispatch
}  // namespace Base
