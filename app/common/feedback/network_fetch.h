#pragma once
// One download from the makers' services on a pool thread (a banner, an
// achievement's logo, the achievements list) that ends at once when
// cancelled, from any thread. A picture's bytes are decoded in a process of
// its own, the picture decoder in the bundle's Helpers folder, under limits of
// time and memory, so that neither a server nor a picture crafted for its
// decoder can hold or swell the program: the pool thread only waits, the GUI
// thread only makes the pixmap, and a cancelled decoding is killed.
// watchFetch() cancels a fetch when the application quits and once its
// overall deadline has passed, across all its hops.

#include <atomic>
#include <memory>
#include <string>

#include <QImage>
#include <QSize>
#include <QString>

#include "http/http_downloader_helper.h"

class QObject;

namespace quillmark::http {
class HttpApplicationContext;
}

namespace Feedback {

class NetworkFetch {
public:
    // On the GUI thread, where the decoder's place is known.
    explicit NetworkFetch(const quillmark::http::HttpApplicationContext& context);
    ~NetworkFetch();
    NetworkFetch(const NetworkFetch&) = delete;
    NetworkFetch& operator=(const NetworkFetch&) = delete;

    // Blocking, on a pool thread. False when the download failed or was cancelled.
    bool download(const std::string& url);
    const std::string& content() const;
    // Blocking, on a pool thread: the downloaded bytes decoded and, when larger
    // than `box` (device pixels), scaled down into it keeping their shape.
    // Null when they are no picture within the bounds of decoded_picture.h,
    // when the decoder failed or took too long, or when cancelled.
    QImage decode(const QSize& box);

    // Any thread; final.
    void cancel();
    bool cancelled() const;

    // The decoder's place; by default the Helpers folder beside the program's.
    static void setDecoderProgram(const QString& path);
    // The overall deadline of the fetches watched from now on; 30 s unless a test shortens it.
    static void setDeadline(int milliseconds);

private:
    quillmark::http::HttpDownloaderHelper m_downloader;
    std::string m_decoder;
    // Written once by cancel(): wakes a decoding in progress.
    int m_cancelEvent = -1;
    std::atomic<bool> m_cancelled{false};
};

// Cancels `fetch` when the application is about to quit and once its overall
// deadline has passed; both end with `owner` (the fetch's watcher).
void watchFetch(QObject* owner, const std::shared_ptr<NetworkFetch>& fetch);

}  // namespace Feedback
