#pragma once
// The frame of the tunnel and SOCKS connect operations: construction with its
// owner check, the resumptions that lock the owner for one step, and the one
// completion. `Derived` provides step(guard, ec, args...), badOwner() and
// finished(ec), the last two for its log records.

#include <cstddef>
#include <string>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/log/trivial.hpp>
#include <boost/shared_ptr.hpp>

#include "core/log_aux.h"
#include "core/logger.h"
#include "http/detail/connect/proxy_base.h"
#include "http/detail/guarded_step.h"
#include "http/detail/tcp_types.h"
#include "http/impl/direct_connect_coro.h"
#include "http/log_channel.h"

namespace quillmark::http::detail::connect {

template <class Derived, class Handler>
class ProxyCoroBase : public boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>,
                      public boost::asio::coroutine,
                      public ProxyBase {
    using Base = boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>;

public:
    using Results = TcpResolver::results_type;
    using severity = boost::log::trivial::severity_level;

    ProxyCoroBase(ProxyCoroBase&&) = default;

    void operator()(boost::system::error_code ec) { resume(ec); }
    void operator()(boost::system::error_code ec, std::size_t bytes) { resume(ec, bytes); }
    void operator()(boost::system::error_code ec, Results results) { resume(ec, std::move(results)); }

protected:
    template <class H>
    ProxyCoroBase(H&& handler, const boost::shared_ptr<HttpBase>& owner, TcpSocket& socket, TcpResolver& resolver,
                  const std::string& address, const std::string& port, const std::string& user,
                  const char* className)
        : Base(std::forward<H>(handler), socket.get_executor()),
          ProxyBase(socket, resolver,
                    &boost::beast::allocate_stable<ProxyData>(*this, owner, address, port, user)),
          logger_(log::channel, className, static_cast<void*>(owner.get())) {}

    // Runs the first step; the derived constructor calls it once its members are set.
    void start() {
        guardedStep(
            handedOff_,
            [&] {
                logger_.write(severity::trace, "starting coro");
                auto locked = proxyData_->owner.lock();
                if (!locked) {
                    derived().badOwner();
                    handedOff_ = true;
                    this->complete(false, boost::system::error_code(boost::asio::error::bad_descriptor));
                    return;
                }
                derived().step(locked, {});
            },
            [&](boost::system::error_code ec) { finish(ec); });
    }

    // Reaches the proxy; resumes with an error code alone.
    void connectToProxy() {
        handedOff_ = true;
        const ProxyData& proxy = *proxyData_;
        DirectConnectCoro<Derived>(std::move(derived()), proxy.owner, socket_, resolver_, proxy.address, proxy.port);
    }

    // Ends the operation. Before its first asynchronous call the completion is
    // posted, so the handler never runs inside the call that started it.
    void finish(boost::system::error_code ec) {
        derived().finished(ec);
        handedOff_ = true;
        this->complete(resumed_, ec);
    }

    void warnBadOwner(const std::string& host, const std::string& service) const {
        logger_.write(severity::warning, aux::format("bad owner, proxy = %1%:%2%, host = %3%, service = %4%",
                                                     proxyData_->address, proxyData_->port, host, service));
    }

    void warnFinished(boost::system::error_code ec, const std::string& host, const std::string& service) const {
        logger_.write(severity::warning,
                      aux::format("coro finished with ec = %1%, %2%, proxy = %3%:%4%, host = %5%, service = %6%", ec,
                                  ec.message(), proxyData_->address, proxyData_->port, host, service));
    }

    logger_t<false> logger_;
    bool handedOff_ = false;

private:
    Derived& derived() { return static_cast<Derived&>(*this); }

    template <class... Args>
    void resume(boost::system::error_code ec, Args&&... args) {
        resumed_ = true;
        guardedStep(
            handedOff_,
            [&] {
                auto locked = proxyData_->owner.lock();
                if (!locked && !ec)
                    ec = boost::asio::error::bad_descriptor;
                derived().step(locked, ec, std::forward<Args>(args)...);
            },
            [&](boost::system::error_code e) { finish(e); });
    }

    bool resumed_ = false;
};

}  // namespace quillmark::http::detail::connect
