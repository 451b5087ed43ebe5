#pragma once
// The direct connection: resolves a host and a service and connects the
// stream's socket to the first address that accepts. It serves direct
// connections and forwarding proxies, and reaches the proxy for the tunnelling
// ones.

#include <string>
#include <utility>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/log/trivial.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "core/log_aux.h"
#include "core/logger.h"
#include "http/detail/connect/report_wrong_overload.h"
#include "http/detail/guarded_step.h"
#include "http/detail/tcp_types.h"
#include "http/log_channel.h"

namespace quillmark::http::detail::connect {

// Completion: void(error_code). Holds its owner (the stream) weakly: the
// socket and the resolver are touched only while the owner is alive, and an
// owner that goes away ends the operation at its next step.
template <class Handler>
class DirectConnectCoro : public boost::beast::async_base<Handler, boost::asio::any_io_executor>,
                          public boost::asio::coroutine {
    using Base = boost::beast::async_base<Handler, boost::asio::any_io_executor>;
    using Results = TcpResolver::results_type;
    using severity = boost::log::trivial::severity_level;

public:
    template <class H, class Owner>
    DirectConnectCoro(H&& handler, const Owner& owner, TcpSocket& socket, TcpResolver& resolver, std::string host,
                      std::string service)
        : Base(std::forward<H>(handler), socket.get_executor()),
          owner_(owner),
          socket_(socket),
          resolver_(resolver),
          host_(std::move(host)),
          service_(std::move(service)),
          logger_(log::channel, "DirectConnect", owner_.lock().get()) {
        guardedStep(
            handedOff_,
            [&] {
                logger_.write(severity::trace, "starting coro");
                auto locked = owner_.lock();
                if (!locked) {
                    logger_.write(severity::warning,
                                  aux::format("bad owner, host = %1%, service = %2%", host_, service_));
                    handedOff_ = true;
                    this->complete(false, boost::system::error_code(boost::asio::error::bad_descriptor));
                    return;
                }
                step(locked, {});
            },
            [&](boost::system::error_code ec) { finish(ec); });
    }

    DirectConnectCoro(DirectConnectCoro&&) = default;

    // The resolution's completion.
    void operator()(boost::system::error_code ec, Results results) { resume(ec, std::move(results)); }
    // A connection attempt's completion.
    void operator()(boost::system::error_code ec) { resume(ec); }

private:
    template <class... Args>
    void resume(boost::system::error_code ec, Args&&... args) {
        resumed_ = true;
        guardedStep(
            handedOff_,
            [&] {
                auto locked = owner_.lock();
                if (!locked && !ec)
                    ec = boost::asio::error::bad_descriptor;
                step(locked, ec, std::forward<Args>(args)...);
            },
            [&](boost::system::error_code e) { finish(e); });
    }

    void setEndpoints(Results results) { endpoints_ = std::move(results); }

    template <class... Args>
    void setEndpoints(Args&&... args) {
        reportWrongOverload(logger_, "DirectConnectCoro::setEndpoints", std::forward<Args>(args)...);
    }

    // `owner` is held for the step only; it is empty only when `ec` is set.
    template <class... Args>
    void step(const boost::shared_ptr<void>& owner, boost::system::error_code ec, Args&&... args) {
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                logger_.write(severity::trace,
                              aux::format("starting async_resolve, host = %1%, service = %2%", host_, service_));
                BOOST_ASIO_CORO_YIELD {
                    handedOff_ = true;
                    resolver_.async_resolve(host_, service_, boost::asio::ip::resolver_base::address_configured,
                                            std::move(*this));
                }
                if (ec)
                    break;
                setEndpoints(std::forward<Args>(args)...);
                logger_.write(severity::trace,
                              aux::format("starting async_connect, on %1% endpoints", endpoints_.size()));
                if (endpoints_.empty()) {
                    ec = boost::asio::error::not_found;
                    break;
                }
                // Attempts one by one rather than through the range connect, which
                // would look at the socket after a completion even when the stream
                // that owns it is gone.
                next_ = endpoints_.begin();
                for (;;) {
                    {
                        boost::system::error_code ignored;
                        socket_.close(ignored);
                    }
                    BOOST_ASIO_CORO_YIELD {
                        handedOff_ = true;
                        socket_.async_connect(next_->endpoint(), std::move(*this));
                    }
                    if (!ec || !owner || ++next_ == endpoints_.end())
                        break;
                    // Closed by the stream's close() while an attempt was pending.
                    if (!socket_.is_open()) {
                        ec = boost::asio::error::operation_aborted;
                        break;
                    }
                }
                if (!ec)
                    socket_.set_option(boost::asio::ip::tcp::no_delay(true), ec);
                break;
            }
            finish(ec);
        }
    }

    void finish(boost::system::error_code ec) {
        if (ec)
            logger_.write(severity::warning,
                          aux::format("coro finished with ec = %1%, %2%, host = %3%, service = %4%", ec,
                                      ec.message(), host_, service_));
        handedOff_ = true;
        this->complete(resumed_, ec);
    }

    boost::weak_ptr<void> owner_;
    TcpSocket& socket_;
    TcpResolver& resolver_;
    std::string host_;
    std::string service_;
    Results endpoints_;
    Results::const_iterator next_;
    logger_t<false> logger_;
    bool resumed_ = false;
    bool handedOff_ = false;
};

}  // namespace quillmark::http::detail::connect
