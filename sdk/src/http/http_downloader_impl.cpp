/*
 * Drives one HTTP transfer through a DownloadStream on an io_context: an open under a time-out,
 * then a loop of reads into buffer_. Each read's bytes go to an output sink, which is wrapped in a
 * decompressor when the response has a Content-Encoding. Start posts startHere; onOpen handles TLS
 * retries and the decoders; onRead and readStep then repeat until the end, an error, a cap, a
 * time-out or a cancel ends the transfer with a Finished event from notify. Pause, Resume and
 * Cancel may come from other threads: they change flags under mutex_ and post their timer work to
 * the I/O context, where the read, timer and sink state changes. Each time-out wait carries the
 * value of timerArms_ it was armed with, so a wait armed before a stop or a restart does nothing.
 */
#include "http/http_downloader_impl.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/system_timer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/lock_types.hpp>
#include <boost/weak_ptr.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "core/dt_log.h"
#include "http/detail/pipeline_stream_impl.h"
#include "http/detail/stream_sink.h"
#include "http/download_stream.h"
#include "http/http_bandwidth.h"
#include "http/http_connection_settings.h"
#include "http/http_decompressor.h"
#include "http/http_error_categories.h"
#include "http/http_session_emulator.h"
#include "http/url_parts.h"

namespace quillmark::http {

namespace {

using Event = HttpDownloaderEvent;
using boost::system::error_code;

// Wraps a portable errc value in the generic category.
error_code generic(boost::system::errc::errc_t value) {
    return boost::system::errc::make_error_code(value);
}

}  // namespace

struct HttpDownloaderImpl::Timers {
    explicit Timers(boost::asio::io_context& io)
        : timer(io), pause(io), throttle(io), retry(io), deadline(io), rate(io) {}

    // Each canceled wait still runs its handler, with operation_aborted.
    void cancelAll() {
        timer.cancel();
        pause.cancel();
        throttle.cancel();
        retry.cancel();
        deadline.cancel();
        rate.cancel();
    }

    // The open time-out, then the time-out of each read.
    boost::asio::steady_timer timer;
    // Never expires: a wait on it lasts until the resume cancels it.
    boost::asio::steady_timer pause;
    // The wait after the bandwidth limit was passed; when it ends, the loop goes on with a
    // zero-byte step.
    boost::asio::steady_timer throttle;
    // The delay before a TLS open is tried again.
    boost::asio::system_timer retry;
    // The end of a page request as a whole.
    boost::asio::steady_timer deadline;
    // The next look at the transfer rate of a download into a file.
    boost::asio::steady_timer rate;
    // The read that found a pause, kept for the resume.
    error_code keptEc;
    std::size_t keptBytes = 0;
};

// A null settings pointer is replaced by default settings, so settings_ is never null below; the
// proxy and redirect limits become stream options at once.
HttpDownloaderImpl::HttpDownloaderImpl(boost::asio::io_context& io,
                                       const boost::shared_ptr<HttpConnectionSettings>& settings,
                                       const std::string& url, boost::shared_ptr<OutputStream> sink,
                                       const HttpDownloaderCallback& callback,
                                       const boost::shared_ptr<HttpSessionEmulator>& session)
    : io_(io),
      stream_(DownloadStream::make(io)),
      timers_(std::make_unique<Timers>(io)),
      settings_(settings ? settings : boost::make_shared<HttpConnectionSettings>()),
      url_(url),
      sink_(std::move(sink)),
      callback_(callback),
      session_(session) {
    const HttpProxySettings& proxy = settings_->proxy;
    // Proxy options are set only for an enabled proxy with an address, and the credentials only
    // when a user name is given.
    if (proxy.enabled && !proxy.address.empty()) {
        stream_->setOption("proxy", true);
        stream_->setOption("proxy.type", proxy.type);
        stream_->setOption("proxy.address", proxy.address);
        stream_->setOption("proxy.port", proxy.port);
        if (!proxy.user.empty()) {
            stream_->setOption("proxy.user", proxy.user);
            stream_->setOption("proxy.password", proxy.password);
        }
    } else {
        stream_->setOption("proxy", false);
    }
    stream_->setOption("max_redirects", static_cast<unsigned long long>(settings_->maxRedirects));
}

HttpDownloaderImpl::~HttpDownloaderImpl() = default;

// Each header is passed to the stream in order; this belongs before Start.
void HttpDownloaderImpl::SetHeaders(const HttpHeaders& headers) {
    for (const auto& header : headers)
        stream_->addHeader(header.name, header.value);
}

void HttpDownloaderImpl::SetContent(const std::string& content) {
    stream_->setOption("content", content);
}

void HttpDownloaderImpl::method(boost::beast::http::verb verb) {
    stream_->setOption("method", verb);
}

// With no method set, the method is GET.
boost::beast::http::verb HttpDownloaderImpl::method() const {
    return stream_->getOption("method", boost::beast::http::verb::get);
}

void HttpDownloaderImpl::setOption(const std::string& key, const std::string& value) {
    stream_->setOption(key, value);
}

void HttpDownloaderImpl::setBandwidth(boost::shared_ptr<HttpBandwidth> bandwidth) {
    bandwidth_ = std::move(bandwidth);
}

// Marks a page download: it gets the request deadline and the body cap, and no rate check.
void HttpDownloaderImpl::setPageLimits() {
    page_ = true;
}

// Returns at once; the captured shared_ptr keeps the engine alive until startHere runs on the I/O
// context.
void HttpDownloaderImpl::Start() {
    boost::asio::post(io_, [self = shared_from_this()] { self->startHere(); });
}

void HttpDownloaderImpl::Pause() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    // Only a flag: the next read step sees it, reports Paused and waits.
    paused_ = true;
}

