/*
 * Polls the message feed and emits the messages that are due. start() arms a single-shot timer
 * whose timeout runs reload(), which hands one request to the pool; handleResponse() comes back on
 * the centre's thread and passes the body, the pass's time and copies of the launch parameters and
 * logger to extract() on Qt's thread pool. When that finishes, processMessages() emits messages
 * and records them in QSettings, and its result picks the next wait. Without start() or a manual
 * reload() nothing is fetched, and the timer is idle from reload() until the response has been
 * handled.
 */
#include "feedback/message_center.h"

#include <boost/exception/diagnostic_information.hpp>

#include <QDomDocument>
#include <QFutureWatcher>
#include <QSettings>
#include <QTimer>
#include <QtGlobal>
#include <QtConcurrent/QtConcurrentRun>

#include "base/dispatch.h"
#include "base/version.h"
#include "base/web_link.h"
#include "core/base_logger.h"
#include "feedback/feed_document.h"
#include "feedback/message_bounds.h"
#include "http/http_requests_pool.h"

namespace Feedback {

namespace {

// Tag type for the logger template; its name labels this channel.
struct FeedbackChannel {
    static constexpr const char* name = "Feedback";
};

using severity = boost::log::trivial::severity_level;

// Thirty seconds after start(). QM_MESSAGES_FIRST_FETCH_MS sets another wait
// for the tests of the installed program.
int firstFetchMs() {
    bool set = false;
    // A value that does not parse leaves `set` false, and a negative one fails the test, so "abc"
    // and "-5" both give 30 000; "0" fetches at once.
    const int wait = qEnvironmentVariableIntValue("QM_MESSAGES_FIRST_FETCH_MS", &set);
    return set && wait >= 0 ? wait : 30 * 1000;
}
// The wait after a pass that stopped early, with more new messages left.
constexpr int moreWaitingMs = 15 * 60 * 1000;
// The wait after a complete pass and after a failed download.
constexpr int nextFetchMs = 6 * 60 * 60 * 1000;

// The id goes into a settings key, where "/" and "\" would open groups: those
// and "%" itself are percent-encoded, so every other id keeps its key as it was.
QString settingsKey(const QString& id) {
    QString encoded;
    encoded.reserve(id.size());
    for (const QChar c : id) {
        // Example: the id "a/b%" becomes "MessageCenter/a%2Fb%25".
        if (c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            encoded += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            encoded += c;
    }
    return QStringLiteral("MessageCenter/%1").arg(encoded);
}

// Decimal; anything that does not read as a whole number counts as 0.
int number(const QString& text) {
    // "3.5" and "12abc" both read as 0.
    return text.toInt(nullptr, 10);
}

bool platformPasses(const QDomElement& message, const QString& platform) {
    const QDomElement platforms = message.firstChildElement(QStringLiteral("platforms"));
    QStringList names;
    for (QDomElement element = platforms.firstChildElement(QStringLiteral("platform")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("platform")))
        names << element.attribute(QStringLiteral("name"));
    // No "platforms" element, or one without "platform" children, passes every platform; the names
    // compare case-insensitively.
    return names.isEmpty() || names.contains(platform, Qt::CaseInsensitive);
}

// A bound that does not read as a date-time tests nothing, like an empty one.
bool datePasses(const QDomElement& message, const QDateTime& now) {
    const QDomElement date = message.firstChildElement(QStringLiteral("date"));
    const QDateTime from = QDateTime::fromString(date.attribute(QStringLiteral("from")), Qt::RFC2822Date);
    // Both bounds are inclusive: a message passes when now equals "from" or "to".
    if (from.isValid() && now < from)
        return false;
    const QDateTime to = QDateTime::fromString(date.attribute(QStringLiteral("to")), Qt::RFC2822Date);
    return !(to.isValid() && to < now);
}

bool versionPasses(const QDomElement& message, const QString& appVersion) {
    const QDomElement version = message.firstChildElement(QStringLiteral("version"));
    const QString exact = version.attribute(QStringLiteral("exact"));
    // "exact" is compared as a plain string, not through Base::Version.
    if (!exact.isEmpty() && exact != appVersion)
        return false;
    const QString minimum = version.attribute(QStringLiteral("minimum"));
    if (!minimum.isEmpty() && Base::Version::isLess(appVersion, minimum))
        return false;
    const QString maximum = version.attribute(QStringLiteral("maximum"));
    // "minimum" and "maximum" are inclusive: an application version equal to either passes.
    return maximum.isEmpty() || !Base::Version::isLess(maximum, appVersion);
}

bool launchPasses(const QDomElement& message, int runCount) {
    const QDomElement launch = message.firstChildElement(QStringLiteral("launch"));
    const QString exact = launch.attribute(QStringLiteral("exact"));
    if (!exact.isEmpty() && runCount != number(exact))
        return false;
    const QString minimum = launch.attribute(QStringLiteral("minimum"));
    if (!minimum.isEmpty() && runCount < number(minimum))
        return false;
    const QString maximum = launch.attribute(QStringLiteral("maximum"));
    // "maximum" is exclusive: maximum="3" passes run counts 0, 1 and 2 only.
    if (!maximum.isEmpty() && runCount >= number(maximum))
        return false;
    const QString each = launch.attribute(QStringLiteral("each"));
    if (each.isEmpty())
        return true;
    // No run count is a multiple of 0 (nor of a value that is no number);
    // 64 bits keep the remainder of the lowest int by -1 defined.
    const qint64 period = number(each);
    // Example: each="5" passes run counts 0, 5 and 10, but not 7.
    return period != 0 && qint64(runCount) % period == 0;
}

QString text(const QDomElement& message, const QString& name) {
    // A missing child is a null element, whose text is empty.
    return message.firstChildElement(name).text();
}

// The front end opens action links: only web links are kept, and actions
// with no link at all.
bool openable(const QString& url) {
    if (url.isEmpty())
        return true;
    return Base::isWebLink(url);
}

Message readMessage(const QDomElement& element) {
    Message message;
    // The id is not cut: extract() refuses a message whose id is too long rather than storing a
    // shortened key.
    message.id = text(element, QStringLiteral("id"));
    message.title = cutText(text(element, QStringLiteral("title")), maxMessageTitle);
    message.content = cutText(text(element, QStringLiteral("content")), maxMessageText);
    // Only "true", in any letter case, makes a message permanent.
    message.permanent = text(element, QStringLiteral("permanent")).toLower() == QLatin1String("true");
    const QDomElement actions = element.firstChildElement(QStringLiteral("actions"));
    // The loop stops once eight actions are kept; actions refused by openable() do not count
    // towards the eight.
    for (QDomElement action = actions.firstChildElement(QStringLiteral("action"));
         !action.isNull() && message.actions.size() < maxMessageActions;
         action = action.nextSiblingElement(QStringLiteral("action"))) {
        MessageAction item{cutText(action.attribute(QStringLiteral("title")), maxMessageTitle),
                           action.attribute(QStringLiteral("url"))};
        if (openable(item.url))
            message.actions << item;
    }
    const QDomElement attributes = element.firstChildElement(QStringLiteral("attributes"));
    for (QDomElement attribute = attributes.firstChildElement(QStringLiteral("attribute")); !attribute.isNull();
         attribute = attribute.nextSiblingElement(QStringLiteral("attribute")))
        message.attributes.insert(attribute.attribute(QStringLiteral("name")), attribute.attribute(QStringLiteral("value")));
    return message;
}

}  // namespace

// Names the logger type so that the header needs only its declaration; extract() takes it through
// its base class.
class MessageCenter::Logger : public Base::Logger<FeedbackChannel, MessageCenter, false, false> {
public:
    Logger() : Base::Logger<FeedbackChannel, MessageCenter, false, false>(std::false_type()) {}
};

namespace {

// Reads only its arguments, so that it may run on a worker that outlives the centre.
QList<Message> extract(const std::string& body, const QDateTime& now, const MessageCenterLaunchParams& params,
                       Base::Logger<FeedbackChannel, MessageCenter, false, false>& logger) {
    logger.write(severity::info, "extracting messages");
    QList<Message> messages;
    try {
        QDomDocument document;
        const QString refused = body.size() > std::size_t(maxFeedBytes)
                                    ? QStringLiteral("feed larger than %1 bytes").arg(maxFeedBytes)
                                    : readFeedDocument(QString::fromUtf8(body.data(), int(body.size())), document);
        // An oversized body never reaches the parser, so the document stays empty, its root is
        // null and the loop finds no message.
        if (!refused.isEmpty())
            logger.write(severity::warning, "feed not read: ", refused.toStdString());
        const QDomElement root = document.documentElement();
        for (QDomElement element = root.firstChildElement(QStringLiteral("message")); !element.isNull();
             element = element.nextSiblingElement(QStringLiteral("message"))) {
            // Filters run before readMessage(), so a message that fails them costs no cutting.
            if (!platformPasses(element, params.platform) || !datePasses(element, now) ||
                !versionPasses(element, params.appVersion) || !launchPasses(element, params.runCount))
                continue;
            Message message = readMessage(element);
            if (message.id.size() > maxMessageId) {
                logger.write(severity::warning, "message refused: id of ", message.id.size(),
                             " characters, more than ", maxMessageId);
                continue;
            }
            // A message without an id or content is dropped without a log line.
            if (!message.id.isEmpty() && !message.content.isEmpty())
                messages << std::move(message);
        }
    } catch (...) {
        // `messages` lives outside the try block: the messages gathered before an exception are
        // still returned.
        logger.write(severity::error, "xml parse exception: ", boost::current_exception_diagnostic_information(true));
    }
    logger.write(severity::info, "extracted ", messages.size(), " messages");
    return messages;
}

}  // namespace

MessageCenter::MessageCenter(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool,
                             MessageCenterLaunchParams&& params, QObject* parent)
    : QObject(parent),
      m_pool(pool),
      m_params(std::move(params)),
      m_logger(std::make_shared<Logger>()),
      m_timer(new QTimer(this)) {
    // Single-shot: each fetch schedules the next one explicitly from its result.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MessageCenter::reload);
}

MessageCenter::~MessageCenter() = default;

void MessageCenter::start() {
    // A second call restarts the wait.
    m_timer->start(firstFetchMs());
}

void MessageCenter::reload() {
    // Idle while the request runs, also when called other than by the timer.
    m_timer->stop();
    // Without a pool the timer stays stopped, so no later fetch happens unless reload() is called
    // again.
    if (!m_pool)
        return;
    quillmark::http::HttpSimpleRequest request;
    request.url = m_params.url.toStdString();
    m_pool->performRequest(
        request, true,
        Base::Dispatch::executableInContextThread(
            this, [this](const quillmark::http::HttpSimpleResponse& response) { handleResponse(response); }));
}

void MessageCenter::handleResponse(const quillmark::http::HttpSimpleResponse& response) {
    // An error page is no feed: only a completed exchange with status 200 is read.
    if (response.error || (response.httpError && *response.httpError)) {
        m_logger->write(severity::error, "failed to download");
        // A failed download waits the long interval, not 15 minutes.
        m_timer->start(nextFetchMs);
        return;
    }
    m_logger->write(severity::info, "downloaded");
    // The feed is network content: its reading must never hold up the window.
    auto* watcher = new QFutureWatcher<QList<Message>>(this);
    connect(watcher, &QFutureWatcher<QList<Message>>::finished, this, [this, watcher] {
        const QList<Message> messages = watcher->result();
        watcher->deleteLater();
        // False from processMessages() means new messages may remain, so the short wait follows.
        m_timer->start(processMessages(messages) ? nextFetchMs : moreWaitingMs);
    });
    watcher->setFuture(QtConcurrent::run(
        [body = response.content, now = QDateTime::currentDateTime(), params = m_params, logger = m_logger] {
            return extract(body, now, params, *logger);
        }));
}

QList<Message> MessageCenter::extractMessages(MessageProcessParams&& params) const {
    // Runs synchronously on the caller's thread with the centre's launch parameters; `params` only
    // refers to the caller's body and time.
    return extract(params.body, params.now, m_params, *m_logger);
}

// Example: for [A seen, not permanent; B new; C new], A is skipped, B is emitted and the call
// returns false; the next pass skips A and B and emits C, which is last, so the loop ends and it
// returns true.
bool MessageCenter::processMessages(const QList<Message>& messages) {
    QSettings settings;
    for (int i = 0; i < messages.size(); ++i) {
        const Message& message = messages[i];
        const QString key = settingsKey(message.id);
        const bool shown = settings.value(key, false).toBool();
        if (shown && !message.permanent) {
            m_logger->write(severity::info, "Filtered message \"", message.title.toStdString(),
                            "\" (shown=1 && !message.permanent=1)");
            continue;
        }
        // The message is recorded before it is emitted, so a slot that reads the settings already
        // sees it as shown.
        settings.setValue(key, true);
        emit messageReceived(message);
        // A permanent message that was already shown is emitted again but does not end the pass.
        if (!shown && i + 1 < messages.size())
            return false;
    }
    return true;
}

}  // namespace Feedback
