#include "feedback/gamification.h"

#include <cmath>
#include <limits>
#include <string>

#include <QDomDocument>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QSettings>
#include <QThreadPool>
#include <QUrl>
#include <QWeakPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "base/log.h"
#include "base/web_link.h"
#include "core/make_shared_helper.h"
#include "feedback/feed_document.h"
#include "feedback/network_fetch.h"
#include "feedback/url_params.h"

namespace Feedback {

namespace {

// The result of one picture download, decoded and scaled on the pool; a null
// picture when nothing usable was downloaded.
struct RawLogo {
    QString key;
    QString url;
    QImage picture;
};

using Achievements = QMap<QString, Achievement>;

QWeakPointer<Gamification> singleton;
std::function<QDateTime()> clock;

constexpr int tickMs = 5000;
constexpr int spacingSeconds = 61;
constexpr int logoHeight = 75;
// The widest a logo is kept, in device-independent pixels: the width of the
// window's column of announcements.
constexpr int logoWidth = 348;

QDateTime now() {
    return clock ? clock() : QDateTime::currentDateTime();
}

QString keyOf(const QString& id, int limit) {
    return QStringLiteral("%1-%2").arg(id).arg(limit);
}

QString counterKey(const QString& id) {
    return QStringLiteral("Gamification/%1").arg(id);
}

int counter(const QString& id) {
    return QSettings().value(counterKey(id), 0).toInt();
}

void writeCounter(const QString& id, int value) {
    QSettings().setValue(counterKey(id), value);
}

Achievements loadAchievements(const std::shared_ptr<NetworkFetch>& fetch, const QString& url) {
    Achievements achievements;
    if (url.isEmpty())
        return achievements;
    try {
        if (!fetch->download(url.toStdString()))
            return achievements;
        QDomDocument document;
        const std::string& body = fetch->content();
        if (body.size() > std::size_t(maxFeedBytes) ||
            !readFeedDocument(QString::fromUtf8(body.data(), int(body.size())), document).isEmpty())
            return achievements;
        // Walked from the last to the first, so of two with the same key the first in the document stays.
        const QDomElement root = document.documentElement();
        for (QDomElement element = root.lastChildElement(); !element.isNull();
             element = element.previousSiblingElement()) {
            Achievement achievement;
            achievement.id = element.attribute(QStringLiteral("id"));
            achievement.title = element.attribute(QStringLiteral("title"));
            achievement.logo = element.attribute(QStringLiteral("logo"));
            achievement.url = element.attribute(QStringLiteral("url"));
            achievement.limit = element.attribute(QStringLiteral("limit")).toInt(nullptr, 10);
            achievements.insert(keyOf(achievement.id, achievement.limit), achievement);
        }
    } catch (...) {
        Base::Log::info(QStringLiteral("Feedback"),
                        QStringLiteral("loadAchievements error - exception handled during loading"));
    }
    return achievements;
}

// The box a logo is fitted into at the screen's `ratio`, in device pixels:
// rounded up, so that a logo that fills it is as sharp as the screen.
QSize logoBox(qreal ratio) {
    return QSize(int(std::ceil(ratio * logoWidth)), int(std::ceil(ratio * logoHeight)));
}

// The picture scaled to the logo's height, or to the logo's width where that
// height would make it wider; decoded beside the program, which gives it back
// within the box already; null when refused or undecodable.
QImage scaledLogo(NetworkFetch& fetch, qreal ratio) {
    const QSize denseBox = logoBox(ratio);
    QImage image = fetch.decode(denseBox);
    if (image.isNull())
        return image;
    // A picture that fills neither side of the box is too small for the
    // screen's density: it is shown at ratio 1.
    if (ratio > 1 && image.width() < denseBox.width() && image.height() < denseBox.height())
        ratio = 1;
    // A sliver keeps a pixel of its thin side.
    const QSize size = image.size().scaled(logoBox(ratio), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Pictures come only from web servers: a list that names a local file or
// device gets no picture. Decoded here, so that the GUI thread only shows them.
RawLogo loadLogo(const std::shared_ptr<NetworkFetch>& fetch, const QString& key, const QString& url, qreal ratio) {
    RawLogo logo{key, url, {}};
    if (!Base::isWebLink(url))
        return logo;
    try {
        if (fetch->download(url.toStdString()))
            logo.picture = scaledLogo(*fetch, ratio);
    } catch (...) {
        Base::Log::info(QStringLiteral("Feedback"), QStringLiteral("loadLogo error - exception handled during loading"));
    }
    return logo;
}

// Links of the service carry the user's language; without link parameters they go as they are.
QString withLocale(const QString& url) {
    const UrlParams* params = UrlParams::instance();
    return params ? params->addParams(url, UrlParams::LocaleOption) : url;
}

}  // namespace

Gamification::Gamification(quillmark::http::HttpApplicationContext& context, const QString& pageUrl,
                           const QString& listUrl, QObject* parent)
    : QObject(parent), m_context(context), m_pageUrl(pageUrl), m_timer(this) {
    auto* watcher = new QFutureWatcher<Achievements>(this);
    connect(watcher, &QFutureWatcher<Achievements>::finished, this, &Gamification::achievementsRetreived);
    auto fetch = std::make_shared<NetworkFetch>(context);
    watchFetch(watcher, fetch);
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), loadAchievements, fetch, listUrl));
    connect(&m_timer, &QTimer::timeout, this, &Gamification::unlockTimeout);
}

