/*
 * Options live in a property tree: splitUrl writes each URL's pieces into it, reset builds a file,
 * HTTP or TLS stream for the scheme and stores it in Streams under a mutex, and OpenOperation
 * drives the open as a stackless coroutine that loops over redirects. Every accessor copies the
 * current variant under the lock and then works on the copy without it. The close counter in
 * Streams lets an open in progress notice a close() made between hops and stop with
 * operation_aborted.
 */
#include "http/download_stream.h"

#include <charconv>
#include <exception>
#include <set>
#include <stdexcept>
#include <variant>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/format.hpp>
#include <boost/make_shared.hpp>
#include <boost/property_tree/exceptions.hpp>
#include <boost/system/system_error.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/throw_exception.hpp>

#include "core/log2.h"
#include "http/detail/file_stream.h"
#include "http/detail/http_s_stream.h"
#include "http/detail/http_stream.h"
#include "http/detail/log_url.h"
#include "http/http_error_categories.h"
#include "http/url_parts.h"

namespace quillmark::http {

namespace {

const char kLogChannel[] = "http.download.stream";

// Case-insensitive ordering, so "Content-Length" and "content-length" find the same reserved
// entry.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return boost::beast::iless()(a, b);
    }
};
using NameSet = std::set<std::string, NoCaseLess>;

const NameSet& reservedOptions() {
    // The options splitUrl writes for each hop; putOption refuses them, so a caller cannot
    // override the parts of the URL.
    static const NameSet names{"scheme", "host", "service", "target", "original_url"};
    return names;
}

const NameSet& reservedHeaders() {
    static const NameSet names{"connection", "proxy-connection", "content-length", "transfer-encoding", "upgrade"};
    return names;
}

// Fields that carry the caller's credentials for the host it named, never for another.
bool isCredential(const std::string& name) {
    return boost::beast::iequals(name, "cookie") || boost::beast::iequals(name, "authorization");
}

void warn(const boost::format& message) {
    Log2::write(boost::log::trivial::warning, kLogChannel, message);
}

}  // namespace

// Shared by the open, which swaps in a new stream on each hop, and by close() and the accessors,
// which may run on other threads.
struct DownloadStream::Streams {
    using Variant = std::variant<boost::shared_ptr<detail::FileStream>, boost::shared_ptr<detail::HttpStream>,
                                 boost::shared_ptr<detail::HttpSStream>>;

    // Guards `current`: the open replaces it on the I/O thread while close() may come from another.
    mutable boost::mutex mutex;
    // A default-constructed variant holds a null file pointer at index 0, which readSome, close
    // and the accessors read as "no stream yet".
    Variant current;
    // The URL the current stream was opened with.
    std::string url;
    // Counts the calls of close(): an open that finds it changed between two hops
    // was closed while no stream of its own was open, and goes no further.
    unsigned closes = 0;

    // Returns a copy so the caller can use the stream after the lock is released; its shared_ptr
    // keeps the stream alive even if reset replaces it meanwhile.
    Variant get() const {
        boost::lock_guard<boost::mutex> lock(mutex);
        return current;
    }
};

namespace {

// Calls the visitor on the HTTP or TLS stream seen as its HttpBase, so status and header code is
// written once; a file stream or an empty pointer throws std::logic_error.
template <class Visitor>
decltype(auto) visitHttp(const DownloadStream&, const std::variant<boost::shared_ptr<detail::FileStream>,
                                                         boost::shared_ptr<detail::HttpStream>,
                                                         boost::shared_ptr<detail::HttpSStream>>& stream,
               Visitor&& visitor) {
    if (auto http = std::get_if<1>(&stream); http && *http)
        return visitor(static_cast<const detail::HttpBase&>(**http));
    if (auto https = std::get_if<2>(&stream); https && *https)
        return visitor(static_cast<const detail::HttpBase&>(**https));
    BOOST_THROW_EXCEPTION(std::logic_error("no HTTP stream"));
}

// The status as the redirect test and the status mapping read it: 501 until a
// header is complete. The number is kept whether or not a table knows it.
unsigned statusOf(const detail::HttpBase& base) {
    return base.status().value_or(501);
}

}  // namespace

