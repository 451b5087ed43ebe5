#pragma once
// The 48-bit linear congruential generator of srand48/lrand48, with its own
// state, so that each context draws from a sequence of its own.

#include <cstdint>

namespace quillmark::advertisement::details {

class rand48 {
public:
    // Seeded as srand48 seeds.
    explicit rand48(std::uint32_t seed) : state_((std::uint64_t{seed} << 16) | 0x330E) {}

    // The next 31-bit output, as lrand48 gives it.
    std::uint32_t operator()() {
        state_ = (0x5DEECE66DULL * state_ + 0xB) & ((std::uint64_t{1} << 48) - 1);
        return static_cast<std::uint32_t>(state_ >> 17);
    }

    // Uniform in [0, limit); `limit` must be positive.
    double uniform(double limit) {
        double value;
        do {
            value = (*this)() / 2147483648.0 * limit;
        } while (value >= limit);
        return value;
    }

private:
    std::uint64_t state_;
};

}  // namespace quillmark::advertisement::details
