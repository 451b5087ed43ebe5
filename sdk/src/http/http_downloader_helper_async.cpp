/*
 * Runs one page download on the context's I/O thread through an HttpDownloaderImpl engine, and
 * turns the engine's events into a stored outcome and one call of the completion callback.
 * DownloadPage builds the request headers from the context's common headers, the cookies, the
 * session and the call's own headers. It then starts an engine that writes the body into Impl's
 * string stream. The engine's event callback holds a strong reference to this object, so the
 * object lives as long as the engine keeps that callback. The Opened event records the open's
 * code; the first Finished records the end code, headers, body and cookies, clears the engine
 * reference and calls the completion callback.
 */
#include "http/http_downloader_helper_async.h"

#include <sstream>
#include <utility>

#include <boost/asio/error.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include "http/http_application_context.h"
#include "http/http_downloader_impl.h"
#include "http/http_header_parsing.h"
#include "http/http_session_emulator.h"
#include "http/string_output_stream.h"

namespace quillmark::http {

using boost::system::error_code;

class HttpDownloaderHelperAsync::Impl {
public:
    explicit Impl(HttpApplicationContext& context_) : context(&context_) {}

    HttpApplicationContext* context;
    // The engine writes the body through bodySink into this stream, and the Finished handler
    // copies it out as the content.
    boost::shared_ptr<std::stringstream> bodyBuffer = boost::make_shared<std::stringstream>();
    boost::shared_ptr<OutputStream> bodySink = boost::make_shared<StringOutputStream>(bodyBuffer);
    // The end code from Finished, with eof turned into zero.
    error_code error;
    // The code of the Opened event.
    error_code httpError;
    HttpHeaders headers;
    std::string content;
    HttpCookies cookies;
    std::string url;
    // Weak: the running engine keeps itself alive, and its callback keeps this object.
    // A strong reference would make a cycle that a context torn down mid-download
    // (its pending handlers dropped unrun) never breaks.
    boost::weak_ptr<HttpDownloaderImpl> engine;
};

namespace {

boost::beast::http::verb asyncVerbFor(bool head) {
    return head ? boost::beast::http::verb::head : boost::beast::http::verb::get;
}

}  // namespace

// make_shared of the friend MakeSharedHelper reaches the protected constructor, so every object is
// owned by a shared_ptr, which shared_from_this in DownloadPage needs.
boost::shared_ptr<HttpDownloaderHelperAsync> HttpDownloaderHelperAsync::create(HttpApplicationContext& context) {
    return boost::make_shared<MakeSharedHelper<HttpDownloaderHelperAsync>>(context);
}

HttpDownloaderHelperAsync::HttpDownloaderHelperAsync(HttpApplicationContext& context)
    : impl_(std::make_unique<Impl>(context)) {}

HttpDownloaderHelperAsync::~HttpDownloaderHelperAsync() = default;

void HttpDownloaderHelperAsync::DownloadPage(Callback callback, const std::string& url, const HttpCookies& cookies,
                                             const HttpHeaders& headers, boost::beast::http::verb verb,
                                             const std::string& content) {
    HttpApplicationContext& context = *impl_->context;
    // The order matters: the cookies go onto the common headers, the session adds its headers for
    // the url, and the call's own headers are applied last.
    HttpHeaders requestHeaders =
        HttpSessionUpdateHeaders(context.session(), url, ApplyCookies(context.commonHeaders(), cookies));
    ApplyHeaders(requestHeaders, headers);

    // Copied into the event callback, this keeps the object alive until the engine lets go of that
    // callback.
    const boost::shared_ptr<HttpDownloaderHelperAsync> self = shared_from_this();
    auto onEvent = [self, callback = std::move(callback)](HttpDownloaderEvent::Event event, const error_code& ec) {
        Impl& d = *self->impl_;
        // The Opened of an open that a time-out gave up comes after the end: too late.
        if (event == HttpDownloaderEvent::Opened && !d.engine.expired()) {
            d.httpError = ec;
        } else if (event == HttpDownloaderEvent::Finished && !d.engine.expired()) {
            // A later Finished (the step a time-out interrupted) finds no engine.
            d.error = ec == boost::asio::error::eof ? error_code() : ec;
            // lock() cannot fail here: the engine raises this event from its own member, and
            // expired() was just checked.
            d.headers = d.engine.lock()->GetParsedHeaders();
            d.content = d.bodyBuffer->str();
            d.cookies = ParseHttpCookies(d.headers);
            // The response headers go to the session with the requested url, not with a
            // redirect's.
            HttpSessionProcessHeaders(d.context->session(), d.url, d.headers);
            // Cleared before the callback, so any later event of this engine is ignored.
            d.engine.reset();
            callback(self, !d.error);
        }
        // True lets the engine go on: the open never stops it, and each redirect gets a true
        // answer.
        return true;
    };
    // Kept before the start, so the Finished handler and GetUrl see the requested url.
    impl_->url = url;
    const auto engine = boost::make_shared<HttpDownloaderImpl>(context.ioContext(), context.connectionSettings(), url,
                                                               impl_->bodySink, onEvent, context.session());
    engine->method(verb);
    // Page limits turn on the request deadline and the body cap, and leave out the rate check.
    engine->setPageLimits();
    engine->SetHeaders(requestHeaders);
    // An empty content sets no content option.
    if (!content.empty())
        engine->SetContent(content);
    // Stored before Start, whose posted start may run on the I/O thread at once and reach
    // Finished.
    impl_->engine = engine;
    // Returns at once; the open and the reads run in handlers on the context's I/O context.
    engine->Start();
}

// A plain GET or HEAD with no cookies, extra headers or content.
void HttpDownloaderHelperAsync::DownloadPage(Callback callback, const std::string& url, bool head) {
    DownloadPage(std::move(callback), url, HttpCookies(), HttpHeaders(), asyncVerbFor(head), std::string());
}

void HttpDownloaderHelperAsync::DownloadPage(Callback callback, const std::string& url, const HttpCookies& cookies,
                                             bool head) {
    DownloadPage(std::move(callback), url, cookies, HttpHeaders(), asyncVerbFor(head), std::string());
}

void HttpDownloaderHelperAsync::DownloadPage(Callback callback, const std::string& url, const HttpCookies& cookies,
                                             const HttpHeaders& headers, bool head) {
    DownloadPage(std::move(callback), url, cookies, headers, asyncVerbFor(head), std::string());
}

void HttpDownloaderHelperAsync::DownloadPage(Callback callback, const HttpSimpleRequest& request) {
    DownloadPage(std::move(callback), request.url, request.cookies, request.headers, request.method,
                 request.content);
}

// The same download with the arguments in the other order.
void HttpDownloaderHelperAsync::DownloadPage(const HttpSimpleRequest& request, Callback callback) {
    DownloadPage(std::move(callback), request);
}

HttpSimpleResponse HttpDownloaderHelperAsync::GetResponse() const {
    // Bundles the fields that the last Opened and Finished events wrote.
    return HttpSimpleResponse(impl_->error, impl_->httpError, impl_->cookies, impl_->headers, impl_->content,
                              impl_->url);
}

const error_code& HttpDownloaderHelperAsync::GetLastError() const {
    return impl_->error;
}

const error_code& HttpDownloaderHelperAsync::GetHttpError() const {
    return impl_->httpError;
}

const HttpCookies& HttpDownloaderHelperAsync::GetCookies() const {
    return impl_->cookies;
}

const HttpHeaders& HttpDownloaderHelperAsync::GetHeaders() const {
    return impl_->headers;
}

const std::string& HttpDownloaderHelperAsync::GetContent() const {
    return impl_->content;
}

const std::string& HttpDownloaderHelperAsync::GetUrl() const {
    return impl_->url;
}

}  // namespace quillmark::http
