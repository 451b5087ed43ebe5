#pragma once
// The bound on the bytes one archive may unpack to, so that a small archive
// cannot fill the disk.

#include <cstdint>

namespace quillmark::unpack {

class UnpackBudget {
public:
    explicit UnpackBudget(std::uint64_t limit) : limit_(limit), left_(limit) {}

    std::uint64_t limit() const { return limit_; }
    bool fits(std::uint64_t bytes) const { return bytes <= left_; }
    // Counts `bytes` as unpacked; false (and nothing counted) when they exceed what is left.
    bool take(std::uint64_t bytes)
    {
        if (!fits(bytes))
            return false;
        left_ -= bytes;
        return true;
    }

private:
    std::uint64_t limit_;
    std::uint64_t left_;
};

}  // namespace quillmark::unpack