// The open: split, choose, open; for each followed redirect close and go again.
class DownloadStream::OpenOperation : public boost::enable_shared_from_this<OpenOperation>,
                                      public boost::asio::coroutine {
public:
    // Snapshots the close counter as the open begins; every later check compares against it, so
    // any close() from here on stops the open.
    OpenOperation(const boost::shared_ptr<DownloadStream>& owner, std::string url, OpenHandler&& handler)
        : owner_(owner), url_(std::move(url)), handler_(std::move(handler)) {
        boost::lock_guard<boost::mutex> lock(owner->streams_->mutex);
        closes_ = owner->streams_->closes;
    }

    // Every resumption enters here: the first call with no error, then each completion of a post,
    // an open or a close. A thrown system_error becomes its code, and any other exception, such as
    // ptree_bad_path for a missing option, becomes bad_address.
    void sequence(boost::system::error_code ec) {
        // Locking the weak owner lets a destroyed DownloadStream end the open with owner_dead;
        // operation_not_supported is exempt from the close test so a refused scheme keeps its own
        // code.
        const auto owner = owner_.lock();
        // A close between two hops may find the previous one closing: its close then
        // fails, which is the close's doing, not the peer's.
        if (ec && owner && ec != boost::asio::error::operation_not_supported && closedSince(*owner))
            return complete(boost::asio::error::operation_aborted);
        if (ec)
            return complete(ec);
        if (!owner)
            return complete(boost::system::errc::make_error_code(boost::system::errc::owner_dead));
        try {
            step(*owner);
        } catch (const boost::system::system_error& e) {
            complete(e.code());
        } catch (const std::exception&) {
            complete(boost::system::errc::make_error_code(boost::system::errc::bad_address));
        }
    }

private:
    bool closedSince(const DownloadStream& owner) const {
        boost::lock_guard<boost::mutex> lock(owner.streams_->mutex);
        return owner.streams_->closes != closes_;
    }

    // Each continuation holds a shared_ptr to the operation, which keeps it alive while a step is
    // pending.
    auto next() {
        return [self = shared_from_this()](boost::system::error_code ec) { self->sequence(ec); };
    }

    // Each YIELD starts one asynchronous action whose completion re-enters through sequence() and
    // resumes just after that yield; locals do not survive a yield, so the state lives in members.
    void step(DownloadStream& owner) {
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                // A URL without a host leaves the previous hop's host option in place.
                owner.splitUrl(url_);
                // A refusal is posted rather than completed here, so the handler does not run
                // inside the call that started the open, even on the first hop.
                if (!owner.reset(url_, closes_, refused_)) {
                    BOOST_ASIO_CORO_YIELD boost::asio::post(owner.io_, [next = next(), ec = refused_] { next(ec); });
                }
                BOOST_ASIO_CORO_YIELD startOpen(owner);
                // A file has no status and no redirects, so it succeeds as soon as it opens.
                if (std::get_if<0>(&stream_))
                    return complete({});
                {
                    // needRedirect may rewrite url_ to the Location value, which the next pass of
                    // the loop splits.
                    const Redirect redirect = owner.needRedirect(url_);
                    if (redirect == Redirect::refused)
                        return complete(boost::asio::error::operation_not_supported);
                    if (redirect == Redirect::none)
                        break;
                }
                // Counts the hops already followed: with max_redirects 2, the third redirect is
                // not followed and its 3xx status ends the open as an error; with the default 0,
                // none is followed.
                if (redirects_++ >= owner.getOption<unsigned long long>("max_redirects", 0))
                    break;
                // The current stream is closed before the next hop's stream replaces it; the
                // close's completion resumes the loop.
                BOOST_ASIO_CORO_YIELD std::visit([&](auto& stream) { stream->asyncClose(next()); }, stream_);
            }
            // Reached after a response that is no redirect or a redirect not followed: 200 gives
            // success, any other status its error code.
            complete(owner.statusAsErrorCode());
        }
    }

    // Opens the stream reset has just stored, with the options splitUrl wrote; its completion goes
    // to sequence().
    void startOpen(DownloadStream& owner) {
        stream_ = owner.streams_->get();
        const std::string target = owner.options_.get<std::string>("target");
        if (auto* file = std::get_if<0>(&stream_)) {
            (*file)->asyncOpen(target, next());
            return;
        }
        // The Host field keeps the brackets of an IPv6 literal; the connection and the
        // certificate's name check take the address alone.
        UrlParts parts;
        parts.host = owner.options_.get<std::string>("host", "");
        std::string host = parts.connectHost();
        std::string service = owner.options_.get<std::string>("service");
        std::visit(
            [&](auto& stream) {
                using Stream = std::decay_t<decltype(*stream)>;
                // The file case returned above; this guard only keeps the generic lambda compiling
                // for the file alternative, whose asyncOpen takes other arguments.
                if constexpr (!std::is_same_v<Stream, detail::FileStream>)
                    stream->asyncOpen(std::move(host), std::move(service), std::string(target), next());
            },
            stream_);
    }

    void complete(boost::system::error_code ec) {
        if (handler_)
            handler_(ec);
    }

    // Weak, so a pending open does not keep the DownloadStream alive; sequence() reports
    // owner_dead once it is gone.
    boost::weak_ptr<DownloadStream> owner_;
    unsigned closes_ = 0;
    boost::system::error_code refused_;
    std::size_t redirects_ = 0;
    std::string url_;
    OpenHandler handler_;
    // The hop's stream, kept so that the close before the next hop reaches the stream that was
    // opened.
    Streams::Variant stream_;
};

