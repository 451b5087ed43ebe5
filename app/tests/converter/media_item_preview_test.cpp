// Finished items previewing their outputs in the one shared player, under a
// private sound server with a null sink, and revealing them in a stand-in file
// manager on a private session bus.

#include "converter/viewmodel/media_item.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include "base/object_lessor.h"
#include "converter_fixtures.h"
#include "multimedia/audio_player.h"
#include "preview_fixtures.h"

using Multimedia::AudioPlayer;
using ViewModel::MediaItem;

using qmtest::patience;

// init and cleanup give each test its own player, owned by a fresh lessor that the items borrow it
// through; the sound server started once in initTestCase is stopped by the last slot, so that slot
// must stay last.
class MediaItemPreviewTest : public QObject {
    Q_OBJECT

private slots:
    // Three real tones and one text file named like an MP3 are written before the sound server
    // starts; the text file drives the unplayable cases.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QVERIFY(qmtest::makeTones(m_home, {"a.mp3", "b.mp3", "clip.mp3"}));
        QFile notAudio(m_home.file("broken.mp3"));
        QVERIFY(notAudio.open(QIODevice::WriteOnly));
        notAudio.write("not audio at all");
        notAudio.close();
        QVERIFY(m_sound.start());
    }

    // The player is parented to the lessor, so resetting the lessor in cleanup also deletes the
    // player; m_player is valid only between init and cleanup.
    void init() {
        m_player = new AudioPlayer();
        m_lessor = QSharedPointer<Base::ObjectLessor>::create(m_player);
        m_player->setParent(m_lessor.data());
    }

    void cleanup() { m_lessor.reset(); }

    void playingAnotherItemTakesThePlayer() {
        const auto a = qmtest::restoredItem(m_home.file("a.mp3"), "A", m_lessor);
        const auto b = qmtest::restoredItem(m_home.file("b.mp3"), "B", m_lessor);
        QCOMPARE(a->state(), MediaItem::DoneState);

        a->play();
        QCOMPARE(a->state(), MediaItem::PlayerPlayState);
        QCOMPARE(m_player->state(), Multimedia::Player::PlayState);

        // Spies are attached only now, so they count just what B's play does to A.
        QSignalSpy aTime(a.data(), &MediaItem::playerTimeChanged);
        QSignalSpy aCompleted(a.data(), &MediaItem::playerCompleted);
        b->play();
        QCOMPARE(a->state(), MediaItem::DoneState);
        // Losing the player is announced: A reports its time changing at least once as it drops
        // back to 0.
        QVERIFY(aTime.count() >= 1);
        QCOMPARE(a->playerTime(), 0);
        QCOMPARE(b->state(), MediaItem::PlayerPlayState);

        // B plays to its end, where the player pauses at the start; A, let
        // go, hears nothing of it.
        QSignalSpy bCompleted(b.data(), &MediaItem::playerCompleted);
        QVERIFY(bCompleted.wait(patience));
        QCOMPARE(b->state(), MediaItem::PlayerPauseState);
        QCOMPARE(b->playerTime(), 0);
        QCOMPARE(m_player->state(), Multimedia::Player::PauseState);
        QCOMPARE(aCompleted.count(), 0);

        // After completion a toggle restarts playback from the paused position, and a second
        // toggle pauses again.
        b->togglePlay();
        QCOMPARE(b->state(), MediaItem::PlayerPlayState);
        b->togglePlay();
        QCOMPARE(b->state(), MediaItem::PlayerPauseState);
    }

    // Dropping the last reference to the playing item stops the player, and the next item can
    // lease it at once.
    void destroyedItemGivesThePlayerBack() {
        auto a = qmtest::restoredItem(m_home.file("a.mp3"), "A", m_lessor);
        a->play();
        QCOMPARE(m_player->state(), Multimedia::Player::PlayState);
        a.reset();
        QCOMPARE(m_player->state(), Multimedia::Player::StopState);
        const auto b = qmtest::restoredItem(m_home.file("b.mp3"), "B", m_lessor);
        b->play();
        QCOMPARE(b->state(), MediaItem::PlayerPlayState);
    }

    // What an item leaves alone: its own state, and the item B that plays.
    void commandsThatDoNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QChar>("state");
        QTest::addColumn<QString>("command");
        QTest::addColumn<MediaItem::State>("expected");
        QTest::newRow("toggle while converting") << "a.mp3" << QChar('C') << "toggle" << MediaItem::ConvertState;
        QTest::newRow("toggle when failed") << "a.mp3" << QChar('F') << "toggle" << MediaItem::ErrorState;
        QTest::newRow("pause without the player") << "a.mp3" << QChar('D') << "pause" << MediaItem::DoneState;
        // The lease is taken from B, but an output that cannot be opened plays nothing.
        QTest::newRow("play an unplayable output") << "broken.mp3" << QChar('D') << "play" << MediaItem::DoneState;
    }

    // B plays first, so every row can also check what the command did to B: only "play" takes the
    // lease, which leaves B Done and the player stopped even when the new output never starts.
    void commandsThatDoNothing() {
        QFETCH(QString, file);
        QFETCH(QChar, state);
        QFETCH(QString, command);
        QFETCH(MediaItem::State, expected);
        const auto b = qmtest::restoredItem(m_home.file("b.mp3"), "B", m_lessor);
        b->play();
        const auto item = qmtest::restoredItem(m_home.file(file), "item", m_lessor);
        // The row's letter selects the state the item is forced into before the command is issued.
        qmtest::putInState(*item, state);
        QSignalSpy changed(item.data(), &MediaItem::stateChanged);

        if (command == "toggle")
            item->togglePlay();
        else if (command == "pause")
            item->pause();
        else
            item->play();

        QCOMPARE(item->state(), expected);
        QCOMPARE(changed.count(), 0);
        const bool tookLease = command == "play";
        QCOMPARE(b->state(), tookLease ? MediaItem::DoneState : MediaItem::PlayerPlayState);
        QCOMPARE(m_player->state(), tookLease ? Multimedia::Player::StopState : Multimedia::Player::PlayState);
    }

    // Waiting for the helper's "ready" line first ensures the calls below are made only after it
    // has started.
    void showOutputRevealsTheFile() {
        QProcess fileManager;
        fileManager.setProgram(qEnvironmentVariable("QM_TOOLS_DIR") + QStringLiteral("/fake_file_manager"));
        fileManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fileManager.start();
        QVERIFY(fileManager.waitForReadyRead(patience));
        QCOMPARE(fileManager.readLine(), QByteArray("ready\n"));

        // Without an output path nothing is shown: the first call seen is the clip's.
        MediaItem empty{QSharedPointer<Base::Qml::ImageProvider>(), m_lessor};
        empty.showOutput();
        const auto clip = qmtest::restoredItem(m_home.file("clip.mp3"), "clip", m_lessor);
        clip->showOutput();

        // waitForReadyRead can return with part of a line, so this loops until a whole line is
        // buffered or a wait times out.
        while (!fileManager.canReadLine() && fileManager.waitForReadyRead(patience)) {
        }
        const QString expected =
            "ShowItems|" + QUrl::fromLocalFile(QDir(m_home.path()).absoluteFilePath("clip.mp3")).toString() + "|";
        // This guards the expectation itself: the URL must be the local-file form with three
        // slashes and must end in the clip's name.
        QVERIFY(expected.startsWith("ShowItems|file:///") && expected.endsWith("/clip.mp3|"));
        QCOMPARE(QString::fromUtf8(fileManager.readLine()).trimmed(), expected);
        // kill() followed by a wait reaps the process before the QProcess object is destroyed.
        fileManager.kill();
        fileManager.waitForFinished(patience);
    }

    // A play that starts nothing says why, until the item plays or gives the
    // player up. Last: the sound server stays down afterwards.
    void playThatStartsNothingSaysWhy() {
        const auto broken = qmtest::restoredItem(m_home.file("broken.mp3"), "broken", m_lessor);
        QSignalSpy brokenError(broken.data(), &MediaItem::playerErrorChanged);
        // The lease is taken, but the output cannot be opened: the item stays Done and reports the
        // error once.
        broken->play();
        QCOMPARE(broken->state(), MediaItem::DoneState);
        QCOMPARE(broken->playerError(), MediaItem::UnplayableOutputError);
        QCOMPARE(brokenError.count(), 1);

        const auto a = qmtest::restoredItem(m_home.file("a.mp3"), "A", m_lessor);
        a->play();
        QCOMPARE(a->state(), MediaItem::PlayerPlayState);
        QCOMPARE(a->playerError(), MediaItem::NoPlayerError);
        // A taking the player clears the broken item's error as well as its own.
        QCOMPARE(broken->playerError(), MediaItem::NoPlayerError);

        m_sound.stop();
        const auto b = qmtest::restoredItem(m_home.file("b.mp3"), "B", m_lessor);
        // With the sound server down, play leaves B Done with NoSoundOutputError, and a later
        // toggle keeps that error.
        b->play();
        QCOMPARE(b->state(), MediaItem::DoneState);
        QCOMPARE(b->playerError(), MediaItem::NoSoundOutputError);
        b->togglePlay();
        QCOMPARE(b->playerError(), MediaItem::NoSoundOutputError);
    }

private:
    qmtest::PrivateHome m_home;
    qmtest::PacedSoundServer m_sound;
    // Owned by the lessor through the parent set in init, not by the test.
    AudioPlayer* m_player = nullptr;
    QSharedPointer<Base::ObjectLessor> m_lessor;
};

QTEST_MAIN(MediaItemPreviewTest)
#include "media_item_preview_test.moc"
