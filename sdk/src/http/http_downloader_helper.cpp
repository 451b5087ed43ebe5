/*
 * Runs HttpRequest downloads on the caller's thread and keeps the last response's error, headers,
 * cookies, URL and body for reading afterwards. Every DownloadPage overload funnels into the full
 * one, which builds the request headers, performs the request and feeds the response headers back
 * to the session. Cancellation lets Cancel() reach the running request from another thread; its
 * flag stays set, so any request started after Cancel() cancels itself on entry.
 */
#include "http/http_downloader_helper.h"

#include <mutex>
#include <utility>

#include "http/http_application_context.h"
#include "http/http_header_parsing.h"
#include "http/http_request.h"
#include "http/http_session_emulator.h"

namespace quillmark::http {

namespace {

boost::beast::http::verb verbFor(bool head) {
    return head ? boost::beast::http::verb::head : boost::beast::http::verb::get;
}

}  // namespace

// Makes the running request reachable by Cancel(); the lock keeps it alive for
// a Cancel() that found it.
struct HttpDownloaderHelper::Cancellation {
    void enter(HttpRequest& request) {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock, so a racing Cancel() either finds this request or has already set
        // the flag checked next.
        running = &request;
        if (cancelled)
            request.Cancel();
    }

    void leave() {
        std::lock_guard<std::mutex> lock(mutex);
        // Cleared before the request goes out of scope, so Cancel() never calls into a destroyed
        // request.
        running = nullptr;
    }

    std::mutex mutex;
    bool cancelled = false;
    HttpRequest* running = nullptr;
};

HttpDownloaderHelper::HttpDownloaderHelper(const HttpApplicationContext& context)
    : HttpDownloaderHelper(context.connectionSettings(), context.commonHeaders(), context.session()) {}

HttpDownloaderHelper::HttpDownloaderHelper(boost::shared_ptr<HttpConnectionSettings> settings,
                                           const HttpHeaders& commonHeaders,
                                           boost::shared_ptr<HttpSessionEmulator> session)
    : settings_(std::move(settings)),
      session_(std::move(session)),
      commonHeaders_(commonHeaders),
      cancellation_(std::make_unique<Cancellation>()) {}

HttpDownloaderHelper::HttpDownloaderHelper(HttpDownloaderHelper&&) noexcept = default;
HttpDownloaderHelper& HttpDownloaderHelper::operator=(HttpDownloaderHelper&&) noexcept = default;
HttpDownloaderHelper::~HttpDownloaderHelper() = default;

void HttpDownloaderHelper::interruptOnHeaders(bool value) {
    interruptOnHeaders_ = value;
}

void HttpDownloaderHelper::interruptOnError(bool value) {
    interruptOnError_ = value;
}

bool HttpDownloaderHelper::DownloadPage(const std::string& url, const HttpCookies& cookies,
                                        const HttpHeaders& headers, boost::beast::http::verb verb,
                                        const std::string& content) {
    // Cookies go onto the common headers first, then the session may update them for this URL, and
    // the per-call headers are applied last.
    HttpHeaders requestHeaders = HttpSessionUpdateHeaders(session_, url, ApplyCookies(commonHeaders_, cookies));
    ApplyHeaders(requestHeaders, headers);

    HttpRequest request(settings_, requestHeaders, url, verb, session_);
    request.interruptOnError(interruptOnError_);
    request.interruptOnHeaders(interruptOnHeaders_);
    if (!content.empty())
        request.SetContent(content);
    boost::system::error_code error;
    // The try block makes leave() run on both paths; an exception from Perform would otherwise
    // leave running pointing at a destroyed request.
    cancellation_->enter(request);
    try {
        error = request.Perform();
    } catch (...) {
        cancellation_->leave();
        throw;
    }
    cancellation_->leave();

    lastError_ = error;
    // The request ends with this function, so its headers and body are taken with std::move.
    headers_ = std::move(request.GetHeaders());
    // The session sees the response headers whatever the request's outcome, before the cookies are
    // parsed from them.
    HttpSessionProcessHeaders(session_, url, headers_);
    // Taken from the request, not from the url argument.
    url_ = request.url();
    content_ = std::move(request).GetContent();
    cookies_ = ParseHttpCookies(headers_);
    // True only when Perform reported no error; the stored response fields are replaced on failure
    // as well.
    return !lastError_;
}

bool HttpDownloaderHelper::DownloadPage(const std::string& url, bool head) {
    // A HEAD request when head is set, otherwise GET, with no body.
    return DownloadPage(url, HttpCookies(), HttpHeaders(), verbFor(head), std::string());
}

bool HttpDownloaderHelper::DownloadPage(const std::string& url, const HttpCookies& cookies, bool head) {
    return DownloadPage(url, cookies, HttpHeaders(), verbFor(head), std::string());
}

bool HttpDownloaderHelper::DownloadPage(const std::string& url, const HttpHeaders& headers, bool head) {
    return DownloadPage(url, HttpCookies(), headers, verbFor(head), std::string());
}

bool HttpDownloaderHelper::DownloadPage(const std::string& url, const HttpCookies& cookies,
                                        const HttpHeaders& headers, bool head) {
    return DownloadPage(url, cookies, headers, verbFor(head), std::string());
}

bool HttpDownloaderHelper::DownloadPage(const HttpSimpleRequest& request) {
    return DownloadPage(request.url, request.cookies, request.headers, request.method, request.content);
}

void HttpDownloaderHelper::Cancel() {
    // Holding the mutex that enter() and leave() take keeps running valid while its Cancel() is
    // called.
    std::lock_guard<std::mutex> lock(cancellation_->mutex);
    cancellation_->cancelled = true;
    if (cancellation_->running)
        cancellation_->running->Cancel();
}

HttpSimpleResponse HttpDownloaderHelper::GetResponse() const {
    return HttpSimpleResponse(lastError_, cookies_, headers_, content_, url_);
}

boost::system::error_code HttpDownloaderHelper::GetLastError() const {
    return lastError_;
}

const std::string& HttpDownloaderHelper::GetContent() const {
    return content_;
}

}  // namespace quillmark::http
