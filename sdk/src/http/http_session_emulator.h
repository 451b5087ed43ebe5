#pragma once
// A browser-like session over a series of requests: before a request it may add
// to it (a "Cookie" field for the request's host), after a response it may learn
// from it. HttpSessionEmulatorCookies keeps cookies per host; HttpSessionEmulatorLock
// makes any session safe to share between threads; create() makes the two together.

#include <map>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/thread/shared_mutex.hpp>
#include <boost/unordered_map.hpp>

#include "http/http_cookies.h"
#include "http/http_headers.h"
#include "http/http_simple_request.h"
#include "http/http_simple_response.h"

namespace quillmark::http {

class HttpSessionEmulator {
public:
    // A cookie-keeping session behind a lock, with an empty jar table or a copy of `jars` (host to cookies).
    static boost::shared_ptr<HttpSessionEmulator> create();
    static boost::shared_ptr<HttpSessionEmulator> create(const std::map<std::string, HttpCookies>& jars);

    virtual ~HttpSessionEmulator() = default;

    void processResponse(const HttpSimpleResponse& response) { processResponseImpl(response); }
    void updateRequest(HttpSimpleRequest& request) { updateRequestImpl(request); }
    void reset() { resetImpl(); }
    bool processRedirect(const HttpHeaders& headers) { return processRedirectImpl(headers); }
    void processHeaders(const std::string& url, const HttpHeaders& headers) { processHeadersImpl(url, headers); }
    void updateHeaders(const std::string& url, HttpHeaders& headers) { updateHeadersImpl(url, headers); }

    // An independent copy.
    virtual boost::shared_ptr<HttpSessionEmulator> clone() const = 0;

protected:
    virtual void processResponseImpl(const HttpSimpleResponse& response) = 0;
    virtual void updateRequestImpl(HttpSimpleRequest& request) = 0;
    virtual void resetImpl() = 0;
    virtual bool processRedirectImpl(const HttpHeaders& headers);
    // Learns from a response record that carries `url` and `headers` and nothing else, so a
    // cookie-keeping session learns nothing from "Set-Cookie" fields here.
    virtual void processHeadersImpl(const std::string& url, const HttpHeaders& headers);
    // Adds the cookies that updateRequestImpl gives a GET request to `url`; other changes
    // it makes to that request are not used.
    virtual void updateHeadersImpl(const std::string& url, HttpHeaders& headers);
};

// Cookies per host, the host as written in the URL: other letter case means another jar,
// a port changes nothing, and URLs without a host share one jar. Not safe to share by itself.
class HttpSessionEmulatorCookies : public HttpSessionEmulator {
public:
    HttpSessionEmulatorCookies() = default;
    explicit HttpSessionEmulatorCookies(const std::map<std::string, HttpCookies>& jars);

    boost::shared_ptr<HttpSessionEmulator> clone() const override;

protected:
    void processResponseImpl(const HttpSimpleResponse& response) override;
    void updateRequestImpl(HttpSimpleRequest& request) override;
    void resetImpl() override;

private:
    boost::unordered_map<std::string, HttpCookies> jars_;
};

// Readers of the wrapped session share the lock, writers hold it alone.
class HttpSessionEmulatorLock : public HttpSessionEmulator {
public:
    explicit HttpSessionEmulatorLock(boost::shared_ptr<HttpSessionEmulator> session);

    // Wraps a clone of the wrapped session in a lock of its own.
    boost::shared_ptr<HttpSessionEmulator> clone() const override;

protected:
    void processResponseImpl(const HttpSimpleResponse& response) override;
    void updateRequestImpl(HttpSimpleRequest& request) override;
    void resetImpl() override;

private:
    mutable boost::shared_mutex mutex_;
    boost::shared_ptr<HttpSessionEmulator> session_;
};

// Both take an empty session, which leaves everything as it is.
HttpHeaders HttpSessionUpdateHeaders(const boost::shared_ptr<HttpSessionEmulator>& session, const std::string& url,
                                     HttpHeaders headers);
void HttpSessionProcessHeaders(const boost::shared_ptr<HttpSessionEmulator>& session, const std::string& url,
                               const HttpHeaders& headers);

}  // namespace quillmark::http
