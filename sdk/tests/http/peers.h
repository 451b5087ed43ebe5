#pragma once
// The loopback peers that the http_peers test fixture runs (peers/peers.py):
// their ports, the names their certificates carry, the proxies' logins and
// the files they serve, read from the description that QM_HTTP_PEERS names.
// Every peer listens on 127.0.0.1 only.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace qmtest {

class HttpPeers {
public:
    // The description, read once; throws when the test runs outside the fixture.
    static const HttpPeers& get()
    {
        static const HttpPeers peers(description_path());
        return peers;
    }

    // Listeners of each peer: nginx "http", "https" (names "default" and
    // "alternate" by SNI), "https_mismatch", "https_expired", "https_untrusted";
    // http_server "http"; s_server_tls1_1, s_server_tls1_2, s_server_tls1_3
    // "https"; scripted "http", "https"; tinyproxy, squid "proxy"; dante,
    // microsocks "socks".
    std::uint16_t port(const std::string& peer, const std::string& listener) const
    {
        return json_.at("peers").at(peer).at("ports").at(listener).get<std::uint16_t>();
    }

    // "<scheme>://<host>:<port><path>"; listeners whose name starts with
    // "https" speak TLS. `host` may be a certificate name, such as
    // host_name("default"), instead of the address.
    std::string url(const std::string& peer, const std::string& listener, const std::string& path,
                    const std::string& host = "127.0.0.1") const
    {
        const std::string scheme = listener.compare(0, 5, "https") == 0 ? "https" : "http";
        return scheme + "://" + host + ":" + std::to_string(port(peer, listener)) + path;
    }

    // Logins of tinyproxy (Basic) and microsocks (SOCKS5 user/password).
    std::string user(const std::string& peer) const { return peer_text(peer, "user"); }
    std::string password(const std::string& peer) const { return peer_text(peer, "password"); }

    // The file each peer writes its diagnostics to; nginx and squid also keep
    // an access log (`access_log`).
    std::string log(const std::string& peer) const { return peer_text(peer, "log"); }
    std::string access_log(const std::string& peer) const { return peer_text(peer, "access_log"); }

    // Certificate names by role: "default" (localhost), "alternate" (served by
    // SNI on the same port), "mismatch" (what the https_mismatch listener presents).
    std::string host_name(const std::string& role) const { return json_.at("names").at(role).get<std::string>(); }

    std::string ca_file() const { return json_.at("ca_file").get<std::string>(); }

    // The tree the web servers serve at "/": hello.txt, empty.bin,
    // text/lines.txt, and pattern/<size>.bin, whose bytes pattern() gives.
    // nginx also answers /status/<code>, /redirect/..., /chunked/<file>,
    // /slow/<file>?rate=<bytes per second> and /host (list in peers/configs.py).
    std::string static_dir() const { return json_.at("static_dir").get<std::string>(); }
    std::uintmax_t file_size(const std::string& path) const
    {
        return json_.at("static_files").at(path).get<std::uintmax_t>();
    }
    // The MD5 of a static file as the harness read it from disk, in lower-case hexadecimal.
    std::string file_md5(const std::string& path) const { return json_.at("static_md5").at(path).get<std::string>(); }

    // The scripted peer answers GET /raw/<name> with the file <name> of this
    // folder verbatim; a test may add its own files (under unique names).
    std::string scenario_dir() const { return json_.at("scenario_dir").get<std::string>(); }

    // Makes the scripted peer answer GET /raw/<name> with `bytes`; written whole and
    // then renamed, so the peer never serves half of it. Returns the URL path.
    std::string add_scenario(const std::string& name, const std::string& bytes) const
    {
        const std::string path = scenario_dir() + "/" + name;
        // One temporary name per process: test programs that run side by side may
        // write the same scenario at once.
        const std::string written = path + ".new." + std::to_string(::getpid());
        {
            std::ofstream out(written, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        if (std::rename(written.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot write " + path);
        return "/raw/" + name;
    }

    // Bytes [offset, offset + length) of every pattern file: byte i is i % 251.
    std::string pattern(std::uintmax_t offset, std::size_t length) const
    {
        const auto modulus = json_.at("pattern_modulus").get<std::uintmax_t>();
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>((offset + i) % modulus);
        return bytes;
    }

    const nlohmann::json& json() const { return json_; }

private:
    explicit HttpPeers(const std::string& path)
    {
        std::ifstream in(path);
        if (!in)
            throw std::runtime_error("cannot read " + path + ": run the http tests through ctest");
        json_ = nlohmann::json::parse(in);
    }

    static std::string description_path()
    {
        const char* path = std::getenv("QM_HTTP_PEERS");
        if (path == nullptr || *path == '\0')
            throw std::runtime_error("QM_HTTP_PEERS is not set: run the http tests through ctest");
        return path;
    }

    std::string peer_text(const std::string& peer, const char* key) const
    {
        return json_.at("peers").at(peer).at(key).get<std::string>();
    }

    nlohmann::json json_;
};

// The peers of this test run (the fixture http_peers started them).
inline const HttpPeers& peers()
{
    return HttpPeers::get();
}

}  // namespace qmtest
