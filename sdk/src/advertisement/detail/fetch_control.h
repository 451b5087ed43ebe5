#pragma once
// The stop switch of one running fetch: stop() from any thread ends the
// download in progress at once and every later one before it starts.

#include <mutex>

namespace quillmark::http {
class HttpDownloaderHelper;
}

namespace quillmark::advertisement::details {

class fetch_control {
public:
    bool stopped() const;
    void stop();

    // `helper` runs the fetch's download until detach(); a stopped fetch
    // cancels it at once.
    void attach(http::HttpDownloaderHelper& helper);
    void detach();

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    http::HttpDownloaderHelper* helper_ = nullptr;
};

}  // namespace quillmark::advertisement::details
