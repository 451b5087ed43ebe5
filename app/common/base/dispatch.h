#pragma once
// Calls from any thread into a QObject's own thread. The call runs there, after
// the invoking code has returned, and only while the object lives: a call made
// after the object has gone, or still queued when it goes, is dropped silently.
// Calls posted to one object from one thread run in the order they were made.

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include <QPointer>

class QObject;

namespace Base {
namespace Dispatch {

namespace detail {

class Task {
public:
    virtual ~Task() = default;
    virtual void run() = 0;
};

template <class Function>
class FunctionTask final : public Task {
public:
    explicit FunctionTask(Function function) : m_function(std::move(function)) {}
    void run() override { m_function(); }

private:
    Function m_function;
};

template <class Function>
std::unique_ptr<Task> makeTask(Function&& function) {
    return std::make_unique<FunctionTask<std::decay_t<Function> > >(std::forward<Function>(function));
}

// Follows one context object's life so that another thread can test it and post
// to it as one step, without the object going away in between.
class ContextGuard;
std::shared_ptr<ContextGuard> guard(QObject* context);

void post(const std::shared_ptr<ContextGuard>& guard, std::unique_ptr<Task> task);
void post(const QPointer<QObject>& context, std::unique_ptr<Task> task);

}  // namespace detail

// A callable that calls memberFunction of object with whatever it receives.
template <class MemberFunction, class Object>
auto bind(MemberFunction memberFunction, Object* object) {
    return [memberFunction, object](auto&&... arguments) -> decltype(auto) {
        return std::invoke(memberFunction, object, std::forward<decltype(arguments)>(arguments)...);
    };
}

// Runs callable (no arguments) queued in the thread of context; nothing when
// context is gone. The test and the post are one step only for a context that
// cannot be destroyed meanwhile: call it from the context's thread, or while the
// caller keeps the context alive. Other threads use executableInContextThread.
template <class Callable>
void executeInContextThread(const QPointer<QObject>& context, Callable callable) {
    detail::post(context, detail::makeTask(std::move(callable)));
}

// A copyable callable, for any function wrapper, that may be invoked from any
// thread with any arguments, also after context has been destroyed: it copies or
// moves the arguments and runs callable with them in the thread of context, or
// drops them when context is gone. Make it while context lives.
template <class Callable>
auto executableInContextThread(QObject* context, Callable callable) {
    std::shared_ptr<detail::ContextGuard> contextGuard = detail::guard(context);
    return [contextGuard, callable](auto&&... arguments) {
        auto call = [callable, bound = std::tuple<std::decay_t<decltype(arguments)>...>(
                                   std::forward<decltype(arguments)>(arguments)...)]() mutable {
            std::apply(callable, std::move(bound));
        };
        detail::post(contextGuard, detail::makeTask(std::move(call)));
    };
}

}  // namespace Dispatch
}  // namespace Base
