/*
 * All control flow runs in step, a stackless coroutine on ProxyCoroBase that the constructor
 * starts and each asynchronous call resumes. After connecting to the proxy, it resolves the target
 * to learn the port and folds that port into host_. It then writes a request built from host_ and
 * the proxy credentials. Only the response header is read, into a buffer capped at kHeaderLimit,
 * and its status becomes the result. The request, buffer and parser sit in stable storage, so they
 * stay in place while the coroutine object moves into each handler.
 */
#pragma once
// Opens a TCP tunnel to the target through an HTTP proxy with one CONNECT
// request; success only when the proxy answers 200. The TLS handshake follows
// on the same socket.

#include <string>
#include <utility>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "core/log_aux.h"
#include "http/detail/connect/proxy_messages.h"
#include "http/detail/connect/report_wrong_overload.h"
#include "http/detail/trace_text.h"
#include "http/http_error_categories.h"
#include "http/impl/proxy_coro_base.h"

namespace quillmark::http::detail::connect {

template <class Handler>
class TunnelConnectCoro : public ProxyCoroBase<TunnelConnectCoro<Handler>, Handler> {
    using Base = ProxyCoroBase<TunnelConnectCoro<Handler>, Handler>;
    using Results = typename Base::Results;
    using severity = typename Base::severity;
    friend Base;

    // Passed as the buffer's maximum size, so a response header larger than this fails the read.
    static constexpr std::size_t kHeaderLimit = 4096;

    struct Data {
        boost::beast::http::request<boost::beast::http::empty_body> request;
        boost::beast::flat_buffer buffer{kHeaderLimit};
        // Parses the header only; step never reads a body.
        boost::beast::http::response_parser<boost::beast::http::empty_body> parser;
    };

public:
    template <class H>
    TunnelConnectCoro(H&& handler, const boost::shared_ptr<HttpBase>& owner, TcpSocket& socket,
                      TcpResolver& resolver, const std::string& address, const std::string& port,
                      const std::string& user, const std::string& password, const std::string& host,
                      const std::string& service)
        : Base(std::forward<H>(handler), owner, socket, resolver, address, port, user, "TunnelConnect"),
          password_(password),
          host_(host),
          service_(service),
          data_(&boost::beast::allocate_stable<Data>(*this)) {
        this->start();
    }

    TunnelConnectCoro(TunnelConnectCoro&&) = default;

private:
    // Example: host "example.org" with service "https" becomes an authority carrying port 443;
    // host_ is left unchanged when nothing resolved.
    void updateHost(Results results) {
        if (!results.empty())
            host_ = authority(host_, results.begin()->endpoint().port());
    }

    // Reached for any argument list other than resolver results; it only logs and leaves host_
    // unchanged.
    template <class... Args>
    void updateHost(Args&&... args) {
        reportWrongOverload(this->logger_, "TunnelConnectCoro::updateHost", std::forward<Args>(args)...);
    }

    // `guard` keeps the stream alive for the step; it is empty only when `ec` is set.
    template <class... Args>
    void step(const boost::shared_ptr<void>& guard, boost::system::error_code ec, Args&&... args) {
        (void)guard;
        Data& data = *data_;
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                BOOST_ASIO_CORO_YIELD this->connectToProxy();
                if (ec)
                    break;
                this->logger_.write(severity::trace,
                                    aux::format("starting async_resolve, host = %1%, service = %2%", host_, service_));
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    this->resolver_.async_resolve(host_, service_, std::move(*this));
                }
                if (ec)
                    break;
                // From here on host_ carries the port, and the bad-owner and finish warnings also
                // show it that way.
                updateHost(std::forward<Args>(args)...);
                data.request = tunnelRequest(host_, this->proxyData_->user, password_);
                this->logger_.write(severity::trace, "emitting connect request:\n", traceText(data.request.base()));
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    boost::beast::http::async_write(this->socket_, data.request, std::move(*this));
                }
                if (ec)
                    break;
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    boost::beast::http::async_read_header(this->socket_, data.buffer, data.parser, std::move(*this));
                }
                if (ec)
                    break;
                {
                    // The braces keep this reference from living across a yield.
                    const auto& response = data.parser.get();
                    this->logger_.write(severity::trace, "got connect response:\n", traceText(response.base()));
                    const unsigned status = response.result_int();
                    // Example: 204 gives 417, while 407 and 502 keep their own values, all in the
                    // HTTP error category; only 200 leaves ec clear.
                    if (status / 100 == 2 && status != 200)
                        ec.assign(417, get_http_error_category());
                    else if (status != 200)
                        ec.assign(static_cast<int>(status), get_http_error_category());
                }
                break;
            }
            this->finish(ec);
        }
    }

    // Warns with the target host and service.
    void badOwner() { this->warnBadOwner(host_, service_); }

    // Only failures are logged.
    void finished(boost::system::error_code ec) {
        if (ec)
            this->warnFinished(ec, host_, service_);
    }

    std::string password_;
    std::string host_;
    std::string service_;
    Data* data_;
};

}  // namespace quillmark::http::detail::connect
