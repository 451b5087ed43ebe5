#pragma once
// For the preview tests: tones to play, a private paced sound server to play
// them in, items restored from history entries that point at real files, and
// the converter's reports sent to them to put them in the states a converting,
// paused or failed item is in.

#include <memory>

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QSharedPointer>
#include <QString>

#include "base/object_lessor.h"
#include "converter/viewmodel/media_item.h"
#include "converter/viewmodel/media_item_events.h"
#include "converter_fixtures.h"
#include "gui/image_provider.h"
#include "multimedia/null_sink_server.h"

namespace qmtest {

// One-second MP3 tones under the given names in `home`.
inline bool makeTones(const PrivateHome& home, const QStringList& names) {
    for (const QString& name : names) {
        if (!makeMedia(home.file(name), toneSource() + QStringList{"-c:a", "libmp3lame"}))
            return false;
    }
    return true;
}

// A private sound server with a null sink whose monitor is read with low
// latency, which paces the sink as a sound card would: a file ends about when
// its last second has played.
class PacedSoundServer {
public:
    bool start() {
        if (!m_server.start())
            return false;
        m_reader = std::make_unique<multimediatest::MonitorRecorder>(m_server);
        return m_reader->start();
    }

    // Gone, as on a machine without sound.
    void stop() {
        m_reader.reset();
        m_server.stop();
    }

private:
    multimediatest::NullSinkServer m_server;
    std::unique_ptr<multimediatest::MonitorRecorder> m_reader;
};

// An item restored from a history row; without `outputIdentity`, a row of a
// version that kept none.
inline QSharedPointer<ViewModel::MediaItem> restoredItem(const QString& outputPath, const QString& title,
                                                         const QSharedPointer<Base::ObjectLessor>& lessor,
                                                         const QString& outputIdentity = QString()) {
    auto item = QSharedPointer<ViewModel::MediaItem>::create(QSharedPointer<Base::Qml::ImageProvider>(), lessor);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Item"));
    element.setAttribute(QStringLiteral("title"), title);
    element.setAttribute(QStringLiteral("outputPath"), outputPath);
    if (!outputIdentity.isEmpty())
        element.setAttribute(QStringLiteral("outputIdentity"), outputIdentity);
    element.setAttribute(QStringLiteral("duration"), QStringLiteral("1000"));
    item->restore(document, element);
    return item;
}

// 'D' leaves a done item as it is; 'C' converting, 'P' paused, 'F' failed.
inline void putInState(ViewModel::MediaItem& item, QChar state) {
    using quillmark::media::video_to_audio;
    const auto report = [&item](video_to_audio::State reported) {
        ViewModel::ConvertStateEvent event(reported, 0.0);
        QCoreApplication::sendEvent(&item, &event);
    };
    if (state == QLatin1Char('C')) {
        report(video_to_audio::Resumed);
    } else if (state == QLatin1Char('P')) {
        report(video_to_audio::Paused);
    } else if (state == QLatin1Char('F')) {
        report(video_to_audio::Failed);
    }
}

}  // namespace qmtest
