#pragma once
// A blocking page download on the calling thread with an HTTP context's
// settings, session and common headers; keeps the outcome of its last request.
// Serves one thread at a time, apart from Cancel().

#include <memory>
#include <string>

#include <boost/beast/http/verb.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include "http/http_cookies.h"
#include "http/http_headers.h"
#include "http/http_simple_request.h"
#include "http/http_simple_response.h"

namespace quillmark::http {

class HttpApplicationContext;
class HttpConnectionSettings;
class HttpSessionEmulator;

class HttpDownloaderHelper {
public:
    explicit HttpDownloaderHelper(const HttpApplicationContext& context);
    HttpDownloaderHelper(boost::shared_ptr<HttpConnectionSettings> settings, const HttpHeaders& commonHeaders,
                         boost::shared_ptr<HttpSessionEmulator> session);
    HttpDownloaderHelper(HttpDownloaderHelper&&) noexcept;
    HttpDownloaderHelper& operator=(HttpDownloaderHelper&&) noexcept;
    ~HttpDownloaderHelper();

    void interruptOnHeaders(bool value);
    void interruptOnError(bool value);

    // True only when a 200 response was read to the end of its framing: a TLS
    // peer that closes without close_notify before that end cut the body short.
    // Exceptions (a reserved header name) leave the previous
    // outcome in place.
    bool DownloadPage(const std::string& url, const HttpCookies& cookies, const HttpHeaders& headers,
                      boost::beast::http::verb verb, const std::string& content);
    bool DownloadPage(const std::string& url, bool head = false);
    bool DownloadPage(const std::string& url, const HttpCookies& cookies, bool head = false);
    bool DownloadPage(const std::string& url, const HttpHeaders& headers, bool head = false);
    bool DownloadPage(const std::string& url, const HttpCookies& cookies, const HttpHeaders& headers,
                      bool head = false);
    bool DownloadPage(const HttpSimpleRequest& request);

    // Safe from any thread: the running download, if any, ends and returns
    // false with operation_aborted, and so does every later one, at once.
    void Cancel();

    HttpSimpleResponse GetResponse() const;
    boost::system::error_code GetLastError() const;
    const std::string& GetContent() const;

private:
    struct Cancellation;

    boost::shared_ptr<HttpConnectionSettings> settings_;
    boost::shared_ptr<HttpSessionEmulator> session_;
    HttpHeaders commonHeaders_;
    boost::system::error_code lastError_;
    HttpHeaders headers_;
    std::string content_;
    std::string url_;
    HttpCookies cookies_;
    bool interruptOnHeaders_ = false;
    bool interruptOnError_ = true;
    std::unique_ptr<Cancellation> cancellation_;
};

}  // namespace quillmark::http
