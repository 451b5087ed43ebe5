/*
 * Builds the provider's contexts from the feed at construction, then answers each ad request by
 * drawing from the context with the requested id.
 */
#include "advertisement/detail/provider_impl.h"

#include <boost/log/trivial.hpp>

#include "advertisement/detail/feed_walk.h"
#include "advertisement/detail/log_channel.h"
#include "advertisement/instance_impl.h"
#include "core/log2.h"

namespace quillmark::advertisement {

provider::Impl::Impl(std::istream& feed, const std::string& appId, const std::string& os,
                     const std::string& version, const std::string& region, const std::string& locale) {
    Log2::write_impl(boost::log::trivial::info, log::channel, "ADVERTISEMENT: " + region + ":" + locale);
    application.contexts = details::walk_feed(feed, appId, os, version, region, locale);
}

// Null either when no context has `contextId` or when that context's draw yields no ad. Otherwise
// the ad's values are copied into a new instance_impl.
std::shared_ptr<instance> provider::Impl::advertise(const std::string& contextId) const {
    const auto found = application.find(contextId);
    if (!found)
        return nullptr;
    const auto ad = found->generate_ad();
    if (!ad)
        return nullptr;
    return std::make_shared<instance_impl>(ad->id, ad->url, ad->text, ad->bannerUrl);
}

}  // namespace quillmark::advertisement
