#pragma once
// The contexts of the feed that apply to this application, in feed order.

#include <memory>
#include <string>
#include <vector>

#include "advertisement/detail/context.h"

namespace quillmark::advertisement::details {

struct application {
    // The first context whose id is empty or equal to `key`; null when none is.
    std::shared_ptr<context> find(const std::string& key) const;

    std::vector<std::shared_ptr<context>> contexts;
};

}  // namespace quillmark::advertisement::details
