// Feeds arbitrary bytes through the advertisement feed walk and draws a few
// ads from every context it keeps. The walk must return or throw the XML
// reader's error; every kept link must be a web link; every draw must yield one
// of its context's rotations. Anything else aborts, and libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <boost/property_tree/xml_parser.hpp>

#include "advertisement/detail/feed_walk.h"
#include "advertisement/detail/filters.h"
#include "advertisement/instance_impl.h"

using namespace quillmark::advertisement;

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "feed_fuzz: %s\n", what);
        std::abort();
    }
}

void drawFrom(const details::context& context) {
    std::uint32_t total = 0;
    for (const auto& rotation : context.rotations) {
        total += rotation->rate;
        require(rotation->url.empty() || details::isWebUrl(rotation->url), "a non-web url was kept");
        require(rotation->bannerUrl.empty() || details::isWebUrl(rotation->bannerUrl), "a non-web banner was kept");
    }
    for (int i = 0; i < 4; ++i) {
        const auto ad = context.generate_ad();
        require((ad == nullptr) == (total == 0), "an ad without weight, or none with weight");
        if (!ad)
            return;
        // A rotation without weight comes out only as the first, on a draw of exactly 0.
        bool known = false;
        for (std::size_t r = 0; r < context.rotations.size(); ++r) {
            const auto& rotation = *context.rotations[r];
            known = known || (rotation.id == ad->id && rotation.url == ad->url && rotation.text == ad->text &&
                              rotation.bannerUrl == ad->bannerUrl && rotation.rate == ad->rate &&
                              (rotation.rate > 0 || r == 0));
        }
        require(known, "the draw gave a rotation without weight or of another context");
        const instance_impl shown(ad->id, ad->url, ad->text, ad->bannerUrl);
        require(shown.text_utf8() == ad->text, "the ad lost its text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream feed(std::string(reinterpret_cast<const char*>(data), size));
    try {
        // The feed's own values for the running application, so that its filters admit some entries.
        for (const auto& context : details::walk_feed(feed, "conv", "linux-64", "3.0.1.936", "gb", "en")) {
            // Seeded from the input rather than the clock, so that a kept input replays.
            context->generator = details::rand48(static_cast<std::uint32_t>(size));
            drawFrom(*context);
        }
    } catch (const boost::property_tree::xml_parser_error&) {
    }
    return 0;
}
