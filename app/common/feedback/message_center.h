#pragma once
// Polls the makers' message feed and hands every message that is due to the
// application through messageReceived(): a message that passes its filters
// (platform, date window, application version, launch count) is emitted once,
// a permanent one on every pass. What was shown is remembered in the settings
// under "MessageCenter/<id>". One pass shows at most one message not seen
// before; the next pass follows after 15 minutes when more may be waiting,
// after 6 hours otherwise.
//
// Lives and works in the GUI thread; the request runs on the pool's threads
// and its result comes back through the dispatch wrapper. The feed is read
// on Qt's global thread pool, within the bounds of feed_document.h, and each
// message is kept within those of message_bounds.h.

#include <memory>
#include <string>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "feedback/message.h"

class QTimer;

namespace quillmark::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
}  // namespace quillmark::http

namespace Feedback {

struct MessageCenterLaunchParams {
    QString url;  // of the feed
    QString appShortId;
    QString appVersion;  // compared with the "version" filter
    QString platform;    // compared with the "platform" names
    int runCount = 0;    // compared with the "launch" filter
};

// The input of one extraction: the response body and the time of the pass.
struct MessageProcessParams {
    const std::string& body;
    const QDateTime& now;
};

class MessageCenter : public QObject {
    Q_OBJECT

public:
    MessageCenter(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool, MessageCenterLaunchParams&& params,
                  QObject* parent = nullptr);
    ~MessageCenter() override;

    // The first fetch follows 30 seconds later.
    void start();

    // The messages of a feed body that pass their filters, in feed order.
    QList<Message> extractMessages(MessageProcessParams&& params) const;
    // Emits what is due and records it. False when the pass stopped early at
    // a newly shown message that was not the last of the list.
    bool processMessages(const QList<Message>& messages);

signals:
    void messageReceived(Feedback::Message message);

protected slots:
    void reload();

private:
    class Logger;

    void handleResponse(const quillmark::http::HttpSimpleResponse& response);

    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    MessageCenterLaunchParams m_params;
    // Shared with the workers that read the feed.
    std::shared_ptr<Logger> m_logger;
    QTimer* m_timer;
};

}  // namespace Feedback
