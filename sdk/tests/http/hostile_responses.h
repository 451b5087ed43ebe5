#pragma once
// Answers a hostile or broken server gives, played byte for byte by the
// scripted peer, with what a page download must make of each: the body when it
// is sound, else the error that names the cause. The synchronous and the
// asynchronous page downloads both run this table.

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/system/errc.hpp>

#include "encoder.h"
#include "http/http_connection_settings.h"
#include "peers.h"

namespace qmtest {

struct HostileResponse {
    const char* name;
    // Writes the scenario and gives its URL.
    std::string (*url)();
    // Zero: the download succeeds with `body`.
    boost::system::error_code error;
    const char* body;
};

namespace hostile {

inline std::string scenario(const char* name, const std::string& bytes, const char* listener = "http",
                            const std::string& query = "") {
    const HttpPeers& peers = HttpPeers::get();
    return peers.url("scripted", listener, peers.add_scenario(std::string("hostile-") + name, bytes)) + query;
}

inline std::string withLength(const std::string& fields, const std::string& body) {
    return "HTTP/1.1 200 OK\r\n" + fields + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string cutAt(std::size_t bytes) {
    return "?cut=" + std::to_string(bytes);
}

const char kPlain[] = "the plain text of the page";

// A 200 with a length of 100000 whose body stops after 1000 bytes, over TLS
// without close_notify.
inline std::string tlsCutLength() {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    return scenario("tls-cut-length", head + std::string(100000, 'b'), "https", cutAt(head.size() + 1000));
}

inline std::string tlsCutChunked() {
    const std::string bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n";
    return scenario("tls-cut-chunked", bytes, "https", cutAt(bytes.size()));
}

inline std::string tlsCutGzip() {
    const std::string gzip = Encoder().encode(std::string(20000, 'g') + kPlain, {"gzip"});
    const std::string bytes = withLength("Content-Encoding: gzip\r\n", gzip);
    return scenario("tls-cut-gzip", bytes, "https", cutAt(bytes.size() - gzip.size() / 2));
}

// Without length or chunks the close ends the body: over TLS only a close_notify may.
inline std::string tlsCloseWithoutNotify() {
    const std::string bytes = std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + kPlain;
    return scenario("tls-close-delimited", bytes, "https", cutAt(bytes.size()));
}

inline std::string tlsCloseWithNotify() {
    return scenario("tls-close-notify", std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + kPlain,
                    "https");
}

// Takes the client's first flight and closes the connection: a TLS client sees
// its handshake cut. (Closed with the hello unread, the connection would be reset.)
inline std::string tlsDroppedInHandshake() {
    struct ClosingPeer {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor acceptor{io, {boost::asio::ip::make_address("127.0.0.1"), 0}};
    };
    // Lives as long as the test program; its thread waits in accept until then.
    static ClosingPeer* const peer = [] {
        auto* made = new ClosingPeer;
        std::thread([made] {
            for (;;) {
                boost::asio::ip::tcp::socket socket(made->io);
                boost::system::error_code ec;
                made->acceptor.accept(socket, ec);
                if (ec && ec != boost::asio::error::connection_aborted)
                    return;
                char hello[65536];
                socket.read_some(boost::asio::buffer(hello), ec);
            }
        }).detach();
        return made;
    }();
    return "https://127.0.0.1:" + std::to_string(peer->acceptor.local_endpoint().port()) + "/";
}

inline std::string tlsDroppedBeforeAnswer() {
    return scenario("tls-dropped", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "https", cutAt(0));
}

// The inner zlib stream ends, and stray bytes follow inside the gzip member:
// more of them than the gzip decoder's output buffer holds, in under 100 bytes.
inline std::string codingWithStrayBytes() {
    const Encoder encoder;
    const std::string inner = encoder.encode(kPlain, {"zlib"}) + std::string(10000, '\0');
    return scenario("stray-bytes", withLength("Content-Encoding: deflate, gzip\r\n", encoder.encode(inner, {"gzip"})));
}

inline std::string twoEncodingFields() {
    const std::string body = Encoder().encode(kPlain, {"zlib", "gzip"});
    return scenario("two-encodings",
                    withLength("Content-Encoding: deflate\r\nContent-Encoding: gzip\r\n", body));
}

inline std::string unknownSecondEncoding() {
    const std::string body = Encoder().encode(kPlain, {"gzip"});
    return scenario("unknown-encoding", withLength("Content-Encoding: gzip\r\nContent-Encoding: br\r\n", body));
}

inline std::string transferCoded(const char* name, const char* codings, const std::string& chunks) {
    return scenario(name, std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: ") + codings + "\r\n\r\n" + chunks);
}

inline std::string chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

inline std::string gzipThenChunked() {
    return transferCoded("te-gzip-chunked", "gzip, chunked",
                         chunk(Encoder().encode(kPlain, {"gzip"})) + "0\r\n\r\n");
}

inline std::string chunkedTwice() {
    return transferCoded("te-chunked-chunked", "chunked, chunked",
                         chunk(chunk(kPlain) + "0\r\n\r\n") + "0\r\n\r\n");
}

inline std::string unknownTransferCoding() {
    return transferCoded("te-unknown", "frobnicate", kPlain);
}

inline std::string chunkedInTwoFields() {
    return scenario("te-two-fields", std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                                 "Transfer-Encoding: chunked\r\n\r\n") +
                                         chunk(chunk(kPlain) + "0\r\n\r\n") + "0\r\n\r\n");
}

inline std::string chunkedInCapitals() {
    return transferCoded("te-capitals", " CHUNKED ", chunk(kPlain) + "0\r\n\r\n");
}

inline std::string interimResponses() {
    return scenario("interim", "HTTP/1.1 100 Continue\r\n\r\n"
                               "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n" +
                                   withLength("", kPlain));
}

}  // namespace hostile

inline std::vector<HostileResponse> hostileResponses() {
    using boost::system::error_code;
    const error_code truncated = boost::asio::ssl::error::stream_truncated;
    const error_code badFraming = boost::beast::http::error::bad_transfer_encoding;
    // A coding that does not decode ends the download as any failure of its sink does.
    const error_code badCoding = boost::system::errc::make_error_code(boost::system::errc::bad_address);
    return {
        {"tls_cut_length", hostile::tlsCutLength, truncated, nullptr},
        {"tls_cut_chunked", hostile::tlsCutChunked, truncated, nullptr},
        {"tls_cut_gzip", hostile::tlsCutGzip, truncated, nullptr},
        {"tls_close_without_notify", hostile::tlsCloseWithoutNotify, truncated, nullptr},
        {"tls_dropped_in_handshake", hostile::tlsDroppedInHandshake, truncated, nullptr},
        {"tls_dropped_before_answer", hostile::tlsDroppedBeforeAnswer, truncated, nullptr},
        {"tls_close_with_notify", hostile::tlsCloseWithNotify, {}, hostile::kPlain},
        {"stray_bytes_after_coding", hostile::codingWithStrayBytes, badCoding, nullptr},
        {"two_encoding_fields", hostile::twoEncodingFields, {}, hostile::kPlain},
        {"unknown_second_encoding", hostile::unknownSecondEncoding, boost::asio::error::no_protocol_option, nullptr},
        {"transfer_gzip_chunked", hostile::gzipThenChunked, badFraming, nullptr},
        {"transfer_chunked_chunked", hostile::chunkedTwice, badFraming, nullptr},
        {"transfer_unknown", hostile::unknownTransferCoding, badFraming, nullptr},
        {"transfer_chunked_in_two_fields", hostile::chunkedInTwoFields, badFraming, nullptr},
        {"transfer_chunked_in_capitals", hostile::chunkedInCapitals, {}, hostile::kPlain},
        {"interim_responses", hostile::interimResponses, {}, hostile::kPlain},
    };
}

// A page download under small bounds, each of which it must keep to.
struct PageLimitCase {
    const char* name;
    std::string (*url)();
    void (*configure)(quillmark::http::HttpConnectionSettings&);
    boost::system::error_code error;
};

namespace limits {

inline void smallBody(quillmark::http::HttpConnectionSettings& settings) {
    settings.maxBodyBytes = 100000;
}

inline void shortDeadline(quillmark::http::HttpConnectionSettings& settings) {
    settings.requestTimeoutMs = 1500;
}

inline void shortOpen(quillmark::http::HttpConnectionSettings& settings) {
    settings.openTimeoutMs = 500;
}

inline std::string pattern(std::size_t size) {
    return HttpPeers::get().url("nginx", "http", "/pattern/" + std::to_string(size) + ".bin");
}

// 1 MiB of zeros in about a kilobyte.
inline std::string gzipBomb() {
    const std::string gzip = Encoder().encode(std::string(1 << 20, '\0'), {"gzip"});
    return hostile::scenario("bomb", hostile::withLength("Content-Encoding: gzip\r\n", gzip));
}

// A live peer that trickles 100 bytes every 100 ms: no read ever waits long.
inline std::string trickle() {
    return hostile::scenario("trickle", hostile::withLength("", std::string(100000, 't')), "http",
                             "?piece=100&pause=100");
}

inline std::string silentBeforeHeader() {
    return hostile::scenario("silent", hostile::withLength("", "late"), "http", "?delay=20000");
}

}  // namespace limits

inline std::vector<PageLimitCase> pageLimitCases() {
    const auto tooLarge = boost::system::errc::make_error_code(boost::system::errc::file_too_large);
    const boost::system::error_code timedOut = boost::asio::error::timed_out;
    return {
        {"body_over_cap", [] { return limits::pattern(1048576); }, limits::smallBody, tooLarge},
        {"body_at_cap", [] { return limits::pattern(100000); }, limits::smallBody, {}},
        {"decoded_body_over_cap", limits::gzipBomb, limits::smallBody, tooLarge},
        {"trickle_past_deadline", limits::trickle, limits::shortDeadline, timedOut},
        {"silent_past_open_time_out", limits::silentBeforeHeader, limits::shortOpen, timedOut},
    };
}

}  // namespace qmtest
