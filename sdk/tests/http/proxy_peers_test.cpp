// Requests through real proxies on 127.0.0.1: https through the CONNECT
// tunnels of squid and tinyproxy (verified end to end against nginx), http and
// https through dante (SOCKS4, SOCKS5) and microsocks (SOCKS5 with login),
// and what each of them refuses.

#include <string>

#include <boost/asio/error.hpp>
#include <boost/system/errc.hpp>
#include <gtest/gtest.h>

#include "http/detail/http_s_stream.h"
#include "http/detail/http_stream.h"
#include "http/http_error_categories.h"
#include "http/proxy_type.h"
#include "peers.h"
#include "stream_calls.h"
#include "support/test_support.h"
#include "support/waiting.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::ProxyType;
using quillmark::http::detail::HttpSStream;
using quillmark::http::detail::HttpStream;

namespace {

using qmtest::peers;

// The leading slash makes this a URL path; kFile + 1 drops it to name the file relative to the
// static tree.
const char kFile[] = "/pattern/100000.bin";

// The peer and listener name an entry in the peers description, which supplies the port.
struct Proxy {
    std::string peer;
    std::string listener;
    ProxyType type;
    std::string user;
    std::string password;
};

// Starts from the URL's options and adds the proxy settings; credentials are set only when
// non-empty, so an empty user or password means the key is absent.
OptionsTree optionsFor(const std::string& url, const Proxy& proxy) {
    auto options = qmtest::optionsFor(url);
    options.put("additional.Accept-Encoding", "identity");
    options.put("proxy", "true");
    options.put("proxy.type", static_cast<int>(proxy.type));
    options.put("proxy.address", "127.0.0.1");
    options.put("proxy.port", peers().port(proxy.peer, proxy.listener));
    if (!proxy.user.empty())
        options.put("proxy.user", proxy.user);
    if (!proxy.password.empty())
        options.put("proxy.password", proxy.password);
    return options;
}

// Opens `url` through `proxy`; on success reads the whole body into `body`.
template <class Stream>
error_code fetch(qmtest::StreamThread& thread, const std::string& url, const Proxy& proxy, std::string* body) {
    const auto options = optionsFor(url, proxy);
    auto stream = Stream::make(thread.io(), options);
    const error_code ec = qmtest::open(thread, stream, options);
    if (!ec) {
        EXPECT_EQ(stream->status(), 200u);
        const auto read = qmtest::readBody(thread, stream);
        EXPECT_EQ(read.last(), boost::asio::error::eof);
        *body = read.bytes;
        // The stream is closed explicitly after a full read, and the close must report no error.
        EXPECT_FALSE(qmtest::closeAsync(thread, stream));
    }
    return ec;
}

std::string expectedBody() {
    // The file's size in the static tree gives the length, so the expected body is that many bytes
    // of the pattern from offset 0.
    return peers().pattern(0, peers().file_size(kFile + 1));
}

std::string httpsUrl() {
    // The URL uses the default host name rather than an address, so the server certificate's name
    // can match.
    return peers().url("nginx", "https", kFile, peers().host_name("default"));
}

TEST(ProxyPeers, HttpsThroughConnectTunnels) {
    const Proxy proxies[] = {
        {"squid", "proxy", ProxyType::HttpConnect, "", ""},
        {"tinyproxy", "proxy", ProxyType::HttpConnect, peers().user("tinyproxy"), peers().password("tinyproxy")},
    };
    // The CONNECT line with host name and nginx https port that each proxy should record in its
    // log.
    const std::string authority = "CONNECT " + peers().host_name("default") + ":" +
                                  std::to_string(peers().port("nginx", "https"));
    qmtest::StreamThread thread;
    for (const auto& proxy : proxies) {
        SCOPED_TRACE(proxy.peer);
        std::string body;
        ASSERT_FALSE(fetch<HttpSStream>(thread, httpsUrl(), proxy, &body));
        EXPECT_EQ(body, expectedBody());
        // squid's record is in its access log, and tinyproxy's in its general log.
        const std::string log = proxy.peer == "squid" ? peers().access_log("squid") : peers().log("tinyproxy");
        // squid writes its record once the tunnel has closed.
        EXPECT_TRUE(qmtest::eventually(
            [&] { return qmtest::read_file(log).find(authority) != std::string::npos; }))
            << authority;
    }
}

TEST(ProxyPeers, TunnelRefusals) {
    // A proxy that wants credentials answers 407, expected as that status in the library's HTTP
    // category.
    const error_code wantsCredentials(407, quillmark::http::get_http_error_category());
    qmtest::StreamThread thread;
    std::string body;
    EXPECT_EQ(fetch<HttpSStream>(thread, httpsUrl(), {"tinyproxy", "proxy", ProxyType::HttpConnect, "", ""}, &body),
              wantsCredentials);
    // The certificate is still checked through the tunnel: the address is not its name.
    const std::string mismatch = peers().url("nginx", "https_mismatch", kFile, peers().host_name("default"));
    // Any error will do here; only that the open does not succeed is checked.
    EXPECT_NE(fetch<HttpSStream>(thread, mismatch, {"squid", "proxy", ProxyType::HttpConnect, "", ""}, &body),
              error_code());
}

TEST(ProxyPeers, ThroughSocks) {
    const Proxy proxies[] = {
        {"dante", "socks", ProxyType::Socks4, "", ""},
        {"dante", "socks", ProxyType::Socks5, "", ""},
        {"microsocks", "socks", ProxyType::Socks5, peers().user("microsocks"), peers().password("microsocks")},
    };
    // Plain http by address, plain http by host name, and https by host name, so the proxy is
    // given both an address and a name to resolve.
    const std::string urls[] = {
        peers().url("nginx", "http", kFile),
        peers().url("nginx", "http", kFile, peers().host_name("default")),
        httpsUrl(),
    };
    qmtest::StreamThread thread;
    for (const auto& proxy : proxies) {
        for (const auto& url : urls) {
            SCOPED_TRACE(proxy.peer + " " + std::to_string(static_cast<int>(proxy.type)) + " " + url);
            std::string body;
            // The scheme selects the stream type: TLS for https, plain otherwise.
            const bool tls = url.compare(0, 6, "https:") == 0;
            const error_code ec = tls ? fetch<HttpSStream>(thread, url, proxy, &body)
                                      : fetch<HttpStream>(thread, url, proxy, &body);
            ASSERT_FALSE(ec) << ec.message();
            EXPECT_EQ(body, expectedBody());
        }
    }
}

TEST(ProxyPeers, SocksRefusals) {
    // dante passes only connections to loopback; it refuses this one without trying it.
    const std::string outside = "http://10.255.255.1:80/";
    struct Case {
        Proxy proxy;
        std::string url;
        error_code expected;
    };
    const Case cases[] = {
        {{"dante", "socks", ProxyType::Socks4, "", ""}, outside, {91, quillmark::http::error::get_socks4_error_category()}},
        {{"dante", "socks", ProxyType::Socks5, "", ""}, outside, {2, quillmark::http::error::get_socks5_error_category()}},
        {{"microsocks", "socks", ProxyType::Socks5, peers().user("microsocks"), "wrong"},
         peers().url("nginx", "http", kFile),
         boost::system::errc::make_error_code(boost::system::errc::permission_denied)},
    };
    qmtest::StreamThread thread;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxy.peer + " " + c.url);
        std::string body;
        EXPECT_EQ(fetch<HttpStream>(thread, c.url, c.proxy, &body), c.expected);
    }
}

}  // namespace
