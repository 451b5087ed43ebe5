#pragma once
// Usage events and screen views sent to the analytics collectors as
// measurement-protocol hits: one GET per collector whose query is the whole
// hit; no body is sent and the reply is never read. A lost hit stays lost.
//
// Made once by initialize(); everyone else goes through the static functions,
// which do nothing while no instance lives. Hits are built on the caller's
// thread (the GUI thread in this application).

#include <boost/optional/optional.hpp>

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

template <class T>
class MakeSharedHelper;

namespace quillmark::http {
class HttpRequestsPool;
}  // namespace quillmark::http

namespace Feedback {

class Analytics : public QObject {
    Q_OBJECT

public:
    enum Backend {
        // The makers' own collector; QM_ANALYTICS_URL replaces its address.
        QuillmarkBackend = 1,
        // The public web-analytics service; QM_PUBLIC_ANALYTICS_URL replaces its address.
        GoogleBackend = 2
    };
    Q_DECLARE_FLAGS(Backends, Backend)
    Q_FLAG(Backends)

    // The caller keeps the returned owner for the life of the service; a
    // second call makes instance() point at the new one.
    static QSharedPointer<Analytics> initialize(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool,
                                                const QString& trackingId, const QString& clientId,
                                                const QString& applicationName, const QString& applicationVersion,
                                                Backends backends);
    // Null before initialize() and once the owner has let go.
    static Analytics* instance();
    // Where the hits for `backend` go: the variable's address when it is set,
    // else the collector's own, over https. Read when a service is made.
    static QString collectorAddress(Backend backend);

    // `async` false waits on this thread until every collector has answered or failed.
    Q_INVOKABLE static void addEvent(const QString& category, const QString& action, const QString& label = QString(),
                                     boost::optional<int> value = boost::none, bool async = true);
    Q_INVOKABLE static void addScreenView(const QString& screenView, bool async = true);

    ~Analytics() override;

private:
    friend class MakeSharedHelper<Analytics>;
    Analytics(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool, const QString& trackingId,
              const QString& clientId, const QString& applicationName, const QString& applicationVersion,
              Backends backends);

    QString queryHead() const;
    QString queryTail() const;
    void performRequest(const QString& query, bool async) const;
    void request(const QString& url, bool async) const;

    QString m_trackingId;
    QString m_clientId;
    QString m_applicationName;
    QString m_applicationVersion;
    QStringList m_urls;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
};

}  // namespace Feedback

Q_DECLARE_OPERATORS_FOR_FLAGS(Feedback::Analytics::Backends)
