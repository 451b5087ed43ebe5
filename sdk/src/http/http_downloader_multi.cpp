/*
 * Runs a file download as a chain of engine requests, each for one byte range, that together fill
 * one sink from the resource position `offset`. The constructor starts the first request. Each
 * engine's events pass through the static onEvent, which, under the token's lock, drops those of
 * superseded requests, turns a cancel into one Cancelled report and hands the rest to dispatch. An
 * accepted open is checked against the Range it asked for. Each Finished either ends the download
 * with one outcome or starts the next range at the first byte the sink lacks, as counted by the
 * notifier.
 */
#include "http/http_downloader_multi.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/error.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/dt_log.h"
#include "http/detail/log_url.h"
#include "http/http_downloader_impl.h"
#include "http/http_error_categories.h"
#include "http/http_session_emulator.h"

namespace quillmark::http {

using boost::system::error_code;
using EngineEvent = HttpDownloaderEvent::Event;

namespace {

bool isEof(const error_code& error) {
    return error == boost::asio::error::eof;
}

// The generic EIO value is what onFinishEvent takes for a failed sink write, ending the download
// as WriteFailed instead of requesting again.
bool isWriteFailure(const error_code& error) {
    return error.category() == boost::system::generic_category() && error.value() == EIO;
}

// A 206 status in the library's HTTP category is a partial-content answer, not a failure, and is
// not logged.
bool isPartialContent(const error_code& error) {
    return error.category() == get_http_error_category() && error.value() == 206;
}

// A request that ends this close to the resource's end takes the rest along.
constexpr unsigned long long kSmallestRemainder = 1025;

}  // namespace

boost::shared_ptr<HttpDownloaderMulti> HttpDownloaderMulti::Create(
    HttpApplicationContext context, const std::string& url, const HttpCookies& cookies, const HttpHeaders& headers,
    boost::shared_ptr<OutputStream> sink, FileEventCallback onFileEvent, ProgressCallback onProgress,
    unsigned long long offset, unsigned long long length) {
    return boost::make_shared<HttpDownloaderMulti>(std::move(context), url, cookies, headers, std::move(sink),
                                                   std::move(onFileEvent), std::move(onProgress), offset, length);
}

HttpDownloaderMulti::HttpDownloaderMulti(HttpApplicationContext context, const std::string& url,
                                         const HttpCookies& cookies, const HttpHeaders& headers,
                                         boost::shared_ptr<OutputStream> sink, FileEventCallback onFileEvent,
                                         ProgressCallback onProgress, unsigned long long offset,
                                         unsigned long long length)
    : token_(boost::make_shared<AsyncToken>(onFileEvent)),
      context_(std::move(context)),
      url_(url),
      cookies_(cookies),
      headers_(headers),
      onFileEvent_(std::move(onFileEvent)),
      onProgress_(std::move(onProgress)),
      offset_(offset),
      // The notifier calls back only while the token is not cancelled, which the destructor sees to.
      notifier_(boost::make_shared<OutputStreamNotifier>(token_, std::move(sink),
                                                         [this](unsigned long long total) { this->onProgress(total); })),
      length_(length) {
    // With a finite length the first range ends at offset + length inclusive, so it holds length +
    // 1 bytes: offset 0 and length 1048576 ask for bytes=0-1048576. MaxUint64 as the end leaves
    // the range open.
    downloadRange(offset_, length_ < MaxUint64 ? offset_ + length_ : length_);
}

HttpDownloaderMulti::~HttpDownloaderMulti() {
    // The token is marked cancelled before the members go, so an engine still running keeps the
    // token through its callback, reports Cancelled through it and never reaches this object.
    Cancel();
}

void HttpDownloaderMulti::Pause() {
    if (const auto engine = runningEngine())
        engine->Pause();
}

void HttpDownloaderMulti::Resume() {
    if (const auto engine = runningEngine())
        engine->Resume();
}

void HttpDownloaderMulti::Cancel() {
    boost::shared_ptr<HttpDownloaderImpl> engine;
    {
        boost::lock_guard<boost::mutex> lock(token_->mutex);
        // Set under the token's lock, so an event already inside onEvent finishes first, and every
        // later one reports Cancelled instead of reaching the download.
        token_->cancelled = true;
        cancelled_.exchange(true);
        // Zero means end() has run or Cancelled was already reported, so there is no engine to
        // stop.
        if (token_->runningRequest != 0)
            engine = runningEngine();
    }
    // Outside the lock: the engine holds its own lock while it reports Resumed,
    // and that report waits for this one.
    if (engine)
        engine->Cancel();
}

boost::shared_ptr<HttpDownloaderImpl> HttpDownloaderMulti::runningEngine() {
    boost::lock_guard<boost::mutex> lock(currentMutex_);
    return current_.lock();
}

void HttpDownloaderMulti::downloadRange(unsigned long long from, unsigned long long to) {
    // The sink's count when the range starts; onFinishEvent compares against it to tell whether
    // this request added any byte.
    writtenAtRangeStart_ = notifier_->written();
    rangeFrom_ = from;
    rangeTo_ = to;

    HttpHeaders requestHeaders =
        HttpSessionUpdateHeaders(context_.session(), url_, ApplyCookies(context_.commonHeaders(), cookies_));
    ApplyHeaders(requestHeaders, headers_);
    // Starting from 0 with an open end asks for the whole resource and sends no Range. Any other
    // range sends bytes=from-to, or bytes=from- when open: from 5000 open gives bytes=5000-.
    ranged_ = from != 0 || to < MaxUint64;
    rangeAsked_ = ranged_;
    if (ranged_)
        requestHeaders.SetHeader("Range",
                                 "bytes=" + std::to_string(from) + "-" + (to < MaxUint64 ? std::to_string(to) : ""));

    // Each engine reports under its own request number, so that the late events of
    // an engine that timed out never pass for the running request's.
    const unsigned request = ++requests_;
    token_->runningRequest = request;
    // The lambda holds the token by value and `this` raw: the token can outlive the download, and
    // onEvent touches `this` only after checking the token.
    auto onEngineEvent = [this, token = token_, request](EngineEvent event, const error_code& error) {
        return onEvent(this, token, request, event, error);
    };
    const auto engine = boost::make_shared<HttpDownloaderImpl>(context_.ioContext(), context_.connectionSettings(),
                                                               url_, notifier_, onEngineEvent, context_.session());
    engine->method(boost::beast::http::verb::get);
    engine->SetHeaders(requestHeaders);
    engine->setBandwidth(context_.bandwidth());
    // Modulo 2^64: an open end gives a number the engine does not take as a limit.
    if (ranged_)
        engine->setOption("interruptOnFinishRange", std::to_string(to - from + 1));
    {
        // Stored before Start, so that the Opened handler, which reads the response fields through
        // runningEngine, and Pause or Resume on other threads find this engine.
        boost::lock_guard<boost::mutex> lock(currentMutex_);
        current_ = engine;
    }
    engine->Start();
}

bool HttpDownloaderMulti::onEvent(HttpDownloaderMulti* self, const boost::shared_ptr<AsyncToken>& token,
                                  unsigned request, int event, const error_code& error) {
    boost::lock_guard<boost::mutex> lock(token->mutex);
    // Only the token may be touched until this holds: `self` may be gone.
    if (request != token->runningRequest)
        return false;
    // The first event after a cancel reports Cancelled and clears the request number, so every
    // later event is dropped as stale and Cancelled comes only once.
    if (token->cancelled) {
        token->runningRequest = 0;
        if (token->onFileEvent)
            token->onFileEvent(DownloadFileEvent::Cancelled);
        return false;
    }
    return self->dispatch(event, error);
}

bool HttpDownloaderMulti::dispatch(int event, const error_code& error) {
    // A 206 and the end of stream are normal endings of a ranged answer and of a body, so they are
    // not logged as warnings.
    if (error && !isPartialContent(error) && !isEof(error))
        logEvent(event, error);
    switch (event) {
    case EngineEvent::Opened:
    case EngineEvent::Resumed:
        // Opened and Resumed share one handler, which tells them apart by opened_.
        return onDownloadEvent(error);
    case EngineEvent::Paused:
        return onPauseEvent(error);
    case EngineEvent::Redirected:
        return true;
    case EngineEvent::Finished:
        return onFinishEvent(error);
    default:
        return false;
    }
}

void HttpDownloaderMulti::logEvent(int event, const error_code& error) const {
    dt_log_record record(dt_log_warning);
    record << "HttpDownloaderMulti::onEvent: " << event << ": " << error.category().name() << ":" << error.value()
           << "(" << error.message() << ")\t[" << detail::withoutQuery(url_) << "]";
    // For 416 (range not satisfiable) the log adds the range asked for and, if any response had
    // fields, the last Content-Range received.
    if (error.value() == 416) {
        record << "\nstart pos: " << rangeFrom_ << "; end pos " << rangeTo_ << "\n";
        if (responseSeen_)
            record << "last valid range: " << lastContentRange_.first << "-" << lastContentRange_.last << " / "
                   << lastContentRange_.total;
    }
}

bool HttpDownloaderMulti::onDownloadEvent(const error_code& error) {
    // opened_ is set by this request's open and cleared by its Finished, so this event is a
    // Resumed after a pause, and only Started is reported again.
    if (opened_) {
        report(DownloadFileEvent::Started);
        return true;
    }
    // The previous range reached the resource's end, so this request starts past it and the file
    // is complete without reading the answer. For example, with total 10000 and bytes 0-9999
    // received, the request bytes=10000- completes here.
    if (lastRange_) {
        DoDownloadFileEventNotify(DownloadFileEvent::Completed);
        end();
        return false;
    }
    const auto engine = runningEngine();
    if (!engine)
        return false;

    const HttpHeaders fields = engine->GetParsedHeaders();
    lastContentRange_ = GetHttpContentRange(fields);
    contentSize_ = GetHttpContentSize(fields, MaxUint64);
    responseSeen_ = responseSeen_ || !fields.empty();
    // A Content-Range that ends on the last byte, such as bytes 9000-9999/10000, makes this the
    // last range. Without one, the answer is the whole body, so the download counts as unranged
    // and its end of stream completes it.
    if (lastContentRange_.valid) {
        if (lastContentRange_.last == lastContentRange_.total - 1)
            lastRange_ = true;
    } else {
        ranged_ = false;
    }
    opened_ = true;

    // The server has no byte at the asked position; the file is taken as complete.
    if (error.value() == 416) {
        DoDownloadFileEventNotify(DownloadFileEvent::Completed);
        end();
        return false;
    }
    // Any error value other than 0 and 206 refuses the answer.
    if (error.value() != 0 && error.value() != 206) {
        report(DownloadFileEvent::Failed);
        end();
        return false;
    }
    if (rangeAsked_ && !continuesTheSink()) {
        // The whole resource, or another part of it, after the bytes the sink holds would corrupt it.
        dt_log_record(dt_log_warning) << "HttpDownloaderMulti::onEvent: the answer to bytes=" << rangeFrom_
                                      << "- does not start there\t[" << detail::withoutQuery(url_) << "]";
        report(DownloadFileEvent::Failed);
        end();
        return false;
    }
    // Only the first accepted answer reports Started and fixes resourceSize_ from its
    // Content-Range total; a size of 0 leaves later ranges unclamped.
    if (firstResponse_) {
        firstResponse_ = false;
        report(DownloadFileEvent::Started);
        resourceSize_ = lastContentRange_.valid ? lastContentRange_.total : 0;
    }
    return true;
}

bool HttpDownloaderMulti::continuesTheSink() const {
    // For example, when bytes=1000- was asked, "bytes 1000-1999/2000" continues the sink; a whole
    // body sent without a Content-Range does not.
    return lastContentRange_.valid && lastContentRange_.first == rangeFrom_;
}

bool HttpDownloaderMulti::onPauseEvent(const error_code&) {
    report(DownloadFileEvent::Paused);
    return true;
}

bool HttpDownloaderMulti::onFinishEvent(const error_code& error) {
    // Reset so that the next request's open goes through the header checks again.
    opened_ = false;
    if (!notifier_)
        return false;
    const unsigned long long written = notifier_->written();
    // Three Finished events in a row that add no byte to the sink end the download as Failed.
    if (writtenAtRangeStart_ < written)
        attemptsWithoutProgress_ = 0;
    else
        ++attemptsWithoutProgress_;

    // The first ending that holds is the download's one outcome.
    std::optional<DownloadFileEvent> ending;
    // Cancel takes precedence over a write failure, which takes precedence over a completed
    // unranged body, which takes precedence over the no-progress limit. A ranged end of stream is
    // no outcome: it may close only one chunk.
    if (cancelled_ || error == boost::asio::error::operation_aborted)
        ending = DownloadFileEvent::Cancelled;
    else if (isWriteFailure(error))
        ending = DownloadFileEvent::WriteFailed;
    else if (isEof(error) && !ranged_)
        ending = DownloadFileEvent::Completed;
    else if (attemptsWithoutProgress_ >= 3)
        ending = DownloadFileEvent::Failed;
    if (ending) {
        DoDownloadFileEventNotify(*ending);
        end();
        return true;
    }

    // The first resource byte the sink lacks, where the next range starts.
    const unsigned long long position = offset_ + written;
    // A range that would have reached the resource's end but broke before it got there
    // leaves bytes missing: the next request must not be taken for the one after the end.
    if (lastRange_ && position < lastContentRange_.total)
        lastRange_ = false;
    unsigned long long to = length_ < MaxUint64 ? position + length_ : MaxUint64;
    // With a known size the end is clamped to the last byte, and a remainder under
    // kSmallestRemainder bytes joins this chunk. For example, size 10000, position 8500 and length
    // 1000 give to 9500, which is 500 from the end, so the range becomes 8500-9999.
    if (resourceSize_ != 0 && to < MaxUint64) {
        to = std::min(to, resourceSize_ - 1);
        const unsigned long long distance = to > resourceSize_ ? to - resourceSize_ : resourceSize_ - to;
        if (distance < kSmallestRemainder)
            to = resourceSize_ - 1;
    }
    // For example, size 10000 with 10000 bytes written from offset 0 gives position 10000 and to
    // clamped to 9999, so the file is complete.
    if (to < position && lastRange_) {
        DoDownloadFileEventNotify(DownloadFileEvent::Completed);
        end();
        return true;
    }
    downloadRange(position, to);
    return true;
}

void HttpDownloaderMulti::end() {
    // Request number 0 matches no engine, so every later event of the running engine is dropped.
    // Dropping this download's reference to the notifier makes onFinishEvent ignore a late
    // Finished.
    token_->runningRequest = 0;
    notifier_.reset();
}

void HttpDownloaderMulti::DoDownloadFileEventNotify(DownloadFileEvent event) {
    // A completed download first reports its final position, offset plus all bytes written, so the
    // last progress call matches the file.
    if (event == DownloadFileEvent::Completed && notifier_ && onProgress_)
        onProgress_(offset_ + notifier_->written(), contentSize_);
    report(event);
}

void HttpDownloaderMulti::report(DownloadFileEvent event) {
    if (onFileEvent_)
        onFileEvent_(event);
}

void HttpDownloaderMulti::onProgress(unsigned long long total) {
    // The notifier counts the sink's bytes; adding offset_ turns that count into a resource
    // position.
    if (onProgress_)
        onProgress_(offset_ + total, contentSize_);
}

boost::shared_ptr<HttpDownloader> CreateDownloaderMulti(
    HttpApplicationContext context, const std::string& url, const HttpCookies& cookies, const HttpHeaders& headers,
    boost::shared_ptr<OutputStream> sink, boost::function<void(DownloadFileEvent)> onFileEvent,
    boost::function<void(unsigned long long, unsigned long long)> onProgress, unsigned long long offset,
    unsigned long long length) {
    return HttpDownloaderMulti::Create(std::move(context), url, cookies, headers, std::move(sink),
                                       std::move(onFileEvent), std::move(onProgress), offset, length);
}

}  // namespace quillmark::http
