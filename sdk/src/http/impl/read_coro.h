/*
 * Carries out HttpBase::asyncReadSome. The operation points the response parser's body at one
 * caller buffer at a time and lets beast's async_read fill it, moving to the next buffer on
 * need_buffer. It holds the stream strongly, checks at the start that a parser exists and has more
 * to read, and adds up the bytes placed across all buffers. At the end it unhooks the body from
 * caller memory and reports eof when the message is complete.
 */
#pragma once
// One body read of an HTTP or TLS stream: fills the caller's buffers with body
// bytes straight from the stream's read buffer.

#include <cstddef>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/log/trivial.hpp>
#include <boost/shared_ptr.hpp>

#include "core/log_aux.h"
#include "core/logger.h"
#include "http/detail/guarded_step.h"
#include "http/detail/http_base.h"
#include "http/log_channel.h"

namespace quillmark::http::detail {

template <class Handler, class Stream>
void HttpBase::asyncReadSome(Stream& stream, const BufferList& buffers, Handler&& handler) {
    ReadCoro<std::decay_t<Handler>, Stream, BufferList>(std::forward<Handler>(handler), stream, buffers,
                                                        trackingPtr());
}

// Completion: void(error_code, std::size_t): the body bytes placed, with
// need_buffer when the buffers are full and the body goes on, eof when the
// message is complete. Holds the owner until it completes.
template <class Handler, class Stream, class Buffers>
class HttpBase::ReadCoro : public boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>,
                           public boost::asio::coroutine {
    using Base = boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>;
    using Iterator = decltype(boost::asio::buffer_sequence_begin(std::declval<const Buffers&>()));
    using severity = boost::log::trivial::severity_level;

    // Allocated stable, so the copied buffer sequence and the iterators into it keep their address
    // while the operation is moved into each asynchronous call.
    struct Data {
        explicit Data(const Buffers& b)
            : buffers(b),
              current(boost::asio::buffer_sequence_begin(buffers)),
              end(boost::asio::buffer_sequence_end(buffers)) {}
        Buffers buffers;
        Iterator current;
        Iterator end;
    };

public:
    template <class H>
    ReadCoro(H&& handler, Stream& stream, const Buffers& buffers, boost::shared_ptr<HttpBase>&& owner)
        : Base(std::forward<H>(handler), stream.get_executor()),
          owner_(std::move(owner)),
          stream_(stream),
          logger_(log::channel, "ReadCoro", owner_.get()) {
        guardedStep(
            handedOff_,
            [&] {
                data_ = &boost::beast::allocate_stable<Data>(*this, buffers);
                boost::system::error_code ec;
                // Refusals complete with zero bytes. They are posted, because resumed_ is still
                // false.
                if (!owner_)
                    ec = boost::asio::error::bad_descriptor;
                else if (!owner_->parser_)
                    ec = boost::asio::error::not_connected;
                else if (owner_->parser_->is_done())
                    ec = boost::asio::error::eof;
                if (ec) {
                    handedOff_ = true;
                    this->complete(false, ec, std::size_t(0));
                    return;
                }
                step(*owner_->parser_, {});
            },
            [&](boost::system::error_code ec) { finish(ec); });
    }

    ReadCoro(ReadCoro&&) = default;

    void operator()(boost::system::error_code ec, std::size_t) {
        resumed_ = true;
        guardedStep(
            handedOff_,
            [&] {
                // The parser may be gone by the time the read completes, so it is checked again
                // before the step.
                if (!owner_->parser_)
                    finish(boost::asio::error::not_connected);
                else
                    step(*owner_->parser_, ec);
            },
            [&](boost::system::error_code e) { finish(e); });
    }

private:
    void step(ResponseParser& parser, boost::system::error_code ec) {
        BOOST_ASIO_CORO_REENTER(*this) {
            while (!parser.is_done()) {
                // Always the current buffer: after a failed read the body may still
                // point into a buffer that its caller has freed since.
                pointBodyAt(parser, *data_->current);
                BOOST_ASIO_CORO_YIELD {
                    handedOff_ = true;
                    boost::beast::http::async_read(stream_, owner_->buffer_, parser, std::move(*this));
                }
                // Bytes placed are the buffer's size less what the parser left unused: a 100 byte
                // buffer with body.size 40 afterwards adds 60.
                transferred_ += boost::asio::mutable_buffer(*data_->current).size() - parser.get().body().size;
                // Success or a real error ends the read. Only need_buffer moves on to the next
                // buffer.
                if (ec != boost::beast::http::error::need_buffer)
                    break;
                // With the last buffer full, the completion keeps need_buffer, telling the caller
                // to read again.
                if (++data_->current == data_->end)
                    break;
                // Cleared so that a parser found done at the next loop check ends with success,
                // which finish turns into eof.
                ec = {};
            }
            finish(ec);
        }
    }

    static void pointBodyAt(ResponseParser& parser, boost::asio::mutable_buffer buffer) {
        auto& body = parser.get().body();
        body.data = buffer.data();
        body.size = buffer.size();
        body.more = true;
    }

    void finish(boost::system::error_code ec) {
        // need_buffer is a normal outcome, so it is not logged.
        if (ec && ec != boost::beast::http::error::need_buffer)
            logger_.write(severity::warning, aux::format("coro finished with ec = %1%, %2%", ec, ec.message()));
        if (owner_ && owner_->parser_) {
            // A finished message reports eof whatever the last read returned, including success.
            if (owner_->parser_->is_done())
                ec = boost::asio::error::eof;
            // The parser keeps no pointer into the caller's memory between reads.
            pointBodyAt(*owner_->parser_, boost::asio::mutable_buffer());
        }
        handedOff_ = true;
        this->complete(resumed_, ec, transferred_);
    }

    // Held strongly, so the stream outlives the read. The resumption relies on this pointer being
    // non-null.
    boost::shared_ptr<HttpBase> owner_;
    Stream& stream_;
    Data* data_ = nullptr;
    std::size_t transferred_ = 0;
    logger_t<false> logger_;
    bool resumed_ = false;
    bool handedOff_ = false;
};

}  // namespace quillmark::http::detail
