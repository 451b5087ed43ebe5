// The description of the loopback peers reaches the gtest programs, and the
// helper's answers agree with the files and the servers themselves.

#include "peers.h"

#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

namespace asio = boost::asio;
using qmtest::HttpPeers;

// One request on a fresh connection; returns everything the server sent until it closed.
std::string exchange(std::uint16_t port, const std::string& request) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(socket, asio::buffer(request));
    std::string response;
    boost::system::error_code ec;
    // Reading into a dynamic buffer goes on until an error, so the server must close the
    // connection for the call to return; the only expected end is eof, and any other error fails
    // the test but still returns what arrived.
    asio::read(socket, asio::dynamic_buffer(response), ec);
    EXPECT_EQ(ec, asio::error::eof);
    return response;
}

// The body starts after the first blank line (CRLF CRLF), so the status line and every header are
// dropped; the response is expected to contain a complete header.
std::string body_of(const std::string& response) {
    return response.substr(response.find("\r\n\r\n") + 4);
}

TEST(HttpPeers, TheEnvironmentPointsAtTheTestCa) {
    const auto& peers = HttpPeers::get();
    // Asserting non-null first stops the test before the comparison below, which would otherwise
    // compare a null pointer with the file name.
    ASSERT_NE(std::getenv("SSL_CERT_FILE"), nullptr);
    EXPECT_EQ(std::getenv("SSL_CERT_FILE"), peers.ca_file());
    EXPECT_TRUE(boost::filesystem::is_regular_file(peers.ca_file()));
}

TEST(HttpPeers, FileSizesAndPatternsMatchTheStaticTree) {
    const auto& peers = HttpPeers::get();
    const boost::filesystem::path root(peers.static_dir());
    // The description maps each static path, relative to static_dir, to its size in bytes; the
    // streamed path is appended to any failure message.
    for (const auto& [path, size] : peers.json().at("static_files").items())
        EXPECT_EQ(boost::filesystem::file_size(root / path), size.get<std::uintmax_t>()) << path;
    // The helper's pattern must agree byte for byte with the generated file, here an odd size of
    // 32769 bytes.
    EXPECT_EQ(qmtest::read_file(root / "pattern/32769.bin"), peers.pattern(0, 32769));
}

TEST(HttpPeers, NginxServesAPatternRange) {
    const auto& peers = HttpPeers::get();
    const std::string response =
        exchange(peers.port("nginx", "http"),
                 "GET /pattern/1048576.bin HTTP/1.1\r\nHost: localhost\r\nRange: bytes=70000-70999\r\n"
                 "Connection: close\r\n\r\n");
    // rfind with position 0 can only match at the start, so this checks that the status line
    // begins with a 206.
    EXPECT_EQ(response.rfind("HTTP/1.1 206 ", 0), 0u) << response.substr(0, 200);
    EXPECT_EQ(body_of(response), peers.pattern(70000, 1000));
}

TEST(HttpPeers, TheScriptedPeerServesAScenarioAddedAtRunTime) {
    const auto& peers = HttpPeers::get();
    const std::string scenario = "HTTP/1.0 200 OK\r\n\r\nadded by peers_test";
    // The scripted peer reads scenarios from this directory when a request arrives, so a file
    // written now is served without a restart.
    qmtest::write_file(boost::filesystem::path(peers.scenario_dir()) / "peers_test_added.http", scenario);
    // The request path names the file under /raw/, and the whole response must equal the file,
    // meaning the peer sends its bytes verbatim and adds nothing.
    EXPECT_EQ(exchange(peers.port("scripted", "http"), "GET /raw/peers_test_added.http HTTP/1.1\r\n\r\n"), scenario);
}

}  // namespace
