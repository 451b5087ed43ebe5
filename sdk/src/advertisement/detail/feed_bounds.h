#pragma once
// The bounds a feed from the network must keep before the property-tree
// reader, which recurses once per level of nesting and takes a few hundred
// bytes per node, sees it.

#include <cstddef>
#include <string>

namespace quillmark::advertisement::details {

// Far above what the feed's layout needs (six levels), far below what the
// reader's recursion can take.
constexpr std::size_t max_feed_depth = 32;
constexpr std::size_t max_feed_bytes = 4 * 1024 * 1024;
// Elements, attributes, runs of character data, comments, processing
// instructions and CDATA sections together: far above what a feed holds (tens
// of ads), far below the million empty elements that fit in max_feed_bytes and
// would take over 400 MB as a tree.
constexpr std::size_t max_feed_nodes = 100000;

// Throws boost::property_tree::xml_parser_error for a feed longer than
// max_feed_bytes, nested deeper than max_feed_depth, with more nodes than
// max_feed_nodes, or with a document type declaration that defines anything
// (an internal subset). The scan follows the reader's own grammar, so that it
// sees the nesting the reader would; where the text stops following that
// grammar it stops too, and leaves the error to the reader.
void check_feed_bounds(const std::string& feed);

}  // namespace quillmark::advertisement::details
