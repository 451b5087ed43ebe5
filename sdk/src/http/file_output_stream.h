#pragma once
// quillmark::FileStream, the sink that writes a response body into a file.
// Not to be confused with http::detail::FileStream (detail/file_stream.h),
// which reads the file behind a "file" URL.

#include <cstdint>
#include <cstdio>
#include <string>

#include <boost/shared_ptr.hpp>

#include "core/output_stream.h"

namespace quillmark {

class FileStream : public OutputStream {
public:
    // `path` is UTF-8. Position 0 creates or empties the file, making its missing
    // folders. Any other position cuts the existing file to exactly that length and
    // appends every write after it; a position past the file's end is refused. Throws errors::invalid_operation
    // (media/errors.h) with boost::errinfo_file_name and boost::errinfo_api_function
    // ("boost::filesystem::resize_file" or "dt_fopen"); after a refused or failed
    // length change nothing is opened and the file is unchanged.
    FileStream(const std::string& path, std::uint64_t position);

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The count fwrite gives; 0 once closed.
    unsigned long write(unsigned long size, char* data) override;
    void close() override;
    void flush() override;

private:
    boost::shared_ptr<FILE> file_;
};

}  // namespace quillmark
