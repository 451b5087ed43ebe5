#pragma once
// The analytics service of the feedback library, its hits sent to a loopback
// collector, read back as (action, label) pairs of one category.

#include <memory>

#include <QPair>
#include <QSharedPointer>
#include <QUrl>
#include <QUrlQuery>

#include "feedback/analytics.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "support/loopback_http_server.h"

namespace qmtest {

using Hit = QPair<QString, QString>;

class AnalyticsCollector {
public:
    AnalyticsCollector()
        : m_context(boost::function<void(boost::exception_ptr)>()),
          // One request at a time, so that hits arrive in the order they were sent.
          m_pool(new quillmark::http::HttpRequestsPool(m_context, 1)) {
        qputenv("QM_ANALYTICS_URL", m_server.url("/collect").toUtf8());
        m_analytics = Feedback::Analytics::initialize(m_pool, "UA-1-1", "client", "Audrel", "1.0",
                                                      Feedback::Analytics::QuillmarkBackend);
    }
    ~AnalyticsCollector() {
        m_analytics.reset();
        m_pool.reset();
    }

    // The hits of `category` once `count` hits of any category have arrived;
    // what arrived by then after 60 s.
    QList<Hit> hits(const QString& category, int count) {
        m_server.record().waitFor(count);
        QList<Hit> result;
        for (const ReceivedRequest& request : m_server.requests()) {
            const QUrlQuery query(QUrl(QString::fromLatin1(request.target())));
            if (query.queryItemValue("ec", QUrl::FullyDecoded) == category)
                result << Hit(query.queryItemValue("ea", QUrl::FullyDecoded),
                              query.queryItemValue("el", QUrl::FullyDecoded));
        }
        return result;
    }

    void clear() { m_server.record().clear(); }

private:
    LoopbackHttpServer m_server;
    quillmark::http::HttpApplicationContext m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    QSharedPointer<Feedback::Analytics> m_analytics;
};

}  // namespace qmtest