DownloadStream::DownloadStream(boost::asio::io_context& io, const OptionsTree& options)
    : io_(io), streams_(std::make_unique<Streams>()), options_(options) {}

DownloadStream::~DownloadStream() = default;

boost::shared_ptr<DownloadStream> DownloadStream::make(boost::asio::io_context& io) {
    return make(io, OptionsTree());
}

// MakeSharedHelper is a friend, which lets make_shared reach the private constructor.
boost::shared_ptr<DownloadStream> DownloadStream::make(boost::asio::io_context& io, const OptionsTree& options) {
    return boost::make_shared<MakeSharedHelper<DownloadStream>>(io, options);
}

// Reserved names are matched without case, so "Host" is refused too; with append a further node of
// the same key is added, otherwise put replaces the value.
void DownloadStream::putOption(const std::string& key, const std::string& value, bool append) {
    if (isReservedOption(key))
        BOOST_THROW_EXCEPTION(std::logic_error((boost::format("reserved option %1%") % key).str()));
    if (append)
        options_.add(key, value);
    else
        options_.put(key, value);
}

boost::optional<std::string> DownloadStream::optionText(const std::string& key) const {
    return options_.get_optional<std::string>(key);
}

std::string DownloadStream::getOption(const std::string& key) const {
    return options_.get<std::string>(key);
}

// Accepts only a whole decimal number: "12" gives 12, while "12x", " 12", "" and out-of-range text
// give none, and getOption then returns its fallback.
boost::optional<long long> DownloadStream::toSigned(const std::string& text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return boost::none;
    return value;
}

// The same rule, unsigned: "-1" gives none rather than wrapping.
boost::optional<unsigned long long> DownloadStream::toUnsigned(const std::string& text) {
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return boost::none;
    return value;
}

// Only these four spellings count; "True" or "yes" give none.
boost::optional<bool> DownloadStream::toBool(const std::string& text) {
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return boost::none;
}

// Headers go under "additional.<name>" in the property tree, whose paths split at dots, so a
// dotted name would land in a nested node.
void DownloadStream::addHeader(const std::string& name, const std::string& value) {
    if (name.find('.') != std::string::npos)
        BOOST_THROW_EXCEPTION(std::logic_error("header name shouldn't contain dots"));
    if (isReservedHeader(name))
        BOOST_THROW_EXCEPTION(std::logic_error((boost::format("unexpected header %1%") % name).str()));
    addOption("additional." + name, value);
}

