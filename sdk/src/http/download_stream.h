#pragma once
// The one object through which a download reaches its URL. It keeps the
// options of the download, splits each URL into the options the streams read,
// picks the stream by scheme ("file", "http", "https"), follows redirects
// (asking a hook first) and turns the response status into an error code.
//
// Redirects go only to "http" and "https" URLs, and never from "https" down to
// "http": anything else ends the open with operation_not_supported. When a
// redirect moves to another host, the caller's Cookie and Authorization fields
// are not sent there.
//
// Made only by make() and held by boost::shared_ptr. The open and the reads run
// on the io_context's thread; close(), isOpen() and the accessors may be called
// from any thread.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include "core/make_shared_helper.h"
#include "http/detail/completion_handler.h"
#include "http/options_tree.h"

namespace quillmark::http {

class DownloadStream : public boost::enable_shared_from_this<DownloadStream> {
public:
    using Fields = boost::beast::http::fields;
    // (URL of the hop that answered with the redirect, the new URL) -> follow it.
    using RedirectHook = boost::function<bool(const std::string&, const std::string&)>;
    using OpenHandler = detail::CompletionHandler<void(boost::system::error_code)>;
    using ReadHandler = detail::CompletionHandler<void(boost::system::error_code, std::size_t)>;

    static boost::shared_ptr<DownloadStream> make(boost::asio::io_context& io);
    static boost::shared_ptr<DownloadStream> make(boost::asio::io_context& io, const OptionsTree& options);
    ~DownloadStream();

    DownloadStream(const DownloadStream&) = delete;
    DownloadStream& operator=(const DownloadStream&) = delete;

    // Text, numbers, bool ("true"/"false"), ProxyType and verbs (as numbers). Both
    // throw std::logic_error for the names that only the URL split writes.
    template <class T>
    void setOption(const std::string& key, const T& value) {
        putOption(key, toText(value), false);
    }
    void addOption(const std::string& key, const std::string& value) { putOption(key, value, true); }

    // The value when the key exists and converts whole, else `fallback`.
    template <class T>
    T getOption(const std::string& key, const T& fallback) const;
    // Throws boost::property_tree::ptree_bad_path for a missing key.
    std::string getOption(const std::string& key) const;

    // An extra request field; the same name twice sends it twice. Throws
    // std::logic_error for a name with a dot or one the request writer sets itself.
    void addHeader(const std::string& name, const std::string& value);
    static bool isReservedHeader(const std::string& name);
    static bool isReservedOption(const std::string& name);

    void onRedirect(const RedirectHook& hook) { redirectHook_ = hook; }
    const RedirectHook& onRedirect() const { return redirectHook_; }

    // Opens `url`, following redirects within the option "max_redirects" (default 0).
    // Completion: void(error_code): success for status 200 and for a file, the status
    // in the "quillmark.http" category for any other status. Never runs inside this call.
    template <class Handler>
    void asyncOpen(const std::string& url, Handler&& handler) {
        open(url, OpenHandler(std::forward<Handler>(handler), io_.get_executor()));
    }

    // One body read. Completion: void(error_code, std::size_t): need_buffer when the
    // buffer was filled, eof at the end of the body, not_connected without a stream.
    template <class Handler>
    void asyncReadSome(boost::asio::mutable_buffer buffer, Handler&& handler) {
        readSome(buffer, ReadHandler(std::forward<Handler>(handler), io_.get_executor()));
    }

    // The response fields; empty before the header and for a file.
    const Fields& headers() const;
    // Throws std::logic_error without an HTTP or TLS stream.
    boost::system::error_code statusAsErrorCode() const;
    bool isOpen() const;
    // owner_dead (generic) without a stream.
    void close(boost::system::error_code& ec);
    // Room left in the buffer of the body read in flight, which shrinks as body
    // bytes arrive; none outside a read and for a file.
    boost::optional<std::size_t> bodyRoom() const;
    // Identifies the current stream in log records; null without one.
    const void* tag() const;

    // The options the streams of the next hop will copy.
    const OptionsTree& options() const { return options_; }

private:
    friend class MakeSharedHelper<DownloadStream>;
    class OpenOperation;
    struct Streams;
    enum class Redirect { none, follow, refused };

    DownloadStream(boost::asio::io_context& io, const OptionsTree& options);

    void open(const std::string& url, OpenHandler&& handler);
    void readSome(boost::asio::mutable_buffer buffer, ReadHandler&& handler);
    void putOption(const std::string& key, const std::string& value, bool append);
    boost::optional<std::string> optionText(const std::string& key) const;

    void splitUrl(const std::string& url);
    // Makes the stream for the URL's scheme the current one. False, with `ec`, for a
    // scheme without one (operation_not_supported) and when close() was called since
    // the open began (`closes`; operation_aborted).
    bool reset(const std::string& url, unsigned closes, boost::system::error_code& ec);
    Redirect needRedirect(std::string& url);
    void dropCredentials();

    template <class T>
    static std::string toText(const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            return value ? "true" : "false";
        else if constexpr (std::is_enum_v<T>)
            return std::to_string(static_cast<long long>(value));
        else if constexpr (std::is_arithmetic_v<T>)
            return std::to_string(value);
        else
            return std::string(value);
    }
    static boost::optional<long long> toSigned(const std::string& text);
    static boost::optional<unsigned long long> toUnsigned(const std::string& text);
    static boost::optional<bool> toBool(const std::string& text);

    boost::asio::io_context& io_;
    std::unique_ptr<Streams> streams_;
    OptionsTree options_;
    RedirectHook redirectHook_;
};

template <class T>
T DownloadStream::getOption(const std::string& key, const T& fallback) const {
    const auto text = optionText(key);
    if (!text)
        return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return toBool(*text).value_or(fallback);
    } else if constexpr (std::is_enum_v<T> || std::is_signed_v<T>) {
        const auto value = toSigned(*text);
        return value ? static_cast<T>(*value) : fallback;
    } else {
        const auto value = toUnsigned(*text);
        return value ? static_cast<T>(*value) : fallback;
    }
}

}  // namespace quillmark::http
