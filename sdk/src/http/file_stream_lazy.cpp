/*
 * Opens the file only on the first write by building a FileStream then, and forwards later writes,
 * flushes and closes to it; CreateFileStream hands callers this lazy form as an OutputStream.
 */
#include "http/file_stream_lazy.h"

#include <utility>

#include <boost/make_shared.hpp>

#include "http/file_output_stream.h"

namespace quillmark {

FileStreamLazy::FileStreamLazy(std::string path, std::uint64_t position)
    : path_(std::move(path)), position_(position) {}

FileStreamLazy::~FileStreamLazy() {
    close();
}

unsigned long FileStreamLazy::write(unsigned long size, char* data) {
    if (!file_)
        file_ = boost::make_shared<FileStream>(path_, position_);
    return file_->write(size, data);
}

void FileStreamLazy::close() {
    // The closed FileStream is kept rather than dropped, so a later write reaches it and returns 0
    // instead of reopening and cutting the file again.
    if (file_)
        file_->close();
}

void FileStreamLazy::flush() {
    if (file_)
        file_->flush();
}

namespace http {

boost::shared_ptr<OutputStream> CreateFileStream(const std::string& path, std::uint64_t position) {
    return boost::make_shared<FileStreamLazy>(path, position);
}

}  // namespace http

}  // namespace quillmark