void HttpDownloaderImpl::Resume() {
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        // A Resume with no Pause before it does nothing.
        if (!paused_)
            return;
        paused_ = false;
    }
    // The wait may not have begun yet; it begins, if at all, in a handler that runs before this.
    boost::asio::post(io_, [self = shared_from_this()] { self->timers_->pause.cancel(); });
}

void HttpDownloaderImpl::Cancel() {
    {
        // onResume holds resumeMutex_ across its check and its Resumed event, so a cancel falls
        // wholly before or after them. Because the mutex is recursive, the Resumed callback can
        // cancel on the same thread.
        boost::lock_guard<boost::recursive_mutex> resuming(resumeMutex_);
        boost::lock_guard<boost::mutex> lock(mutex_);
        canceled_ = true;
    }
    boost::asio::post(io_, [self = shared_from_this()] {
        // Bumping the arm turns any queued time-out into a no-op, and closing the stream makes a
        // pending open or read complete so that its handler runs.
        ++self->timerArms_;
        self->timers_->cancelAll();
        self->closeStream();
    });
}

bool HttpDownloaderImpl::paused() const {
    // Read under the mutex, because Pause, Resume and Cancel write these flags from other threads.
    boost::lock_guard<boost::mutex> lock(mutex_);
    return paused_;
}

bool HttpDownloaderImpl::canceled() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return canceled_;
}

// One "name: value" line per field, in the stream's order: a Content-Type field of text/html gives
// "Content-Type: text/html\n".
std::string HttpDownloaderImpl::GetHeaders() const {
    std::string text;
    for (const auto& field : stream_->headers()) {
        text.append(field.name_string().data(), field.name_string().size());
        text += ": ";
        text.append(field.value().data(), field.value().size());
        text += "\n";
    }
    return text;
}

HttpHeaders HttpDownloaderImpl::GetParsedHeaders() const {
    HttpHeaders headers;
    for (const auto& field : stream_->headers())
        headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    return headers;
}

const void* HttpDownloaderImpl::tag() const {
    return stream_->tag();
}

// Only SSL-category errors count; their value holds an OpenSSL packed error code.
bool HttpDownloaderImpl::isTlsRetryError(const error_code& ec) {
    if (ec.category() != boost::asio::error::get_ssl_category())
        return false;
    // The value goes through unsigned int first, so a negative int is not sign-extended when it is
    // widened to unsigned long.
    const auto packed = static_cast<unsigned long>(static_cast<unsigned int>(ec.value()));
    return ERR_GET_LIB(packed) == ERR_LIB_SSL && ERR_GET_REASON(packed) == SSL_R_UNEXPECTED_RECORD;
}

