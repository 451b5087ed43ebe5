#pragma once
// The process-wide answer to whether the Internet is reachable now, with a
// signal pair for every change of the network that the system reports. Made
// once at start-up; the rest of the application reaches it through instance(),
// QML as a singleton. Lives on the GUI thread.

#include <memory>

#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QWeakPointer>

namespace quillmark::http {
class HttpApplicationContext;
}  // namespace quillmark::http

template <class T>
class MakeSharedHelper;

namespace Base {

namespace OSX {
class MacNetworkReachability;
}  // namespace OSX

class NetworkReachability : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reachable READ isReachable NOTIFY reachableChanged)

public:
    // Makes the process-wide object and returns its owning pointer. No request
    // is made: the arguments are kept for the callers' sake and not used.
    static QSharedPointer<NetworkReachability> initialize(quillmark::http::HttpApplicationContext& context,
                                                          const QStringList& probeAddresses);
    // Makes `reachability`, created by the caller, the process-wide object.
    static void initialize(const QSharedPointer<NetworkReachability>& reachability);
    // Null before initialize() and after the last owner has let it go.
    static QSharedPointer<NetworkReachability> instance();

    ~NetworkReachability() override;

    // Asked of the system at each call.
    virtual bool isReachable() const;
    // The system reports changes by itself: nothing to do.
    Q_INVOKABLE virtual void checkNow();

signals:
    // Both follow every change the system reports, in this order, also when
    // the answer stays the same: readers read `reachable` again.
    void reachableChanged();
    void reachableUpdated();

protected:
    NetworkReachability();

private:
    friend class MakeSharedHelper<NetworkReachability>;

    std::unique_ptr<OSX::MacNetworkReachability> m_reachability;
};

}  // namespace Base
