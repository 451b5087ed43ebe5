#pragma once
// Achievements: downloads their list from the makers' web service, keeps one
// usage counter per achievement id in the settings ("Gamification/<id>"), and
// when a counter reaches an achievement's limit announces it through
// unlocked(), at most one announcement per 61 seconds. Also builds the link to
// the page of everything earned so far.
//
// Made by initialize() and reached through instance(); GUI thread. The list
// and the pictures are downloaded on Qt's global thread pool and the pictures
// decoded beside it (network_fetch.h), all of it cancelled when the
// application quits; until the list has arrived, counting only stores the
// counters.

#include <functional>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include "feedback/achievement.h"
#include "feedback/logo_data.h"

template <class T>
class MakeSharedHelper;

namespace quillmark::http {
class HttpApplicationContext;
}  // namespace quillmark::http

namespace Feedback {

class Gamification : public QObject {
    Q_OBJECT

public:
    // `context` must outlive the service and every download it started.
    // `pageUrl` is the page of earned achievements, `listUrl` the list document.
    static QSharedPointer<Gamification> initialize(quillmark::http::HttpApplicationContext& context,
                                                   const QString& pageUrl, const QString& listUrl);
    // Null before initialize() and once its owner has let go.
    static Gamification* instance();

    // Where the announcements' spacing reads the time; an empty function
    // restores the system clock. For tests and replays.
    static void setClock(std::function<QDateTime()> clock);

    // Writes the counter as it is; unlocks nothing.
    Q_INVOKABLE void reset(const QString& achievementId, int value);
    // Raises the counter to `value` and unlocks every achievement passed on the
    // way, in ascending order of limit; a lower value changes nothing.
    Q_INVOKABLE void set(const QString& achievementId, int value);
    Q_INVOKABLE void increment(const QString& achievementId);
    // The page of earned achievements with their ids, Base64-encoded, and the
    // locale parameter.
    Q_INVOKABLE QString achievementsUrl();

    // Queues the achievement stored under `key` ("<id>-<limit>") for
    // announcement once its picture is loaded; unknown keys are ignored.
    void unlock(const QString& key);

signals:
    // `url` is the link to open for the achievement.
    void unlocked(QString id, QString title, Feedback::LogoData logo, QString url);

protected slots:
    void unlockTimeout();
    void achievementsRetreived();
    void logoRetreived();

private:
    friend class MakeSharedHelper<Gamification>;
    Gamification(quillmark::http::HttpApplicationContext& context, const QString& pageUrl, const QString& listUrl,
                 QObject* parent = nullptr);

    quillmark::http::HttpApplicationContext& m_context;
    QString m_pageUrl;
    QMap<QString, Achievement> m_achievements;
    QMap<QString, LogoData> m_logos;
    QList<QString> m_unlockQueue;
    QDateTime m_lastShown;
    QTimer m_timer;
};

}  // namespace Feedback
