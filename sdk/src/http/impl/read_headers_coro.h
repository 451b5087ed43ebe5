#pragma once
// Writes the request of an HTTP or TLS stream and reads the response header.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/optional/optional.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/log/trivial.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/log_aux.h"
#include "http/detail/log_url.h"
#include "core/logger.h"
#include "http/detail/guarded_step.h"
#include "http/detail/http_base.h"
#include "http/detail/http_request.h"
#include "http/detail/trace_text.h"
#include "http/log_channel.h"

namespace boost::asio::ssl {
template <typename Stream>
class stream;
}  // namespace boost::asio::ssl

namespace quillmark::http::detail {

namespace read_headers {

// The port that the Host field leaves out.
template <class Stream>
struct DefaultPort {
    static const char* value() { return "80"; }
};

template <class Next>
struct DefaultPort<boost::asio::ssl::stream<Next>> {
    static const char* value() { return "443"; }
};

}  // namespace read_headers

// Completion: void(error_code). Any status is a success; on success the owner's
// parser holds the response header, and the bytes read past it wait in the
// owner's buffer. The owner is held for the whole operation.
template <class Handler, class Stream>
class HttpBase::ReadHeadersCoro : public boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>,
                                  public boost::asio::coroutine {
    using Base = boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>;
    using HeaderParser = boost::beast::http::response_parser<boost::beast::http::empty_body>;
    using severity = boost::log::trivial::severity_level;

public:
    static constexpr std::uint32_t kHeaderLimit = 32768;

    template <class H>
    ReadHeadersCoro(H&& handler, Stream& stream, const std::string& target, boost::shared_ptr<HttpBase>&& owner)
        : Base(std::forward<H>(handler), stream.get_executor()),
          owner_(std::move(owner)),
          stream_(stream),
          target_(target),
          logger_(log::channel, "ReadHeaders", owner_.get()) {
        guardedStep(
            handedOff_,
            [&] {
                parserSlot_ = &boost::beast::allocate_stable<boost::optional<HeaderParser>>(*this);
                logger_.write(severity::trace, "starting coro");
                if (!owner_) {
                    logger_.write(severity::warning, "bad owner, target = ", detail::withoutQuery(target_));
                    handedOff_ = true;
                    this->complete(false, boost::system::error_code(boost::asio::error::bad_descriptor));
                    return;
                }
                newParser();
                step({});
            },
            [&](boost::system::error_code ec) { finish(ec); });
    }

    ReadHeadersCoro(ReadHeadersCoro&&) = default;

    template <class... Args>
    void operator()(boost::system::error_code ec, Args&&...) {
        resumed_ = true;
        guardedStep(handedOff_, [&] { step(ec); }, [&](boost::system::error_code e) { finish(e); });
    }

private:
    // A close() that came between two steps ends the open as one during a step does,
    // instead of the next step failing on a closed socket with bad_descriptor.
    void abortIfClosed(boost::system::error_code& ec) {
        if (!ec && !boost::beast::get_lowest_layer(stream_).is_open())
            ec = boost::asio::error::operation_aborted;
    }

    void step(boost::system::error_code ec) {
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                prepareRequest(ec);
                abortIfClosed(ec);
                if (ec)
                    break;
                logger_.write(severity::trace, "emitting request:\n", traceText(request_->base()));
                BOOST_ASIO_CORO_YIELD {
                    handedOff_ = true;
                    boost::beast::http::async_write(stream_, *request_, std::move(*this));
                }
                if (ec)
                    break;
                abortIfClosed(ec);
                if (ec)
                    break;
                owner_->buffer_.consume(owner_->buffer_.size());
                for (;;) {
                    headerParser_->eager(false);
                    BOOST_ASIO_CORO_YIELD {
                        handedOff_ = true;
                        boost::beast::http::async_read_header(stream_, owner_->buffer_, *headerParser_,
                                                              std::move(*this));
                    }
                    if (ec)
                        break;
                    logger_.write(severity::trace, "got response:\n", traceText(headerParser_->get().base()));
                    // An interim response (100 Continue and the like) has no body and
                    // comes before the real one, in the same buffer.
                    if (!isInterim(headerParser_->get().result_int()))
                        break;
                    if (++interims_ > kInterimLimit) {
                        ec = boost::beast::http::error::bad_status;
                        break;
                    }
                    newParser();
                }
                if (ec)
                    break;
                checkFraming(ec);
                if (ec)
                    break;
                {
                    // Readers of the header take the mutex; the body parser takes over the
                    // parsed header and the limits.
                    boost::lock_guard<boost::mutex> lock(owner_->mutex_);
                    owner_->parser_.reset();
                    owner_->parser_.emplace(std::move(*headerParser_));
                }
                break;
            }
            finish(ec);
        }
    }

    static bool isInterim(unsigned status) {
        return status >= 100 && status < 200 && status != 101;
    }

    void newParser() {
        parserSlot_->emplace();
        headerParser_ = &**parserSlot_;
        // The body is streamed into the caller's buffers, so its size needs no limit.
        headerParser_->body_limit(boost::none);
        headerParser_->header_limit(kHeaderLimit);
        if (head_)
            headerParser_->skip(true);
    }

    // A body framed by a transfer coding other than one final "chunked" cannot be
    // read: delivered as it came, the coding (or the chunk framing) would pass for
    // the body.
    void checkFraming(boost::system::error_code& ec) {
        const auto fields = headerParser_->get().base().equal_range(boost::beast::http::field::transfer_encoding);
        // A response without a body (to HEAD, a 204 or a 304) reads nothing by it.
        if (fields.first == fields.second || headerParser_->is_done())
            return;
        std::string codings;
        for (auto field = fields.first; field != fields.second; ++field)
            codings.append(field->value().data(), field->value().size()).append(",");
        codings.pop_back();
        const auto first = codings.find_first_not_of(" \t");
        const auto last = codings.find_last_not_of(" \t");
        if (first == std::string::npos ||
            !boost::beast::iequals(boost::beast::string_view(codings).substr(first, last + 1 - first), "chunked"))
            ec = boost::beast::http::error::bad_transfer_encoding;
    }

    void prepareRequest(boost::system::error_code& ec) {
        HttpRequest request = makeRequest(target_, owner_->options_, owner_->transparent_ == false,
                                          read_headers::DefaultPort<Stream>::value(), ec);
        if (ec)
            return;
        // A response to HEAD has no body, whatever its length field says.
        if (request.method() == boost::beast::http::verb::head) {
            head_ = true;
            headerParser_->skip(true);
        }
        request_ = &boost::beast::allocate_stable<HttpRequest>(*this, std::move(request));
    }

    void finish(boost::system::error_code ec) {
        if (ec)
            logger_.write(severity::warning, aux::format("coro finished with ec = %1%, %2%, target = %3%", ec,
                                                         ec.message(), detail::withoutQuery(target_)));
        handedOff_ = true;
        this->complete(resumed_, ec);
    }

    boost::shared_ptr<HttpBase> owner_;
    Stream& stream_;
    std::string target_;
    // Interim responses read before the final one; past the limit the peer is refused.
    static constexpr unsigned kInterimLimit = 16;

    boost::optional<HeaderParser>* parserSlot_ = nullptr;
    HeaderParser* headerParser_ = nullptr;
    unsigned interims_ = 0;
    bool head_ = false;
    HttpRequest* request_ = nullptr;
    logger_t<false> logger_;
    bool resumed_ = false;
    bool handedOff_ = false;
};

}  // namespace quillmark::http::detail
