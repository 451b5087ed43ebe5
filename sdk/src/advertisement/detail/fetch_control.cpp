/*
 * Guards the stopped flag and the current download helper with one mutex, so stop() and attach()
 * can race in either order and the helper still gets cancelled.
 */
#include "advertisement/detail/fetch_control.h"

#include "http/http_downloader_helper.h"

namespace quillmark::advertisement::details {

bool fetch_control::stopped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}

void fetch_control::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    if (helper_)
        helper_->Cancel();
}

void fetch_control::attach(http::HttpDownloaderHelper& helper) {
    std::lock_guard<std::mutex> lock(mutex_);
    helper_ = &helper;
    if (stopped_)
        helper.Cancel();
}

void fetch_control::detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    helper_ = nullptr;
}

}  // namespace quillmark::advertisement::details
