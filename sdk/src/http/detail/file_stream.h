#pragma once
// The stream behind "file" URLs. The file is read at once, with blocking reads
// on the calling thread; only the completions go through the io_context, so a
// handler never runs inside the call that started its operation. Reads end as
// body reads of an HTTP stream do: need_buffer for a filled buffer, eof at the end.

#include <fstream>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>

namespace quillmark::http::detail {

class FileStream {
public:
    explicit FileStream(boost::asio::io_context& io);

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // `ec` is no_such_file_or_directory when the file cannot be opened or one is open already.
    void open(std::string&& path, boost::system::error_code& ec);
    // Clears the state too, so the stream can be opened again; `ec` is always success.
    void close(boost::system::error_code& ec);
    bool isOpen() const;

    // Completion: void(boost::system::error_code).
    template <class OpenHandler>
    void asyncOpen(std::string path, OpenHandler&& handler);

    // Completion: void(boost::system::error_code, std::size_t). need_buffer when the buffers were
    // filled, eof when the file ended within them, not_connected after the end or a failed open.
    template <class MutableBufferSequence, class ReadHandler>
    void asyncReadSome(const MutableBufferSequence& buffers, ReadHandler&& handler);

    // Completion: void(boost::system::error_code), always success.
    template <class CloseHandler>
    void asyncClose(CloseHandler&& handler);

private:
    template <class Handler, class... Args>
    void complete(Handler&& handler, Args... args);

    boost::asio::io_context& io_;
    std::ifstream file_;
};

}  // namespace quillmark::http::detail

#include "http/impl/file_stream.h"
