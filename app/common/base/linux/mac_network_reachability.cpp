/*
 * Tells whether the network is reachable by asking the kernel over a netlink route socket for a
 * default route whose outgoing interface is up and running, and calls back when links or routes
 * change. MacNetworkReachabilityImpl binds a non-blocking netlink socket to the link and IPv4 and
 * IPv6 route groups and drains it through a QSocketNotifier, calling the callback once per burst.
 * isReachable opens a separate socket on each call and dumps the IPv4 routes, then the IPv6 ones,
 * stopping at the first match.
 */
#include "base/linux/mac_network_reachability.h"

#include <errno.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QString>

#include "base/log.h"
#include "core/trusted_path.h"

namespace Base {
namespace OSX {

namespace {

const char* const logSource = "NetworkReachability";

bool isInterfaceRunning(int index) {
    char name[IF_NAMESIZE] = {};
    // An index that names no interface, such as one just removed, counts as not running.
    if (!if_indextoname(unsigned(index), name))
        return false;
    // SIOCGIFFLAGS needs some socket to be issued on; a datagram socket serves.
    const quillmark::unique_fd probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (probe.get() < 0)
        return false;
    ifreq request = {};
    // if_indextoname left a terminated name within IF_NAMESIZE bytes, the size of ifr_name too.
    memcpy(request.ifr_name, name, sizeof request.ifr_name);
    if (::ioctl(probe.get(), SIOCGIFFLAGS, &request) < 0)
        return false;
    const int wanted = IFF_UP | IFF_RUNNING;
    // Both flags are required: up means enabled, running means the link is operational.
    return (request.ifr_flags & wanted) == wanted;
}

// The outgoing interfaces of one route, when it is a unicast default route.
bool isDefaultRouteThroughRunningInterface(const nlmsghdr* message) {
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(message));
    // A default route has a zero-length destination prefix; routes of the local table and
    // non-unicast types such as unreachable or blackhole are no way out.
    if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST || route->rtm_table == RT_TABLE_LOCAL)
        return false;
    // Attributes follow the rtmsg header; RTA_NEXT shrinks length so that RTA_OK stops at the end
    // of the payload.
    int length = int(RTM_PAYLOAD(message));
    for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        // A single-path route names its interface in RTA_OIF; the size check keeps memcpy within
        // the attribute.
        if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= sizeof(int)) {
            int index = 0;
            memcpy(&index, RTA_DATA(attribute), sizeof index);
            if (isInterfaceRunning(index))
                return true;
        } else if (attribute->rta_type == RTA_MULTIPATH) {
            // A multipath route lists its hops; one hop through a running interface is enough.
            int hopsLength = int(RTA_PAYLOAD(attribute));
            for (const auto* hop = static_cast<const rtnexthop*>(RTA_DATA(attribute));
                 RTNH_OK(hop, hopsLength); hopsLength -= NLMSG_ALIGN(hop->rtnh_len), hop = RTNH_NEXT(hop)) {
                if (isInterfaceRunning(hop->rtnh_ifindex))
                    return true;
            }
        }
    }
    return false;
}

// Walks the kernel's routes of one address family.
bool hasDefaultRoute(int socket, unsigned char family, unsigned sequence) {
    struct {
        nlmsghdr header;
        rtmsg route;
    } request = {};
    // A dump request asks for every route of the family; the sequence number tells its replies
    // apart on the socket.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = sequence;
    request.route.rtm_family = family;
    if (::send(socket, &request, request.header.nlmsg_len, 0) < 0)
        return false;

    bool found = false;
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        // The query socket blocks, so the loop ends on the done or error message, or on a failed
        // receive.
        const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return found;
        int length = int(received);
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length)) {
            // Replies to another request are skipped.
            if (message->nlmsg_seq != sequence)
                continue;
            if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR)
                return found;
            // After a match later routes are still read but not checked, so the dump is drained up
            // to its done message.
            if (message->nlmsg_type == RTM_NEWROUTE && !found)
                found = isDefaultRouteThroughRunningInterface(message);
        }
    }
}

}  // namespace

class MacNetworkReachabilityImpl {
public:
    explicit MacNetworkReachabilityImpl(std::function<void()> callback) : m_callback(std::move(callback)) {
        // Non-blocking so that onReadable can drain it until recv has nothing more.
        m_socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (m_socket < 0) {
            logStartFailure("socket");
            return;
        }
        sockaddr_nl address = {};
        address.nl_family = AF_NETLINK;
        // Link changes and IPv4 or IPv6 route changes are the messages that can change what
        // isReachable answers.
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
        if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
            logStartFailure("bind");
            ::close(m_socket);
            // With m_socket at -1 and no notifier the callback is never called.
            m_socket = -1;
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
        // Captures this; the destructor resets the notifier before closing the socket, so no
        // activation arrives after the object is gone.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    }

    ~MacNetworkReachabilityImpl() {
        m_notifier.reset();
        if (m_socket >= 0)
            ::close(m_socket);
    }

private:
    static void logStartFailure(const char* step) {
        Log::error(QLatin1String(logSource),
                   QStringLiteral("Cannot watch the network (%1: %2); reachability changes will not be reported")
                       .arg(QLatin1String(step), QString::fromLocal8Bit(strerror(errno))));
    }

    // A burst of messages (an interface coming up brings several) makes one call.
    // A full receive queue (ENOBUFS) lost some of them, which is a change too.
    void onReadable() {
        char buffer[8192];
        for (;;) {
            const ssize_t received = ::recv(m_socket, buffer, sizeof buffer, 0);
            // ENOBUFS is retried too, so reading goes on past the overflow; an empty queue
            // (EAGAIN) or any other error ends the loop.
            if (received < 0 && (errno == EINTR || errno == ENOBUFS))
                continue;
            if (received <= 0)
                break;
        }
        m_callback();
    }

    std::function<void()> m_callback;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

MacNetworkReachability::MacNetworkReachability(std::function<void()> callback)
    : m_impl(std::make_unique<MacNetworkReachabilityImpl>(std::move(callback))) {}

MacNetworkReachability::~MacNetworkReachability() = default;

bool MacNetworkReachability::isReachable() const {
    const quillmark::unique_fd query(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (query.get() < 0)
        return false;
    // IPv4 is asked first with sequence 1; IPv6, with sequence 2, only when IPv4 has no default
    // route.
    return hasDefaultRoute(query.get(), AF_INET, 1) || hasDefaultRoute(query.get(), AF_INET6, 2);
}

}  // namespace OSX
}  // namespace Base
