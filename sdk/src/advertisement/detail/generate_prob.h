#pragma once
// The weighted draw: an index chosen with the given probabilities.

#include <vector>

#include "advertisement/detail/rand48.h"

namespace quillmark::advertisement::details {

// The first index whose running sum of `probabilities` is not below a uniform
// draw from [0, sum); -1 when the sum is not positive.
int generate_prob(rand48& generator, const std::vector<double>& probabilities);

}  // namespace quillmark::advertisement::details
