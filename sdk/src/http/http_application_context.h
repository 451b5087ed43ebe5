#pragma once
// The handle to the application's HTTP environment: the I/O thread on which
// asynchronous requests complete, the bandwidth meter, the connection settings,
// the headers common to every request and an optional session. Copies share the
// I/O thread and the meter; each has its own settings and a clone of the session,
// and starts with no common headers.

#include <memory>
#include <string>

#include <boost/exception_ptr.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "http/http_headers.h"

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace quillmark::http {

class HttpBandwidth;
class HttpConnectionSettings;
class HttpSessionEmulator;

class HttpApplicationContext {
public:
    // Starts the I/O thread, which hands `handler` every exception that escapes a completion
    // handler (it may be empty). Throws boost::thread_resource_error when the thread cannot start.
    explicit HttpApplicationContext(boost::function<void(boost::exception_ptr)> handler);
    HttpApplicationContext(const HttpApplicationContext& other);
    HttpApplicationContext& operator=(const HttpApplicationContext& other);
    // The moved-from context may only be destroyed or assigned to.
    HttpApplicationContext(HttpApplicationContext&& other) noexcept;
    HttpApplicationContext& operator=(HttpApplicationContext&& other) noexcept;
    // The last copy stops and joins the I/O thread, so it must not go on that thread.
    ~HttpApplicationContext();

    // The object itself: changes reach every later request made through this context.
    boost::shared_ptr<HttpConnectionSettings> connectionSettings() const;
    void connectionSettings(const boost::shared_ptr<HttpConnectionSettings>& settings);

    // May be empty.
    boost::shared_ptr<HttpSessionEmulator> session() const;
    void session(const boost::shared_ptr<HttpSessionEmulator>& session);

    const HttpHeaders& commonHeaders() const;
    void commonHeaders(const HttpHeaders& headers);

    // The common "User-Agent" field, matched without regard to case; empty when there is none.
    std::string userAgent() const;
    void userAgent(const std::string& value);

    boost::asio::io_context& ioContext();
    boost::shared_ptr<HttpBandwidth> bandwidth() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillmark::http
