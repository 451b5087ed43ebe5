#pragma once
// For the tests of the conversion front end: a private home with its own
// settings, data and Music folders; media files made by the ffmpeg CLI; facts
// read back by ffprobe; waiting on an item's state.

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <locale>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include "converter/viewmodel/media_item.h"
#include "converter/viewmodel/settings.h"
#include "gui/list_model_with_index.h"
#include "support/settings_folder.h"

namespace qmtest {

// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR below one temporary
// folder. Make it before the settings store is first used.
class PrivateHome {
public:
    PrivateHome() {
        if (!m_root.isValid())
            return;
        const QString root = m_root.path();
        for (const char* folder : {"config", "data", "runtime"})
            QDir(root).mkpath(folder);
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", QFile::encodeName(root));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
        nameTestApplication();
    }

    bool isValid() const { return m_root.isValid(); }
    QString path() const { return m_root.path(); }
    QString file(const QString& name) const { return m_root.filePath(name); }

    // Empties the settings store.
    static void clearSettings() {
        QSettings settings;
        settings.clear();
        settings.sync();
    }

private:
    QTemporaryDir m_root;
};

// Output choices without an updater.
inline QSharedPointer<ViewModel::Settings> outputSettings(const QString& folder, ViewModel::Settings::Format format,
                                                          ViewModel::Settings::Quality quality) {
    auto settings = QSharedPointer<ViewModel::Settings>::create(QSharedPointer<SoftwareUpdate::Manager>());
    settings->setPath(folder);
    settings->formatList()->setIndex(format);
    settings->qualityList()->setIndex(quality);
    return settings;
}

// Runs a tool to its end; its standard output, or a null array when it failed.
inline QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

// Makes `path` with ffmpeg from the given input and output options.
inline bool makeMedia(const QString& path, const QStringList& options) {
    return !runTool("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + options + QStringList{path})
                .isNull();
}

// Sources of one second or two: a tiny picture and a tone.
inline QStringList videoSource(int seconds = 1) {
    return {"-f", "lavfi", "-i", QString("testsrc=size=64x48:rate=10:duration=%1").arg(seconds)};
}

inline QStringList toneSource(int seconds = 1) {
    return {"-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
}

// ffprobe's "key=value" lines for the entries asked for, of the first audio
// stream and of the container.
inline QString probe(const QString& path, const QString& entries) {
    return QString::fromUtf8(runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", entries,
                                                 "-of", "default=noprint_wrappers=1", path}))
        .trimmed();
}

// The MD5 of the first audio stream's packets, as ffmpeg computes it.
inline QString audioPayloadMd5(const QString& path) {
    return QString::fromUtf8(runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-map", "0:a:0",
                                                "-c", "copy", "-f", "md5", "-"}))
        .trimmed();
}

// How long, in milliseconds, a test waits for work of other threads and processes.
constexpr int patience = 60000;

// Runs the event loop until `done` holds, checked at each change of the
// item's state; false when `patience` passes first.
inline bool waitForItem(ViewModel::MediaItem& item, const std::function<bool()>& done) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&item, &ViewModel::MediaItem::stateChanged, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.start(patience);
    loop.exec();
    return done();
}

// libstdc++ fills the narrow cache of ctype<char> lazily, a benign race that
// Boost.Format triggers when jobs on several workers log at once; fill it
// before any worker starts.
inline void fillNarrowCache() {
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    for (int c = 0; c < 256; ++c)
        ctype.narrow(static_cast<char>(c), '\0');
}

// Writes bytes that are no media into the pipe when someone reads it; true
// when nobody did. An item opening a pipe waits until then.
inline bool feedPipe(const QString& pipe) {
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    if (writer < 0)
        return true;
    const QByteArray garbage(4096, '\x5a');
    const bool written = ::write(writer, garbage.constData(), garbage.size()) == garbage.size();
    ::close(writer);
    return written;
}

inline bool isSettled(const ViewModel::MediaItem& item) {
    return item.state() == ViewModel::MediaItem::DoneState || item.state() == ViewModel::MediaItem::ErrorState;
}

}  // namespace qmtest
