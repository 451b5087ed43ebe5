#pragma once
// Driving the HTTP and TLS streams from a test: an I/O thread of the library,
// calls on it that check the completion rules (every handler runs exactly
// once, on the I/O thread, after the call that started it has returned), the
// options that a URL gives a stream, and whole-body reads.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <gtest/gtest.h>

#include "http/io_context_with_thread.h"
#include "http/options_tree.h"
#include "http/url_parts.h"
#include "io_wait.h"
#include "support/waiting.h"

namespace qmtest {

using boost::system::error_code;

class StreamThread {
public:
    StreamThread() : thread_(quillmark::http::IoContextWithThread::create({})) {}

    boost::asio::io_context& io() { return thread_->ioContext(); }

    // Runs `initiate(handler)` on the I/O thread and returns what the handler
    // was called with. Fails the test when the handler ran inside `initiate`,
    // more than once, or not within the limit (then the results are default).
    template <class... Results, class Initiate>
    std::tuple<Results...> call(Initiate initiate) {
        struct State {
            std::mutex mutex;
            std::condition_variable called;
            bool inside = false;
            bool ranInside = false;
            int calls = 0;
            std::optional<std::tuple<Results...>> results;
        };
        auto state = std::make_shared<State>();
        // Moved, so that what `initiate` holds lives only as long as the call needs it.
        boost::asio::post(io(), [state, initiate = std::move(initiate)]() mutable {
            state->inside = true;
            initiate([state](Results... results) {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->ranInside = state->ranInside || state->inside;
                if (++state->calls == 1)
                    state->results.emplace(std::move(results)...);
                state->called.notify_all();
            });
            state->inside = false;
        });
        std::unique_lock<std::mutex> lock(state->mutex);
        if (!state->called.wait_for(lock, kGenerous, [&] { return state->calls > 0; })) {
            ADD_FAILURE() << "the handler was not called";
            return {};
        }
        lock.unlock();
        // Whatever a second call would have been queued behind has run by now.
        EXPECT_TRUE(servedBy(io()));
        lock.lock();
        EXPECT_EQ(state->calls, 1) << "the handler ran more than once";
        EXPECT_FALSE(state->ranInside) << "the handler ran inside the initiating call";
        return *state->results;
    }

private:
    boost::shared_ptr<quillmark::http::IoContextWithThread> thread_;
};

// A tree of the pairs, in order; a key may repeat.
inline quillmark::http::OptionsTree optionsOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
    quillmark::http::OptionsTree options;
    for (const auto& [key, value] : pairs)
        options.add(key, value);
    return options;
}

// The options that a URL gives a stream: scheme, host, service (the port, or
// the scheme when there is none), target (path and query) and original_url.
inline quillmark::http::OptionsTree optionsFor(const std::string& url) {
    const auto parts = quillmark::http::ParseUrl(url);
    quillmark::http::OptionsTree options;
    options.put("scheme", parts.scheme);
    options.put("host", parts.host);
    options.put("service", parts.port.empty() ? parts.scheme : parts.port);
    std::string target = parts.path.empty() ? "/" : parts.path;
    if (!parts.query.empty())
        target += "?" + parts.query;
    options.put("target", target);
    options.put("original_url", url);
    return options;
}

// Opens `stream` with the host, service and target of its options.
template <class Stream>
error_code open(StreamThread& thread, const boost::shared_ptr<Stream>& stream,
                const quillmark::http::OptionsTree& options) {
    auto [ec] = thread.call<error_code>([&, stream](auto handler) {
        stream->asyncOpen(options.get<std::string>("host"), options.get<std::string>("service"),
                          options.get<std::string>("target"), std::move(handler));
    });
    return ec;
}

template <class Stream>
std::tuple<error_code, std::size_t> readSome(StreamThread& thread, const boost::shared_ptr<Stream>& stream,
                                             std::vector<char>& buffer) {
    return thread.call<error_code, std::size_t>(
        [&, stream](auto handler) { stream->asyncReadSome(boost::asio::buffer(buffer), std::move(handler)); });
}

template <class Stream>
error_code closeAsync(StreamThread& thread, const boost::shared_ptr<Stream>& stream) {
    auto [ec] = thread.call<error_code>([stream](auto handler) { stream->asyncClose(std::move(handler)); });
    return ec;
}

// A whole body read in buffers of `bufferSize`: each completion's error code
// and byte count, and the bytes (handed to `sink` piece by piece). Stops at the
// first completion that is not need_buffer.
struct Body {
    std::vector<std::pair<error_code, std::size_t>> reads;
    std::string bytes;

    error_code last() const { return reads.empty() ? error_code() : reads.back().first; }
};

template <class Stream, class Sink>
Body readBody(StreamThread& thread, const boost::shared_ptr<Stream>& stream, Sink sink,
              std::size_t bufferSize = 32768) {
    Body body;
    std::vector<char> buffer(bufferSize);
    for (;;) {
        auto [ec, n] = readSome(thread, stream, buffer);
        body.reads.emplace_back(ec, n);
        sink(buffer.data(), n);
        if (ec != boost::beast::http::error::need_buffer)
            return body;
    }
}

template <class Stream>
Body readBody(StreamThread& thread, const boost::shared_ptr<Stream>& stream, std::size_t bufferSize = 32768) {
    std::string bytes;
    Body body = readBody(thread, stream, [&](const char* data, std::size_t n) { bytes.append(data, n); }, bufferSize);
    body.bytes = std::move(bytes);
    return body;
}

}  // namespace qmtest
