#pragma once
// The download engine: opens a URL through a DownloadStream, reads the body in
// 32768-byte pieces into a sink (through a decoder for an encoded body), under
// an open time-out and a read time-out, throttled by an optional bandwidth
// meter, and reports what happens through one callback.
//
// Lives only in a boost::shared_ptr; pending handlers keep it alive. Every
// handler and every event runs on the thread that runs the io_context. Start,
// Pause, Resume and Cancel may be called from any thread: the flags are set at
// once, the timer and stream work is handed to the io_context's thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include "core/output_stream.h"
#include "http/http_downloader.h"
#include "http/http_headers.h"

namespace quillmark::http {

class DownloadStream;
class HttpBandwidth;
class HttpConnectionSettings;
class HttpSessionEmulator;

namespace detail {
class PipelineStreamImpl;
}

class HttpDownloaderImpl : public HttpDownloader,
                           public boost::enable_shared_from_this<HttpDownloaderImpl>,
                           private boost::noncopyable {
public:
    static constexpr std::size_t kBufferSize = 32768;
    // An open failing with this TLS error is tried again, up to this many times, this far apart.
    static constexpr int kMaxTlsRetries = 15;
    static constexpr int kTlsRetryDelayMs = 500;

    HttpDownloaderImpl(boost::asio::io_context& io, const boost::shared_ptr<HttpConnectionSettings>& settings,
                       const std::string& url, boost::shared_ptr<OutputStream> sink,
                       const HttpDownloaderCallback& callback,
                       const boost::shared_ptr<HttpSessionEmulator>& session = {});
    ~HttpDownloaderImpl() override;

    // Set before Start(): the stream copies its options when the open begins.
    void SetHeaders(const HttpHeaders& headers);
    void SetContent(const std::string& content);
    void method(boost::beast::http::verb verb);
    boost::beast::http::verb method() const;
    void setOption(const std::string& key, const std::string& value);
    void setBandwidth(boost::shared_ptr<HttpBandwidth> bandwidth);
    // A page download, whose body is kept in memory: the body is capped by the
    // settings' maxBodyBytes (as received and once decoded; file_too_large past
    // it) and the whole request by their requestTimeoutMs (timed_out). Without
    // it the download goes into a file and is held to the minimum transfer rate.
    void setPageLimits();

    // Throws boost::bad_weak_ptr when the engine is not owned by a shared pointer.
    void Start();
    void Pause() override;
    void Resume() override;
    void Cancel() override;

    bool paused() const;
    bool canceled() const;

    // The response fields, "name: value\n" each, in order; empty before the open and for a file.
    std::string GetHeaders() const;
    HttpHeaders GetParsedHeaders() const;
    const void* tag() const;

    // The TLS failure that an open is retried after: a record of an unexpected type.
    static bool isTlsRetryError(const boost::system::error_code& ec);

private:
    struct Timers;

    void startHere();
    void onOpen(boost::system::error_code ec);
    void onRetryWait(boost::system::error_code ec);
    void onRead(boost::system::error_code ec, std::size_t n);
    void readStep(boost::system::error_code ec, std::size_t n);
    void onResume(boost::system::error_code kept, std::size_t n, boost::system::error_code wait);
    void onTimeout(unsigned arm, boost::system::error_code ec);
    void onDeadline(boost::system::error_code ec);
    void onRateCheck(std::uint64_t before, boost::system::error_code ec);
    void armRateCheck();
    // Ends the download with timed_out, handing on what the read in flight placed.
    void giveUp();
    // The body bytes received so far, those of the read in flight included.
    std::uint64_t transferred() const;
    void restartTimer(std::int64_t ms);
    bool onRedirect(const std::string& location);
    // False when the sink or the decoders failed: the download is over then.
    bool deliver(std::size_t n);
    // Ends the download for a sink that did not take all it was given (a full disk).
    void reportShortWrite(unsigned long taken, std::size_t n);
    void armTimer(std::int64_t ms, bool read);
    void stopTimer();
    void closeStream();
    bool notify(HttpDownloaderEvent::Event event, const boost::system::error_code& ec);

    boost::asio::io_context& io_;
    boost::shared_ptr<DownloadStream> stream_;
    std::unique_ptr<Timers> timers_;
    boost::shared_ptr<HttpConnectionSettings> settings_;
    std::string url_;
    boost::shared_ptr<OutputStream> sink_;
    // The sink when the body is decoded on its way to the caller's.
    boost::shared_ptr<detail::PipelineStreamImpl> pipeline_;
    HttpDownloaderCallback callback_;
    mutable boost::mutex mutex_;
    // Held by Cancel while it sets the flag and by the resume step from its check of
    // the flag to the end of Resumed, so that no Resumed follows a Cancel that has
    // returned. Recursive: the callback may cancel.
    boost::recursive_mutex resumeMutex_;
    bool paused_ = false;
    bool canceled_ = false;
    std::array<char, kBufferSize> buffer_;
    int retries_ = 0;
    boost::shared_ptr<HttpBandwidth> bandwidth_;
    std::uint64_t received_ = 0;
    std::int64_t interruptOnFinishRange_ = 0;
    bool interruptOnHeaders_ = false;
    bool page_ = false;
    bool deadlineArmed_ = false;
    // Counts the arming of the time-out timer, so that an expiry already queued
    // when the timer was stopped or re-armed is known for stale.
    unsigned timerArms_ = 0;
    // For a read: the room the body buffer had when the time-out was last armed.
    std::size_t roomAtArm_ = 0;
    bool readTimer_ = false;
    // Finished has been reported: no byte goes to the sink any more.
    bool finished_ = false;
    boost::shared_ptr<HttpSessionEmulator> session_;
};

}  // namespace quillmark::http
