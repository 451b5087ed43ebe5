#pragma once
// The advertisement feed of one application run: fetched once on a thread of
// its own, filtered by region, locale, application, version and OS, then asked
// for one weighted random ad per context. One thread at a time may call
// advertise() on a provider.

#include <functional>
#include <memory>
#include <string>

#include "advertisement/instance.h"
#include "media/interface_base.h"

namespace quillmark::http {
class HttpApplicationContext;
}

namespace quillmark::advertisement {

class provider : private interface_base {
public:
    enum State { Ready = 1, DownloadFailed = 3, ParseFailed = 4 };
    using callback_type = std::function<void(State, std::shared_ptr<provider>)>;
    class Impl;

    // Fetches `feedUrl` on a new thread and calls `callback` there once, with
    // Ready and the provider or with a failure and null (a second time, with
    // ParseFailed, when it throws on Ready). The thread is joined at process
    // exit at the latest; a fetch still running then stops and calls nothing.
    // Always returns true.
    static bool get_async(const quillmark::http::HttpApplicationContext& context, const std::string& feedUrl,
                          const std::string& appId, const std::string& os, const std::string& version,
                          const std::string& region, const std::string& locale, callback_type callback);

    // Stops the fetches still running and joins their threads; they call
    // nobody back. For the owner of the callbacks as it goes: a fetch keeps
    // the HTTP context's I/O thread alive while it runs.
    static void stop_fetches();

    // Takes ownership of `impl`.
    explicit provider(Impl* impl);
    virtual ~provider();

    // A new ad for `contextId`, or null when the feed has none for it.
    std::shared_ptr<instance> advertise(const std::string& contextId);

private:
    Impl* impl_;
};

}  // namespace quillmark::advertisement
