#pragma once
// A move-only completion handler of a fixed signature that keeps the executor
// its original was associated with. The streams take their handlers through it,
// so that their operations are compiled once, in the library, rather than in
// every caller.

#include <memory>
#include <type_traits>
#include <utility>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/any_io_executor.hpp>

namespace quillmark::http::detail {

template <class Signature>
class CompletionHandler;

template <class... Args>
class CompletionHandler<void(Args...)> {
public:
    using executor_type = boost::asio::any_io_executor;

    CompletionHandler() = default;

    // `fallback` is the executor of the I/O object, for handlers that name none of their own.
    template <class Handler, class = std::enable_if_t<!std::is_same_v<std::decay_t<Handler>, CompletionHandler>>>
    CompletionHandler(Handler&& handler, const executor_type& fallback)
        : executor_(boost::asio::get_associated_executor(handler, fallback)),
          impl_(std::make_unique<Holder<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

    CompletionHandler(CompletionHandler&&) noexcept = default;
    CompletionHandler& operator=(CompletionHandler&&) noexcept = default;

    executor_type get_executor() const noexcept { return executor_; }

    explicit operator bool() const noexcept { return impl_ != nullptr; }

    // May be called once; the wrapped handler is destroyed when it returns.
    void operator()(Args... args) {
        std::unique_ptr<Base> impl = std::move(impl_);
        impl->invoke(std::forward<Args>(args)...);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void invoke(Args... args) = 0;
    };

    template <class Handler>
    struct Holder final : Base {
        template <class H>
        explicit Holder(H&& h) : handler(std::forward<H>(h)) {}
        void invoke(Args... args) override { handler(std::forward<Args>(args)...); }
        Handler handler;
    };

    executor_type executor_;
    std::unique_ptr<Base> impl_;
};

}  // namespace quillmark::http::detail
