/*
 * Makes output streams that pass every write on to an optional next stream while feeding the same
 * bytes into an MD5 digest. check() compares that digest with an expected value, given either as
 * 16 bytes or as hex text. check() finishes the digest over the bytes seen so far, so it belongs
 * after the last write.
 */
#include "core/checked_output_stream.h"

#include <stdexcept>
#include <vector>

#include <boost/make_shared.hpp>

#include "core/text.h"

namespace quillmark {

namespace {

// A non-hex character is refused rather than read as zero, so a corrupt
// digest cannot pass for one that happens to contain zero bytes.
std::vector<unsigned char> HexToBytes(const std::string& hex)
{
    if (hex.size() % 2 != 0)
        throw std::invalid_argument("HexToBytes: invalid hex string");
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2);
    // Two hex digits make one byte: "ff" gives 15 * 16 + 15 = 255. A negative digit value marks a
    // character that is not hex.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            throw std::invalid_argument("HexToBytes: invalid hex string");
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

}  // namespace

boost::shared_ptr<CheckedOutputStream> CheckedOutputStream::createMd5CheckStream(
    const boost::shared_ptr<OutputStream>& next, const std::array<unsigned char, 16>& expected)
{
    return boost::make_shared<CheckedOutputStreamMD5>(next, expected);
}

boost::shared_ptr<CheckedOutputStream> CheckedOutputStream::createMd5CheckStream(
    const boost::shared_ptr<OutputStream>& next, const std::string& expectedHex)
{
    const std::vector<unsigned char> bytes = HexToBytes(expectedHex);
    std::array<unsigned char, 16> expected;
    // Only 32 hex characters make the 16 bytes an MD5 digest needs; any other even length is
    // refused here.
    if (bytes.size() != expected.size())
        throw std::invalid_argument("CheckedOutputStream::createMd5CheckStream: invalid hex string");
    std::copy(bytes.begin(), bytes.end(), expected.begin());
    return createMd5CheckStream(next, expected);
}

CheckedOutputStreamMD5::CheckedOutputStreamMD5(const boost::shared_ptr<OutputStream>& next,
                                               const std::array<unsigned char, 16>& expected)
    : next_(next), expected_(expected)
{
    // The digest starts from a freshly initialised state, so a stream with no writes checks
    // against the MD5 of empty input.
    md5_init(&state_);
}

unsigned long CheckedOutputStreamMD5::write(unsigned long size, char* data)
{
    md5_append_large(&state_, reinterpret_cast<const md5_byte_t*>(data), size);
    // Without a next stream, every byte still counts toward the digest and the whole size is
    // reported as written.
    return next_ ? next_->write(size, data) : size;
}

void CheckedOutputStreamMD5::close()
{
    if (next_)
        next_->close();
}

void CheckedOutputStreamMD5::flush()
{
    if (next_)
        next_->flush();
}

bool CheckedOutputStreamMD5::check()
{
    std::array<unsigned char, 16> digest;
    md5_finish(&state_, digest.data());
    return digest == expected_;
}

}  // namespace quillmark
