#include "http/file_output_stream.h"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/throw_exception.hpp>

#include "core/file.h"
#include "media/errors.h"

namespace quillmark {

namespace {

[[noreturn]] void throwFailure(const std::string& path, const char* call) {
    BOOST_THROW_EXCEPTION(errors::invalid_operation()
                          << boost::errinfo_file_name(path) << boost::errinfo_api_function(call));
}

}  // namespace

FileStream::FileStream(const std::string& path, std::uint64_t position) {
    if (position != 0) {
        // UTF-8 is the file system's own form here: no detour through the process locale.
        const boost::filesystem::path file(path);
        boost::system::error_code error;
        const std::uintmax_t length = boost::filesystem::file_size(file, error);
        // Zero bytes past the end would pass for downloaded data: only what the file holds is resumed.
        if (error || position > length)
            throwFailure(path, "boost::filesystem::resize_file");
        boost::filesystem::resize_file(file, position, error);
        if (error)
            throwFailure(path, "boost::filesystem::resize_file");
    }
    file_ = dt_fopen(path, position != 0 ? "ab" : "wb");
    if (!file_)
        throwFailure(path, "dt_fopen");
}

unsigned long FileStream::write(unsigned long size, char* data) {
    return file_ ? std::fwrite(data, 1, size, file_.get()) : 0;
}

void FileStream::close() {
    file_.reset();
}

void FileStream::flush() {
    if (file_)
        std::fflush(file_.get());
}

}  // namespace quillmark