bool DownloadStream::isReservedHeader(const std::string& name) {
    return reservedHeaders().count(name) != 0;
}

bool DownloadStream::isReservedOption(const std::string& name) {
    return reservedOptions().count(name) != 0;
}

// The continuations keep the operation alive once this local goes out of scope.
void DownloadStream::open(const std::string& url, OpenHandler&& handler) {
    const auto operation = boost::make_shared<OpenOperation>(shared_from_this(), url, std::move(handler));
    operation->sequence({});
}

// Works on a copy of the stream taken under the lock, so a concurrent close or reset cannot free
// it during the call; not_connected is posted, never called from here.
void DownloadStream::readSome(boost::asio::mutable_buffer buffer, ReadHandler&& handler) {
    const auto stream = streams_->get();
    if (auto* file = std::get_if<0>(&stream); file && !*file) {
        boost::asio::post(io_, [handler = std::move(handler)]() mutable {
            handler(boost::asio::error::not_connected, 0);
        });
        return;
    }
    // The streams wrap what they are given; a lambda, not a wrapper, goes in.
    auto call = [handler = std::move(handler)](boost::system::error_code ec, std::size_t n) mutable {
        handler(ec, n);
    };
    std::visit([&](auto& s) { s->asyncReadSome(boost::asio::mutable_buffers_1(buffer), std::move(call)); }, stream);
}

// The static empty set serves both a file and no stream yet, since both are held at index 0.
const DownloadStream::Fields& DownloadStream::headers() const {
    static const Fields empty;
    const auto stream = streams_->get();
    if (std::get_if<0>(&stream))
        return empty;
    return visitHttp(*this, stream, [](const detail::HttpBase& base) -> const Fields& { return base.headers(); });
}

// Example: a 404 response yields error_code 404 in the HTTP category; before a complete header
// statusOf gives 501.
boost::system::error_code DownloadStream::statusAsErrorCode() const {
    const unsigned status = visitHttp(*this, streams_->get(), statusOf);
    if (status == 200)
        return {};
    // Every status other than 200 is an error that keeps its number, also those no table knows.
    return boost::system::error_code(static_cast<int>(status), get_http_error_category());
}

// A null pointer in any alternative counts as closed.
bool DownloadStream::isOpen() const {
    const auto stream = streams_->get();
    return std::visit([](const auto& s) { return s && s->isOpen(); }, stream);
}

// Bumping the counter and copying the stream under one lock pairs with reset's check: either reset
// stored its stream first and this close reaches it, or reset sees the new count and gives up with
// operation_aborted.
void DownloadStream::close(boost::system::error_code& ec) {
    Streams::Variant stream;
    {
        boost::lock_guard<boost::mutex> lock(streams_->mutex);
        ++streams_->closes;
        stream = streams_->current;
    }
    if (auto* file = std::get_if<0>(&stream); file && !*file) {
        ec = boost::system::errc::make_error_code(boost::system::errc::owner_dead);
        return;
    }
    std::visit([&](const auto& s) { s->close(ec); }, stream);
}

boost::optional<std::size_t> DownloadStream::bodyRoom() const {
    const auto stream = streams_->get();
    if (std::get_if<0>(&stream))
        return boost::none;
    return visitHttp(*this, stream, [](const detail::HttpBase& base) { return base.bodyRoom(); });
}

// The raw pointer of whichever alternative is held; null before the first reset.
const void* DownloadStream::tag() const {
    const auto stream = streams_->get();
    return std::visit([](const auto& s) -> const void* { return s.get(); }, stream);
}

// With no port the scheme name becomes the service for the resolver to look up; an empty path
// becomes "/", and a query is appended after "?".
void DownloadStream::splitUrl(const std::string& url) {
    const UrlParts parts = ParseUrl(url);
    std::string target = parts.path.empty() ? "/" : parts.path;
    if (!parts.query.empty())
        target += "?" + parts.query;
    options_.put("scheme", parts.scheme);
    if (!parts.host.empty())
        options_.put("host", parts.host);
    options_.put("service", parts.port.empty() ? parts.scheme : parts.port);
    options_.put("target", target);
    options_.put("original_url", url);
}

