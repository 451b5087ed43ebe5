/*
 * Runs the feed fetch on a thread from the process-wide fetch registry. The fetch downloads
 * through an HTTP helper tied to its stop switch, parses the body into a provider, then reports
 * the outcome. Every report goes through one lambda, which drops it once the fetch is stopped and
 * catches whatever the callback throws. stop_fetches() stops and joins the running fetches but
 * leaves the registry open for later get_async calls.
 */
#include "advertisement/provider.h"

#include <exception>
#include <sstream>
#include <utility>

#include <boost/log/trivial.hpp>

#include "advertisement/detail/create_provider.h"
#include "advertisement/detail/fetch_registry.h"
#include "advertisement/detail/log_channel.h"
#include "advertisement/detail/provider_impl.h"
#include "core/log2.h"
#include "http/http_application_context.h"
#include "http/http_downloader_helper.h"

namespace quillmark::advertisement {

namespace {

// Rethrows only to read what(); an exception not derived from std::exception logs just the prefix.
void logFailure(const char* what, const std::exception_ptr& error) {
    std::string text = what;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text += std::string(": ") + e.what();
    } catch (...) {
    }
    Log2::write_impl(boost::log::trivial::error, log::channel, text);
}

// Downloads the feed; false when the download failed or was stopped.
bool download(const http::HttpApplicationContext& context, const std::string& feedUrl,
              details::fetch_control& control, std::string& body) {
    try {
        http::HttpDownloaderHelper helper(context);
        // Attached before the download, so a stop() from another thread cancels it while it runs.
        // Detached on both paths, so the control no longer points at the helper.
        control.attach(helper);
        const bool ok = helper.DownloadPage(feedUrl, false);
        control.detach();
        if (ok)
            body = helper.GetContent();
        return ok;
    } catch (...) {
        control.detach();
        logFailure("feed download failed", std::current_exception());
        return false;
    }
}

}  // namespace

void create_provider(const http::HttpApplicationContext& context, const std::string& feedUrl,
                     const std::string& appId, const std::string& os, const std::string& version,
                     const std::string& region, const std::string& locale, const provider::callback_type& callback,
                     details::fetch_control& control) {
    // A throwing callback ends here rather than ending the process.
    const auto report = [&](provider::State state, std::shared_ptr<provider> result) {
        if (!callback || control.stopped())
            return;
        try {
            callback(state, std::move(result));
        } catch (...) {
            logFailure("the feed callback threw", std::current_exception());
            // The second call is made only for a throw on Ready, and only while the fetch is not
            // stopped.
            if (state == provider::Ready && callback && !control.stopped()) {
                try {
                    callback(provider::ParseFailed, nullptr);
                } catch (...) {
                    logFailure("the feed callback threw", std::current_exception());
                }
            }
        }
    };

    std::string body;
    if (!download(context, feedUrl, control, body)) {
        report(provider::DownloadFailed, nullptr);
        return;
    }
    std::shared_ptr<provider> result;
    try {
        std::istringstream feed(body);
        // The stream holds its own copy, so clearing the body frees that memory before parsing.
        body.clear();
        auto impl = std::make_unique<provider::Impl>(feed, appId, os, version, region, locale);
        result = std::make_shared<provider>(impl.get());
        // Released only after the provider exists. Releasing earlier would leak the Impl if
        // make_shared threw, and never releasing would leave two owners deleting it.
        impl.release();
    } catch (...) {
        logFailure("the feed could not be read", std::current_exception());
        report(provider::ParseFailed, nullptr);
        return;
    }
    report(provider::Ready, std::move(result));
}

bool provider::get_async(const http::HttpApplicationContext& context, const std::string& feedUrl,
                         const std::string& appId, const std::string& os, const std::string& version,
                         const std::string& region, const std::string& locale, callback_type callback) {
    // The arguments are captured by value for the new thread. If start refuses, the body never
    // runs and the callback is never called.
    details::fetch_registry::instance().start(
        [context, feedUrl, appId, os, version, region, locale,
         callback = std::move(callback)](details::fetch_control& control) {
            create_provider(context, feedUrl, appId, os, version, region, locale, callback, control);
        });
    return true;
}

void provider::stop_fetches() {
    details::fetch_registry::instance().stop_running();
}

provider::provider(Impl* impl) : impl_(impl) {}

provider::~provider() {
    delete impl_;
}

std::shared_ptr<instance> provider::advertise(const std::string& contextId) {
    return impl_->advertise(contextId);
}

}  // namespace quillmark::advertisement