void HttpDownloaderImpl::startHere() {
    // A cancel before the start, or during a retry wait, ends the download here without an open.
    if (canceled()) {
        notify(Event::Finished, boost::asio::error::operation_aborted);
        return;
    }
    // These options are read at each start, after every setOption made before Start.
    interruptOnFinishRange_ = stream_->getOption<long long>("interruptOnFinishRange", 0);
    interruptOnHeaders_ = stream_->getOption("interruptOnHeaders", false);
    // A url that does not parse ends the download with invalid_argument and no open.
    if (!ParseUrl(url_).valid) {
        notify(Event::Finished, generic(boost::system::errc::invalid_argument));
        return;
    }
    // Weak, because the stream belongs to this engine; once the engine is gone, the hook answers
    // true.
    const boost::weak_ptr<HttpDownloaderImpl> weak = shared_from_this();
    stream_->onRedirect([weak](const std::string&, const std::string& location) {
        const auto self = weak.lock();
        return !self || self->onRedirect(location);
    });
    // Armed once: the retries of a TLS open stay within the same deadline.
    if (page_ && settings_->requestTimeoutMs > 0 && !deadlineArmed_) {
        deadlineArmed_ = true;
        timers_->deadline.expires_after(std::chrono::milliseconds(settings_->requestTimeoutMs));
        timers_->deadline.async_wait([self = shared_from_this()](error_code ec) { self->onDeadline(ec); });
    }
    // The open time-out; onOpen stops it before anything else.
    armTimer(settings_->openTimeoutMs, false);
    stream_->asyncOpen(url_, [self = shared_from_this()](error_code ec) { self->onOpen(ec); });
}

void HttpDownloaderImpl::onOpen(error_code ec) {
    // Stopped first, so the open time-out cannot fire after the open has completed.
    stopTimer();
    if (isTlsRetryError(ec)) {
        // retries_ counts over the whole download: the first kMaxTlsRetries such failures wait
        // kTlsRetryDelayMs and start again, and the next one is reported like any failed open.
        closeStream();
        if (++retries_ <= kMaxTlsRetries) {
            timers_->retry.expires_after(std::chrono::milliseconds(kTlsRetryDelayMs));
            timers_->retry.async_wait([self = shared_from_this()](error_code wait) { self->onRetryWait(wait); });
            // A cancel that came before the wait began has nothing to stop.
            if (canceled())
                timers_->retry.cancel();
            return;
        }
    }
    // A false answer to Opened stops every timer and returns with no Finished event.
    if (!notify(Event::Opened, ec)) {
        timers_->cancelAll();
        return;
    }
    // Without a response header there is no body to read, and a read would report
    // not_connected instead of the real cause. (A refused redirect has one.)
    if (ec && ec.category() != get_http_error_category() &&
        stream_->headers().begin() == stream_->headers().end()) {
        notify(Event::Finished, ec);
        return;
    }
    // When only the headers are wanted, the end is reported as eof, which the helpers turn into no
    // error.
    if (interruptOnHeaders_) {
        notify(Event::Finished, boost::asio::error::eof);
        return;
    }
    // Several Content-Encoding fields make one list, in order.
    std::string codings;
    // For example, a field "gzip" followed by a field "br" gives "gzip, br".
    const auto fields = stream_->headers().equal_range(boost::beast::http::field::content_encoding);
    for (auto field = fields.first; field != fields.second; ++field) {
        if (!codings.empty())
            codings += ", ";
        codings.append(field->value().data(), field->value().size());
    }
    if (!codings.empty()) {
        DecompressionLimits limits;
        limits.maxBytes = settings_->maxDecompressedBytes;
        // A page's body cap also bounds the decoded size: 100 MB of decompressed bytes and a 10 MB
        // body cap allow 10 MB.
        if (page_ && settings_->maxBodyBytes > 0)
            limits.maxBytes = std::min<std::uint64_t>(limits.maxBytes, settings_->maxBodyBytes);
        limits.maxCodings = settings_->maxContentCodings;
        // The decoders wrap the old sink. pipeline_ is set only when they are a
        // PipelineStreamImpl, and the end and short-write checks look at it.
        sink_ = HttpDecompressor::create(codings, sink_, limits);
        pipeline_ = boost::dynamic_pointer_cast<detail::PipelineStreamImpl>(sink_);
    }
    // A null sink ends the download before any read, with no_protocol_option.
    if (!sink_) {
        notify(Event::Finished, boost::asio::error::no_protocol_option);
        return;
    }
    // The rate check is only for downloads without page limits.
    if (!page_)
        armRateCheck();
    // A zero-byte step with no error starts the read loop; for HEAD it ends the download at once,
    // because there is no body.
    onRead({}, 0);
}

