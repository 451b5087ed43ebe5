/*
 * Builds the messages sent to a proxy: the HTTP CONNECT request, the SOCKS4 request filled in two
 * steps (the user id first, the IPv4 target once known), and the SOCKS5 sub-negotiation and
 * CONNECT frames, with hexDump and the masked trace as their log text. Numbers of two or four
 * bytes go out most significant byte first.
 */
#include "http/detail/connect/proxy_messages.h"

#include <arpa/inet.h>

#include <cstdio>

#include <boost/beast/http/field.hpp>

#include "http/detail/authorization.h"

namespace quillmark::http::detail::connect {

namespace http = boost::beast::http;

namespace {

void appendPort(Bytes& bytes, std::uint16_t port) {
    bytes.push_back(static_cast<std::uint8_t>(port >> 8));
    bytes.push_back(static_cast<std::uint8_t>(port & 0xFF));
}

// One length byte, then the text with no terminator.
void appendText(Bytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace

std::string authority(const std::string& host, std::uint16_t port) {
    // Only a host holding a colon and not already bracketed gets brackets: ("::1", 443) gives
    // "[::1]:443", while "[::1]" and "example.org" stay as they are. front() runs only after a
    // colon was found, so never on an empty host.
    const bool bracket = host.find(':') != std::string::npos && host.front() != '[';
    return (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

http::request<http::empty_body> tunnelRequest(const std::string& target, const std::string& user,
                                              const std::string& password) {
    http::request<http::empty_body> request(http::verb::connect, target, 11);
    request.keep_alive(true);
    request.set(http::field::host, target);
    request.set(http::field::proxy_connection, "keep-alive");
    if (!user.empty())
        request.set(http::field::proxy_authorization, authorization::createBasicToken(user, password));
    return request;
}

Bytes socks4Request(const std::string& user) {
    // Version 4, command 1 (CONNECT), then the zeroed port and address; the user id ends with a
    // zero byte.
    Bytes request{4, 1, 0, 0, 0, 0, 0, 0};
    request.insert(request.end(), user.begin(), user.end());
    request.push_back(0);
    return request;
}

void setSocks4Target(Bytes& request, std::uint32_t address, std::uint16_t port) {
    // Port 1080 gives bytes 0x04 0x38; address 0x7F000001 gives 7F 00 00 01 in bytes 4 to 7.
    request[2] = static_cast<std::uint8_t>(port >> 8);
    request[3] = static_cast<std::uint8_t>(port & 0xFF);
    for (int i = 0; i < 4; ++i)
        request[4 + i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
}

Bytes socks5AuthRequest(const std::string& user, const std::string& password) {
    Bytes request{1};
    appendText(request, user);
    appendText(request, password);
    return request;
}

std::string socks5AuthTrace(const std::string& user, const std::string& password) {
    const std::uint8_t frame[] = {1, static_cast<std::uint8_t>(user.size()), static_cast<std::uint8_t>(password.size())};
    // Shows the version and user length, masks the user name, shows the password length, then
    // masks the password.
    return hexDump(frame, 2) + " *** " + hexDump(frame + 2, 1) + " ***";
}

Bytes socks5ConnectRequest(const std::string& host, std::uint16_t port) {
    Bytes request{5, 1, 0};
    std::uint8_t address[16];
    // The scope is cut only for the IPv6 attempt: "fe80::1%eth0" is parsed as "fe80::1".
    const std::string unscoped = host.substr(0, host.find('%'));
    if (::inet_pton(AF_INET, host.c_str(), address) == 1) {
        request.push_back(1);
        request.insert(request.end(), address, address + 4);
    } else if (::inet_pton(AF_INET6, unscoped.c_str(), address) == 1) {
        request.push_back(4);
        request.insert(request.end(), address, address + 16);
    } else {
        // Address type 1 is IPv4, 4 is IPv6, 3 a name with its length byte.
        request.push_back(3);
        appendText(request, host);
    }
    appendPort(request, port);
    return request;
}

std::string hexDump(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    text.reserve(size * 3);
    char digits[4];
    for (std::size_t i = 0; i < size; ++i) {
        // The buffer holds a space, two digits and the terminator; {0x05, 0x01} gives "05 01".
        std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : " %02x", bytes[i]);
        text.append(digits);
    }
    return text;
}

}  // namespace quillmark::http::detail::connect
