#pragma once
// Whether the Internet is reachable, from the kernel's routing table: it is
// when a default route leads through an interface that is up and running. A
// NETLINK_ROUTE socket, watched on the creating thread's event loop, reports
// changes of links and routes; each burst of them calls the callback once.

#include <functional>
#include <memory>

namespace Base {
namespace OSX {

class MacNetworkReachabilityImpl;

class MacNetworkReachability {
public:
    // Watches from the calling thread, which must run a Qt event loop. When the
    // watch cannot start, the failure is logged and the callback is never called.
    explicit MacNetworkReachability(std::function<void()> callback);
    ~MacNetworkReachability();
    MacNetworkReachability(const MacNetworkReachability&) = delete;
    MacNetworkReachability& operator=(const MacNetworkReachability&) = delete;

    // Asks the kernel at each call.
    bool isReachable() const;

private:
    std::unique_ptr<MacNetworkReachabilityImpl> m_impl;
};

}  // namespace OSX
}  // namespace Base