void HttpDownloaderImpl::onRetryWait(error_code ec) {
    // A cancel during the wait, or cancelAll, aborts the wait.
    if (ec == boost::asio::error::operation_aborted) {
        dt_log_record(dt_log_error) << "HttpDownloaderImpl::handleOpen: operation_aborted";
        notify(Event::Finished, boost::asio::error::operation_aborted);
        return;
    }
    dt_log_record(dt_log_error) << "HttpDownloaderImpl::handleOpen: SSL 0x140940f5 RETRY";
    // Opens again within the same deadline; startHere checks for a cancel first.
    startHere();
}

// Turns exceptions from the sink or the decoders into a Finished event: a decoded size above its
// limit gives file_too_large, and any other exception gives bad_address.
void HttpDownloaderImpl::onRead(error_code ec, std::size_t n) {
    try {
        readStep(ec, n);
    } catch (const detail::decompressed_size_exceeded&) {
        dt_log_record(dt_log_error) << "HttpDownloaderImpl::handleRead: " << boost::current_exception_diagnostic_information(true);
        notify(Event::Finished, generic(boost::system::errc::file_too_large));
    } catch (...) {
        dt_log_record(dt_log_error) << "HttpDownloaderImpl::handleRead: " << boost::current_exception_diagnostic_information(true);
        notify(Event::Finished, generic(boost::system::errc::bad_address));
    }
}

void HttpDownloaderImpl::readStep(error_code ec, std::size_t n) {
    // From here on, any read time-out is void.
    stopTimer();
    if (finished_) {
        // The late completion of a read that a time-out gave up reports itself and writes
        // nothing: the sink may already be another download's (a resumed one).
        notify(Event::Finished, ec ? ec : error_code(boost::asio::error::operation_aborted));
        return;
    }
    bool paused = false;
    bool canceled = false;
    {
        // Both flags come from one lock, so they agree with each other.
        boost::lock_guard<boost::mutex> lock(mutex_);
        paused = paused_;
        canceled = canceled_;
    }
    // A cancel wins over a pause: its cancel of the pause timer may already have run.
    if (canceled) {
        notify(Event::Finished, boost::asio::error::operation_aborted);
        return;
    }
    // The read's result is kept and delivered on resume: no new read runs while paused, so its n
    // bytes stay in buffer_. The wait ends when Resume's posted cancel or cancelAll runs.
    if (paused) {
        notify(Event::Paused, {});
        timers_->keptEc = ec;
        timers_->keptBytes = n;
        timers_->pause.expires_at(boost::asio::steady_timer::time_point::max());
        timers_->pause.async_wait([self = shared_from_this()](error_code wait) {
            self->onResume(self->timers_->keptEc, self->timers_->keptBytes, wait);
        });
        return;
    }
    if (interruptOnHeaders_) {
        notify(Event::Finished, boost::asio::error::eof);
        return;
    }
    // A HEAD response has no body: a TLS peer that closes without close_notify gives
    // stream_truncated, which counts as a normal end.
    if (n == 0 && method() == boost::beast::http::verb::head) {
        notify(Event::Finished, ec == boost::asio::ssl::error::stream_truncated ? error_code(boost::asio::error::eof) : ec);
        return;
    }
    // need_buffer means the buffer filled up; its bytes are delivered and the loop goes on.
    if (ec == boost::beast::http::error::need_buffer) {
        if (!deliver(n))
            return;
    } else if (ec == boost::asio::error::eof) {
        if (!deliver(n))
            return;
        // At the end, the sink is flushed and the decoders are finished before the outcome is
        // known.
        sink_->flush();
        if (pipeline_) {
            pipeline_->finish();
            // The decoders may have held output back until the end.
            if (pipeline_->sinkFellShort()) {
                reportShortWrite(0, 0);
                return;
            }
        }
        notify(Event::Finished, ec);
        return;
    } else if (ec) {
        // The bytes that came before the break are the body's: a resuming download goes on after them.
        if (!deliver(n))
            return;
        notify(Event::Finished, ec);
        return;
    }
    // Over the bandwidth limit, the next read waits throttleWaitMs. The handler ignores the wait's
    // code, so even an aborted wait goes through readStep, which checks for a cancel again; the
    // zero-byte step counts nothing.
    if (bandwidth_) {
        bandwidth_->notifyReceived(n);
        if (bandwidth_->exceedBandwidth()) {
            timers_->throttle.expires_after(std::chrono::milliseconds(settings_->throttleWaitMs));
            timers_->throttle.async_wait([self = shared_from_this()](error_code) { self->onRead({}, 0); });
            return;
        }
    }
    // Stops with eof once the total reaches the range end, and the last read may pass it: an end
    // of 1000 with reads of 600 stops at 1200.
    if (interruptOnFinishRange_ > 0 && received_ >= static_cast<std::uint64_t>(interruptOnFinishRange_)) {
        notify(Event::Finished, boost::asio::error::eof);
        return;
    }
    // Each read gets a fresh read time-out, and each read may fill all of buffer_.
    armTimer(settings_->readTimeoutMs, true);
    stream_->asyncReadSome(boost::asio::buffer(buffer_),
                           [self = shared_from_this()](error_code e, std::size_t count) { self->onRead(e, count); });
}

