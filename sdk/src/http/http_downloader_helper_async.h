#pragma once
// One page fetched without blocking: the download runs on the HTTP context's
// I/O thread, and the completion callback runs there once, when it ends. The
// running download keeps the object alive. Made only by create().

#include <memory>
#include <string>

#include <boost/beast/http/verb.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include "core/make_shared_helper.h"
#include "http/http_cookies.h"
#include "http/http_headers.h"
#include "http/http_simple_request.h"
#include "http/http_simple_response.h"

namespace quillmark::http {

class HttpApplicationContext;

class HttpDownloaderHelperAsync : public boost::enable_shared_from_this<HttpDownloaderHelperAsync> {
public:
    // The object and whether the body was read whole after a 200.
    using Callback = boost::function<void(boost::shared_ptr<HttpDownloaderHelperAsync>, bool)>;

    // `context` must outlive every download of the object.
    static boost::shared_ptr<HttpDownloaderHelperAsync> create(HttpApplicationContext& context);
    virtual ~HttpDownloaderHelperAsync();

    // Each returns at once; `callback` must not be empty. One download per object.
    void DownloadPage(Callback callback, const std::string& url, const HttpCookies& cookies,
                      const HttpHeaders& headers, boost::beast::http::verb verb, const std::string& content);
    void DownloadPage(Callback callback, const std::string& url, bool head = false);
    void DownloadPage(Callback callback, const std::string& url, const HttpCookies& cookies, bool head = false);
    void DownloadPage(Callback callback, const std::string& url, const HttpCookies& cookies,
                      const HttpHeaders& headers, bool head = false);
    void DownloadPage(Callback callback, const HttpSimpleRequest& request);
    void DownloadPage(const HttpSimpleRequest& request, Callback callback);

    // For the completion callback and later.
    HttpSimpleResponse GetResponse() const;
    // The end of the transfer: zero when the body was read to its end.
    const boost::system::error_code& GetLastError() const;
    // The open: zero for a 200; the status in the "quillmark.http" category otherwise.
    const boost::system::error_code& GetHttpError() const;
    const HttpCookies& GetCookies() const;
    const HttpHeaders& GetHeaders() const;
    const std::string& GetContent() const;
    const std::string& GetUrl() const;

protected:
    explicit HttpDownloaderHelperAsync(HttpApplicationContext& context);

private:
    friend class MakeSharedHelper<HttpDownloaderHelperAsync>;
    class Impl;

    std::unique_ptr<Impl> impl_;
};

}  // namespace quillmark::http
