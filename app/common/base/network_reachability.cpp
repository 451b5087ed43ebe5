/*
 * Wraps the system reachability watcher in a QObject that the process reaches through a weak
 * pointer. The watcher is given a lambda bound to this object through
 * Dispatch::executableInContextThread, and each of its callbacks emits both signals. isReachable
 * asks the watcher directly.
 */
#include "base/network_reachability.h"

#include "base/dispatch.h"
#include "base/linux/mac_network_reachability.h"
#include "core/make_shared_helper.h"

namespace Base {

namespace {

QWeakPointer<NetworkReachability>& instanceHolder() {
    static QWeakPointer<NetworkReachability> instance;
    return instance;
}

}  // namespace

NetworkReachability::NetworkReachability() {
    auto notify = [this] {
        emit reachableChanged();
        emit reachableUpdated();
    };
    m_reachability = std::make_unique<OSX::MacNetworkReachability>(Dispatch::executableInContextThread(this, notify));
}

NetworkReachability::~NetworkReachability() = default;

QSharedPointer<NetworkReachability> NetworkReachability::initialize(quillmark::http::HttpApplicationContext&,
                                                                    const QStringList&) {
    // The constructor is protected; MakeSharedHelper is a friend, which is what lets
    // QSharedPointer create the object.
    QSharedPointer<NetworkReachability> reachability = QSharedPointer<MakeSharedHelper<NetworkReachability>>::create();
    initialize(reachability);
    return reachability;
}

void NetworkReachability::initialize(const QSharedPointer<NetworkReachability>& reachability) {
    // Only a weak reference is kept here, so the caller's strong pointer decides how long the
    // object lives.
    instanceHolder() = reachability;
}

QSharedPointer<NetworkReachability> NetworkReachability::instance() {
    return instanceHolder().toStrongRef();
}

bool NetworkReachability::isReachable() const {
    return m_reachability->isReachable();
}

void NetworkReachability::checkNow() {}

}  // namespace Base
