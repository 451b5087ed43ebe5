#pragma once
// Banner ads for the application: has the advertisement feed fetched once at
// start, then, when asked, draws an ad, makes sure its banner picture is at
// hand and announces it through retreived(). Throttled requests go ahead only
// from the third launch on and not too often (see ad_throttle.h).
//
// Made by initialize() and reached through instance(); GUI thread. Banners are
// downloaded and decoded on Qt's global thread pool once per banner address
// (network_fetch.h) and kept within a budget (banner_cache.h); a picture that
// is refused is kept as a null banner. A failed feed leaves the service
// without ads for the run.

#include <functional>
#include <memory>

#include <QDateTime>
#include <QObject>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>

#include "advertisement/provider.h"
#include "feedback/ad.h"
#include "feedback/banner_cache.h"

template <class T>
class MakeSharedHelper;

namespace Feedback {

class Advertisement : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY adEnabledChanged)
    // Whether the advertisement panel is shown; set by the view layer.
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)

public:
    // `context` must outlive the service and every banner download it started.
    static QSharedPointer<Advertisement> initialize(const quillmark::http::HttpApplicationContext& context,
                                                    const QString& appId, const QString& version,
                                                    const QString& feedUrl);
    // Stops the feed's fetch if it still runs.
    ~Advertisement() override;

    // Null before initialize() and once its owner has let go.
    static Advertisement* instance();

    // Where the throttle reads the time; an empty function restores the
    // system clock. For tests and replays.
    static void setClock(std::function<QDateTime()> clock);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isVisible() const;
    void setVisible(bool visible);

    // An ad for `context`, subject to the throttle.
    Q_INVOKABLE void retreive(QString context = QString());
    // An ad for `context` whenever the feed has one; a banner already at hand
    // makes the announcement arrive within the call.
    Q_INVOKABLE void retreiveIgnoringRestrictions(QString context = QString());

signals:
    void adEnabledChanged();
    void visibleChanged();
    // The feed has been fetched and read.
    void initialized();
    // Only while enabled.
    void retreived(Feedback::Ad ad);

protected slots:
    void internalRetreived();

private:
    friend class MakeSharedHelper<Advertisement>;
    Advertisement(const quillmark::http::HttpApplicationContext& context, const QString& appId,
                  const QString& version, const QString& feedUrl, QObject* parent = nullptr);

    void processAdvertisment(quillmark::advertisement::provider::State state,
                             std::shared_ptr<quillmark::advertisement::provider> provider);
    void announce(const quillmark::advertisement::instance& instance, const QPixmap& banner);

    std::shared_ptr<quillmark::advertisement::provider> m_provider;
    const quillmark::http::HttpApplicationContext& m_context;
    BannerCache m_banners;
    bool m_enabled = true;
    bool m_visible = true;
    QDateTime m_lastRetrieval;
};

}  // namespace Feedback
