#pragma once
// The bytes that the tunnel and SOCKS operations send to a proxy, and their
// text for the trace log.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

namespace quillmark::http::detail::connect {

using Bytes = std::vector<std::uint8_t>;

// "host:port", an IPv6 literal in brackets ("[::1]:443").
std::string authority(const std::string& host, std::uint16_t port);

// The CONNECT request for `target` ("host:port"), with Basic credentials when
// `user` is not empty.
boost::beast::http::request<boost::beast::http::empty_body> tunnelRequest(const std::string& target,
                                                                          const std::string& user,
                                                                          const std::string& password);

// SOCKS4 CONNECT with port and address still 0 (bytes 2 to 7), then the user id.
Bytes socks4Request(const std::string& user);
// Puts an IPv4 address and port, both in host byte order, into a SOCKS4 request.
void setSocks4Target(Bytes& request, std::uint32_t address, std::uint16_t port);

// SOCKS5 user/password sub-negotiation; both at most 255 bytes.
Bytes socks5AuthRequest(const std::string& user, const std::string& password);
// Its trace text: the framing bytes, with the user name and password masked.
std::string socks5AuthTrace(const std::string& user, const std::string& password);
// SOCKS5 CONNECT: the host as an IPv4 or IPv6 address when it is one (an IPv6
// scope is not sent), else as a name of at most 255 bytes.
Bytes socks5ConnectRequest(const std::string& host, std::uint16_t port);

// Two lower-case hexadecimal digits per byte, separated by spaces.
std::string hexDump(const std::uint8_t* bytes, std::size_t size);
inline std::string hexDump(const Bytes& bytes) {
    return hexDump(bytes.data(), bytes.size());
}

}  // namespace quillmark::http::detail::connect
