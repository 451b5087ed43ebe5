#pragma once
// A file download that carries on across broken transfers: whenever a request
// ends before the resource is complete, the next one asks with a "Range" header
// for the first byte not yet received. With a finite length it goes in chunks,
// one request for each length + 1 bytes.
//
// Every event, progress call and write runs on the context's I/O thread with the
// download's lock held: the callbacks must not call Cancel() or drop the last
// reference to the download there. Pause, Resume and Cancel may be called from
// any other thread.

#include <atomic>
#include <cstdint>
#include <string>

#include <boost/function.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/weak_ptr.hpp>

#include "core/output_stream.h"
#include "http/http_application_context.h"
#include "http/http_cookies.h"
#include "http/http_downloader.h"
#include "http/http_header_parsing.h"
#include "http/http_headers.h"
#include "http/output_stream_notifier.h"

namespace quillmark::http {

class HttpDownloaderImpl;

// As a length or a range end: up to the end of the resource.
constexpr unsigned long long MaxUint64 = 18446744073709551615ull;

enum class DownloadFileEvent {
    // The first accepted response; again after each resumption from a pause.
    Started = 0,
    Paused = 1,
    Completed = 2,
    // A refused response, or three requests in a row without a byte.
    Failed = 3,
    // The sink did not take what it was given.
    WriteFailed = 4,
    Cancelled = 5,
};

class HttpDownloaderMulti : public HttpDownloader, private boost::noncopyable {
public:
    using AsyncToken = DownloadAsyncToken;
    using FileEventCallback = boost::function<void(DownloadFileEvent)>;
    // (position of the next byte, the latest response's Content-Length or MaxUint64)
    using ProgressCallback = boost::function<void(unsigned long long, unsigned long long)>;

    static constexpr unsigned long long MaxUint64 = http::MaxUint64;

    // The first request is running when this returns: events may come before the
    // caller has stored the handle. `offset` is the resource position of the sink's
    // first byte; `length` the chunk length, or MaxUint64 for one open request.
    static boost::shared_ptr<HttpDownloaderMulti> Create(HttpApplicationContext context, const std::string& url,
                                                         const HttpCookies& cookies, const HttpHeaders& headers,
                                                         boost::shared_ptr<OutputStream> sink,
                                                         FileEventCallback onFileEvent, ProgressCallback onProgress,
                                                         unsigned long long offset, unsigned long long length);

    HttpDownloaderMulti(HttpApplicationContext context, const std::string& url, const HttpCookies& cookies,
                        const HttpHeaders& headers, boost::shared_ptr<OutputStream> sink,
                        FileEventCallback onFileEvent, ProgressCallback onProgress, unsigned long long offset,
                        unsigned long long length);
    // Cancels: a running request still reports Cancelled through the token.
    ~HttpDownloaderMulti() override;

    void Pause() override;
    void Resume() override;
    void Cancel() override;

private:
    void downloadRange(unsigned long long from, unsigned long long to);
    // The engines' callback. Static: it may run after the download is gone, and then
    // talks only to the token.
    static bool onEvent(HttpDownloaderMulti* self, const boost::shared_ptr<AsyncToken>& token, unsigned request,
                        int event, const boost::system::error_code& error);
    bool dispatch(int event, const boost::system::error_code& error);
    bool onDownloadEvent(const boost::system::error_code& error);
    bool onPauseEvent(const boost::system::error_code& error);
    bool onFinishEvent(const boost::system::error_code& error);
    // Whether the accepted answer to a ranged request continues the sink exactly where it ends.
    bool continuesTheSink() const;
    void end();
    void logEvent(int event, const boost::system::error_code& error) const;
    void DoDownloadFileEventNotify(DownloadFileEvent event);
    void report(DownloadFileEvent event);
    void onProgress(unsigned long long total);
    boost::shared_ptr<HttpDownloaderImpl> runningEngine();

    boost::shared_ptr<AsyncToken> token_;
    HttpApplicationContext context_;
    std::string url_;
    HttpCookies cookies_;
    HttpHeaders headers_;
    FileEventCallback onFileEvent_;
    ProgressCallback onProgress_;
    unsigned long long offset_;
    boost::shared_ptr<OutputStreamNotifier> notifier_;
    // Guarded by currentMutex_, so that Pause and Resume on other threads reach the running engine.
    boost::weak_ptr<HttpDownloaderImpl> current_;
    boost::mutex currentMutex_;
    unsigned long long length_;
    unsigned long long writtenAtRangeStart_ = 0;
    bool opened_ = false;
    bool lastRange_ = false;
    bool ranged_ = false;
    // The running request sent a "Range" header.
    bool rangeAsked_ = false;
    bool firstResponse_ = true;
    unsigned long long resourceSize_ = 0;
    int attemptsWithoutProgress_ = 0;
    unsigned long long contentSize_ = MaxUint64;
    std::atomic<bool> cancelled_{false};
    HttpContentRange lastContentRange_;
    bool responseSeen_ = false;
    unsigned long long rangeFrom_ = 0;
    unsigned long long rangeTo_ = 0;
    unsigned requests_ = 0;
};

boost::shared_ptr<HttpDownloader> CreateDownloaderMulti(
    HttpApplicationContext context, const std::string& url, const HttpCookies& cookies, const HttpHeaders& headers,
    boost::shared_ptr<OutputStream> sink, boost::function<void(DownloadFileEvent)> onFileEvent,
    boost::function<void(unsigned long long, unsigned long long)> onProgress, unsigned long long offset,
    unsigned long long length);

}  // namespace quillmark::http
