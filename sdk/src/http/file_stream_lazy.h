#pragma once
// A file sink that opens its file only when the first bytes arrive, so that a
// download that delivers nothing leaves no file behind.

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "core/output_stream.h"

namespace quillmark {

class FileStream;

class FileStreamLazy : public OutputStream {
public:
    // Touches no file; the arguments are those of FileStream.
    FileStreamLazy(std::string path, std::uint64_t position);
    ~FileStreamLazy() override;

    FileStreamLazy(const FileStreamLazy&) = delete;
    FileStreamLazy& operator=(const FileStreamLazy&) = delete;

    // The first write opens the file; when that throws, the next write tries again.
    unsigned long write(unsigned long size, char* data) override;
    // Nothing before the first write. A closed file stays closed: later writes return 0.
    void close() override;
    void flush() override;

private:
    std::string path_;
    std::uint64_t position_;
    boost::shared_ptr<FileStream> file_;
};

namespace http {

// A FileStreamLazy, for the arguments of FileStream.
boost::shared_ptr<OutputStream> CreateFileStream(const std::string& path, std::uint64_t position);

}  // namespace http

}  // namespace quillmark
