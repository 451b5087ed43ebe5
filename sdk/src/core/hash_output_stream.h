#pragma once
// Decorators that hash everything written through them on the way to the
// stream they wrap.

#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/md5.h"
#include "core/output_stream.h"

namespace quillmark {

class HashOutputStream : public OutputStream {
public:
    // An MD5 decorator around `next`, which may be null.
    static boost::shared_ptr<HashOutputStream> createMd5HashStream(const boost::shared_ptr<OutputStream>& next);

    // The digest of every byte written so far; writing may go on afterwards.
    virtual std::vector<unsigned char> hash() = 0;
};

class Md5HashOutputStream : public HashOutputStream {
public:
    explicit Md5HashOutputStream(const boost::shared_ptr<OutputStream>& next);

    // Hashes all `size` bytes whatever the wrapped stream takes, and returns
    // what it took (`size` when there is none).
    unsigned long write(unsigned long size, char* data) override;
    void close() override;
    void flush() override;
    std::vector<unsigned char> hash() override;

private:
    boost::shared_ptr<OutputStream> next_;
    md5_state_t state_;
};

}  // namespace quillmark