bool HttpDownloaderImpl::deliver(std::size_t n) {
    // Counted before the cap check, so the read that crosses the cap is refused and not written:
    // with a cap of 1000, 900 bytes so far and an n of 200, received_ becomes 1100 and nothing is
    // written.
    received_ += n;
    if (n == 0)
        return true;
    if (page_ && settings_->maxBodyBytes > 0 && received_ > settings_->maxBodyBytes) {
        dt_log_record(dt_log_error) << "HttpDownloaderImpl::handleRead: the body passed its cap of "
                                    << settings_->maxBodyBytes << " bytes";
        notify(Event::Finished, generic(boost::system::errc::file_too_large));
        return false;
    }
    // write returns how many bytes the sink took.
    const unsigned long taken = sink_->write(n, buffer_.data());
    // A sink that took less (a full disk) would leave a gap in the body.
    if (taken < n || (pipeline_ && pipeline_->sinkFellShort())) {
        reportShortWrite(taken, n);
        return false;
    }
    return true;
}

// Called with 0 of 0 when the decoders fell short only at their finish.
void HttpDownloaderImpl::reportShortWrite(unsigned long taken, std::size_t n) {
    dt_log_record(dt_log_error) << "HttpDownloaderImpl::handleRead: the sink took " << taken << " of " << n
                                << " bytes";
    notify(Event::Finished, generic(boost::system::errc::io_error));
}

void HttpDownloaderImpl::onResume(error_code kept, std::size_t n, error_code wait) {
    bool resumed = false;
    {
        boost::unique_lock<boost::recursive_mutex> resuming(resumeMutex_);
        // A stream closed while paused, as by a time-out's giveUp, is not read again.
        if (!canceled() && stream_->isOpen()) {
            notify(Event::Resumed, {});
            resumed = true;
        }
    }
    if (resumed) {
        // Outside the lock, the kept read goes through readStep as if it had just completed.
        onRead(kept, n);
        return;
    }
    if (canceled()) {
        notify(Event::Finished, boost::asio::error::operation_aborted);
        return;
    }
    // Otherwise, the pause wait's own code ends the download.
    notify(Event::Finished, wait);
}

void HttpDownloaderImpl::onTimeout(unsigned arm, error_code ec) {
    // Aborted waits, and waits from an older arm, do nothing.
    if (ec == boost::asio::error::operation_aborted || arm != timerArms_)
        return;
    // The time-out is for a link that went quiet: one that is slow but still
    // delivering gets a fresh period.
    if (readTimer_) {
        // bodyRoom is the space still free in the read's buffer, and room below the mark set at
        // arming means bytes arrived. Armed at kBufferSize, a room of kBufferSize - 500 restarts
        // the period with that room as the new mark; the same room at the next expiry gives up.
        const auto room = stream_->bodyRoom();
        if (room && *room < roomAtArm_) {
            roomAtArm_ = *room;
            restartTimer(settings_->readTimeoutMs);
            return;
        }
    }
    giveUp();
}

void HttpDownloaderImpl::giveUp() {
    // What the read has placed so far is the body's: handed on before the read is
    // given up, so that a resumed download need not fetch it again.
    std::size_t placed = 0;
    if (readTimer_) {
        const auto room = stream_->bodyRoom();
        // The bytes the read has placed: kBufferSize minus the free room, or none when no read is
        // timed or the room is unknown.
        placed = room && *room < kBufferSize ? kBufferSize - *room : 0;
    }
    // The arm bump, the cancels and the close stop every wait; the read's late completion then
    // finds finished_ set.
    ++timerArms_;
    timers_->cancelAll();
    closeStream();
    // A failed delivery has already reported its own Finished.
    if (!deliver(placed))
        return;
    notify(Event::Finished, boost::asio::error::timed_out);
}

