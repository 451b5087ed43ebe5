/*
 * Builds measurement-protocol hits and sends one copy of each to every chosen collector through
 * the shared request pool. The constructor seeds the random numbers and fixes the list of
 * collector addresses. The static addEvent and addScreenView then borrow the living instance and
 * join queryHead, their own fields and queryTail into one query, which performRequest appends to
 * every address. Nothing is kept between hits.
 */
#include "feedback/analytics.h"

#include <cstdint>

#include <QDateTime>
#include <QUrl>
#include <QWeakPointer>

#include "core/make_shared_helper.h"
#include "feedback/web_services.h"
#include "http/http_requests_pool.h"

namespace Feedback {

namespace {

// Read when a service is made, so that the environment of that moment counts.
// The hits carry the client id: never in clear by default.
QString quillmarkUrl() {
    return WebServices::address("QM_ANALYTICS_URL",
                                QStringLiteral("https://analytics.%1:8018/collect").arg(WebServices::domain));
}

QString googleUrl() {
    return WebServices::address("QM_PUBLIC_ANALYTICS_URL", QStringLiteral("https://www.google-analytics.com/collect"));
}

// Sent with every hit; no-cache asks any cache on the way to pass each hit on rather than answer
// it.
const quillmark::http::HttpHeaders requestHeaders{{"User-Agent", "quillmark-analytics"},
                                                  {"Cache-Control", "no-cache, no-store"}};

QWeakPointer<Analytics> analyticsSingleton;

// Everything but the unreserved characters is escaped, so that no text can
// end a field or add one.
QString encodeUrl(const QString& text) {
    // toPercentEncoding works on the UTF-8 bytes, so "a b&c" becomes "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// qrand's state is per thread; the hits of this application are built on the GUI thread.
int randomNumber() {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return qrand();
    QT_WARNING_POP
}

}  // namespace

Analytics::Analytics(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool, const QString& trackingId,
                     const QString& clientId, const QString& applicationName, const QString& applicationVersion,
                     Backends backends)
    : m_trackingId(trackingId),
      m_clientId(clientId),
      m_applicationName(applicationName),
      m_applicationVersion(applicationVersion),
      m_pool(pool) {
    // Seeded from the current second on the thread that makes the service, so the cache-busters of
    // runs started in different seconds differ.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(uint(QDateTime::currentSecsSinceEpoch() % 2147483647));
    QT_WARNING_POP
    for (const Backend backend : {QuillmarkBackend, GoogleBackend}) {
        // The list is built in this fixed order whatever order the flags name, so each hit is
        // handed to the pool for the makers' collector first; with no flag set, hits go nowhere.
        if (backends.testFlag(backend))
            m_urls << collectorAddress(backend);
    }
}

Analytics::~Analytics() = default;

QSharedPointer<Analytics> Analytics::initialize(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool,
                                                const QString& trackingId, const QString& clientId,
                                                const QString& applicationName, const QString& applicationVersion,
                                                Backends backends) {
    QSharedPointer<Analytics> analytics(
        new MakeSharedHelper<Analytics>(pool, trackingId, clientId, applicationName, applicationVersion, backends));
    analyticsSingleton = analytics;
    return analytics;
}

Analytics* Analytics::instance() {
    return analyticsSingleton.toStrongRef().data();
}

QString Analytics::collectorAddress(Backend backend) {
    return backend == GoogleBackend ? googleUrl() : quillmarkUrl();
}

void Analytics::addEvent(const QString& category, const QString& action, const QString& label,
                         boost::optional<int> value, bool async) {
    // A strong reference keeps the service alive while the hit is built and sent; with no living
    // instance the event is dropped.
    const QSharedPointer<Analytics> analytics = analyticsSingleton.toStrongRef();
    if (!analytics)
        return;
    // For category "Editor", action "Save" and value 3 with no label, the query reads
    // ?v=1&tid=T&cid=C&t=event&an=A&av=V&ec=Editor&ea=Save&ev=3&z=N; a value of 0 is still sent,
    // while an empty label leaves out el.
    QString query = QStringLiteral("?%1&t=event&an=%2&av=%3&ec=%4&ea=%5")
                        .arg(analytics->queryHead(), encodeUrl(analytics->m_applicationName),
                             analytics->m_applicationVersion, encodeUrl(category), encodeUrl(action));
    if (!label.isEmpty())
        query += QStringLiteral("&el=%1").arg(encodeUrl(label));
    if (value)
        query += QStringLiteral("&ev=%1").arg(*value);
    query += analytics->queryTail();
    analytics->performRequest(query, async);
}

void Analytics::addScreenView(const QString& screenView, bool async) {
    const QSharedPointer<Analytics> analytics = analyticsSingleton.toStrongRef();
    if (!analytics)
        return;
    const QString query = QStringLiteral("?%1&t=screenview&an=%2&av=%3&cd=%4")
                              .arg(analytics->queryHead(), encodeUrl(analytics->m_applicationName),
                                   analytics->m_applicationVersion, encodeUrl(screenView)) +
                          analytics->queryTail();
    analytics->performRequest(query, async);
}

QString Analytics::queryHead() const {
    // The protocol version is always 1; the tracking and client ids are the ones the constructor
    // was given.
    return QStringLiteral("v=%1&tid=%2&cid=%3").arg(QStringLiteral("1"), m_trackingId, m_clientId);
}

// A cache-buster between -65535 and 65535: the low 16 bits of the second
// number, negative when bit 15 of the first is set.
QString Analytics::queryTail() const {
    const std::uint32_t high = std::uint32_t(randomNumber());
    const std::uint32_t low = std::uint32_t(randomNumber());
    const std::int32_t mixed = std::int32_t((high << 16) | low);
    return QStringLiteral("&z=%1").arg(mixed % 65536);
}

// Each address gets the same query, in the order of m_urls.
void Analytics::performRequest(const QString& query, bool async) const {
    for (const QString& url : m_urls)
        request(url + query, async);
}

void Analytics::request(const QString& url, bool async) const {
    // Each hit is a plain request carrying the shared headers; the address is passed on as UTF-8.
    quillmark::http::HttpSimpleRequest hit;
    hit.url = url.toStdString();
    hit.headers = requestHeaders;
    m_pool->performRequest(hit, async);
}

}  // namespace Feedback
