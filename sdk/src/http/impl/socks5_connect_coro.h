/*
 * All control flow runs in step, a stackless coroutine on ProxyCoroBase that the constructor
 * starts and each asynchronous call resumes. It first checks the fields against the one-byte
 * length limit, then connects to the proxy and negotiates a method. If the proxy picks user and
 * password, it authenticates, then resolves the target only to learn its port. The connect request
 * carries the host name and that port. The reply is read in pieces whose sizes follow from the
 * bytes already read. The write and read helpers hand the coroutine to Asio with buffers in stable
 * storage, which outlive every move of the coroutine object.
 */
#pragma once
// Connects the stream's socket to the target through a SOCKS5 proxy (RFC 1928),
// with user name and password (RFC 1929) when the proxy asks for them. Not one
// byte beyond the proxy's reply is read.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/errc.hpp>

#include "http/detail/connect/proxy_messages.h"
#include "http/detail/connect/report_wrong_overload.h"
#include "http/http_error_categories.h"
#include "http/impl/proxy_coro_base.h"

namespace quillmark::http::detail::connect {

template <class Handler>
class Socks5ConnectCoro : public ProxyCoroBase<Socks5ConnectCoro<Handler>, Handler> {
    using Base = ProxyCoroBase<Socks5ConnectCoro<Handler>, Handler>;
    using Results = typename Base::Results;
    using severity = typename Base::severity;
    friend Base;

    // Lives in stable storage. request and response are reused for each exchange, and chunk holds
    // the piece of the connect reply now being read.
    struct Data {
        Bytes request;
        Bytes response;
        Bytes chunk;
    };

    static constexpr std::uint8_t kNoAuthentication = 0x00;
    static constexpr std::uint8_t kUserPassword = 0x02;
    static constexpr std::uint8_t kNoAcceptableMethod = 0xFF;
    // User, password and host each go out with a one-byte length prefix, so 255 bytes is the most
    // that fits.
    static constexpr std::size_t kMaxField = 255;

public:
    template <class H>
    Socks5ConnectCoro(H&& handler, const boost::shared_ptr<HttpBase>& owner, TcpSocket& socket,
                      TcpResolver& resolver, const std::string& address, const std::string& port,
                      const std::string& user, const std::string& password, const std::string& host,
                      const std::string& service)
        : Base(std::forward<H>(handler), owner, socket, resolver, address, port, user, "Socks5Connect"),
          password_(password),
          host_(host),
          service_(service),
          data_(&boost::beast::allocate_stable<Data>(*this)) {
        this->start();
    }

    Socks5ConnectCoro(Socks5ConnectCoro&&) = default;

private:
    // Only the first result's port is used; empty results leave port_ at 0.
    void updatePort(Results results) {
        if (!results.empty())
            port_ = results.begin()->endpoint().port();
    }

    template <class... Args>
    void updatePort(Args&&... args) {
        reportWrongOverload(this->logger_, "Socks5ConnectCoro::updatePort", std::forward<Args>(args)...);
    }

    // `guard` keeps the stream alive for the step; it is empty only when `ec` is set.
    template <class... Args>
    void step(const boost::shared_ptr<void>& guard, boost::system::error_code ec, Args&&... args) {
        (void)guard;
        Data& data = *data_;
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                // Checked before any connection is made, so a field that cannot be encoded never
                // reaches the proxy.
                if (this->proxyData_->user.size() > kMaxField || password_.size() > kMaxField ||
                    host_.size() > kMaxField) {
                    ec = boost::asio::error::no_protocol_option;
                    break;
                }
                BOOST_ASIO_CORO_YIELD this->connectToProxy();
                if (ec)
                    break;

                // Version 5, then two offered methods: no authentication and user/password.
                data.request = {5, 2, kNoAuthentication, kUserPassword};
                this->logger_.write(severity::trace, "emitting method selection request: ", hexDump(data.request));
                BOOST_ASIO_CORO_YIELD write(data.request);
                if (ec)
                    break;
                // Two bytes come back, the version and the chosen method; only the method byte is
                // examined.
                data.response.assign(2, 0);
                BOOST_ASIO_CORO_YIELD read(data.response);
                if (ec)
                    break;
                this->logger_.write(severity::trace, "got method selection response: ", hexDump(data.response));
                if (data.response[1] == kUserPassword) {
                    data.request = socks5AuthRequest(this->proxyData_->user, password_);
                    this->logger_.write(severity::trace, "emitting user/password request: ",
                                        socks5AuthTrace(this->proxyData_->user, password_));
                    BOOST_ASIO_CORO_YIELD write(data.request);
                    if (ec)
                        break;
                    data.response.assign(2, 0);
                    BOOST_ASIO_CORO_YIELD read(data.response);
                    if (ec)
                        break;
                    this->logger_.write(severity::trace, "got user/password response: ", hexDump(data.response));
                    // Any nonzero status in the second byte is a rejection, reported as
                    // permission_denied.
                    if (data.response[1] != 0) {
                        ec = boost::system::errc::make_error_code(boost::system::errc::permission_denied);
                        break;
                    }
                } else if (data.response[1] != kNoAuthentication) {
                    // 0xFF, or a method that was never offered.
                    ec = boost::asio::error::no_protocol_option;
                    break;
                }

                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    this->resolver_.async_resolve(host_, service_, std::move(*this));
                }
                if (ec)
                    break;
                // Resolving only turns the service into a port number, for example "https" into
                // 443; the host itself goes to the proxy as a name.
                updatePort(std::forward<Args>(args)...);
                data.request = socks5ConnectRequest(host_, port_);
                this->logger_.write(severity::trace, "emitting connect request: ", hexDump(data.request));
                BOOST_ASIO_CORO_YIELD write(data.request);
                if (ec)
                    break;

