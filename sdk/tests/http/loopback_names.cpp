// Makes every host name that ends in ".localhost" resolve to 127.0.0.1 in the
// http test program, as systemd's resolver does, so that the TLS tests can
// reach nginx's second virtual host by its own name. Other names go to the
// system's resolver unchanged.

#include <dlfcn.h>
#include <netdb.h>

#include <cstring>

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    using Resolve = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto next = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
    static const char suffix[] = ".localhost";
    const std::size_t length = node ? std::strlen(node) : 0;
    if (length > sizeof suffix - 1 && std::strcmp(node + length - (sizeof suffix - 1), suffix) == 0)
        node = "127.0.0.1";
    return next(node, service, hints, result);
}
