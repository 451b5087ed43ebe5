#pragma once
// Reading the advertisement feed: the contexts of the application entries
// that apply to this application, region, locale, version and OS.

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "advertisement/detail/context.h"

namespace quillmark::advertisement::details {

// The longest id of a rotation, in characters: the id of the ad shown or
// clicked is an analytics label. A rotation with a longer one is left out, and
// logged.
constexpr std::size_t max_ad_id = 256;

// Nodes count by their depth, never by their names: document element, region
// groups, application entries, contexts, rotations. Throws
// boost::property_tree::xml_parser_error for a feed that is not XML or that
// oversteps the bounds of feed_bounds.h.
std::vector<std::shared_ptr<context>> walk_feed(std::istream& feed, const std::string& appId, const std::string& os,
                                                const std::string& version, const std::string& region,
                                                const std::string& locale);

}  // namespace quillmark::advertisement::details
