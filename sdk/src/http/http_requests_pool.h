#pragma once
// The front door for page requests: run at once on the caller's thread, or
// handed to one worker that starts an asynchronous download as soon as fewer
// than `capacity` are in flight; their callbacks run on the context's I/O thread.

#include <cstddef>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "core/thread_pool.h"
#include "http/concurrent_set.h"
#include "http/http_simple_request.h"
#include "http/http_simple_response.h"

namespace quillmark::http {

class HttpApplicationContext;
class HttpDownloaderHelperAsync;

class HttpRequestsPool {
public:
    using Callback = boost::function<void(const HttpSimpleResponse&)>;
    using InFlight = utils::ConcurrentSet<boost::shared_ptr<HttpDownloaderHelperAsync>>;

    // `context` must outlive the pool. Downloads in flight when the pool goes
    // still call their callbacks; requests not started yet, queued or waiting
    // for room, are dropped unsent, so that the pool goes at once.
    HttpRequestsPool(HttpApplicationContext& context, std::size_t capacity);
    ~HttpRequestsPool();
    HttpRequestsPool(const HttpRequestsPool&) = delete;
    HttpRequestsPool& operator=(const HttpRequestsPool&) = delete;

    void performRequest(const HttpSimpleRequest& request, bool async);
    // `async` false: runs on this thread and calls `callback` (may be empty) before returning.
    void performRequest(const HttpSimpleRequest& request, bool async, Callback callback);

private:
    HttpApplicationContext* context_;
    thread_pool workers_;
    boost::shared_ptr<InFlight> inFlight_;
};

}  // namespace quillmark::http
