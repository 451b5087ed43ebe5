// The preview player against a private sound server whose null sink is
// recorded: levels, position, signals, and the server going away.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "base/log.h"
#include "base/log_file.h"
#include "media/av_source_creator.h"
#include "multimedia/audio_player.h"
#include "null_sink_server.h"
#include "media_fixtures.h"

using Multimedia::AudioPlayer;
using Multimedia::Player;
using quillmark::media::av_source_ptr;

namespace {

constexpr int patience = 60000;
constexpr int framesPerSecond = 44100;
constexpr double shortToneSeconds = 0.5117;

// The peaks of the 10 ms blocks of the interleaved stereo `samples` in which
// something is heard.
std::vector<float> heardPeaks(const std::vector<float>& samples) {
    constexpr size_t block = 2 * framesPerSecond / 100;
    std::vector<float> peaks;
    for (size_t first = 0; first + block <= samples.size(); first += block) {
        float peak = 0;
        for (size_t i = first; i < first + block; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        if (peak > 0.02f)
            peaks.push_back(peak);
    }
    return peaks;
}

// The seconds of `samples` in which something is heard, to 10 ms.
double heardSeconds(const std::vector<float>& samples) { return heardPeaks(samples).size() / 100.0; }

// The median of the heard blocks' peaks; 0 when nothing is heard.
double heardLevel(const std::vector<float>& samples) {
    std::vector<float> peaks = heardPeaks(samples);
    if (peaks.empty())
        return 0;
    const auto middle = peaks.begin() + static_cast<std::ptrdiff_t>(peaks.size() / 2);
    std::nth_element(peaks.begin(), middle, peaks.end());
    return *middle;
}

av_source_ptr openSource(const QString& path) {
    return quillmark::media::av_source_creator::create(path.toUtf8().constData());
}

// Every signal of a player, in the order emitted.
class SignalLog {
public:
    explicit SignalLog(AudioPlayer& player) {
        QObject::connect(&player, &Player::stateChanged, &m_receiver, [this](Player::State s) { add("state", s); });
        QObject::connect(&player, &AudioPlayer::maxTimeChanged, &m_receiver, [this](qlonglong v) { add("maxTime", v); });
        QObject::connect(&player, &AudioPlayer::timeChanged, &m_receiver,
                         [this](qlonglong v, bool deep) { add(deep ? "time*" : "time", v); });
        QObject::connect(&player, &AudioPlayer::volumeChanged, &m_receiver, [this](int v) { add("volume", v); });
        QObject::connect(&player, &AudioPlayer::mutedChanged, &m_receiver, [this](bool v) { add("muted", v); });
        QObject::connect(&player, &AudioPlayer::completed, &m_receiver, [this] { entries << QStringLiteral("completed"); });
    }

    QStringList entries;

private:
    void add(const char* name, qlonglong value) {
        entries << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(value);
    }

    // Ends the connections with the log.
    QObject m_receiver;
};

}  // namespace

class AudioPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(basetest::useOwnDataFolder(m_dataFolder));
        Base::Log::initialize({});
        QVERIFY(m_files.isValid());
        QVERIFY(multimediatest::makeTone(file("short.wav"), shortToneSeconds));
        QVERIFY(multimediatest::makeTone(file("tone.wav"), 1.5));
        QVERIFY(multimediatest::makeTone(file("long.wav"), 3));
        QVERIFY(multimediatest::makeVideo(file("picture.avi"), QStringLiteral("64x48"), QStringLiteral("white")));
        QVERIFY(m_server.start());
        m_recorder = std::make_unique<multimediatest::MonitorRecorder>(m_server);
        QVERIFY(m_recorder->start());
        // Once a fifth of a second is through, the sink runs at the recorder's pace.
        QVERIFY(m_recorder->waitForMoreFrames(framesPerSecond / 5));
    }

    void sourceWithoutAudioStops_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("wasPlayable");
        QTest::addColumn<QStringList>("emitted");
        const QStringList stopped{"maxTime(0)", "time*(0)"};
        QTest::newRow("null, new player") << QString() << false << stopped;
        QTest::newRow("no audio, new player") << "picture.avi" << false << stopped;
        QTest::newRow("null after a sound") << QString() << true << QStringList{"state(0)"} + stopped;
        QTest::newRow("no audio after a sound") << "picture.avi" << true << QStringList{"state(0)"} + stopped;
    }

    void sourceWithoutAudioStops() {
        QFETCH(QString, path);
        QFETCH(bool, wasPlayable);
        QFETCH(QStringList, emitted);
        AudioPlayer player;
        if (wasPlayable) {
            player.resetSource(openSource(file("tone.wav")));
            QCOMPARE(player.state(), Player::PauseState);
        }
        SignalLog log(player);
        player.resetSource(path.isEmpty() ? av_source_ptr() : openSource(file(path)));
        QCOMPARE(player.state(), Player::StopState);
        QCOMPARE(player.maxTime(), 0);
        QCOMPARE(player.time(), 0);
        QCOMPARE(log.entries, emitted);
    }

    void commandsInTheWrongStateDoNothing_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("play");
        QTest::newRow("play when stopped") << int(Player::StopState) << true;
        QTest::newRow("pause when stopped") << int(Player::StopState) << false;
        QTest::newRow("play when playing") << int(Player::PlayState) << true;
        QTest::newRow("pause when paused") << int(Player::PauseState) << false;
    }

    void commandsInTheWrongStateDoNothing() {
        QFETCH(int, state);
        QFETCH(bool, play);
        AudioPlayer player;
        if (state != Player::StopState)
            player.resetSource(openSource(file("long.wav")));
        if (state == Player::PlayState)
            player.play();
        QCOMPARE(int(player.state()), state);
        // The position timer's reports are not what is asked about.
        QSignalSpy states(&player, &Player::stateChanged);
        QSignalSpy deepTimes(&player, &AudioPlayer::timeChanged);
        QSignalSpy completions(&player, &AudioPlayer::completed);
        play ? player.play() : player.pause();
        QCOMPARE(int(player.state()), state);
        QCOMPARE(states.count(), 0);
        QCOMPARE(completions.count(), 0);
        for (const QList<QVariant>& emitted : deepTimes)
            QVERIFY(!emitted.at(1).toBool());
    }

    void startsAtTheSourcePosition() {
        AudioPlayer player;
        const av_source_ptr source = openSource(file("long.wav"));
        source->seek(2000);
        SignalLog log(player);
        player.resetSource(source);
        QCOMPARE(player.state(), Player::PauseState);
        QCOMPARE(player.time(), 2000);
        QCOMPARE(player.maxTime(), 3000);
        QCOMPARE(log.entries, (QStringList{"state(2)", "maxTime(3000)", "time*(2000)"}));
    }

    void setTime_data() {
        QTest::addColumn<qlonglong>("request");
        QTest::addColumn<qlonglong>("expected");
        QTest::addColumn<QStringList>("emitted");
        QTest::newRow("below zero rewinds") << -5LL << 0LL << QStringList{"time*(0)"};
        QTest::newRow("past the end rewinds") << 3001LL << 0LL << QStringList{"time*(0)"};
        QTest::newRow("the end") << 3000LL << 3000LL << QStringList{"time*(3000)"};
        QTest::newRow("inside") << 2500LL << 2500LL << QStringList{"time*(2500)"};
        QTest::newRow("the current position") << 1000LL << 1000LL << QStringList();
    }

    void setTime() {
        QFETCH(qlonglong, request);
        QFETCH(qlonglong, expected);
        QFETCH(QStringList, emitted);
        AudioPlayer player;
        player.resetSource(openSource(file("long.wav")));
        player.setTime(1000);
        QCOMPARE(player.time(), 1000);
        SignalLog log(player);
        player.setTime(request);
        QCOMPARE(player.time(), expected);
        QCOMPARE(player.state(), Player::PauseState);
        QCOMPARE(log.entries, emitted);
    }

    void volumeAndMuteSignals_data() {
        QTest::addColumn<bool>("startMuted");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("emitted");
        QTest::newRow("volume") << false << "volume" << 50 << QStringList{"volume(50)"};
        QTest::newRow("same volume") << false << "volume" << 100 << QStringList();
        QTest::newRow("mute") << false << "muted" << 1 << QStringList{"volume(0)", "muted(1)"};
        QTest::newRow("mute again") << true << "muted" << 1 << QStringList();
        QTest::newRow("unmute") << true << "muted" << 0 << QStringList{"volume(100)", "muted(0)"};
        QTest::newRow("volume unmutes") << true << "volume" << 70
                                        << QStringList{"volume(70)", "muted(0)", "volume(70)"};
    }

    void volumeAndMuteSignals() {
        QFETCH(bool, startMuted);
        QFETCH(QString, change);
        QFETCH(int, value);
        QFETCH(QStringList, emitted);
        AudioPlayer player;
        player.setMuted(startMuted);
        QCOMPARE(player.volume(), startMuted ? 0 : 100);
        SignalLog log(player);
        change == QLatin1String("volume") ? player.setVolume(value) : player.setMuted(value != 0);
        QCOMPARE(log.entries, emitted);
    }

    // The recorded monitor holds the tone at the gain's level, then silence
    // from the middle of the last buffer on.
    void playsAtTheGain_data() {
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("changeWhilePaused");
        QTest::addColumn<double>("amplitude");
        QTest::newRow("full volume") << 100 << false << false << 0.5;
        QTest::newRow("volume 50") << 50 << false << false << 0.25;
        QTest::newRow("volume 50 set on the open stream") << 50 << false << true << 0.25;
        QTest::newRow("muted across a new source") << 100 << true << false << 0.0;
    }

    void playsAtTheGain() {
        QFETCH(int, volume);
        QFETCH(bool, muted);
        QFETCH(bool, changeWhilePaused);
        QFETCH(double, amplitude);
        AudioPlayer player;
        player.resetSource(openSource(file("short.wav")));
        if (!changeWhilePaused) {
            player.setVolume(volume);
            player.setMuted(muted);
            player.resetSource(openSource(file("short.wav")));
        } else {
            player.setVolume(volume);
        }
        QCOMPARE(player.state(), Player::PauseState);

        const qint64 mark = m_recorder->frames();
        QSignalSpy completions(&player, &AudioPlayer::completed);
        player.play();
        QVERIFY(completions.wait(patience));
        // Half a second more covers the output's latency; on a crowded
        // machine the sound server may still be draining it, so the
        // recording goes on, a quarter of a second at a time, until its last
        // quarter second is silent (or five seconds have passed).
        QVERIFY(m_recorder->waitForMoreFrames(framesPerSecond / 2));
        std::vector<float> samples = m_recorder->samples(mark);
        for (int more = 0; more < 20 && multimediatest::peak(samples, samples.size() - framesPerSecond / 4 * 2) >= 0.001f;
             ++more) {
            QVERIFY(m_recorder->waitForMoreFrames(framesPerSecond / 4));
            samples = m_recorder->samples(mark);
        }

        // The level the tone is heard at: the median of the loud 10 ms
        // blocks' peaks. On a crowded machine a late rest of the case before
        // can still reach this recording; it is short beside this tone.
        const double level = heardLevel(samples);
        QVERIFY2(std::fabs(level - amplitude) < 0.02, qPrintable(QString::number(level)));
        if (amplitude > 0) {
            const double frequency = multimediatest::toneFrequency(samples);
            QVERIFY2(std::fabs(frequency - 440) < 5, qPrintable(QString::number(frequency)));
            // All of it, to its last sample: the end is not cut off when the
            // stream stops.
            QVERIFY2(heardSeconds(samples) >= shortToneSeconds - 0.02, qPrintable(QString::number(heardSeconds(samples))));
        }
        const size_t tail = samples.size() - framesPerSecond / 4 * 2;
        QVERIFY(multimediatest::peak(samples, tail) < 0.001f);
        QCOMPARE(completions.count(), 1);
        QCOMPARE(player.state(), Player::PauseState);
        QCOMPARE(player.time(), 0);
    }

    void timeFollowsTheClock() {
        AudioPlayer player;
        player.resetSource(openSource(file("tone.wav")));
        QSignalSpy times(&player, &AudioPlayer::timeChanged);
        QSignalSpy completions(&player, &AudioPlayer::completed);
        QElapsedTimer clock;
        player.play();
        clock.start();
        // One second of play is the behaviour under test, not a wait for an event.
        QTest::qWait(1000);
        const qlonglong position = player.time();
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(std::abs(position - elapsed) <= 100, qPrintable(QStringLiteral("%1 ms after %2 ms").arg(position).arg(elapsed)));
        QVERIFY(completions.wait(patience));
        for (const QList<QVariant>& reported : times)
            QVERIFY(reported.at(0).toLongLong() <= player.maxTime());
    }

    void pausedTimeStays() {
        AudioPlayer player;
        player.resetSource(openSource(file("long.wav")));
        QSignalSpy times(&player, &AudioPlayer::timeChanged);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(!times.isEmpty() && times.last().at(0).toLongLong() >= 200, patience);
        player.pause();
        const qlonglong paused = player.time();
        QVERIFY(paused >= 200);
        // Every view hears where it stopped.
        QCOMPARE(times.last().at(0).toLongLong(), paused);
        // The stretch while paused is itself the behaviour.
        QTest::qWait(200);
        QCOMPARE(player.time(), paused);
        times.clear();
        player.play();
        QVERIFY(times.wait(patience));
        QVERIFY(times.first().at(0).toLongLong() >= paused);
        QVERIFY(times.first().at(0).toLongLong() < paused + 1000);
    }

    // The end of a source reported by the audio thread, then overtaken by a
    // seek or a new source before the event loop delivers it, is dropped.
    void overtakenEndIsDropped_data() {
        QTest::addColumn<bool>("seek");
        QTest::newRow("seek") << true;
        QTest::newRow("new source") << false;
    }

    void overtakenEndIsDropped() {
        QFETCH(bool, seek);
        AudioPlayer player;
        player.resetSource(openSource(file("short.wav")));
        QSignalSpy completions(&player, &AudioPlayer::completed);
        player.play();
        // Blocking on the recorder runs no event loop, so the end that the
        // audio thread posts within this second stays queued.
        QVERIFY(m_recorder->waitForMoreFrames(framesPerSecond));
        if (seek)
            player.setTime(200);
        else
            player.resetSource(openSource(file("long.wav")));
        QCoreApplication::sendPostedEvents(&player);
        QCOMPARE(completions.count(), 0);
        if (seek) {
            QCOMPARE(player.state(), Player::PlayState);
            QVERIFY(player.time() >= 200);
            QVERIFY(completions.wait(patience));
            QCOMPARE(completions.count(), 1);
        } else {
            QCOMPARE(player.state(), Player::PauseState);
            QCOMPARE(player.time(), 0);
        }
    }

    // Unread, the null sink takes its clients' audio in strides with gaps, as
    // an overloaded server does: the position follows what the stream took,
    // so it reaches the end only as the end of the source is reported.
    void stallingServerEndsWithThePosition() {
        m_recorder.reset();
        AudioPlayer player;
        player.resetSource(openSource(file("long.wav")));
        QElapsedTimer clock;
        qint64 firstAtTheEnd = -1;
        connect(&player, &AudioPlayer::timeChanged, this, [&](qlonglong time, bool deep) {
            if (!deep && time >= player.maxTime() && firstAtTheEnd < 0)
                firstAtTheEnd = clock.elapsed();
        });
        QSignalSpy completions(&player, &AudioPlayer::completed);
        clock.start();
        player.play();
        QVERIFY(completions.wait(patience));
        const qint64 completedAt = clock.elapsed();
        QVERIFY2(firstAtTheEnd < 0 || completedAt - firstAtTheEnd < 2000,
                 qPrintable(QStringLiteral("at the end from %1 ms, completed at %2 ms").arg(firstAtTheEnd).arg(completedAt)));
        QCOMPARE(player.state(), Player::PauseState);

        m_recorder = std::make_unique<multimediatest::MonitorRecorder>(m_server);
        QVERIFY(m_recorder->start());
    }

    // Last: the server stays down afterwards.
    void survivesTheServerGoingAway() {
        AudioPlayer player;
        player.resetSource(openSource(file("long.wav")));
        QSignalSpy times(&player, &AudioPlayer::timeChanged);
        player.play();
        QVERIFY(times.wait(patience));
        m_recorder.reset();
        m_server.stop();
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), Player::StopState, patience);
        QCOMPARE(player.maxTime(), 0);
        SignalLog log(player);
        player.pause();
        player.setTime(500);
        player.play();
        QCOMPARE(player.state(), Player::StopState);
        QCOMPARE(log.entries, QStringList());
        // A new stream cannot open without the server.
        player.resetSource(openSource(file("long.wav")));
        QCOMPARE(player.state(), Player::StopState);

        const QString logFile = Base::Log::logFile();
        Base::Log::shutdown();
        const QStringList lines = basetest::logFileLines(logFile).filter(QStringLiteral("[Multimedia]"));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains(QStringLiteral("Playback failed")));
        QVERIFY(lines.at(1).contains(QStringLiteral("Opening the audio stream failed")));
    }

private:
    QString file(const QString& name) const { return m_files.filePath(name); }
    QString file(const char* name) const { return file(QString::fromLatin1(name)); }

    QTemporaryDir m_dataFolder;
    QTemporaryDir m_files;
    multimediatest::NullSinkServer m_server;
    std::unique_ptr<multimediatest::MonitorRecorder> m_recorder;
};

QTEST_MAIN(AudioPlayerTest)
#include "audio_player_test.moc"
