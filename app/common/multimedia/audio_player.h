#pragma once
// The preview player: pulls a preview source's audio, converts it to 44100 Hz
// stereo float, applies the volume as a gain and plays it through a PortAudio
// output stream whose callback runs on PortAudio's audio thread.
//
// Every public operation runs on the GUI thread. The audio thread reaches the
// player only through a posted event at the end of the source; the source,
// converter and gain filter are replaced only while no callback can run.
// PortAudio failures never leave the player: they are logged and the player
// falls back to StopState.

#include <atomic>
#include <exception>
#include <memory>

#include <QEvent>
#include <QString>
#include <QtGlobal>

#include <boost/shared_ptr.hpp>

#include "media/audio_convert.h"
#include "media/audio_filter.h"
#include "media/av_source.h"
#include "multimedia/player.h"

struct PaStreamCallbackTimeInfo;
typedef unsigned long PaStreamCallbackFlags;

namespace portaudio {
template <typename T>
class MemFunCallbackStream;
}  // namespace portaudio

namespace Multimedia {

class AudioPlayer : public Player {
    Q_OBJECT
    Q_PROPERTY(qlonglong minTime READ minTime CONSTANT)
    Q_PROPERTY(qlonglong maxTime READ maxTime NOTIFY maxTimeChanged)
    Q_PROPERTY(qlonglong time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(int minVolume READ minVolume CONSTANT)
    Q_PROPERTY(int maxVolume READ maxVolume CONSTANT)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)

public:
    explicit AudioPlayer(QObject* parent = nullptr);
    ~AudioPlayer() override;

    qlonglong minTime() const { return 0; }
    qlonglong maxTime() const;
    qlonglong time() const;
    void setTime(qlonglong time);
    int minVolume() const { return 0; }
    int maxVolume() const { return 100; }
    // 0 while muted.
    int volume() const { return m_muted ? 0 : m_volume; }
    void setVolume(int volume);
    bool isMuted() const { return m_muted; }
    void setMuted(bool muted);

    // Stops and closes the current stream; a source with audio gets a new
    // stream, opened but not started (PauseState at the source's position),
    // when there is an output device. Null, audio-less or no device: StopState.
    virtual void resetSource(boost::shared_ptr<quillmark::media::av_source> source);

    // The stream callback; PortAudio's audio thread only.
    int readAudio(const void* input, void* output, unsigned long frameCount, const PaStreamCallbackTimeInfo* timeInfo,
                  PaStreamCallbackFlags statusFlags);

    // Plays a file once on a player of its own, which deletes itself when the
    // sound has ended (and stays silent for a file it cannot play).
    static void playSound(const QString& path);

public slots:
    void play() override;
    void pause() override;

signals:
    void maxTimeChanged(qlonglong value);
    void timeChanged(qlonglong value, bool isDeep = false);
    void volumeChanged(int value);
    void mutedChanged(bool value);
    void completed();

protected:
    void customEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    using Stream = portaudio::MemFunCallbackStream<AudioPlayer>;

    void closeStream();
    void openStream();
    void startStream();
    // The audio thread's report that the source has ended.
    void postEndOfSource();
    // Forgets the source with its converter, filter, times and timer.
    void releaseSource();
    void resetRun();
    // The ms of the run played so far; with `all`, all that the stream took.
    qint64 runTime(bool all) const;
    void stopTimer();
    double currentGain() const;
    // Logs a failure of `operation`, drops the stream and the source, and
    // reports StopState with time and length 0.
    void fail(const char* operation, std::exception_ptr error);

    int m_volume = 100;
    bool m_muted = false;
    boost::shared_ptr<quillmark::media::av_source> m_source;
    quillmark::media::audio_convert_ptr m_converter;
    quillmark::media::audio_filter_ptr m_gainFilter;
    std::unique_ptr<Stream> m_stream;
    // Whether this player holds one of PortAudio's counted initialisations.
    bool m_portAudio = false;
    // The position where the current run of callbacks began (start, seek or
    // new source), in ms.
    qint64 m_timeOffset = 0;
    // The run so far, under timeMutex: the frames of sound the stream has
    // taken, and the stream clock's time at the run's first callback (-1.0
    // before it).
    qint64 m_runFrames = 0;
    double m_runStartTime = -1.0;
    // The furthest position reported in this run, so that it never goes back.
    mutable qint64 m_runPosition = 0;
    qint64 m_reportedTime = -1;
    int m_timerId = -1;
    // The gain reaches the audio thread whole through the atomic; the filter
    // itself is set only by the thread that pushes samples through it.
    std::atomic<double> m_gain{1.0};
    double m_filterGain = 1.0;
    // Set by the audio thread when it posts the end of the source; cleared
    // when a seek or a new source makes that report stale.
    std::atomic<bool> m_endPosted{false};
    std::atomic<unsigned> m_endEventsPosted{0};
    // The audio thread's own, reset before each start: once the source has
    // ended, the stream time at which its last sample is heard (-1.0 before).
    double m_lastSoundEnds = -1.0;
    // The open stream's output latency in seconds, set before it starts. The
    // audio thread reads this, never m_stream: closing a stream takes it out
    // of m_stream before stopping it, while a last callback may still run.
    double m_streamLatency = 0.0;
};

}  // namespace Multimedia

