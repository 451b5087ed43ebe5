/*
 * Wraps one download and its optional decoding so that any thread can end both. cancel() sets a
 * flag once, cancels the downloader and writes the eventfd that wakes a decoding in progress. The
 * decoder path is read under a mutex when the fetch is built, and watchFetch() ties cancel() to
 * application quit and the deadline timer.
 */
#include "feedback/network_fetch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "feedback/picture_decoding.h"
#include "http/http_application_context.h"

namespace Feedback {

namespace {

std::mutex programMutex;
QString decoderProgram;
// Atomic because setDeadline() and watchFetch() may run on different threads.
std::atomic<int> fetchDeadlineMs{30000};

QString defaultDecoderProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Helpers/picture-decoder");
}

}  // namespace

NetworkFetch::NetworkFetch(const quillmark::http::HttpApplicationContext& context)
    : m_downloader(context), m_cancelEvent(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    std::lock_guard<std::mutex> lock(programMutex);
    // A later setDecoderProgram() affects only fetches built after it.
    m_decoder = QFile::encodeName(decoderProgram.isEmpty() ? defaultDecoderProgram() : decoderProgram).toStdString();
}

NetworkFetch::~NetworkFetch() {
    if (m_cancelEvent >= 0)
        close(m_cancelEvent);
}

bool NetworkFetch::download(const std::string& url) {
    // A download that succeeds but is cancelled before it returns still reports false.
    return m_downloader.DownloadPage(url, false) && !cancelled();
}

const std::string& NetworkFetch::content() const {
    return m_downloader.GetContent();
}

QImage NetworkFetch::decode(const QSize& box) {
    if (cancelled() || m_cancelEvent < 0 || box.width() < 1 || box.height() < 1 || content().empty())
        return {};
    return decodeInDecoder(m_decoder, content(), box, m_cancelEvent);
}

void NetworkFetch::cancel() {
    // exchange() turns repeated calls into no-ops, so the event is written once.
    if (m_cancelled.exchange(true))
        return;
    m_downloader.Cancel();
    const std::uint64_t one = 1;
    if (m_cancelEvent >= 0)
        (void)!write(m_cancelEvent, &one, sizeof one);
}

bool NetworkFetch::cancelled() const {
    return m_cancelled.load();
}

void NetworkFetch::setDecoderProgram(const QString& path) {
    std::lock_guard<std::mutex> lock(programMutex);
    decoderProgram = path;
}

void NetworkFetch::setDeadline(int milliseconds) {
    fetchDeadlineMs = milliseconds;
}

void watchFetch(QObject* owner, const std::shared_ptr<NetworkFetch>& fetch) {
    // The lambda holds the shared pointer, keeping the fetch alive until `owner` is destroyed.
    const auto cancel = [fetch] { fetch->cancel(); };
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, owner, cancel);
    QTimer::singleShot(fetchDeadlineMs.load(), owner, cancel);
}

}  // namespace Feedback
