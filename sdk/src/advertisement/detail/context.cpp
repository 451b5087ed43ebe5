/*
 * Draws one rotation with probability in proportion to its rate, turning each rate into its share
 * of the 32-bit total.
 */
#include "advertisement/detail/context.h"

#include "advertisement/detail/generate_prob.h"

namespace quillmark::advertisement::details {

std::shared_ptr<rotation> context::generate_ad() const {
    std::uint32_t total = 0;
    for (const auto& item : rotations)
        total += item->rate;
    if (total == 0)
        return nullptr;
    std::vector<double> probabilities;
    probabilities.reserve(rotations.size());
    for (const auto& item : rotations)
        probabilities.push_back(static_cast<double>(item->rate) / total);
    const int index = generate_prob(generator, probabilities);
    return index < 0 ? nullptr : rotations[static_cast<std::size_t>(index)]->clone();
}

}  // namespace quillmark::advertisement::details
