#include "feedback/links.h"

#include <utility>

namespace Feedback {

namespace {

std::unique_ptr<Links> installed;

}  // namespace

Links::~Links() = default;

Links* Links::instance() {
    return installed.get();
}

void Links::reset(std::unique_ptr<Links> links) {
    // The old table goes only after the new one is in place.
    std::unique_ptr<Links> previous = std::exchange(installed, std::move(links));
}

}  // namespace Feedback