                // The reply is read in exact pieces so that nothing past it is taken; this first
                // piece holds the version and the reply code.
                data.chunk.assign(2, 0);
                BOOST_ASIO_CORO_YIELD read(data.chunk);
                if (ec)
                    break;
                // Codes above 8 are treated as malformed, not as SOCKS5 failures.
                if (data.chunk[0] != 5 || data.chunk[1] > 8) {
                    ec = boost::asio::error::no_protocol_option;
                    break;
                }
                if (data.chunk[1] != 0) {
                    // A failure code keeps its value, in the SOCKS5 error category.
                    ec.assign(data.chunk[1], error::get_socks5_error_category());
                    break;
                }
                data.response = data.chunk;
                data.chunk.assign(2, 0);
                // Next come the reserved byte and the address type, which fixes the size of the
                // rest.
                BOOST_ASIO_CORO_YIELD read(data.chunk);
                if (ec)
                    break;
                data.response.insert(data.response.end(), data.chunk.begin(), data.chunk.end());
                // Type 3 is a domain name: a length byte, then that many bytes plus a 2-byte port.
                // A 13-byte name gives 2 + 2 + 1 + 15 = 20 bytes in all.
                if (data.chunk[1] == 3) {
                    data.chunk.assign(1, 0);
                    BOOST_ASIO_CORO_YIELD read(data.chunk);
                    if (ec)
                        break;
                    data.response.push_back(data.chunk[0]);
                    // The size is read from chunk[0] before assign replaces the vector's contents.
                    data.chunk.assign(data.chunk[0] + 2u, 0);
                } else if (data.chunk[1] == 1) {
                    // IPv4: 4 address bytes plus 2 port bytes, 10 bytes in the whole reply.
                    data.chunk.assign(6, 0);
                } else if (data.chunk[1] == 4) {
                    // IPv6: 16 address bytes plus 2 port bytes, 22 bytes in the whole reply.
                    data.chunk.assign(18, 0);
                } else {
                    // With an unknown address type the length of the rest is unknown, so reading
                    // stops.
                    ec = boost::asio::error::operation_not_supported;
                    break;
                }
                BOOST_ASIO_CORO_YIELD read(data.chunk);
                if (ec)
                    break;
                data.response.insert(data.response.end(), data.chunk.begin(), data.chunk.end());
                // response gathers the whole reply only for this trace record; the bound address
                // in it is not used.
                this->logger_.write(severity::trace, "got connect response: ", hexDump(data.response));
                break;
            }
            this->finish(ec);
        }
    }

    // Used only as a yield's last action: *this is moved into the handler and not touched again
    // until resumed.
    void write(const Bytes& bytes) {
        this->handedOff_ = true;
        boost::asio::async_write(this->socket_, boost::asio::buffer(bytes), std::move(*this));
    }

    // Exactly as many bytes as `bytes` holds.
    void read(Bytes& bytes) {
        this->handedOff_ = true;
        boost::asio::async_read(this->socket_, boost::asio::buffer(bytes), std::move(*this));
    }

    // Logs at trace level only, unlike the SOCKS4 and tunnel operations.
    void badOwner() { this->logger_.write(severity::trace, "bad owner"); }

    // Only failures are logged, together with the target host and service.
    void finished(boost::system::error_code ec) {
        if (ec)
            this->warnFinished(ec, host_, service_);
    }

    std::string password_;
    std::string host_;
    std::string service_;
    // The target's port, set by updatePort and sent in the connect request.
    std::uint16_t port_ = 0;
    Data* data_;
};

}  // namespace quillmark::http::detail::connect
