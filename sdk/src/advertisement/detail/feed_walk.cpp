/*
 * Turns the feed stream into the list of contexts that apply to the caller. The text is read up to
 * one byte past the feed bound and checked before it is parsed into a boost property tree. The
 * walk then goes down five levels by position alone. Groups are filtered by their region and
 * locale attributes, and entries by id, version range and OS. Each node below an applying entry
 * becomes a context, and that node's children become its rotations. A missing attribute or child
 * element reads as an empty string, which the filters take as no restriction.
 */
#include "advertisement/detail/feed_walk.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include <boost/log/trivial.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "advertisement/detail/feed_bounds.h"
#include "advertisement/detail/filters.h"
#include "advertisement/detail/log_channel.h"
#include "core/log2.h"

namespace quillmark::advertisement::details {

namespace {

using boost::property_tree::ptree;

// The key under which boost's XML parser keeps an element's attributes as a child tree, so the
// walk must never treat it as an element.
const char kAttributes[] = "<xmlattr>";

// Empty both for a missing attribute and for one whose value is empty.
std::string attribute(const ptree& node, const std::string& name) {
    const auto attributes = node.get_child_optional(kAttributes);
    if (!attributes)
        return {};
    const auto found = attributes->find(name);
    return found == attributes->not_found() ? std::string() : found->second.data();
}

// The value of the first child element named `name`.
std::string childValue(const ptree& node, const std::string& name) {
    for (const auto& child : node) {
        if (child.first == name)
            return child.second.data();
    }
    return {};
}

// Every child but the attribute node, comments included.
template <class Visit>
void forEachChild(const ptree& node, Visit visit) {
    for (const auto& child : node) {
        if (child.first != kAttributes)
            visit(child.second);
    }
}

// Zero for empty or non-numeric text, since parseUnsigned leaves `rate` untouched when it fails;
// "-1" gives 4294967295 through the two's-complement rule.
std::uint32_t readRate(const std::string& text) {
    std::uint32_t rate = 0;
    parseUnsigned(text, rate);
    return rate;
}

std::shared_ptr<rotation> readRotation(const ptree& node) {
    auto item = std::make_shared<rotation>();
    item->rate = readRate(attribute(node, "rate"));
    item->id = attribute(node, "id");
    item->url = childValue(node, "url");
    item->text = childValue(node, "text");
    item->bannerUrl = childValue(node, "bannerurl");
    // The front end opens the one and loads the other: nothing but web links.
    if (!isWebUrl(item->url))
        item->url.clear();
    if (!isWebUrl(item->bannerUrl))
        item->bannerUrl.clear();
    return item;
}

// An entry without an id or os attribute matches every application or OS, and its version range is
// open at any bound that does not parse.
bool entryApplies(const ptree& entry, const std::string& appId, const std::string& os, const std::string& version) {
    const std::string entryOs = attribute(entry, "os");
    return checkApplicationId(attribute(entry, "id"), appId) &&
           checkVersion(attribute(entry, "min-version"), attribute(entry, "max-version"), version) &&
           checkApplicationId(entryOs, os);
}

// False, and logged, for an id too long to become an analytics label.
bool idFits(const std::string& id) {
    // UTF-8: every byte but the continuation bytes starts a character.
    const auto characters = std::size_t(
        std::count_if(id.begin(), id.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // Example: "é" is the bytes 0xC3 0xA9; 0xA9 & 0xC0 is 0x80, so the pair counts as one
    // character.
    if (characters <= max_ad_id)
        return true;
    Log2::write_impl(boost::log::trivial::warning, log::channel,
                     "ad refused: id of " + std::to_string(characters) + " characters, more than " +
                         std::to_string(max_ad_id));
    return false;
}

// The stream's text, up to one byte past the bound: enough to refuse a feed
// that is too long, and no more memory than the feed needs for one that is not.
std::string readBounded(std::istream& feed) {
    std::string text;
    char chunk[16 * 1024];
    do {
        // Asks for no more than the room left up to max_feed_bytes + 1, so the text never grows
        // past that. The loop ends at end of stream, on a read error, or once the size passes the
        // bound.
        feed.read(chunk, std::streamsize(std::min(sizeof chunk, max_feed_bytes + 1 - text.size())));
        text.append(chunk, std::size_t(feed.gcount()));
    } while (feed && text.size() <= max_feed_bytes);
    return text;
}

}  // namespace

std::vector<std::shared_ptr<context>> walk_feed(std::istream& feed, const std::string& appId, const std::string& os,
                                                const std::string& version, const std::string& region,
                                                const std::string& locale) {
    std::string text = readBounded(feed);
    // Runs before read_xml, so the bounds are checked before any parsing is done.
    check_feed_bounds(text);
    std::istringstream bounded(std::move(text));
    ptree document;
    boost::property_tree::read_xml(bounded, document);
    std::vector<std::shared_ptr<context>> contexts;
    // Comment nodes are visited too: one at the context level yields a context with an empty id
    // and no rotations.
    forEachChild(document, [&](const ptree& top) {
        forEachChild(top, [&](const ptree& group) {
            if (!checkRegionAndLocale(attribute(group, "region"), region) ||
                !checkRegionAndLocale(attribute(group, "locale"), locale))
                return;
            forEachChild(group, [&](const ptree& entry) {
                if (!entryApplies(entry, appId, os, version))
                    return;
                forEachChild(entry, [&](const ptree& node) {
                    // The context is kept even when every one of its rotations was refused.
                    auto item = std::make_shared<context>();
                    item->id = attribute(node, "id");
                    forEachChild(node, [&](const ptree& ad) {
                        auto rotation = readRotation(ad);
                        if (idFits(rotation->id))
                            item->rotations.push_back(std::move(rotation));
                    });
                    contexts.push_back(std::move(item));
                });
            });
        });
    });
    return contexts;
}

}  // namespace quillmark::advertisement::details
