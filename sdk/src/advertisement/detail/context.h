#pragma once
// A named place in the application where ads show, with the ads that rotate there.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "advertisement/detail/rand48.h"
#include "advertisement/detail/rotation.h"

namespace quillmark::advertisement::details {

class context {
public:
    // Contexts made in the same second draw the same sequence.
    context() : generator(static_cast<std::uint32_t>(std::time(nullptr))) {}
    explicit context(std::uint32_t seed) : generator(seed) {}

    // A copy of one rotation drawn by rate; null when there are none or the
    // rates add up to 0 (in 32 bits). Advances the generator.
    std::shared_ptr<rotation> generate_ad() const;

    std::string id;
    std::vector<std::shared_ptr<rotation>> rotations;
    mutable rand48 generator;
};

}  // namespace quillmark::advertisement::details
