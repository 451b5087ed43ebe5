#pragma once
// Reading the advertisement feed: the contexts of the application entries
// that apply to this application, region, locale, version and OS.

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "advertisement/detail/context.h"

namespace quillmark::advertisement::details {

// Nodes count by their depth, never by their names: document element, region
// groups, application entries, contexts, rotations. Throws
// boost::property_tree::xml_parser_error for a feed that is not XML or that
// oversteps the bounds of feed_bounds.h.
std::vector<std::shared_ptr<context>> walk_feed(std::istream& feed, const std::string& appId, const std::string& os,
                                                const std::string& version, const std::string& region,
                                                const std::string& locale);

}  // namespace quillmark::advertisement::details
