/*
 * Implements HttpRequest: each Perform() builds a fresh HttpDownloaderImpl on the Impl's own
 * io_context and runs that context on the calling thread. The engine writes the body into a
 * string-stream sink and reports events to Impl::onEvent, which keeps the first error worth
 * keeping. After run() returns, Perform copies the response headers and body out of the engine and
 * the buffer. Cancel sets an atomic flag and stops the context; the flag is never cleared.
 */
#include "http/http_request.h"

#include <atomic>
#include <sstream>
#include <utility>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/make_shared.hpp>

#include "http/http_downloader_impl.h"
#include "http/string_output_stream.h"

namespace quillmark::http {

using boost::system::error_code;

class HttpRequest::Impl {
public:
    Impl(boost::shared_ptr<HttpConnectionSettings> settings_, const HttpHeaders& headers, const std::string& url_,
         boost::beast::http::verb verb, const boost::shared_ptr<HttpSessionEmulator>& session_)
        : requestHeaders(headers), settings(std::move(settings_)), url(url_), method(verb), session(session_)
    {
    }

    // Keeps the first error: of the open, or of a body that broke after a good
    // header, or the refusal of a URL that never opened. The later Opened or
    // Finished of an interrupted step only repeats, as operation_aborted, what a
    // time-out already said.
    bool onEvent(HttpDownloaderEvent::Event event, const error_code& ec) {
        // An Opened event with a zero code leaves the error unset. Finished skips eof, the normal
        // end of a body. Returning false for any non-zero code while interruptOnError is set is
        // what ends the request early.
        if (event == HttpDownloaderEvent::Opened) {
            if (!error)
                error = ec;
        } else if (event == HttpDownloaderEvent::Finished && !error && ec && ec != boost::asio::error::eof) {
            error = ec;
        }
        return !(ec && interruptOnError);
    }

    boost::asio::io_context io;
    std::string body;
    HttpHeaders requestHeaders;
    HttpHeaders responseHeaders;
    boost::shared_ptr<HttpConnectionSettings> settings;
    std::string url;
    boost::beast::http::verb method;
    boost::shared_ptr<HttpSessionEmulator> session;
    boost::shared_ptr<std::stringstream> bodyBuffer = boost::make_shared<std::stringstream>();
    // The sink writes into bodyBuffer, which Perform reads back and empties on each call.
    boost::shared_ptr<OutputStream> bodySink = boost::make_shared<StringOutputStream>(bodyBuffer);
    error_code error;
    std::string requestBody;
    bool interruptOnHeaders = false;
    bool interruptOnError = true;
    // Atomic because Cancel may come from another thread. Once set, it makes every later Perform
    // abort at once.
    std::atomic<bool> cancelled{false};
};

HttpRequest::HttpRequest(boost::shared_ptr<HttpConnectionSettings> settings, const HttpHeaders& headers,
                         const std::string& url, boost::beast::http::verb verb,
                         const boost::shared_ptr<HttpSessionEmulator>& session)
    : impl_(std::make_unique<Impl>(std::move(settings), headers, url, verb, session)) {}

HttpRequest::HttpRequest(boost::shared_ptr<HttpConnectionSettings> settings, const HttpHeaders& headers,
                         const std::string& url, const boost::shared_ptr<HttpSessionEmulator>& session, bool head)
    : HttpRequest(std::move(settings), headers, url,
                  head ? boost::beast::http::verb::head : boost::beast::http::verb::get, session) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::interruptOnHeaders(bool value) {
    impl_->interruptOnHeaders = value;
}

void HttpRequest::interruptOnError(bool value) {
    impl_->interruptOnError = value;
}

void HttpRequest::SetContent(const std::string& body) {
    impl_->requestBody = body;
}

error_code HttpRequest::Perform() {
    Impl& d = *impl_;
    // restart() is needed because an earlier run() left the context stopped. The error and the
    // buffer are cleared so that nothing from a previous Perform carries over.
    d.io.restart();
    d.error = {};
    d.bodyBuffer->str({});
    // Checked after restart(): a stop() that came before it would be undone.
    if (d.cancelled) {
        // Earlier results are cleared so a cancelled call cannot be read as having fetched
        // anything.
        d.responseHeaders.clear();
        d.body.clear();
        return d.error = boost::asio::error::operation_aborted;
    }
    Impl* const impl = impl_.get();
    auto engine = boost::make_shared<HttpDownloaderImpl>(
        d.io, d.settings, d.url, d.bodySink,
        [impl](HttpDownloaderEvent::Event event, const error_code& ec) { return impl->onEvent(event, ec); },
        d.session);
    engine->method(d.method);
    engine->setPageLimits();
    engine->SetHeaders(d.requestHeaders);
    if (d.interruptOnHeaders)
        engine->setOption("interruptOnHeaders", "1");
    // An empty requestBody is never handed to the engine, so SetContent("") acts as if SetContent
    // was never called.
    if (!d.requestBody.empty())
        engine->SetContent(d.requestBody);
    engine->Start();
    d.io.run();
    // A Cancel during run() stops the context; the flag then replaces whatever error was recorded
    // with operation_aborted.
    if (d.cancelled)
        d.error = boost::asio::error::operation_aborted;
    // Headers and body are taken even after an error or a cancel, so a partial response stays
    // readable.
    d.responseHeaders = engine->GetParsedHeaders();
    d.body = d.bodyBuffer->str();
    // Finished never records eof, but an Opened event can; a peer closing the connection is then
    // counted as success.
    if (d.error == boost::asio::error::eof)
        d.error = {};
    engine.reset();
    return d.error;
}

void HttpRequest::Cancel() {
    // The flag is set first: a stop() that lands before Perform's restart() is undone, and the
    // flag is what still ends that Perform.
    impl_->cancelled = true;
    impl_->io.stop();
}

HttpHeaders& HttpRequest::GetHeaders() {
    return impl_->responseHeaders;
}

const std::string& HttpRequest::GetContent() const& {
    return impl_->body;
}

std::string&& HttpRequest::GetContent() && {
    // Moves the body out, leaving the Impl's copy in a moved-from state until the next Perform.
    return std::move(impl_->body);
}

const std::string& HttpRequest::url() const {
    return impl_->url;
}

}  // namespace quillmark::http
