// The download step of the manager and the check of the downloaded archive.

#include <boost/make_shared.hpp>

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/crypto.h>

#include "base/dispatch.h"
#include "base/file_system.h"
#include "core/hash_output_stream.h"
#include "base/refused_places.h"
#include "core/trusted_path.h"
#include "http/file_stream_lazy.h"
#include "http/http_downloader_multi.h"
#include "softwareupdate/detail/archive_check.h"
#include "softwareupdate/detail/archive_download.h"
#include "softwareupdate/detail/update_logger.h"
#include "softwareupdate/detail/update_paths.h"
#include "softwareupdate/manager.h"

namespace SoftwareUpdate {

namespace {

using quillmark::http::DownloadFileEvent;

QString toHex(const std::vector<unsigned char>& digest) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toHex());
}

}  // namespace

void Manager::download() {
    download(false);
}

void Manager::download(bool automatic) {
    if (m_state != UpdateAvailableState)
        return;
    if (m_patch.url.isEmpty()) {
        fail(AutoUrlError, QString());
        return;
    }
    // Nothing but a web address: a feed naming file:///dev/zero would fill the disk.
    if (!detail::isArchiveAddressAllowed(m_patch.url, m_appCast)) {
        m_logger->error(QStringLiteral("archive address refused: ") + m_patch.url);
        fail(AutoUrlError, QStringLiteral("archive address refused"));
        return;
    }
    m_logger->info(QStringLiteral("downloading"));
    setState(DownloadingState);
    const quint64 run = ++m_run;

    const QString directory = detail::tempDirectory();
    // The program's own folder, never one another user made or linked there.
    std::error_code error;
    if (directory.isEmpty() ||
        !quillmark::open_own_folder(QFile::encodeName(directory).toStdString(), error).valid()) {
        fail(FileSystemError, QStringLiteral("can't create directory ") + directory + QStringLiteral(": ") +
                                  Base::RefusedPlaces::reasonOf(error));
        return;
    }
    m_patchFile = Base::FileSystem::generateUniqueFilePath(directory);
    m_logger->info(QStringLiteral("update path ") + m_patchFile);

    // The archive is checked only once it is whole: until then, no more than it may have reaches the disk.
    const auto bounded = boost::make_shared<detail::BoundedOutputStream>(
        quillmark::http::CreateFileStream(QFile::encodeName(m_patchFile).toStdString(), 0),
        detail::archiveSizeBound(m_patch.length));
    const boost::shared_ptr<quillmark::HashOutputStream> sink = quillmark::HashOutputStream::createMd5HashStream(bounded);
    auto finished = Base::Dispatch::executableInContextThread(
        this, [this, run, automatic](int event, const QString& digest, bool tooLong) {
            downloadFinished(run, event, digest, tooLong, automatic);
        });
    // The event handler runs on the HTTP client's thread: it logs with a logger of its own.
    auto logger = std::make_shared<detail::UpdateLogger<Manager>>();
    const QString expected = m_patch.md5;
    auto onEvent = [sink, bounded, finished, logger, expected](DownloadFileEvent event) {
        if (event == DownloadFileEvent::Started || event == DownloadFileEvent::Paused)
            return;
        sink->close();
        QString digest;
        if (event == DownloadFileEvent::Completed) {
            digest = toHex(sink->hash());
            logger->info(QStringLiteral("downloaded hash ") + digest);
            logger->info(expected.isEmpty() ? QStringLiteral("no expected hash")
                                            : QStringLiteral("expected hash ") + expected);
        }
        finished(static_cast<int>(event), digest, bounded->overflowed());
    };
    auto onProgress = Base::Dispatch::executableInContextThread(
        this, [this, run](unsigned long long received, unsigned long long total) {
            if (run == m_run && !m_cancelled->load())
                emit downloadProgress(qlonglong(received), qlonglong(total));
        });
    m_downloader = quillmark::http::CreateDownloaderMulti(m_httpContext, m_patch.url.toStdString(), {}, {}, sink,
                                                          onEvent, onProgress, 0, quillmark::http::MaxUint64);
}

void Manager::downloadFinished(quint64 run, int event, const QString& digest, bool tooLong, bool automatic) {
    if (run != m_run)
        return;
    // The downloader has ended: released, not cancelled.
    m_downloader.reset();
    switch (static_cast<DownloadFileEvent>(event)) {
    case DownloadFileEvent::Completed:
        verify(digest, automatic);
        break;
    case DownloadFileEvent::Failed:
        m_logger->error(QStringLiteral("download failed, error code: unknown"));
        fail(NetworkError, QStringLiteral("code %1").arg(QStringLiteral("unknown")));
        break;
    case DownloadFileEvent::WriteFailed:
        // What was written goes with the update folder.
        if (tooLong) {
            const QString failure =
                QStringLiteral("archive larger than %1 bytes").arg(detail::archiveSizeBound(m_patch.length));
            m_logger->error(QStringLiteral("archive refused: ") + failure);
            fail(PatchFormatError, failure);
        } else {
            fail(FileSystemError, QStringLiteral("can't create patch file"));
        }
        break;
    case DownloadFileEvent::Cancelled:
        m_logger->error(QStringLiteral("download cancelled"));
        fail(CancelError, QString());
        break;
    default:
        m_logger->error(QStringLiteral("download failed, unknown event"));
        fail(NetworkError, QStringLiteral("unknown event received"));
        break;
    }
}

// Nothing of the archive is unpacked before it has passed; the check reads the
// whole file, so it runs on a worker while the state stays DownloadingState.
void Manager::verify(const QString& digest, bool automatic) {
    detail::ArchiveExpectation expectation;
    expectation.edSignature = m_patch.edSignature;
    expectation.md5 = m_patch.md5;
    expectation.md5OfDownload = digest;
    expectation.publicKey = m_publicKey;
    const QString path = QFileInfo(m_patchFile).absoluteFilePath();
    const quint64 run = m_run;

    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, run, automatic] {
        const QString failure = watcher->result();
        watcher->deleteLater();
        if (run != m_run)
            return;
        if (m_cancelled->load()) {
            fail(CancelError, QString());
            return;
        }
        if (!failure.isEmpty()) {
            m_logger->error(QStringLiteral("archive refused: ") + failure);
            fail(PatchFormatError, failure);
            return;
        }
        emit downloadCompleted();
        decompress(automatic);
    });
    watcher->setFuture(QtConcurrent::run([path, expectation] {
        const QString failure = detail::checkArchive(path, expectation);
        // The pool's thread is only borrowed: OpenSSL's state for it goes now,
        // not whenever the pool lets the thread end.
        OPENSSL_thread_stop();
        return failure;
    }));
}

}  // namespace SoftwareUpdate
