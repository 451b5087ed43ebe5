#pragma once
// Callbacks of the zip reader; the caller owns the delegate and lends it for one call.

#include <string>

namespace quillmark::minizipcxx {

class UnzipDelegate {
public:
    // After every extracted entry with the share of entries done before it, then
    // once more with 100 after the last one.
    virtual void unzipProgress(double percent) = 0;
    // Polled after each progress call except the final 100; true stops with result 5.
    virtual bool unzipCheckInterrupt() = 0;
    // Once before results 1, 2, 3 and 6; also when an entry's permissions cannot be
    // set, after which extraction goes on.
    virtual void unzipErrorMessage(const std::string& text) = 0;

protected:
    // Never deleted through this interface.
    ~UnzipDelegate() = default;
};

}  // namespace quillmark::minizipcxx