void HttpDownloaderImpl::onDeadline(error_code ec) {
    // Once the download has ended, the deadline has nothing to do.
    if (ec == boost::asio::error::operation_aborted || finished_)
        return;
    dt_log_record(dt_log_error) << "HttpDownloaderImpl: the request passed its deadline of "
                                << settings_->requestTimeoutMs << " ms";
    giveUp();
}

std::uint64_t HttpDownloaderImpl::transferred() const {
    // Counts the bytes of the read in progress too: 4096 delivered and 100 placed give 4196.
    const auto room = readTimer_ ? stream_->bodyRoom() : boost::none;
    return received_ + (room && *room < kBufferSize ? kBufferSize - *room : 0);
}

void HttpDownloaderImpl::armRateCheck() {
    // Off when the byte minimum is zero or the window is not positive.
    if (settings_->minTransferBytes == 0 || settings_->minTransferWindowMs <= 0)
        return;
    timers_->rate.expires_after(std::chrono::milliseconds(settings_->minTransferWindowMs));
    // The transfer count at arming is the baseline for the next check.
    timers_->rate.async_wait([self = shared_from_this(), before = transferred()](error_code ec) {
        self->onRateCheck(before, ec);
    });
}

void HttpDownloaderImpl::onRateCheck(std::uint64_t before, error_code ec) {
    if (ec == boost::asio::error::operation_aborted || finished_)
        return;
    // A paused download is slow by choice, and so is one under a bandwidth limit below the minimum.
    const bool held = paused() || (bandwidth_ && bandwidth_->getMaxBandwidth() > 0 &&
                                   bandwidth_->getMaxBandwidth() * settings_->minTransferWindowMs / 1000 <
                                       static_cast<double>(settings_->minTransferBytes));
    if (!held && transferred() - before < settings_->minTransferBytes) {
        dt_log_record(dt_log_error) << "HttpDownloaderImpl: fewer than " << settings_->minTransferBytes
                                    << " bytes in " << settings_->minTransferWindowMs << " ms";
        giveUp();
        return;
    }
    // Checked again over each following window until the end.
    armRateCheck();
}

bool HttpDownloaderImpl::onRedirect(const std::string& location) {
    // The session's headers for the new location are added to the stream.
    if (session_) {
        for (const auto& header : HttpSessionUpdateHeaders(session_, location, HttpHeaders()))
            stream_->addHeader(header.name, header.value);
    }
    // The callback's answer goes back to the stream's redirect hook.
    return notify(Event::Redirected, {});
}

void HttpDownloaderImpl::armTimer(std::int64_t ms, bool read) {
    // Records whether a read or the open is being timed, and resets the room mark to a full
    // buffer.
    readTimer_ = read;
    roomAtArm_ = kBufferSize;
    restartTimer(ms);
}

void HttpDownloaderImpl::restartTimer(std::int64_t ms) {
    // Each arming gets a new number, and a handler holding an older number does nothing.
    const unsigned arm = ++timerArms_;
    timers_->timer.expires_after(std::chrono::milliseconds(ms));
    timers_->timer.async_wait([self = shared_from_this(), arm](error_code ec) { self->onTimeout(arm, ec); });
}

void HttpDownloaderImpl::stopTimer() {
    // A time-out that has already expired is queued and cannot be canceled, so bumping the arm
    // turns it into a no-op.
    ++timerArms_;
    timers_->timer.cancel();
}

void HttpDownloaderImpl::closeStream() {
    // A close error is not reported.
    error_code ignored;
    stream_->close(ignored);
}

bool HttpDownloaderImpl::notify(HttpDownloaderEvent::Event event, const error_code& ec) {
    if (event == Event::Finished) {
        // With finished_ set, the late handlers of a given-up read, the deadline and the rate
        // check do nothing more.
        finished_ = true;
        // Nothing may keep the I/O context busy past the end (a blocking request runs it dry).
        timers_->deadline.cancel();
        timers_->rate.cancel();
    }
    // With no callback, every question is answered true.
    if (!callback_)
        return true;
    try {
        // A callback that throws is logged, and its answer is taken as true.
        return callback_(event, ec);
    } catch (...) {
        dt_log_record(dt_log_error) << "HttpDownloaderImpl::doEventNotify "
                                    << boost::current_exception_diagnostic_information(true);
        return true;
    }
}

}  // namespace quillmark::http
