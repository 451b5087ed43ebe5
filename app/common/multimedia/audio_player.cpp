#include "multimedia/audio_player.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <QCoreApplication>
#include <QTimerEvent>

#include <portaudiocpp/PortAudioCpp.hxx>

#include "base/log.h"
#include "core/media_settings.h"
#include "media/audio_convert_utils.h"
#include "media/audio_filters_utils.h"
#include "media/audio_format.h"
#include "media/av_source_creator.h"

namespace Multimedia {

namespace {

constexpr int outputRate = 44100;
constexpr int outputChannels = 2;
constexpr int64_t stereoLayout = 3;
constexpr int frameBytes = outputChannels * static_cast<int>(sizeof(float));
constexpr int positionInterval = 25;
// A preview needs no short latency, and the sound server's ALSA bridge takes
// tiny buffers with gaps: a 20 s file then took a minute to play.
constexpr double outputLatency = 0.2;
// Posted by the audio thread when the source has nothing more to play.
constexpr QEvent::Type endOfSourceEvent = static_cast<QEvent::Type>(QEvent::User + 10);
const QString logChannel = QStringLiteral("Multimedia");

// Guards the stream-time fields of every player.
std::mutex timeMutex;

QString describe(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const portaudio::PaException& e) {
        return QStringLiteral("PortAudio error %1: %2").arg(e.paError()).arg(QString::fromUtf8(e.paErrorText()));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

bool hasOutputDevice() {
    if (!portaudio::System::exists())
        return false;
    portaudio::System& system = portaudio::System::instance();
    return !(system.defaultOutputDevice() == portaudio::System::nullDevice());
}

}  // namespace

AudioPlayer::AudioPlayer(QObject* parent) : Player(parent) {
    try {
        portaudio::System::initialize();
        m_portAudio = true;
    } catch (...) {
        Base::Log::error(logChannel, QStringLiteral("Audio output unavailable: ") + describe(std::current_exception()));
    }
}

AudioPlayer::~AudioPlayer() {
    resetSource({});
    if (m_portAudio) {
        try {
            portaudio::System::terminate();
        } catch (...) {
            Base::Log::error(logChannel, QStringLiteral("Closing audio output failed: ") +
                                             describe(std::current_exception()));
        }
    }
}

qlonglong AudioPlayer::maxTime() const {
    if (state() == StopState || !m_source)
        return 0;
    return static_cast<qlonglong>(m_source->audio()->get_duration());
}

qlonglong AudioPlayer::time() const {
    if (state() == StopState)
        return 0;
    return std::min<qint64>(m_timeOffset + runTime(false), maxTime());
}

qint64 AudioPlayer::runTime(bool all) const {
    double now = -1.0;
    if (!all && m_stream) {
        try {
            now = m_stream->time();
        } catch (...) {
        }
    }
    double heard = 0;
    {
        std::lock_guard<std::mutex> lock(timeMutex);
        if (m_runStartTime == -1.0)
            return 0;
        heard = static_cast<double>(m_runFrames) / outputRate;
        // The stream's clock since the run's first callback, but never past
        // what the stream has taken: a sound server that stalls holds it.
        if (!all && now != -1.0)
            heard = std::min(heard, now - m_runStartTime);
    }
    m_runPosition = std::max(m_runPosition, static_cast<qint64>(std::max(0.0, heard) * 1000));
    return m_runPosition;
}

void AudioPlayer::setTime(qlonglong time) {
    if (state() == StopState || time == this->time())
        return;
    if (time < 0 || time > maxTime())
        time = 0;
    try {
        if (m_stream->isActive())
            m_stream->abort();
        else if (!m_stream->isStopped())
            // Finished after its last buffer, before the end event arrived:
            // PortAudio starts such a stream again only once it is stopped.
            m_stream->stop();
        resetRun();
        m_endPosted.store(false);
        m_source->seek(static_cast<double>(time));
        m_timeOffset = static_cast<qint64>(m_source->audio()->get_current_pos());
        // Samples read ahead before the seek belong to the old position.
        if (const int waiting = m_converter->get_samples_count())
            m_converter->pop_front(waiting);
        if (state() == PlayState)
            startStream();
    } catch (...) {
        fail("Seeking", std::current_exception());
        return;
    }
    emit timeChanged(this->time(), true);
}

void AudioPlayer::setVolume(int volume) {
    if (volume == m_volume)
        return;
    m_volume = volume;
    setMuted(false);
    m_gain.store(currentGain());
    emit volumeChanged(this->volume());
}

void AudioPlayer::setMuted(bool muted) {
    if (muted == m_muted)
        return;
    m_muted = muted;
    m_gain.store(currentGain());
    emit volumeChanged(volume());
    emit mutedChanged(muted);
}

double AudioPlayer::currentGain() const { return m_muted ? 0.0 : m_volume / 100.0; }

void AudioPlayer::resetSource(boost::shared_ptr<quillmark::media::av_source> source) {
    try {
        closeStream();
    } catch (...) {
        Base::Log::error(logChannel, QStringLiteral("Closing the audio stream failed: ") +
                                         describe(std::current_exception()));
    }
    releaseSource();

    if (source && source->audio()) {
        m_source = source;
        // The preview plays sound only; pictures would pile up unread.
        if (quillmark::media::video_source* video = source->video())
            video->enabled(false);
    }
    State next = StopState;
    if (m_source) {
        try {
            if (hasOutputDevice()) {
                using namespace quillmark::media;
                audio_source* audio = m_source->audio();
                m_timeOffset = static_cast<qint64>(audio->get_current_pos());
                const audio_format_ptr output = audio_format::create(outputRate, DT_SAMPLE_FMT_FLT, outputChannels,
                                                                     stereoLayout);
                const audio_format_ptr input = audio_format::create(audio->get_audio_format().get());
                m_converter = audio_convert_utils::create_resample_convert(output.get(), input.get());
                m_gainFilter = audio_filters_utils::create_amplify(output.get());
                m_filterGain = currentGain();
                m_gain.store(m_filterGain);
                m_gainFilter->apply(quillmark::media_settings::create<double>("gain", m_filterGain).get());
                openStream();
                next = PauseState;
            }
        } catch (...) {
            Base::Log::error(logChannel, QStringLiteral("Opening the audio stream failed: ") +
                                             describe(std::current_exception()));
            m_stream.reset();
            m_converter.reset();
            m_gainFilter.reset();
            m_timeOffset = 0;
        }
    }
    setState(next);
    emit maxTimeChanged(maxTime());
    emit timeChanged(time(), true);
}

void AudioPlayer::play() {
    if (state() != PauseState)
        return;
    try {
        startStream();
    } catch (...) {
        fail("Starting playback", std::current_exception());
        return;
    }
    m_reportedTime = -1;
    m_timerId = startTimer(positionInterval, Qt::CoarseTimer);
    setState(PlayState);
}

void AudioPlayer::pause() {
    if (state() != PlayState)
        return;
    try {
        if (!m_stream->isStopped())
            m_stream->stop();
    } catch (...) {
        fail("Pausing playback", std::current_exception());
        return;
    }
    // The source goes on after all that the stream took.
    m_timeOffset += runTime(true);
    resetRun();
    stopTimer();
    setState(PauseState);
    // The paused position, for every view alike.
    emit timeChanged(time(), false);
}

int AudioPlayer::readAudio(const void* /*input*/, void* output, unsigned long frameCount,
                           const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags /*statusFlags*/) {
    if (!m_source)
        return paAbort;
    auto* bytes = static_cast<uint8_t*>(output);
    const size_t bufferBytes = static_cast<size_t>(frameCount) * frameBytes;
    if (m_lastSoundEnds != -1.0) {
        // The source has ended: silence until its last sample has been heard.
        std::memset(bytes, 0, bufferBytes);
        if (timeInfo->currentTime < m_lastSoundEnds)
            return paContinue;
        postEndOfSource();
        return paComplete;
    }
    const int frames = static_cast<int>(frameCount);
    int available = 0;
    size_t written = 0;
    try {
        const double gain = m_gain.load();
        if (gain != m_filterGain) {
            m_gainFilter->apply(quillmark::media_settings::create<double>("gain", gain).get());
            m_filterGain = gain;
        }
        const double chunk = frameCount * 1000.0 / outputRate;
        quillmark::media::audio_source* audio = m_source->audio();
        while (m_converter->get_samples_count() < frames) {
            const auto block = audio->read_audio(chunk);
            if (!block || !block->data)
                break;
            if (block->data->get_samples_count() > 0)
                m_converter->push_back(block->data.get());
        }
        available = m_converter->get_samples_count();
        const int take = std::min(available, frames);
        if (take > 0) {
            if (const auto converted = m_converter->pop_front(take)) {
                m_gainFilter->push_back(converted.get());
                if (const auto amplified = m_gainFilter->pop_front(take)) {
                    written = std::min(bufferBytes, static_cast<size_t>(amplified->get_raw_size()));
                    std::memcpy(bytes, amplified->get_raw_data(), written);
                }
            }
        }
    } catch (...) {
        // Nothing may leave the audio thread: a read or conversion error ends
        // playback like the end of the source.
        std::memset(bytes, 0, bufferBytes);
        postEndOfSource();
        return paAbort;
    }
    std::memset(bytes + written, 0, bufferBytes - written);
    {
        std::lock_guard<std::mutex> lock(timeMutex);
        if (m_runStartTime == -1.0)
            m_runStartTime = timeInfo->currentTime;
        m_runFrames += static_cast<qint64>(written / frameBytes);
    }
    if (available < frames) {
        // Stopping a stream on ALSA drops what it still holds, and a stream
        // that completes is stopped: the last sample must be heard first.
        const double delivered = static_cast<double>(written / frameBytes) / outputRate;
        const double dacTime = timeInfo->outputBufferDacTime > timeInfo->currentTime
                                   ? timeInfo->outputBufferDacTime
                                   : timeInfo->currentTime + m_streamLatency;
        m_lastSoundEnds = dacTime + delivered;
    }
    return paContinue;
}

void AudioPlayer::playSound(const QString& path) {
    boost::shared_ptr<quillmark::media::av_source> source;
    try {
        source = quillmark::media::av_source_creator::create(path.toUtf8().constData());
    } catch (...) {
        Base::Log::warning(logChannel, QStringLiteral("Can't play %1: %2").arg(path, describe(std::current_exception())));
        return;
    }
    auto* player = new AudioPlayer;
    player->resetSource(source);
    player->play();
    if (player->state() != PlayState) {
        player->deleteLater();
        return;
    }
    connect(player, &AudioPlayer::completed, player, &QObject::deleteLater);
}

void AudioPlayer::postEndOfSource() {
    auto* event = new QEvent(endOfSourceEvent);
    m_endPosted.store(true);
    m_endEventsPosted.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, event);
}

void AudioPlayer::customEvent(QEvent* event) {
    // Pairs with postEndOfSource: Qt's event queue hands the event over under
    // a lock that ThreadSanitizer cannot see.
    m_endEventsPosted.load(std::memory_order_acquire);
    if (event->type() != endOfSourceEvent)
        return;
    // An end reported before a seek or a new source no longer holds.
    if (!m_endPosted.exchange(false))
        return;
    pause();
    setTime(0);
    emit completed();
}

void AudioPlayer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId) {
        // A stream that went quiet without reaching the end of the source was
        // ended by the host (the sound server went away, the device vanished).
        bool ended = false;
        try {
            ended = !m_endPosted.load() && !m_stream->isActive();
        } catch (...) {
            fail("Playback", std::current_exception());
            return;
        }
        if (ended) {
            fail("Playback", std::make_exception_ptr(std::runtime_error("the audio output stopped")));
            return;
        }
        // Only a change redraws the views.
        const qint64 position = time();
        if (position != m_reportedTime) {
            m_reportedTime = position;
            emit timeChanged(position, false);
        }
    }
    Player::timerEvent(event);
}

