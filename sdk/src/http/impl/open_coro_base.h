#pragma once
// What the open operations of the HTTP and TLS streams share: the strings of
// the open as stable state, the weak hold on the stream, which is locked at
// every step, the refusal of a stream that is gone or open already, the guard
// of every step and the end.
//
// Derived provides step(locked stream, error_code), the body of the operation,
// and lowestLayer(), its stream's TCP socket; it calls start() at the end of its
// constructor and resume() from its completion.

#include <string>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/log/trivial.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "core/log_aux.h"
#include "core/logger.h"
#include "http/detail/log_url.h"
#include "http/detail/guarded_step.h"
#include "http/log_channel.h"

namespace quillmark::http::detail {

template <class Derived, class Handler, class Stream>
class OpenCoroBase : public boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>,
                     public boost::asio::coroutine {
    using Base = boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>;

protected:
    using severity = boost::log::trivial::severity_level;

    struct Data {
        Data(std::string&& h, std::string&& s, std::string&& t)
            : host(std::move(h)), service(std::move(s)), target(std::move(t)) {}
        std::string host;
        std::string service;
        std::string target;
    };

    template <class H>
    OpenCoroBase(H&& handler, const boost::asio::any_io_executor& executor, const boost::shared_ptr<Stream>& stream,
                 const char* className)
        : Base(std::forward<H>(handler), executor), logger_(log::channel, className, stream.get()), owner_(stream) {}

    OpenCoroBase(OpenCoroBase&&) = default;

    void start(std::string&& host, std::string&& service, std::string&& target) {
        guardedStep(
            handedOff_,
            [&] {
                data_ = &boost::beast::allocate_stable<Data>(*this, std::move(host), std::move(service),
                                                             std::move(target));
                logger_.write(severity::trace, "starting coro");
                const auto locked = owner_.lock();
                boost::system::error_code ec;
                if (!locked)
                    ec = boost::asio::error::bad_descriptor;
                else if (derived().lowestLayer().is_open())
                    ec = boost::asio::error::already_open;
                if (ec) {
                    logger_.write(severity::warning,
                                  aux::format("bad owner or stream was already opened, host = %1%, service = %2%, "
                                              "target = %3%",
                                              data_->host, data_->service, detail::withoutQuery(data_->target)));
                    handedOff_ = true;
                    this->complete(false, ec);
                    return;
                }
                derived().step(locked, {});
            },
            [&](boost::system::error_code ec) { finish(ec); });
    }

    void resume(boost::system::error_code ec) {
        resumed_ = true;
        guardedStep(
            handedOff_,
            [&] {
                const auto locked = owner_.lock();
                if (!locked && !ec)
                    ec = boost::asio::error::bad_descriptor;
                derived().step(locked, ec);
            },
            [&](boost::system::error_code e) { finish(e); });
    }

    void finish(boost::system::error_code ec) {
        if (ec)
            logger_.write(severity::warning,
                          aux::format("coro finished with ec = %1%, %2%, host = %3%, service = %4%, target = %5%", ec,
                                      ec.message(), data_->host, data_->service, detail::withoutQuery(data_->target)));
        handedOff_ = true;
        this->complete(resumed_, ec);
    }

    const Data& data() const { return *data_; }

    logger_t<false> logger_;
    // Set just before the operation hands itself to an asynchronous call or its handler.
    bool handedOff_ = false;

private:
    Derived& derived() { return static_cast<Derived&>(*this); }

    boost::weak_ptr<Stream> owner_;
    Data* data_ = nullptr;
    bool resumed_ = false;
};

}  // namespace quillmark::http::detail