// A stream still open from the previous hop is closed here with a warning, and its close error is
// only logged; the new stream is built before the lock is taken and dropped if close() came
// meanwhile.
bool DownloadStream::reset(const std::string& url, unsigned closes, boost::system::error_code& ec) {
    const auto previous = streams_->get();
    if (std::visit([](const auto& s) { return s && s->isOpen(); }, previous)) {
        warn(boost::format("expected closed stream, original = %1%, new = %2%") %
             detail::withoutQuery(streams_->url) % detail::withoutQuery(url));
        boost::system::error_code ec;
        std::visit([&](const auto& s) { s->close(ec); }, previous);
        if (ec)
            warn(boost::format("close error, ec = %1%") % ec);
    }
    const std::string scheme = options_.get<std::string>("scheme", "");
    Streams::Variant next;
    // The scheme is compared without case, so "HTTPS" picks the TLS stream.
    if (boost::beast::iequals(scheme, "file"))
        next = boost::make_shared<detail::FileStream>(io_);
    else if (boost::beast::iequals(scheme, "http"))
        next = detail::HttpStream::make(io_, options_);
    else if (boost::beast::iequals(scheme, "https"))
        next = detail::HttpSStream::make(io_, options_);
    else {
        ec = boost::asio::error::operation_not_supported;
        return false;
    }
    boost::lock_guard<boost::mutex> lock(streams_->mutex);
    if (streams_->closes != closes) {
        ec = boost::asio::error::operation_aborted;
        return false;
    }
    streams_->current = std::move(next);
    streams_->url = url;
    return true;
}

// Any status from 300 to 399 counts; one without a Location field is not followed, so the open
// ends with that status as its error.
DownloadStream::Redirect DownloadStream::needRedirect(std::string& url) {
    const auto stream = streams_->get();
    const unsigned status = visitHttp(*this, stream, statusOf);
    if (status < 300 || status > 399)
        return Redirect::none;
    const Fields& fields = headers();
    const auto location = fields.find(boost::beast::http::field::location);
    if (location == fields.end()) {
        warn(boost::format("redirect to nowhere from %1%") %
             detail::withoutQuery(options_.get<std::string>("original_url", "(undefined)")));
        return Redirect::none;
    }
    const std::string next(location->value());
    const UrlParts from = ParseUrl(url);
    const UrlParts to = ParseUrl(next);
    if (to.valid) {
        // A server must not turn a download into a read of local files, nor take a
        // download out of TLS.
        const bool toHttps = boost::beast::iequals(to.scheme, "https");
        const bool toHttp = boost::beast::iequals(to.scheme, "http");
        // Example: https to http is refused, as is any move to file or another scheme; http to
        // https and https to https pass.
        if (!(toHttp || toHttps) || (toHttp && boost::beast::iequals(from.scheme, "https"))) {
            warn(boost::format("redirect refused from %1% to %2%") % detail::withoutQuery(url) %
                 detail::withoutQuery(next));
            return Redirect::refused;
        }
        // Hosts are compared without case; on another host the Cookie and Authorization entries
        // leave the options before the next hop's stream copies them.
        if (!boost::beast::iequals(from.host, to.host))
            dropCredentials();
    }
    // The hook sees the old URL and the new one; when it returns false the loop stops and the 3xx
    // status ends the open as an error.
    const std::string previous = url;
    url = next;
    if (redirectHook_ && !redirectHook_(previous, url))
        return Redirect::none;
    return Redirect::follow;
}

// Removes every Cookie and Authorization entry among the extra headers, in any letter case; erase
// returns the next iterator, so no entry is skipped.
void DownloadStream::dropCredentials() {
    auto additional = options_.get_child_optional("additional");
    if (!additional)
        return;
    for (auto it = additional->begin(); it != additional->end();) {
        if (isCredential(it->first))
            it = additional->erase(it);
        else
            ++it;
    }
}

}  // namespace quillmark::http