void AudioPlayer::closeStream() {
    const std::unique_ptr<Stream> stream(std::move(m_stream));
    if (!stream)
        return;
    std::exception_ptr failure;
    try {
        // Stopping lets the queued buffers play and returns after the callback.
        if (!stream->isStopped())
            stream->stop();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        // Closing aborts a stream that could not be stopped; the stream
        // forgets its handle even when closing fails, so deleting it is safe.
        stream->close();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void AudioPlayer::startStream() {
    m_endPosted.store(false);
    m_lastSoundEnds = -1.0;
    m_stream->start();
}

void AudioPlayer::openStream() {
    portaudio::System& system = portaudio::System::instance();
    portaudio::Device& device = system.defaultOutputDevice();
    const portaudio::DirectionSpecificStreamParameters outputParameters(
        device, outputChannels, portaudio::FLOAT32, true, std::max(device.defaultHighOutputLatency(), outputLatency),
        nullptr);
    const portaudio::StreamParameters parameters(portaudio::DirectionSpecificStreamParameters::null(),
                                                 outputParameters, outputRate, paFramesPerBufferUnspecified,
                                                 paNoFlag);
    m_stream.reset(new Stream(parameters, *this, &AudioPlayer::readAudio));
    m_streamLatency = m_stream->outputLatency();
}

void AudioPlayer::releaseSource() {
    resetRun();
    m_endPosted.store(false);
    m_timeOffset = 0;
    m_source.reset();
    m_converter.reset();
    m_gainFilter.reset();
    stopTimer();
}

void AudioPlayer::resetRun() {
    std::lock_guard<std::mutex> lock(timeMutex);
    m_runFrames = 0;
    m_runStartTime = -1.0;
    m_runPosition = 0;
}

void AudioPlayer::stopTimer() {
    if (m_timerId == -1)
        return;
    QObject::killTimer(m_timerId);
    m_timerId = -1;
}

void AudioPlayer::fail(const char* operation, std::exception_ptr error) {
    Base::Log::error(logChannel,
                     QStringLiteral("%1 failed: %2").arg(QLatin1String(operation), describe(std::move(error))));
    try {
        if (m_stream && !m_stream->isStopped())
            m_stream->abort();
    } catch (...) {
    }
    try {
        if (m_stream)
            m_stream->close();
    } catch (...) {
    }
    m_stream.reset();
    releaseSource();
    setState(StopState);
    emit maxTimeChanged(0);
    emit timeChanged(0, true);
}

}  // namespace Multimedia
