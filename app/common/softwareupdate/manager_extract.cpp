// The unpacking step of the manager: the checked archive is unpacked on a
// worker into a fresh folder beside it.

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "base/dispatch.h"
#include "base/file_system.h"
#include "base/shell.h"
#include "base/refused_places.h"
#include "core/trusted_path.h"
#include "lzmacxx/lzmacxx.h"
#include "minizipcxx/minizipcxx.h"
#include "softwareupdate/detail/decompress_delegates.h"
#include "softwareupdate/detail/update_logger.h"
#include "softwareupdate/detail/update_paths.h"
#include "softwareupdate/manager.h"

namespace SoftwareUpdate {

namespace {

// Any other type is unpacked as zip.
const QString lzmaType = QStringLiteral("lzma");
// The readers' "interrupted" results.
constexpr int lzmaInterrupted = 1;
constexpr int zipInterrupted = 5;

// Runs on a worker thread. A cancel that arrives before the work starts returns the reader's own
// interrupted code, so extractFinished handles it as a cancel.
int unpack(const detail::DecompressReporter& reporter, const QString& type, const std::string& archive,
           const std::string& directory) {
    if (reporter.interrupted())
        return type == lzmaType ? lzmaInterrupted : zipInterrupted;
    if (type == lzmaType) {
        detail::LzmaDecompressDelegate delegate(reporter);
        return quillmark::lzmacxx::Decoder::start(delegate, archive, directory);
    }
    detail::ZipDecompressDelegate delegate(reporter);
    return quillmark::minizipcxx::Unzip::start(delegate, archive, directory);
}

}  // namespace

void Manager::decompress(bool automatic) {
    m_logger->info(QStringLiteral("extracting"));
    // Checked before any folder is made, so a missing right leaves nothing behind.
    if (detail::needAdmin() && !Base::Shell::isAdmin()) {
        fail(NoAdminRightsError, QString());
        return;
    }
    setState(ExtractingState);

    const QFileInfo archive(m_patchFile);
    // A fresh, unused name in the archive's folder, so an earlier unpacking is never reused.
    const QString directory = Base::FileSystem::generateUniqueFilePath(archive.absolutePath());
    m_logger->info(QStringLiteral("decompressDirectory: ") + directory);
    std::error_code error;
    // An empty path, or a folder that cannot be opened as the program's own, stops the step before
    // the worker starts.
    if (directory.isEmpty() ||
        !quillmark::open_own_folder(QFile::encodeName(directory).toStdString(), error).valid()) {
        fail(FileSystemError, QStringLiteral("can't create output directory ") + directory + QStringLiteral(": ") +
                                  Base::RefusedPlaces::reasonOf(error));
        return;
    }

    // The run number lets a result from a cancelled or replaced run be dropped.
    const quint64 run = m_run;
    const QString type = m_patch.type;
    // The reporter carries the cancel flag and a callback that runs on the manager's thread.
    const detail::DecompressReporter reporter(
        m_cancelled, automatic,
        Base::Dispatch::executableInContextThread(
            this, [this, run](int percent, const QString& errorText) { extractReported(run, percent, errorText); }));
    // Both paths are encoded here, so the worker gets only plain copies.
    const std::string archivePath = QFile::encodeName(archive.absoluteFilePath()).toStdString();
    const std::string directoryPath = QFile::encodeName(directory).toStdString();

    auto* watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, run, type, directory, automatic] {
        const int result = watcher->result();
        // The watcher deletes itself once its one result has been read.
        watcher->deleteLater();
        extractFinished(run, result, type, directory, automatic);
    });
    watcher->setFuture(QtConcurrent::run(
        [reporter, type, archivePath, directoryPath] { return unpack(reporter, type, archivePath, directoryPath); }));
}

void Manager::extractReported(quint64 run, int percent, const QString& errorText) {
    // A report that arrives after the step has ended or been replaced is ignored.
    if (run != m_run || m_state != ExtractingState)
        return;
    if (errorText.isEmpty()) {
        if (!m_cancelled->load())
            emit extractProgress(percent);
    } else {
        fail(DecompressError, errorText);
    }
}

// A reader that reported an error text has already failed this run: its result
// then finds another run number and adds no second failure.
void Manager::extractFinished(quint64 run, int result, const QString& type, const QString& directory,
                              bool automatic) {
    if (run != m_run || m_state != ExtractingState)
        return;
    const bool lzma = type == lzmaType;
    // The interrupted code depends on the reader: lzma 1 is a cancel, but zip 1 fails as "zip code
    // 1".
    if (result == (lzma ? lzmaInterrupted : zipInterrupted)) {
        fail(CancelError, QString());
        return;
    }
    if (result != 0) {
        fail(DecompressError, (lzma ? QStringLiteral("lzma code %1") : QStringLiteral("zip code %1")).arg(result));
        return;
    }
    const QString bundle = unpackedBundle(directory);
    // A missing bundle and a wrong bundle version both fail as a format error.
    const QString refusal = bundle.isEmpty() ? QStringLiteral("no bundle in the archive") : checkBundleVersion(bundle);
    if (!refusal.isEmpty()) {
        fail(PatchFormatError, refusal);
        return;
    }
    m_logger->info(QStringLiteral("extract completed"));
    m_decompressDirectory = directory;
    setState(ReadyState);
    // When automatic, the state is read again after setState, so the commit runs only if nothing
    // has moved the state since.
    if (!automatic)
        emit extractCompleted();
    else if (m_state == ReadyState)
        commit(m_decompressDirectory, true);
}

}  // namespace SoftwareUpdate
