/*
 * Picks an index by weight, using binary search over running sums.
 */
#include "advertisement/detail/generate_prob.h"

#include <algorithm>

namespace quillmark::advertisement::details {

int generate_prob(rand48& generator, const std::vector<double>& probabilities) {
    std::vector<double> sums;
    sums.reserve(probabilities.size());
    double sum = 0;
    for (double probability : probabilities)
        sums.push_back(sum += probability);
    // A zero limit would make the draw loop forever.
    if (!(sum > 0))
        return -1;
    const double draw = generator.uniform(sum);
    // Example: weights {1, 0, 3} give sums {1, 1, 4}. A draw of 2.5 picks index 2, and a draw of
    // 1.0 picks index 0.
    return static_cast<int>(std::lower_bound(sums.begin(), sums.end(), draw) - sums.begin());
}

}  // namespace quillmark::advertisement::details
