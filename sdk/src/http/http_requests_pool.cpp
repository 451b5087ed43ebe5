#include "http/http_requests_pool.h"

#include <utility>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include "http/http_downloader_helper.h"
#include "http/http_downloader_helper_async.h"

namespace quillmark::http {

HttpRequestsPool::HttpRequestsPool(HttpApplicationContext& context, std::size_t capacity)
    : context_(&context), workers_(1, {}), inFlight_(boost::make_shared<InFlight>(capacity)) {}

HttpRequestsPool::~HttpRequestsPool() {
    // A task waiting for room would hold the worker, and this destructor with
    // it, until a download in flight ended: a slow peer could keep the process
    // from ending for minutes.
    inFlight_->close();
    inFlight_.reset();
}

void HttpRequestsPool::performRequest(const HttpSimpleRequest& request, bool async) {
    performRequest(request, async, Callback());
}

void HttpRequestsPool::performRequest(const HttpSimpleRequest& request, bool async, Callback callback) {
    if (!async) {
        HttpDownloaderHelper helper(*context_);
        helper.DownloadPage(request);
        if (callback)
            callback(helper.GetResponse());
        return;
    }
    const boost::weak_ptr<InFlight> weakSet = inFlight_;
    workers_.post([context = context_, weakSet, request, callback = std::move(callback)] {
        const boost::shared_ptr<InFlight> set = weakSet.lock();
        if (!set)
            return;
        const auto downloader = HttpDownloaderHelperAsync::create(*context);
        if (!set->insert(downloader))
            return;
        auto completion = [weakSet, callback](boost::shared_ptr<HttpDownloaderHelperAsync> done, bool) {
            if (const auto alive = weakSet.lock())
                alive->remove(done);
            if (callback)
                callback(done->GetResponse());
        };
        try {
            downloader->DownloadPage(request, completion);
        } catch (...) {
            // A download that never started never completes: its place must come back now.
            set->remove(downloader);
            throw;
        }
    });
}

}  // namespace quillmark::http