QSharedPointer<Gamification> Gamification::initialize(quillmark::http::HttpApplicationContext& context,
                                                      const QString& pageUrl, const QString& listUrl) {
    QSharedPointer<Gamification> gamification(new MakeSharedHelper<Gamification>(context, pageUrl, listUrl));
    singleton = gamification;
    return gamification;
}

Gamification* Gamification::instance() {
    return singleton.toStrongRef().data();
}

void Gamification::setClock(std::function<QDateTime()> function) {
    clock = std::move(function);
}

void Gamification::reset(const QString& achievementId, int value) {
    writeCounter(achievementId, value);
}

void Gamification::set(const QString& achievementId, int value) {
    const int current = counter(achievementId);
    if (current >= value)
        return;
    writeCounter(achievementId, value);
    // The achievements of this id passed on the way, by limit: looked up in the
    // list rather than limit by limit, so a large jump costs nothing.
    QMap<int, QString> passed;
    for (auto it = m_achievements.constBegin(); it != m_achievements.constEnd(); ++it) {
        const int limit = it->limit;
        if (limit > current && limit <= value && it.key() == keyOf(achievementId, limit))
            passed.insert(limit, it.key());
    }
    for (const QString& key : qAsConst(passed))
        unlock(key);
}

void Gamification::increment(const QString& achievementId) {
    const int current = counter(achievementId);
    // The counter stops at the highest number rather than wrap around.
    if (current == std::numeric_limits<int>::max())
        return;
    const int value = current + 1;
    writeCounter(achievementId, value);
    const QString key = keyOf(achievementId, value);
    const auto found = m_achievements.constFind(key);
    if (found != m_achievements.constEnd() && found->limit == value)
        unlock(key);
}

void Gamification::unlock(const QString& key) {
    const auto achievement = m_achievements.constFind(key);
    if (achievement == m_achievements.constEnd())
        return;
    if (m_logos.contains(key)) {
        m_unlockQueue.append(key);
        if (!m_timer.isActive())
            m_timer.start(tickMs);
        return;
    }
    // The key is queued once its picture has come back. The screen's density
    // is read here, on the GUI thread.
    qreal ratio = 1;
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        ratio = application->devicePixelRatio();
    auto* watcher = new QFutureWatcher<RawLogo>(this);
    connect(watcher, &QFutureWatcher<RawLogo>::finished, this, &Gamification::logoRetreived);
    auto fetch = std::make_shared<NetworkFetch>(m_context);
    watchFetch(watcher, fetch);
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), loadLogo, fetch, key, achievement->logo, ratio));
}

void Gamification::achievementsRetreived() {
    auto* watcher = dynamic_cast<QFutureWatcher<Achievements>*>(sender());
    if (watcher)
        m_achievements = watcher->result();
}

void Gamification::logoRetreived() {
    auto* watcher = dynamic_cast<QFutureWatcher<RawLogo>*>(sender());
    if (!watcher)
        return;
    const RawLogo logo = watcher->result();
    m_logos.insert(logo.key, LogoData{QPixmap::fromImage(logo.picture), logo.url});
    unlock(logo.key);
}

void Gamification::unlockTimeout() {
    if (m_unlockQueue.isEmpty()) {
        m_timer.stop();
        return;
    }
    const QDateTime current = now();
    if (m_lastShown.isValid() && m_lastShown.secsTo(current) < spacingSeconds)
        return;
    const QString key = m_unlockQueue.takeFirst();
    const Achievement achievement = m_achievements.value(key);
    const LogoData logo = m_logos.value(key);
    const QString link = achievement.url.isEmpty() ? achievementsUrl() : withLocale(achievement.url);
    emit unlocked(achievement.id, achievement.title, logo, link);
    m_lastShown = current;
}

QString Gamification::achievementsUrl() {
    QString list;
    for (const Achievement& achievement : qAsConst(m_achievements)) {
        if (counter(achievement.id) < achievement.limit)
            continue;
        list += list.isEmpty() ? achievement.id : QLatin1Char('&') + achievement.id;
    }
    if (!list.isEmpty()) {
        // Base64 may hold "+", "/" and "=", which a query must carry escaped.
        const QByteArray encoded = QUrl::toPercentEncoding(QString::fromLatin1(list.toLatin1().toBase64()));
        list = (m_pageUrl.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
               QStringLiteral("achievements=") + QString::fromLatin1(encoded);
    }
    return withLocale(m_pageUrl + list);
}

}  // namespace Feedback
