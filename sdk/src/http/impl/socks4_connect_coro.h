/*
 * A stackless coroutine on ProxyCoroBase, which supplies the socket, resolver, logger, handoff
 * flag and the connectToProxy and finish steps; the constructor only stores the target and calls
 * start. All control flow sits in step, which is re-entered after each asynchronous call with that
 * call's error code and results. It connects to the proxy, builds the request once and resolves
 * the target. Then, for each IPv4 endpoint, it writes that endpoint into the request, sends it and
 * reads the reply. A refusal moves on to the next address, while a malformed reply ends the
 * operation at once.
 */
#pragma once
// Connects the stream's socket to the target through a SOCKS4 proxy: the target
// is resolved here and its IPv4 addresses are offered one after the other, on
// the one proxy connection, until the proxy grants one. Not one byte beyond
// the proxy's 8-byte reply is read.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "http/detail/connect/proxy_messages.h"
#include "http/detail/connect/report_wrong_overload.h"
#include "http/http_error_categories.h"
#include "http/impl/proxy_coro_base.h"

namespace quillmark::http::detail::connect {

template <class Handler>
class Socks4ConnectCoro : public ProxyCoroBase<Socks4ConnectCoro<Handler>, Handler> {
    using Base = ProxyCoroBase<Socks4ConnectCoro<Handler>, Handler>;
    using Results = typename Base::Results;
    using severity = typename Base::severity;
    // Gives the base template access to the private members, such as step, badOwner and finished.
    friend Base;

    // Kept in stable storage, so the buffers handed to async_write and async_read keep their
    // address while the coroutine object is moved into each handler.
    struct Data {
        Bytes request;
        // async_read completes only once all 8 bytes have arrived, or it fails.
        std::array<std::uint8_t, 8> response{};
    };

    // Reply code for a granted request; codes 91 to 93 are the refusals that step handles.
    static constexpr std::uint8_t kGranted = 90;

public:
    template <class H>
    Socks4ConnectCoro(H&& handler, const boost::shared_ptr<HttpBase>& owner, TcpSocket& socket,
                      TcpResolver& resolver, const std::string& address, const std::string& port,
                      const std::string& user, const std::string& host, const std::string& service)
        : Base(std::forward<H>(handler), owner, socket, resolver, address, port, user, "Socks4Connect"),
          host_(host),
          service_(service),
          data_(&boost::beast::allocate_stable<Data>(*this)) {
        this->start();
    }

    Socks4ConnectCoro(Socks4ConnectCoro&&) = default;

private:
    // Chosen when the resolver completes with its results; it starts the endpoint walk at the
    // first result.
    void updateEndpoints(Results results) {
        endpoints_ = std::move(results);
        current_ = endpoints_.begin();
    }

    // Takes any other argument list that step may be resumed with and only logs it; the endpoints
    // are left untouched.
    template <class... Args>
    void updateEndpoints(Args&&... args) {
        reportWrongOverload(this->logger_, "Socks4ConnectCoro::updateEndpoints", std::forward<Args>(args)...);
    }

    // Stops on the first IPv4 endpoint at or after current_, or at end; it runs again after each
    // refusal has advanced current_.
    void skipToIpv4() {
        while (current_ != endpoints_.end() && !current_->endpoint().address().is_v4())
            ++current_;
    }

    // `guard` keeps the stream alive for the step; it is empty only when `ec` is set.
    template <class... Args>
    void step(const boost::shared_ptr<void>& guard, boost::system::error_code ec, Args&&... args) {
        (void)guard;
        // A reference into stable storage: the coroutine keeps no locals across a yield, so all
        // state lives in members.
        Data& data = *data_;
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                BOOST_ASIO_CORO_YIELD this->connectToProxy();
                if (ec)
                    break;
                // The user part is built once; each attempt below only writes its own target into
                // this same request.
                data.request = socks4Request(this->proxyData_->user);
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    this->resolver_.async_resolve(host_, service_, std::move(*this));
                }
                if (ec)
                    break;
                updateEndpoints(std::forward<Args>(args)...);
                for (;;) {
                    skipToIpv4();
                    // Example: results [IPv6 A, IPv4 B, IPv4 C], with B refused by 91 and C by 92,
                    // end here with ec holding 92 in the SOCKS4 category; results with only IPv6
                    // addresses end with address_family_not_supported.
                    if (current_ == endpoints_.end()) {
                        // The last refusal, or no IPv4 address at all: SOCKS4 cannot carry the others.
                        ec = refusal_ ? refusal_
                                      : boost::system::error_code(boost::asio::error::address_family_not_supported);
                        break;
                    }
                    {
                        // Scoped in braces so that no initialized local lives across the yield
                        // below, which the coroutine's switch could not jump over.
                        const auto endpoint = current_->endpoint();
                        setSocks4Target(data.request, endpoint.address().to_v4().to_uint(), endpoint.port());
                    }
                    this->logger_.write(severity::trace, "emitting connect request: ", hexDump(data.request));
                    BOOST_ASIO_CORO_YIELD {
                        this->handedOff_ = true;
                        boost::asio::async_write(this->socket_, boost::asio::buffer(data.request), std::move(*this));
                    }
                    if (ec)
                        break;
                    BOOST_ASIO_CORO_YIELD {
                        this->handedOff_ = true;
                        boost::asio::async_read(this->socket_, boost::asio::buffer(data.response), std::move(*this));
                    }
                    if (ec)
                        break;
                    this->logger_.write(severity::trace, "got connect response: ",
                                        hexDump(data.response.data(), data.response.size()));
                    // Any first byte other than 0 ends the whole operation with
                    // no_protocol_option, without trying further addresses.
                    if (data.response[0] != 0) {
                        ec = boost::asio::error::no_protocol_option;
                        break;
                    }
                    // Granted: both loops are left with ec clear.
                    if (data.response[1] == kGranted)
                        break;
                    if (data.response[1] < 91 || data.response[1] > 93) {
                        // Outside SOCKS4: never taken for a grant.
                        ec = boost::asio::error::no_protocol_option;
                        break;
                    }
                    // The refusal is kept in the SOCKS4 category, so it can be reported if no
                    // later address is granted, and the next endpoint is tried on the same
                    // connection.
                    refusal_.assign(data.response[1], error::get_socks4_error_category());
                    ++current_;
                }
                // Single-pass loop: every break, on success or failure, lands on finish.
                break;
            }
            this->finish(ec);
        }
    }

    void badOwner() { this->warnBadOwner(host_, service_); }

    // This operation writes no record at its end.
    void finished(boost::system::error_code) {}

    std::string host_;
    std::string service_;
    // The resolver results are kept as a member so that current_ stays valid across resumptions.
    Results endpoints_;
    typename Results::const_iterator current_;
    // Stays empty until the proxy has refused at least one address.
    boost::system::error_code refusal_;
    Data* data_;
};

}  // namespace quillmark::http::detail::connect
