#pragma once
// Decorators that hash everything written through them and compare the
// result with an expected digest at the end.

#include <array>
#include <string>

#include <boost/shared_ptr.hpp>

#include "core/md5.h"
#include "core/output_stream.h"

namespace quillmark {

class CheckedOutputStream : public OutputStream {
public:
    // An MD5 checking decorator around `next` (which may be null) expecting
    // the 16 raw digest bytes.
    static boost::shared_ptr<CheckedOutputStream> createMd5CheckStream(const boost::shared_ptr<OutputStream>& next,
                                                                       const std::array<unsigned char, 16>& expected);
    // The same with the digest as 32 hexadecimal digits of either case; throws
    // std::invalid_argument for any other text.
    static boost::shared_ptr<CheckedOutputStream> createMd5CheckStream(const boost::shared_ptr<OutputStream>& next,
                                                                       const std::string& expectedHex);

    // Whether the data written matches the expected digest. Ends the hashing:
    // call it once, after the last write.
    virtual bool check() = 0;
};

class CheckedOutputStreamMD5 : public CheckedOutputStream {
public:
    CheckedOutputStreamMD5(const boost::shared_ptr<OutputStream>& next, const std::array<unsigned char, 16>& expected);

    unsigned long write(unsigned long size, char* data) override;
    void close() override;
    void flush() override;
    bool check() override;

private:
    boost::shared_ptr<OutputStream> next_;
    md5_state_t state_;
    std::array<unsigned char, 16> expected_;
};

}  // namespace quillmark
