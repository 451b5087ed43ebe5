#pragma once
// What a provider holds: the contexts of its feed.

#include <istream>
#include <memory>
#include <string>

#include "advertisement/detail/application.h"
#include "advertisement/provider.h"

namespace quillmark::advertisement {

class provider::Impl {
public:
    // Reads the feed (see details::walk_feed) and logs the region and locale
    // it was filtered for. Throws what the walk throws.
    Impl(std::istream& feed, const std::string& appId, const std::string& os, const std::string& version,
         const std::string& region, const std::string& locale);

    std::shared_ptr<instance> advertise(const std::string& contextId) const;

    details::application application;
};

}  // namespace quillmark::advertisement
