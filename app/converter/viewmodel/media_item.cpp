/*
 * Takes one media item from opening its input, through conversion, to previewing the output, and
 * writes or reads a finished item as one history row. Results from other threads (the open, the
 * thumbnail and the conversion reports) come back only as events posted through the item's mailbox
 * and handled in customEvent. The constructor starts the open. onMediaOpened reads the duration
 * and requests a thumbnail, and its arrival, or a failed request, calls startConversion.
 * startConversion reserves the output file and starts the job, and onConvertState maps the job's
 * reports to states. Playback borrows a shared player from the lessor.
 */
#include "converter/viewmodel/media_item.h"

#include <utility>

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include "base/file_system.h"
#include "base/object_lessor.h"
#include "base/progress.h"
#include "base/transform.h"
#include "converter/viewmodel/detail/conversion_output.h"
#include "converter/viewmodel/detail/item_mailbox.h"
#include "converter/viewmodel/media_item_events.h"
#include "core/media_settings.h"
#include "gui/image_provider.h"
#include "media/av_source.h"
#include "media/av_source_creator.h"
#include "media/reserved_output.h"
#include "multimedia/audio_player.h"

namespace ViewModel {

namespace {

using quillmark::media::media_file;
using quillmark::media::video_to_audio;

// The progress object's range runs from 0 to this value. onConvertState scales the job's reported
// value by it, so a report of 0.25 becomes 25000.
constexpr qint64 progressEnd = 100000;
// The width in pixels asked of the media library for the thumbnail in onMediaOpened; a height of 0
// is passed alongside it.
constexpr int thumbnailWidth = 160;
// The device and inode of the output the item made, in the history: a restored
// row removes only that file.
const char* const outputIdentityKey = "outputIdentity";

// Serialises the creation of empty output files across items.
QMutex& reservationMutex() {
    // A function-local static is initialised once, on first use, and the same mutex is then shared
    // by every item.
    static QMutex mutex;
    return mutex;
}

// Cancelled and Failed count as final along with Finished: each ends the job, so the report
// callback settles the reserved output for them. Progress, Paused and Resumed do not.
bool isFinal(video_to_audio::State state) {
    return state == video_to_audio::Finished || state == video_to_audio::Cancelled ||
           state == video_to_audio::Failed;
}

struct OutputChoice {
    const char* preset;
    QString suffix;
    QString label;
};

// Any format not listed falls to MP3, as does a missing settings object in startConversion. The
// preset goes to the job as its "preset" parameter, the suffix ends the output name and the label
// starts the quality text.
OutputChoice outputChoice(Settings::Format format) {
    switch (format) {
    case Settings::M4AFormat:
        return {"m4a", QStringLiteral(".m4a"), QStringLiteral("M4A")};
    case Settings::OGGFormat:
        return {"ogg", QStringLiteral(".ogg"), QStringLiteral("OGG")};
    default:
        return {"mp3", QStringLiteral(".mp3"), QStringLiteral("MP3")};
    }
}

// The bit rate passed and the one shown; 0 keeps the source's rate.
struct Bitrate {
    int passed;
    int shown;
};

// OriginalQuality and any unlisted value give 0. startConversion turns that into a request to keep
// the source's rate and a label with no rate.
Bitrate bitrate(Settings::Quality quality) {
    switch (quality) {
    case Settings::HighQuality:
        // The label promises 320k; 360000 is what has always been asked for.
        return {360000, 320};
    case Settings::MediumQuality:
        return {256000, 256};
    case Settings::LowQuality:
        return {128000, 128};
    default:
        return {0, 0};
    }
}

}  // namespace

MediaItem::MediaItem(const QString& path, const QSharedPointer<Settings>& settings,
                     const QSharedPointer<Base::Qml::ImageProvider>& thumbnails,
                     const QSharedPointer<Base::ObjectLessor>& playerLessor, QObject* parent)
    : QObject(parent), m_settings(settings), m_thumbnails(thumbnails), m_playerLessor(playerLessor) {
    m_inputPath = path;
    // The mailbox is shared, so a callback holding a copy keeps it alive after the item is gone;
    // the destructor closes it.
    m_mailbox = std::make_shared<detail::ItemMailbox>(this);
    const std::shared_ptr<detail::ItemMailbox> mailbox = m_mailbox;
    bool opening = true;
    try {
        media_file::open_async(path.toStdString(),
                               [mailbox](media_file::OpenResult result, quillmark::media::media_handle_ptr handle) {
                                   mailbox->post(std::make_unique<MediaOpenEvent>(result, std::move(handle)));
                               });
    } catch (...) {
        opening = false;
    }
    // OpenState is set after the call. A result posted meanwhile is handled later in customEvent,
    // and by then onMediaOpened's state check passes.
    setState(OpenState);
    m_title = QFileInfo(path).completeBaseName();
    // A throwing open still leaves an item with its title, moved from OpenState to ErrorState with
    // InvalidInputError.
    if (!opening)
        fail(InvalidInputError);
}

// Builds an empty item for restore to fill from a history row. It has no settings and no mailbox,
// and it starts no open.
MediaItem::MediaItem(const QSharedPointer<Base::Qml::ImageProvider>& thumbnails,
                     const QSharedPointer<Base::ObjectLessor>& playerLessor, QObject* parent)
    : QObject(parent), m_thumbnails(thumbnails), m_playerLessor(playerLessor) {}

MediaItem::~MediaItem() {
    // The player is released and its lease ended before the mailbox is closed and any job
    // cancelled.
    releasePlayer(true);
    if (m_mailbox)
        m_mailbox->close();
    if (m_controller) {
        // The job ends on its own; its output goes once it has ended.
        if (m_output)
            m_output->abandon();
        m_controller->cancel();
    }
    if (m_progress)
        m_progress->disconnect(this);
    // The item owns the progress object. Disconnecting first means nothing it emits while being
    // deleted reaches this item.
    delete m_progress;
    if (m_thumbnails && !m_thumbnailId.isEmpty())
        m_thumbnails->removePixmap(m_thumbnailId);
}

QString MediaItem::title() const {
    return m_title;
}

QString MediaItem::inputPath() const {
    return m_inputPath;
}

QString MediaItem::outputPath() const {
    return m_outputPath;
}

qint64 MediaItem::duration() const {
    return m_duration;
}

QString MediaItem::thumbnail() const {
    return m_thumbnailId;
}

QString MediaItem::quality() const {
    return m_quality;
}

int MediaItem::converterCompleteness() const {
    // 0 without a progress object: before the open succeeds, and after the item is done or has
    // failed.
    return m_progress ? m_progress->completeness() : 0;
}

qint64 MediaItem::converterTime() const {
    // Below one percent, an estimate from a few first values swings between
    // seconds and days: unknown until then, as while the job waits for a worker.
    if (!m_progress || m_progress->completeness() == 0)
        return -1;
    return m_progress->remainingTime();
}

const Base::Progress* MediaItem::converterProgress() const {
    return m_progress;
}

qint64 MediaItem::playerTime() const {
    return m_player ? m_player->time() : 0;
}

MediaItem::State MediaItem::state() const {
    return m_state;
}

MediaItem::Error MediaItem::error() const {
    return m_error;
}

MediaItem::PlayerError MediaItem::playerError() const {
    return m_playerError;
}

bool MediaItem::isShowOutputAvailable() const {
    return m_state == DoneState || m_state == PlayerPlayState || m_state == PlayerPauseState;
}

bool MediaItem::isPlayAvailable() const {
    return m_state == DoneState || m_state == PlayerPauseState;
}

bool MediaItem::isPauseAvailable() const {
    return m_state == PlayerPlayState;
}

int MediaItem::previousConverterCompletness() const {
    return m_previousConverterCompleteness;
}

void MediaItem::setPreviousConverterCompletness(int completeness) {
    // Clamped to 0..100, so 140 is stored as 100 and -5 as 0.
    m_previousConverterCompleteness = qBound(0, completeness, 100);
}

void MediaItem::setDuration(qint64 duration) {
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

void MediaItem::setQuality(const QString& quality) {
    if (quality == m_quality)
        return;
    m_quality = quality;
    emit qualityChanged();
}

void MediaItem::setThumbnail(const QPixmap& pixmap) {
    // The id is made once and then kept, so a new picture replaces the old one under the same name
    // in the provider. The cached base64 text is cleared so that the next save encodes the new
    // picture.
    if (m_thumbnailId.isEmpty())
        m_thumbnailId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_thumbnails)
        m_thumbnails->updatePixmap(m_thumbnailId, pixmap);
    m_savedThumbnail.clear();
    emit thumbnailChanged();
}

void MediaItem::updateConverterProgress(qint64 value) {
    if (m_progress)
        m_progress->setValue(value);
}

// Always returns true. The thumbnail is encoded to base64 only on the first save after it changes;
// later saves reuse m_savedThumbnail.
bool MediaItem::save(QDomDocument& document, QDomElement& element) const {
    element = document.createElement(QStringLiteral("Item"));
    if (!m_thumbnailId.isEmpty()) {
        if (m_savedThumbnail.isEmpty()) {
            QSize size;
            const QPixmap pixmap =
                m_thumbnails ? m_thumbnails->requestPixmap(m_thumbnailId, &size, QSize()) : QPixmap();
            m_savedThumbnail = Base::Transform::pixmapToBase64(pixmap);
        }
        element.setAttribute(QStringLiteral("thumbnail"), m_savedThumbnail);
    }
    element.setAttribute(QStringLiteral("title"), m_title);
    element.setAttribute(QStringLiteral("outputPath"), m_outputPath);
    // A live output's identity comes first. A restored row keeps the identity it was read with, so
    // saving it again does not lose that identity.
    const std::string identity = m_output ? m_output->identity() : m_restoredOutputIdentity;
    if (!identity.empty())
        element.setAttribute(QLatin1String(outputIdentityKey), QString::fromStdString(identity));
    element.setAttribute(QStringLiteral("duration"), QString::number(m_duration));
    element.setAttribute(QStringLiteral("quality"), m_quality);
    return true;
}

// A row whose output path is empty or no longer exists is refused with false. A kept row becomes a
// DoneState item.
bool MediaItem::restore(const QDomDocument&, const QDomElement& element) {
    m_outputPath = element.attribute(QStringLiteral("outputPath"));
    if (m_outputPath.isEmpty() || !QFileInfo::exists(m_outputPath))
        return false;
    m_restoredOutputIdentity = element.attribute(QLatin1String(outputIdentityKey)).toStdString();
    m_title = element.attribute(QStringLiteral("title"));
    // Written as 64-bit, so read as 64-bit.
    bool parsed = false;
    const qint64 duration = element.attribute(QStringLiteral("duration")).toLongLong(&parsed);
    // A missing or malformed duration reads as 0.
    m_duration = parsed ? duration : 0;
    m_quality = element.attribute(QStringLiteral("quality"));
    const QString thumbnail = element.attribute(QStringLiteral("thumbnail"));
    const QPixmap pixmap = Base::Transform::base64ToPixmap(thumbnail);
    // Called even when decoding gave a null pixmap, so the item still gets a thumbnail id. The
    // call also clears the cached text.
    setThumbnail(pixmap);
    // A text that held no picture is not written back.
    if (!pixmap.isNull())
        m_savedThumbnail = thumbnail;
    setState(DoneState);
    return true;
}

// Called by a lessor that is reclaiming its object. Only this item's own player lessor is
// accepted; any other gives false.
bool MediaItem::releaseLeasableObject(Base::ObjectLessor* lessor) {
    if (!lessor || lessor != m_playerLessor.data())
        return false;
    // The lessor ends the lease itself.
    releasePlayer(false);
    return true;
}

// Static. It passes on ConversionOutput's result of waiting up to msecs for jobs whose outputs
// were abandoned, as the destructor does for a running job.
bool MediaItem::waitForAbandonedConversions(int msecs) {
    return detail::ConversionOutput::waitForAbandonedJobs(msecs);
}

// A reserved output removes its own file. Otherwise the stored path goes to removeEarlier with its
// saved identity, and an item with neither removes nothing.
void MediaItem::removeOutputFile() const {
    if (m_output)
        m_output->remove();
    else if (!m_outputPath.isEmpty())
        detail::ConversionOutput::removeEarlier(m_outputPath, m_restoredOutputIdentity);
}

// Only emits a request. Whatever listens to deleteRequested removes the item and, with deleteFile,
// its output.
void MediaItem::deleteItem(bool deleteFile) {
    emit deleteRequested(deleteFile);
}

void MediaItem::pauseConverter() {
    // Does nothing without a job, as before conversion starts or after onConvertState has reset
    // the controller.
    if (m_controller)
        m_controller->pause();
}

void MediaItem::resumeConverter() {
    if (m_controller)
        m_controller->resume();
}

void MediaItem::play() {
    // A player left without a stream tries the output again: the sound
    // server may be back.
    if (m_player && m_player->state() == Multimedia::Player::StopState)
        releasePlayer(true);
    // leasePlayer does nothing without an output path or a lessor, or when a player is already
    // held. m_player stays null if the lessor returns no audio player.
    leasePlayer();
    if (!m_player)
        return;
    m_player->play();
    // A play that starts nothing says why on the row.
    if (m_player->state() == Multimedia::Player::PlayState)
        setPlayerError(NoPlayerError);
    else if (!m_previewSource || !m_previewSource->audio())
        setPlayerError(UnplayableOutputError);
    else
        setPlayerError(NoSoundOutputError);
}

void MediaItem::pause() {
    if (m_player)
        m_player->pause();
}

void MediaItem::togglePlay() {
    // Other states, such as converting or failed, ignore the toggle.
    switch (m_state) {
    case DoneState:
    case PlayerPauseState:
        play();
        break;
    case PlayerPlayState:
        pause();
        break;
    default:
        break;
    }
}

void MediaItem::showOutput() {
    if (!m_outputPath.isEmpty())
        Base::FileSystem::show(m_outputPath);
}

void MediaItem::customEvent(QEvent* event) {
    // The mailbox's receive is called first. The three item event types then go to their handlers,
    // and any other event goes to QObject.
    if (m_mailbox)
        m_mailbox->receive();
    switch (int(event->type())) {
    case MediaOpenEvent::EventType:
        onMediaOpened(static_cast<MediaOpenEvent*>(event));
        break;
    case ReceiveThumbnailEvent::EventType:
        onThumbnailReceived(static_cast<ReceiveThumbnailEvent*>(event));
        break;
    case ConvertStateEvent::EventType:
        onConvertState(static_cast<ConvertStateEvent*>(event));
        break;
    default:
        QObject::customEvent(event);
    }
}

void MediaItem::onConverterCompletenessChanged() {
    emit converterCompletenessChanged();
}

void MediaItem::onConverterTimeChanged() {
    emit converterTimeChanged();
}

void MediaItem::onPlayerTimeChanged() {
    emit playerTimeChanged();
}

void MediaItem::onPlayerStateChanged() {
    if (!m_player)
        return;
    switch (m_player->state()) {
    case Multimedia::Player::PlayState:
        setState(PlayerPlayState);
        break;
    case Multimedia::Player::PauseState:
        setState(PlayerPauseState);
        break;
    // Any player state other than play and pause, stop included, puts the item back in DoneState.
    default:
        setState(DoneState);
        break;
    }
}

void MediaItem::onPlayerCompleted() {
    emit playerCompleted();
}

void MediaItem::leasePlayer() {
    if (m_outputPath.isEmpty() || !m_playerLessor || m_player)
        return;
    m_player = qobject_cast<Multimedia::AudioPlayer*>(m_playerLessor->leaseObject(this));
    // The source is created fresh from the output path on each lease. It is reset first, so a
    // failed create leaves no old source behind.
    m_previewSource.reset();
    try {
        m_previewSource = quillmark::media::av_source_creator::create(m_outputPath.toUtf8().constData());
    } catch (...) {
        // An output that cannot be opened leaves the lease held and nothing to play.
    }
    if (m_player && m_previewSource) {
        m_player->resetSource(m_previewSource);
        // Connected only now, so the pause that resetSource sets leaves this
        // item's state alone.
        connect(m_player, &Multimedia::AudioPlayer::timeChanged, this, &MediaItem::onPlayerTimeChanged);
        connect(m_player, &Multimedia::Player::stateChanged, this, &MediaItem::onPlayerStateChanged);
        connect(m_player, &Multimedia::AudioPlayer::completed, this, &MediaItem::onPlayerCompleted);
    }
    // Emitted whether or not a player was obtained, so views re-read the time; playerTime gives 0
    // without a player.
    emit playerTimeChanged();
}

// endLease is false when the lessor itself is taking the player back through
// releaseLeasableObject, so the lease is not ended twice.
void MediaItem::releasePlayer(bool endLease) {
    if (!m_player)
        return;
    // Still connected: the stop brings this item back to DoneState.
    m_player->resetSource(boost::shared_ptr<quillmark::media::av_source>());
    m_previewSource.reset();
    if (m_player)
        m_player->disconnect(this);
    m_player.clear();
    if (endLease && m_playerLessor)
        m_playerLessor->releaseObject(this);
    // The error of a released player no longer applies to the row.
    setPlayerError(NoPlayerError);
    emit playerTimeChanged();
}

// The old state goes out with the signal. The progress object then runs only in ConvertState, is
// stopped in every other state, and is deleted on DoneState and ErrorState.
void MediaItem::setState(State state) {
    if (state == m_state)
        return;
    const State previous = m_state;
    m_state = state;
    emit stateChanged(previous);
    if (m_progress) {
        if (state == ConvertState)
            m_progress->start();
        else
            m_progress->stop();
    }
    if (state == DoneState || state == ErrorState)
        dropProgress();
}

void MediaItem::setError(Error error) {
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void MediaItem::setPlayerError(PlayerError error) {
    if (error == m_playerError)
        return;
    m_playerError = error;
    emit playerErrorChanged();
}

void MediaItem::fail(Error error) {
    // The state changes before the error, so a stateChanged listener still sees the previous error
    // value.
    setState(ErrorState);
    setError(error);
}

// Both signals are emitted so that views re-read the getters once the object is gone: completeness
// 0 and time -1.
void MediaItem::dropProgress() {
    if (!m_progress)
        return;
    m_progress->disconnect(this);
    delete m_progress;
    m_progress = nullptr;
    emit converterCompletenessChanged();
    emit converterTimeChanged();
}

void MediaItem::onMediaOpened(MediaOpenEvent* event) {
    // Ignored unless still opening, so an item that has already failed does nothing with a late
    // result.
    if (m_state != OpenState)
        return;
    if (event->result != media_file::Success || !event->handle) {
        fail(InvalidInputError);
        return;
    }
    try {
        const auto info = media_file::get_media_file_info(event->handle)->get_file_info();
        const quillmark::dt_rational_t timeBase = info->get_time_base();
        // Milliseconds are duration units times num/den times 1000. For example, 900000 units at
        // 1/90000 give 10 s, stored as 10000. A zero denominator leaves the duration unchanged.
        if (timeBase.den != 0)
            setDuration(qint64(double(info->get_duration()) * timeBase.num / timeBase.den * 1000));
    } catch (...) {
        fail(InvalidInputError);
        return;
    }

    // Any earlier progress object is dropped before a new one over 0..progressEnd is made.
    dropProgress();
    m_progress = new Base::Progress(0, progressEnd, 2000, 2000);
    qRegisterMetaType<Base::PropertyChangedSignalArgs>("Base::PropertyChangedSignalArgs");
    // Completeness reaches the item queued, after the current event, while remaining time arrives
    // directly.
    connect(m_progress, &Base::Progress::completenessChanged, this, &MediaItem::onConverterCompletenessChanged,
            Qt::QueuedConnection);
    connect(m_progress, &Base::Progress::remainingTimeChanged, this, &MediaItem::onConverterTimeChanged);

    const std::shared_ptr<detail::ItemMailbox> mailbox = m_mailbox;
    // The callback keeps its own copy of the handle, so the opened media stays referenced until
    // the thumbnail result is posted.
    const quillmark::media::media_handle_ptr handle = event->handle;
    try {
        media_file::receive_thumbnail_async(
            handle,
            [mailbox, handle](media_file::OpenResult result, quillmark::media::video_data_ptr picture) {
                mailbox->post(std::make_unique<ReceiveThumbnailEvent>(handle, result, std::move(picture)));
            },
            -1, quillmark::media::DT_PIX_FMT_RGB24, thumbnailWidth, 0);
    } catch (...) {
        // No thread for the thumbnail: convert without one.
        startConversion();
    }
}

void MediaItem::onThumbnailReceived(ReceiveThumbnailEvent* event) {
    // Acts only while opening. A failed, missing or empty picture just skips the thumbnail, and
    // conversion starts either way.
    if (m_state != OpenState)
        return;
    const quillmark::media::video_data_ptr& picture = event->picture;
    if (event->result == media_file::Success && picture && picture->get_data_size() != 0) {
        const QImage image(picture->get_data(), picture->get_width(), picture->get_height(),
                           picture->get_line_size(0), QImage::Format_RGB888);
        // fromImage copies the pixels, which the picture owns.
        setThumbnail(QPixmap::fromImage(image));
    }
    startConversion();
}

void MediaItem::startConversion() {
    // Without settings, MP3 at the source's bit rate is chosen, but the empty folder then fails
    // the item with InvalidOutputFolderError.
    const Settings::Format format = m_settings ? m_settings->format() : Settings::MP3Format;
    const Settings::Quality quality = m_settings ? m_settings->quality() : Settings::OriginalQuality;
    const OutputChoice choice = outputChoice(format);
    const Bitrate rate = bitrate(quality);

    const quillmark::media_settings_ptr parameters = quillmark::media_settings::create();
    parameters->set_param("preset", choice.preset);
    QString label = choice.label;
    // With MediumQuality and MP3, the job gets audio-bitrate 256000 and the label reads "MP3 ·
    // 256k". A rate of 0 keeps the source's rate, and the label is just the format.
    if (rate.passed > 0) {
        parameters->set_param<int>("audio-bitrate", rate.passed);
        label += QStringLiteral(" \u00b7 ") + QStringLiteral("%1k").arg(rate.shown);
    } else {
        parameters->set_param("same-audio-bitrate", "1");
    }
    parameters->set_param("embed-cover", "1");
    // The quality text is set before the folder check, so an item that fails there still shows it.
    setQuality(label);

    const QString folder = m_settings ? m_settings->path() : QString();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        fail(InvalidOutputFolderError);
        return;
    }
    // The name is chosen and the file created in this one event, so the next
    // item that chooses a name already sees this one.
    const QString output = Base::FileSystem::generateUniqueFilePath(folder, m_title, choice.suffix);
    std::shared_ptr<detail::ConversionOutput> reservation;
    bool folderReached = true;
    // An empty generated name skips the reservation, and the item then fails as InvalidOutputError
    // below.
    if (!output.isEmpty()) {
        // The mutex serialises reserve across items. folderReached tells an unreachable folder
        // apart from a file that could not be created.
        QMutexLocker lock(&reservationMutex());
        reservation = detail::ConversionOutput::reserve(output, &folderReached);
    }
    // Without its file the job would write where nobody looks, or nowhere.
    if (!reservation) {
        fail(folderReached ? InvalidOutputError : InvalidOutputFolderError);
        return;
    }
    m_outputPath = output;
    m_output = reservation;
    // The job is told the reserved file's identity under the library's reserved-output key.
    parameters->set_param(quillmark::media::reserved_output_key, reservation->identity());

    // The progress value travels in an event too: the progress object belongs
    // to this thread, which may delete it at any time.
    const std::shared_ptr<detail::ItemMailbox> mailbox = m_mailbox;
    // The report runs on the job's side and captures only the mailbox and the reservation, never
    // this item. The reservation learns of a final state there, before the event is posted.
    auto report = [mailbox, reservation](video_to_audio::State state, double value) {
        // Empty or cut short, the file of a job that did not finish is no result.
        if (isFinal(state))
            reservation->jobEnded(state == video_to_audio::Finished);
        mailbox->post(std::make_unique<ConvertStateEvent>(state, value));
    };
    try {
        m_controller = video_to_audio::convert(m_inputPath.toStdString(), output.toStdString(), report, parameters,
                                               true, quillmark::media::video_data_ptr());
    } catch (...) {
        // A job that never started is reported to the reservation as not finished.
        reservation->jobEnded(false);
        fail(ConvertError);
        return;
    }
    // Entering ConvertState starts the progress object that onMediaOpened created.
    setState(ConvertState);
}

void MediaItem::onConvertState(ConvertStateEvent* event) {
    // Progress reports only move the progress value. Finished frees the controller, sets
    // DoneState, which drops the progress, and then emits converterCompleted. Paused and Resumed
    // switch the state and keep the job.
    switch (event->state) {
    case video_to_audio::Progress:
        updateConverterProgress(qint64(event->value * progressEnd));
        break;
    case video_to_audio::Finished:
        m_controller.reset();
        setState(DoneState);
        emit converterCompleted();
        break;
    case video_to_audio::Paused:
        setState(PauseState);
        break;
    case video_to_audio::Resumed:
        setState(ConvertState);
        break;
    default:
        // The output went with the job's report.
        m_controller.reset();
        fail(ConvertError);
        break;
    }
}

}  // namespace ViewModel
