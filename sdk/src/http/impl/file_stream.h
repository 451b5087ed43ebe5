/*
 * Gives FileStream asynchronous open, read and close calls that do their work synchronously on
 * file_ and then post the handler to io_, so no handler runs inside the call that started it.
 * Reads complete the way the HTTP body reads do: eof once the file runs short, need_buffer when
 * every buffer was filled.
 */
#pragma once

#include <cstddef>
#include <ios>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/error.hpp>

namespace quillmark::http::detail {

template <class Handler, class... Args>
void FileStream::complete(Handler&& handler, Args... args) {
    // bind_front_handler keeps the handler's associated executor and allocator.
    boost::asio::post(io_, boost::beast::bind_front_handler(std::forward<Handler>(handler), args...));
}

template <class OpenHandler>
void FileStream::asyncOpen(std::string path, OpenHandler&& handler) {
    boost::system::error_code ec;
    open(std::move(path), ec);
    complete(std::forward<OpenHandler>(handler), ec);
}

template <class MutableBufferSequence, class ReadHandler>
void FileStream::asyncReadSome(const MutableBufferSequence& buffers, ReadHandler&& handler) {
    boost::system::error_code ec;
    std::size_t total = 0;
    // A file that failed to open, or failed on an earlier read, reports not_connected with zero
    // bytes.
    if (file_.fail()) {
        ec = boost::asio::error::not_connected;
    } else {
        const auto end = boost::asio::buffer_sequence_end(buffers);
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != end;) {
            const boost::asio::mutable_buffer buffer = *it++;
            file_.read(static_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
            const auto read = static_cast<std::size_t>(file_.gcount());
            total += read;
            // A short read means the file ended. With buffers of 4 and 8 bytes and 6 bytes left,
            // the first read fills 4 bytes, the second gets 2, and the call completes with eof and
            // 6.
            if (read < buffer.size()) {
                ec = boost::asio::error::eof;
                break;
            }
            // All buffers are full. A file that ends exactly here still reports need_buffer now,
            // and eof with 0 bytes on the next call.
            if (it == end) {
                ec = boost::beast::http::error::need_buffer;
                break;
            }
            if (file_.fail())
                break;
        }
    }
    complete(std::forward<ReadHandler>(handler), ec, total);
}

template <class CloseHandler>
void FileStream::asyncClose(CloseHandler&& handler) {
    boost::system::error_code ec;
    close(ec);
    complete(std::forward<CloseHandler>(handler), ec);
}

}  // namespace quillmark::http::detail
