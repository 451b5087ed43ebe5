#include "feedback/advertisement.h"

#include <QFutureWatcher>
#include <QImage>
#include <QLocale>
#include <QStringList>
#include <QThreadPool>
#include <QWeakPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "advertisement/instance.h"
#include "base/dispatch.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/web_link.h"
#include "core/make_shared_helper.h"
#include "feedback/ad_throttle.h"
#include "feedback/network_fetch.h"
#include "feedback/run_logger.h"

namespace Feedback {

namespace {

// The outcome of one banner download; a null banner when the bytes were no
// picture the panel could show, or unless `ok`. Decoded and fitted on the
// pool: the GUI thread only makes the pixmap.
struct InternalAd {
    bool ok = false;
    std::shared_ptr<quillmark::advertisement::instance> ad;
    QImage banner;
};

QWeakPointer<Advertisement> singleton;
std::function<QDateTime()> clock;

QDateTime now() {
    return clock ? clock() : QDateTime::currentDateTime();
}

QString bannerUrlOf(const quillmark::advertisement::instance& instance) {
    return QString::fromStdString(instance.banner_url());
}

// The panel at the foot of the window draws a banner at its own size where the
// window has room for it, so a banner is kept as it came up to what a window on
// a large screen can show; only a larger picture is scaled down into this box,
// and only that is kept.
const QSize bannerBox(1920, 1200);

// Seven banners of that bound; a banner a feed rotates through again after
// that is downloaded again.
constexpr qint64 bannerBudget = 64 * 1024 * 1024;

InternalAd getAd(const std::shared_ptr<NetworkFetch>& fetch,
                 std::shared_ptr<quillmark::advertisement::instance> instance, const QSize& box) {
    InternalAd result;
    result.ad = std::move(instance);
    try {
        // An ad without a banner is never shown.
        if (!result.ad || !Base::isWebLink(bannerUrlOf(*result.ad)))
            return result;
        if (!fetch->download(result.ad->banner_url()))
            return result;
        result.banner = fetch->decode(box);
        // A fetch cut short by the quit or its deadline is no answer of the server's.
        result.ok = !fetch->cancelled();
    } catch (...) {
        Base::Log::info(QStringLiteral("Feedback"), QStringLiteral("getAd error - exception handled during loading"));
    }
    return result;
}

}  // namespace

Advertisement::Advertisement(const quillmark::http::HttpApplicationContext& context, const QString& appId,
                             const QString& version, const QString& feedUrl, QObject* parent)
    : QObject(parent), m_context(context), m_banners(bannerBudget) {
    const QStringList localeParts = QLocale::system().name().split(QLatin1Char('_'), Qt::KeepEmptyParts);
    const QString locale = localeParts.value(0);
    const QString region = localeParts.size() >= 2 ? localeParts.at(1) : QString();
    auto callback = Base::Dispatch::executableInContextThread(
        this, Base::Dispatch::bind(&Advertisement::processAdvertisment, this));
    quillmark::advertisement::provider::get_async(context, feedUrl.toStdString(), appId.toStdString(),
                                                  Base::Platform::platform().toStdString(), version.toStdString(),
                                                  region.toStdString(), locale.toStdString(), std::move(callback));
}

Advertisement::~Advertisement() {
    quillmark::advertisement::provider::stop_fetches();
}

QSharedPointer<Advertisement> Advertisement::initialize(const quillmark::http::HttpApplicationContext& context,
                                                        const QString& appId, const QString& version,
                                                        const QString& feedUrl) {
    QSharedPointer<Advertisement> advertisement(
        new MakeSharedHelper<Advertisement>(context, appId, version, feedUrl));
    singleton = advertisement;
    return advertisement;
}

Advertisement* Advertisement::instance() {
    return singleton.toStrongRef().data();
}

void Advertisement::setClock(std::function<QDateTime()> function) {
    clock = std::move(function);
}

bool Advertisement::isEnabled() const {
    return m_enabled;
}

void Advertisement::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit adEnabledChanged();
}

bool Advertisement::isVisible() const {
    return m_visible;
}

void Advertisement::setVisible(bool visible) {
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void Advertisement::retreive(QString context) {
    if (!m_enabled)
        return;
    // The time counts even when the request then yields no ad.
    const QDateTime current = now();
    if (!adThrottleAllows(RunLogger::runCount(), m_visible, m_lastRetrieval, current))
        return;
    m_lastRetrieval = current;
    retreiveIgnoringRestrictions(context);
}

void Advertisement::retreiveIgnoringRestrictions(QString context) {
    if (!m_provider)
        return;
    std::shared_ptr<quillmark::advertisement::instance> instance = m_provider->advertise(context.toStdString());
    if (!instance)
        return;
    if (const std::optional<QPixmap> cached = m_banners.find(bannerUrlOf(*instance))) {
        announce(*instance, *cached);
        return;
    }
    auto* watcher = new QFutureWatcher<InternalAd>(this);
    connect(watcher, &QFutureWatcher<InternalAd>::finished, this, &Advertisement::internalRetreived);
    auto fetch = std::make_shared<NetworkFetch>(m_context);
    watchFetch(watcher, fetch);
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), getAd, fetch, std::move(instance), bannerBox));
}

void Advertisement::internalRetreived() {
    auto* watcher = dynamic_cast<QFutureWatcher<InternalAd>*>(sender());
    if (!watcher)
        return;
    const InternalAd result = watcher->result();
    watcher->deleteLater();
    // A failed download caches nothing, so the next request for the ad tries again.
    if (!result.ok || !result.ad)
        return;
    const QPixmap banner = QPixmap::fromImage(result.banner);
    m_banners.insert(bannerUrlOf(*result.ad), banner);
    announce(*result.ad, banner);
}

void Advertisement::processAdvertisment(quillmark::advertisement::provider::State state,
                                        std::shared_ptr<quillmark::advertisement::provider> provider) {
    // A failed feed is final for the run: no retry, no second fetch.
    if (state != quillmark::advertisement::provider::Ready || !provider)
        return;
    m_provider = std::move(provider);
    emit initialized();
}

void Advertisement::announce(const quillmark::advertisement::instance& instance, const QPixmap& banner) {
    if (!m_enabled)
        return;
    Ad ad;
    ad.valid = true;
    ad.id = QString::fromStdString(instance.id());
    ad.url = QString::fromStdString(instance.url());
    // A link the front end must not open leaves the banner without one.
    if (!ad.url.isEmpty() && !Base::isWebLink(ad.url))
        ad.url.clear();
    ad.text = QString::fromStdWString(instance.text());
    ad.banner = banner;
    emit retreived(ad);
}

}  // namespace Feedback
