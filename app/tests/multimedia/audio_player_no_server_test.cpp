// The preview player on a machine without a sound server: nothing plays and
// nothing is thrown.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "media/av_source_creator.h"
#include "media_fixtures.h"
#include "multimedia/audio_player.h"
#include "null_sink_server.h"

using Multimedia::AudioPlayer;
using Multimedia::Player;

class AudioPlayerNoServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_files.isValid());
        // A socket path where nothing listens, so no server on the machine is reached.
        multimediatest::NullSinkServer::usePrivateServer(QStringLiteral("unix:") +
                                                         m_files.filePath(QStringLiteral("nothing")));
        QVERIFY(multimediatest::makeTone(tone(), 0.5));
    }

    void staysStopped() {
        AudioPlayer player;
        QSignalSpy maxTimes(&player, &AudioPlayer::maxTimeChanged);
        QSignalSpy times(&player, &AudioPlayer::timeChanged);
        player.resetSource(quillmark::media::av_source_creator::create(tone().toUtf8().constData()));
        QCOMPARE(player.state(), Player::StopState);
        QCOMPARE(maxTimes.count(), 1);
        QCOMPARE(maxTimes.first().at(0).toLongLong(), 0);
        QCOMPARE(times.count(), 1);
        player.play();
        player.setTime(100);
        QCOMPARE(player.state(), Player::StopState);
        QCOMPARE(player.time(), 0);
        QCOMPARE(times.count(), 1);
    }

    // The one-shot player of a sound that cannot play goes away by itself.
    void playSoundLeavesNothing() {
        AudioPlayer::playSound(tone());
        AudioPlayer::playSound(m_files.filePath(QStringLiteral("missing.wav")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QString tone() const { return m_files.filePath(QStringLiteral("tone.wav")); }

    QTemporaryDir m_files;
};

QTEST_MAIN(AudioPlayerNoServerTest)
#include "audio_player_no_server_test.moc"
