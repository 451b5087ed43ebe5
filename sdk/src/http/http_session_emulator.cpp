/*
 * Implements the session classes; create() wraps a per-host cookie store in a lock. The store keys
 * cookie maps by the URL's host string and uses MergeCookies both ways: response cookies go into
 * the host's jar, and the jar's cookies go into a request. The lock wrapper forwards each call to
 * the wrapped session under a shared or an exclusive lock. The header-based hooks are not
 * overridden; they build a throwaway request or response and call the record-based hooks. On a
 * lock wrapper, those hooks are its own locked ones.
 */
#include "http/http_session_emulator.h"

#include <utility>

#include <boost/make_shared.hpp>
#include <boost/thread/lock_types.hpp>

#include "http/url_parts.h"

namespace quillmark::http {

namespace {

// As written: no lower-casing, no port; empty for a URL without a host or one that does not parse.
std::string hostOf(const std::string& url) {
    return ParseUrl(url).host;
}

}  // namespace

boost::shared_ptr<HttpSessionEmulator> HttpSessionEmulator::create() {
    return create(std::map<std::string, HttpCookies>());
}

boost::shared_ptr<HttpSessionEmulator> HttpSessionEmulator::create(const std::map<std::string, HttpCookies>& jars) {
    return boost::make_shared<HttpSessionEmulatorLock>(boost::make_shared<HttpSessionEmulatorCookies>(jars));
}

// By default every redirect is accepted, whatever its headers hold.
bool HttpSessionEmulator::processRedirectImpl(const HttpHeaders&) {
    return true;
}

void HttpSessionEmulator::processHeadersImpl(const std::string& url, const HttpHeaders& headers) {
    HttpSimpleResponse response;
    response.url = url;
    response.headers = headers;
    processResponseImpl(response);
}

void HttpSessionEmulator::updateHeadersImpl(const std::string& url, HttpHeaders& headers) {
    // Only the url is filled in and only the cookies are read back. An empty result leaves the
    // headers as they were, since ApplyCookies then returns an unchanged copy.
    HttpSimpleRequest request;
    request.url = url;
    updateRequestImpl(request);
    headers = ApplyCookies(headers, request.cookies);
}

HttpSessionEmulatorCookies::HttpSessionEmulatorCookies(const std::map<std::string, HttpCookies>& jars)
    : jars_(jars.begin(), jars.end()) {}

boost::shared_ptr<HttpSessionEmulator> HttpSessionEmulatorCookies::clone() const {
    // The copy constructor copies jars_, so the clone's cookies are independent from then on.
    return boost::make_shared<HttpSessionEmulatorCookies>(*this);
}

void HttpSessionEmulatorCookies::processResponseImpl(const HttpSimpleResponse& response) {
    // operator[] creates an empty jar for a host seen for the first time, even when the response
    // carries no cookies.
    MergeCookies(jars_[hostOf(response.url)], response.cookies);
}

void HttpSessionEmulatorCookies::updateRequestImpl(HttpSimpleRequest& request) {
    // find, not operator[]: this path must not change jars_, since the lock wrapper runs it under
    // a shared lock alongside other readers.
    const auto jar = jars_.find(hostOf(request.url));
    if (jar != jars_.end())
        MergeCookies(request.cookies, jar->second);
}

void HttpSessionEmulatorCookies::resetImpl() {
    jars_.clear();
}

HttpSessionEmulatorLock::HttpSessionEmulatorLock(boost::shared_ptr<HttpSessionEmulator> session)
    : session_(std::move(session)) {}

boost::shared_ptr<HttpSessionEmulator> HttpSessionEmulatorLock::clone() const {
    // Reading the wrapped session to clone it only needs the shared lock.
    boost::shared_lock<boost::shared_mutex> lock(mutex_);
    return boost::make_shared<HttpSessionEmulatorLock>(session_->clone());
}

void HttpSessionEmulatorLock::processResponseImpl(const HttpSimpleResponse& response) {
    // Learning from a response changes the wrapped session, so the lock is held alone.
    boost::unique_lock<boost::shared_mutex> lock(mutex_);
    session_->processResponse(response);
}

void HttpSessionEmulatorLock::updateRequestImpl(HttpSimpleRequest& request) {
    // Requests from several threads may be updated at once, since the cookie store only reads its
    // jars here.
    boost::shared_lock<boost::shared_mutex> lock(mutex_);
    session_->updateRequest(request);
}

void HttpSessionEmulatorLock::resetImpl() {
    boost::unique_lock<boost::shared_mutex> lock(mutex_);
    session_->reset();
}

HttpHeaders HttpSessionUpdateHeaders(const boost::shared_ptr<HttpSessionEmulator>& session, const std::string& url,
                                     HttpHeaders headers) {
    // headers is taken by value, so the caller's list is untouched and the updated copy is
    // returned.
    if (session)
        session->updateHeaders(url, headers);
    return headers;
}

void HttpSessionProcessHeaders(const boost::shared_ptr<HttpSessionEmulator>& session, const std::string& url,
                               const HttpHeaders& headers) {
    if (session)
        session->processHeaders(url, headers);
}

}  // namespace quillmark::http
