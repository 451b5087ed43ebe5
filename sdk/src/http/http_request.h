#pragma once
// One request run to its end on the calling thread: a download engine on a
// private io_context that Perform() runs until the engine has no work left.

#include <memory>
#include <string>

#include <boost/beast/http/verb.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include "http/http_headers.h"

namespace quillmark::http {

class HttpConnectionSettings;
class HttpSessionEmulator;

class HttpRequest {
public:
    HttpRequest(boost::shared_ptr<HttpConnectionSettings> settings, const HttpHeaders& headers,
                const std::string& url, boost::beast::http::verb verb,
                const boost::shared_ptr<HttpSessionEmulator>& session);
    HttpRequest(boost::shared_ptr<HttpConnectionSettings> settings, const HttpHeaders& headers,
                const std::string& url, const boost::shared_ptr<HttpSessionEmulator>& session, bool head);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    void interruptOnHeaders(bool value);
    // Set by default: a failed open or a status other than 200 ends the request before the body.
    void interruptOnError(bool value);
    void SetContent(const std::string& body);

    // Blocks until the exchange is over. Zero only when a 200 response was read
    // whole (or up to its header with interruptOnHeaders); otherwise the first
    // error: of the open, the status in the "quillmark.http" category, or of
    // the body. Throws only for misuse (a reserved header name) and when the
    // io_context's run fails.
    boost::system::error_code Perform();
    // Safe from any thread: a running Perform() stops and returns
    // operation_aborted, and so does every later one, at once.
    void Cancel();

    HttpHeaders& GetHeaders();
    const std::string& GetContent() const&;
    std::string&& GetContent() &&;
    const std::string& url() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillmark::http
