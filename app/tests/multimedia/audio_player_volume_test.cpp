// The volume changed again and again while the audio thread plays: the gain
// must reach that thread whole. Run under ThreadSanitizer.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "media/av_source_creator.h"
#include "media_fixtures.h"
#include "multimedia/audio_player.h"
#include "null_sink_server.h"

using Multimedia::AudioPlayer;
using Multimedia::Player;

class AudioPlayerVolumeTest : public QObject {
    Q_OBJECT

private slots:
    void volumeChangesWhilePlaying() {
        QTemporaryDir files;
        QVERIFY(files.isValid());
        const QString tone = files.filePath(QStringLiteral("tone.wav"));
        // A 1.5-second tone gives playback enough time for the loop to change the volume many
        // times before it ends.
        QVERIFY(multimediatest::makeTone(tone, 1.5));
        multimediatest::NullSinkServer server;
        QVERIFY(server.start());
        // The recorder keeps the null sink consuming audio at real-time pace, so playback advances
        // steadily and timeChanged keeps firing.
        multimediatest::MonitorRecorder recorder(server);
        QVERIFY(recorder.start());

        AudioPlayer player;
        player.resetSource(quillmark::media::av_source_creator::create(tone.toUtf8().constData()));
        // Both spies are attached before play() so that no early emission is missed.
        QSignalSpy times(&player, &AudioPlayer::timeChanged);
        QSignalSpy completions(&player, &AudioPlayer::completed);
        player.play();
        int changesWhilePlaying = 0;
        for (int i = 0; i < 100; ++i) {
            // Each step jumps between a high and a low value: i = 0 gives 100, 1 gives 20, 2 gives
            // 99, 3 gives 21, and so on up to 98 giving 51 and 99 giving 69. Every call therefore
            // sets a volume different from the previous one.
            player.setVolume(i % 2 ? 20 + i / 2 : 100 - i / 2);
            if (player.state() == Player::PlayState && completions.isEmpty())
                ++changesWhilePlaying;
            // Let the audio thread run between every few changes.
            if (i % 4 == 3 && completions.isEmpty())
                QVERIFY(times.wait(60000) || !completions.isEmpty());
        }
        // More than half of the 100 changes must land during playback, or the test would not have
        // overlapped with the audio thread.
        QVERIFY(changesWhilePlaying > 50);
        QVERIFY(!completions.isEmpty() || completions.wait(60000));
        // Exactly one completion shows that the volume changes neither stopped nor restarted
        // playback.
        QCOMPARE(completions.count(), 1);
    }
};

QTEST_MAIN(AudioPlayerVolumeTest)
#include "audio_player_volume_test.moc"
