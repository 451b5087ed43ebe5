#pragma once
// Waits for a request pool's downloads to end, so that a test tears the HTTP
// context down with nothing in flight. For a pool of capacity 1, which starts
// each request only when the one before has ended: the answer to a request sent
// now comes after every earlier one.

#include <chrono>
#include <future>
#include <memory>

#include <QString>

#include "http/http_requests_pool.h"

inline bool drainPool(quillmark::http::HttpRequestsPool& pool, const QString& url) {
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> future = ended->get_future();
    quillmark::http::HttpSimpleRequest request;
    request.url = url.toStdString();
    pool.performRequest(request, true, [ended](const quillmark::http::HttpSimpleResponse&) { ended->set_value(); });
    return future.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}
