#include "http/detail/file_stream.h"

namespace quillmark::http::detail {

FileStream::FileStream(boost::asio::io_context& io) : io_(io) {}

void FileStream::open(std::string&& path, boost::system::error_code& ec) {
    file_.clear();
    // An open file makes this open fail too, and sets the fail flag that later reads see.
    file_.open(path, std::ios::in | std::ios::binary);
    if (file_.fail())
        ec = boost::system::errc::make_error_code(boost::system::errc::no_such_file_or_directory);
    else
        ec.clear();
}

void FileStream::close(boost::system::error_code& ec) {
    file_.close();
    file_.clear();
    ec.clear();
}

bool FileStream::isOpen() const {
    return file_.is_open();
}

}  // namespace quillmark::http::detail
