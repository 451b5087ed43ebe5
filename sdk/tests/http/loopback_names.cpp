// Makes every host name that ends in ".localhost" resolve to 127.0.0.1 in the
// http test program, as systemd's resolver does, so that the TLS tests can
// reach nginx's second virtual host by its own name; stands in for slow and
// silent name servers (loopback_names.h). Other names go to the system's
// resolver unchanged.

#include "loopback_names.h"

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> silentStarted{0};
std::atomic<int> lateStarted{0};
std::atomic<int> lateEnded{0};

bool endsWith(const char* node, const char* suffix) {
    const std::size_t length = node ? std::strlen(node) : 0;
    const std::size_t suffixLength = std::strlen(suffix);
    return length > suffixLength && std::strcmp(node + length - suffixLength, suffix) == 0;
}

}  // namespace

namespace qmtest {

int silentLookupsStarted() {
    return silentStarted.load();
}

int lateLookupsStarted() {
    return lateStarted.load();
}

int lateLookupsEnded() {
    return lateEnded.load();
}

}  // namespace qmtest

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    using Resolve = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto next = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (endsWith(node, qmtest::kSilentSuffix)) {
        ++silentStarted;
        sleep(60);
        return EAI_AGAIN;
    }
    if (endsWith(node, qmtest::kLateSuffix)) {
        ++lateStarted;
        sleep(1);
        const int status = next("127.0.0.1", service, hints, result);
        ++lateEnded;
        return status;
    }
    if (endsWith(node, ".localhost"))
        node = "127.0.0.1";
    return next(node, service, hints, result);
}
