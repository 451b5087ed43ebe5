/*
 * Finds a context for a key: the first in feed order whose id matches, an empty id matching any
 * key.
 */
#include "advertisement/detail/application.h"

namespace quillmark::advertisement::details {

std::shared_ptr<context> application::find(const std::string& key) const {
    for (const auto& item : contexts) {
        if (item->id.empty() || item->id == key)
            return item;
    }
    return nullptr;
}

}  // namespace quillmark::advertisement::details
