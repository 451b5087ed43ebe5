/*
 * Keeps the HTTP environment behind a pimpl. The constructor starts the I/O thread, creates the
 * bandwidth meter on its io_context, starts the meter and makes default connection settings. A
 * copy builds a new Impl that shares the thread and meter pointers, copies the settings and clones
 * the session; a move hands the Impl over. The accessors read and replace Impl members directly.
 */
#include "http/http_application_context.h"

#include <utility>

#include <boost/make_shared.hpp>

#include "http/http_bandwidth.h"
#include "http/http_connection_settings.h"
#include "http/http_session_emulator.h"
#include "http/io_context_with_thread.h"

namespace quillmark::http {

namespace {
// The period in milliseconds handed to HttpBandwidth::create: one measuring window per second.
const int kBandwidthPeriodMs = 1000;
}  // namespace

class HttpApplicationContext::Impl {
public:
    // Members are initialised in declaration order, so ioThread exists before the meter is created
    // on its io_context.
    explicit Impl(boost::function<void(boost::exception_ptr)> handler)
        : ioThread(IoContextWithThread::create(std::move(handler))),
          bandwidth(HttpBandwidth::create(ioThread->ioContext(), kBandwidthPeriodMs)),
          settings(boost::make_shared<HttpConnectionSettings>()) {
        // Started here rather than inside create(), because start() needs the meter already owned
        // by a shared pointer.
        bandwidth->start();
    }

    // Common headers are left behind on purpose: a user agent set on one context is not sent
    // through its copies.
    Impl(const Impl& other)
        : ioThread(other.ioThread),
          bandwidth(other.bandwidth),
          settings(other.settings ? boost::make_shared<HttpConnectionSettings>(*other.settings) : nullptr),
          session(other.session ? other.session->clone() : nullptr) {}

    // Destroyed in reverse: the I/O thread, and with it the meter's pending tick, goes last.
    boost::shared_ptr<IoContextWithThread> ioThread;
    boost::shared_ptr<HttpBandwidth> bandwidth;
    boost::shared_ptr<HttpConnectionSettings> settings;
    HttpHeaders commonHeaders;
    boost::shared_ptr<HttpSessionEmulator> session;
};

HttpApplicationContext::HttpApplicationContext(boost::function<void(boost::exception_ptr)> handler)
    : impl_(std::make_unique<Impl>(std::move(handler))) {}

HttpApplicationContext::HttpApplicationContext(const HttpApplicationContext& other)
    : impl_(std::make_unique<Impl>(*other.impl_)) {}

HttpApplicationContext& HttpApplicationContext::operator=(const HttpApplicationContext& other) {
    // The copy is built before impl_ is replaced, so a throwing copy leaves this context
    // unchanged; the old Impl, with perhaps the last reference to the I/O thread, goes only
    // afterwards.
    impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}

// A moved-from context holds an empty impl_, which is why it may only be destroyed or assigned to.
HttpApplicationContext::HttpApplicationContext(HttpApplicationContext&& other) noexcept = default;
HttpApplicationContext& HttpApplicationContext::operator=(HttpApplicationContext&& other) noexcept = default;
HttpApplicationContext::~HttpApplicationContext() = default;

boost::shared_ptr<HttpConnectionSettings> HttpApplicationContext::connectionSettings() const {
    return impl_->settings;
}

void HttpApplicationContext::connectionSettings(const boost::shared_ptr<HttpConnectionSettings>& settings) {
    impl_->settings = settings;
}

boost::shared_ptr<HttpSessionEmulator> HttpApplicationContext::session() const {
    return impl_->session;
}

void HttpApplicationContext::session(const boost::shared_ptr<HttpSessionEmulator>& session) {
    impl_->session = session;
}

const HttpHeaders& HttpApplicationContext::commonHeaders() const {
    return impl_->commonHeaders;
}

void HttpApplicationContext::commonHeaders(const HttpHeaders& headers) {
    // Skips assigning to itself when a caller passes back the reference that commonHeaders()
    // returned.
    if (&headers != &impl_->commonHeaders)
        impl_->commonHeaders = headers;
}

std::string HttpApplicationContext::userAgent() const {
    return GetHttpHeaderValue(impl_->commonHeaders, "user-agent");
}

void HttpApplicationContext::userAgent(const std::string& value) {
    impl_->commonHeaders.SetHeader("User-Agent", value);
}

boost::asio::io_context& HttpApplicationContext::ioContext() {
    return impl_->ioThread->ioContext();
}

boost::shared_ptr<HttpBandwidth> HttpApplicationContext::bandwidth() const {
    return impl_->bandwidth;
}

}  // namespace quillmark::http
