#pragma once
// Callbacks of the 7z reader; the caller owns the delegate and lends it for one call.

#include <string>

namespace quillmark::lzmacxx {

class DecodeDelegate {
public:
    // After every entry handled without error, with the share of entries done (0 to 100).
    virtual void decodeProgress(double percent) = 0;
    // Polled right after each decodeProgress; true stops the extraction with result 1.
    virtual bool decodeCheckInterrupt() = 0;
    // Exactly once before a result from 2 to 5; never for 0 or 1.
    virtual void decodeErrorMessage(const std::string& text) = 0;

protected:
    // Never deleted through this interface.
    ~DecodeDelegate() = default;
};

}  // namespace quillmark::lzmacxx
