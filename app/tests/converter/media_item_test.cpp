// Media items converting real files made by ffmpeg, checked with ffprobe: the
// output of each format and quality, the states and signals on the way, the
// failures with their errors, pause and resume.

#include "converter/viewmodel/media_item.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "base/progress.h"
#include "base/second_user.h"
#include "converter/viewmodel/media_item_events.h"
#include "converter/viewmodel/settings.h"
#include "converter_fixtures.h"
#include "gui/image_provider.h"
#include "gui/list_model_with_index.h"
#include "support/one_owner_view.h"

using ViewModel::MediaItem;
using ViewModel::Settings;

namespace {

// What an item announced, in order: each new state, and the other signals by name.
class Journal {
public:
    // Each stateChanged entry is read from item.state() when the signal is emitted, and the other
    // signals are logged under short labels; m_receiver is the context of every connection, so the
    // lambdas are disconnected when the Journal is destroyed.
    explicit Journal(MediaItem& item) {
        QObject::connect(&item, &MediaItem::stateChanged, &m_receiver,
                         [this, &item](MediaItem::State) { m_entries << stateName(item.state()); });
        const QList<QPair<QString, void (MediaItem::*)()>> signalList = {
            {"duration", &MediaItem::durationChanged},   {"thumbnail", &MediaItem::thumbnailChanged},
            {"quality", &MediaItem::qualityChanged},     {"error", &MediaItem::errorChanged},
            {"completed", &MediaItem::converterCompleted}};
        for (const auto& entry : signalList) {
            const QString name = entry.first;
            QObject::connect(&item, entry.second, &m_receiver, [this, name] { m_entries << name; });
        }
    }

    QStringList entries() const { return m_entries; }

    // Turns a state into its enumerator name, for example "ConvertState", through Qt's meta-object
    // data for MediaItem::State.
    static QString stateName(MediaItem::State state) {
        return QString::fromLatin1(QMetaEnum::fromType<MediaItem::State>().valueToKey(state));
    }

private:
    QObject m_receiver;
    QStringList m_entries;
};

}  // namespace

class MediaItemTest : public QObject {
    Q_OBJECT

private slots:
    // clip.mp4 has video and a tone cut to the shorter stream, tone.mp3 is audio only, long.m4a is
    // a longer tone, and silent.mp4 has no audio stream at all; the settings get no update
    // manager, and the thumbnail store keeps the aspect ratio.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        m_media = m_home.file("media");
        QVERIFY(QDir().mkpath(m_media));
        using qmtest::makeMedia;
        QVERIFY(makeMedia(media("clip.mp4"), qmtest::videoSource() + qmtest::toneSource() +
                                                 QStringList{"-c:v", "mpeg4", "-c:a", "aac", "-shortest"}));
        QVERIFY(makeMedia(media("tone.mp3"), qmtest::toneSource() + QStringList{"-c:a",
                                                                                  "libmp3lame", "-b:a", "128k"}));
        QVERIFY(makeMedia(media("long.m4a"), qmtest::toneSource(3) + QStringList{"-c:a", "aac"}));
        QVERIFY(makeMedia(media("silent.mp4"), qmtest::videoSource() + QStringList{"-c:v", "mpeg4"}));
        QFile noise(media("noise.mp4"));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        // Fixed bytes: some random draws pass FFmpeg's probe as a raw video stream.
        noise.write(QByteArray(4096, '\x5a'));
        noise.close();

        m_settings = QSharedPointer<Settings>::create(QSharedPointer<SoftwareUpdate::Manager>());
        m_thumbnails = QSharedPointer<Base::Qml::ImageProvider>::create(Qt::KeepAspectRatio);
    }

    // Each row gives the source, the format and quality indices, the expected quality label, the
    // expected ffprobe lines, and whether a thumbnail is expected; only the audio-only source
    // expects none.
    void convert_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("probed");
        QTest::addColumn<bool>("thumbnail");

        const QString mp3 = "codec_name=mp3\nformat_name=mp3";
        QTest::newRow("MP3 Original") << "clip.mp4" << int(Settings::MP3Format) << int(Settings::OriginalQuality)
                                      << "MP3" << mp3 << true;
        // The label says 320k; the encoder is asked for 360000 and gives its highest rate.
        QTest::newRow("MP3 High") << "clip.mp4" << int(Settings::MP3Format) << int(Settings::HighQuality)
                                  << "MP3 \u00b7 320k" << "codec_name=mp3\nbit_rate=320000\nformat_name=mp3" << true;
        QTest::newRow("MP3 Medium") << "clip.mp4" << int(Settings::MP3Format) << int(Settings::MediumQuality)
                                    << "MP3 \u00b7 256k" << "codec_name=mp3\nbit_rate=256000\nformat_name=mp3"
                                    << true;
        QTest::newRow("MP3 Low") << "clip.mp4" << int(Settings::MP3Format) << int(Settings::LowQuality)
                                 << "MP3 \u00b7 128k" << "codec_name=mp3\nbit_rate=128000\nformat_name=mp3" << true;
        QTest::newRow("M4A Original") << "clip.mp4" << int(Settings::M4AFormat) << int(Settings::OriginalQuality)
                                      << "M4A" << "codec_name=aac\nformat_name=mov,mp4,m4a,3gp,3g2,mj2" << true;
        QTest::newRow("M4A Low") << "clip.mp4" << int(Settings::M4AFormat) << int(Settings::LowQuality)
                                 << "M4A \u00b7 128k" << "codec_name=aac\nformat_name=mov,mp4,m4a,3gp,3g2,mj2" << true;
        QTest::newRow("OGG Medium") << "clip.mp4" << int(Settings::OGGFormat) << int(Settings::MediumQuality)
                                    << "OGG \u00b7 256k" << "codec_name=vorbis\nformat_name=ogg" << true;
        QTest::newRow("OGG High") << "clip.mp4" << int(Settings::OGGFormat) << int(Settings::HighQuality)
                                  << "OGG \u00b7 320k" << "codec_name=vorbis\nformat_name=ogg" << true;
        QTest::newRow("audio only, MP3 Original: copied") << "tone.mp3" << int(Settings::MP3Format)
                                                          << int(Settings::OriginalQuality) << "MP3" << mp3 << false;
    }

    void convert() {
        QFETCH(QString, source);
        QFETCH(int, format);
        QFETCH(int, quality);
        QFETCH(QString, label);
        QFETCH(QString, probed);
        QFETCH(bool, thumbnail);
        // Each row gets a fresh output folder, so names from earlier rows never collide.
        const QString folder = outputFolder();
        m_settings->formatList()->setIndex(format);
        m_settings->qualityList()->setIndex(quality);

        // Nothing is expected before the journal connects: the item still reports OpenState, and
        // the expected log begins with "duration".
        auto item = QSharedPointer<MediaItem>::create(media(source), m_settings, m_thumbnails,
                                                      QSharedPointer<Base::ObjectLessor>());
        Journal journal(*item);
        QCOMPARE(item->state(), MediaItem::OpenState);
        QCOMPARE(item->title(), QFileInfo(source).completeBaseName());
        QVERIFY(qmtest::waitForItem(*item, [&] { return qmtest::isSettled(*item); }));

        QCOMPARE(item->error(), MediaItem::NoError);
        QStringList expected = {"duration"};
        if (thumbnail)
            expected << "thumbnail";
        expected << "quality" << "ConvertState" << "DoneState" << "completed";
        QCOMPARE(journal.entries(), expected);
        QCOMPARE(item->quality(), label);
        // Once the item is done, completeness is back at 0, time at -1, and the progress object is
        // gone.
        QCOMPARE(item->converterCompleteness(), 0);
        QCOMPARE(item->converterTime(), qint64(-1));
        QVERIFY(!item->converterProgress());

        const QString output = item->outputPath();
        QCOMPARE(QFileInfo(output).dir().absolutePath(), QDir(folder).absolutePath());
        QCOMPARE(QFileInfo(output).completeBaseName(), item->title());
        // When the expectation holds a bit_rate line, "." keeps every non-empty line; otherwise
        // the lookahead drops lines that start with bit_rate, so MP3 Original compares just
        // "codec_name=mp3" and "format_name=mp3".
        QCOMPARE(qmtest::probe(output, "stream=codec_name,bit_rate:format=format_name")
                     .split('\n')
                     .filter(QRegularExpression(probed.contains("bit_rate") ? "." : "^(?!bit_rate)"))
                     .join('\n'),
                 probed);
        // The probe gives seconds after '=', for example "duration=2.005" gives 2005 ms, and the
        // item's duration in milliseconds may differ from that by at most 1.
        const double sourceSeconds = qmtest::probe(media(source), "format=duration").section('=', 1).toDouble();
        QVERIFY2(qAbs(item->duration() - qint64(sourceSeconds * 1000)) <= 1,
                 qPrintable(QString::number(item->duration())));

        if (thumbnail) {
            QVERIFY(!item->thumbnail().isEmpty());
            QSize size;
            // The thumbnail id is asked for with no requested size, so the stored picture's own
            // size is compared.
            const QPixmap picture = m_thumbnails->requestPixmap(item->thumbnail(), &size, QSize());
            QCOMPARE(picture.size(), QSize(160, 120));
        } else {
            QVERIFY(item->thumbnail().isEmpty());
        }
        // An MP3 source at Original quality is copied, so the audio payload hashes of source and
        // output match.
        if (source.endsWith(".mp3"))
            QCOMPARE(qmtest::audioPayloadMd5(output), qmtest::audioPayloadMd5(media(source)));

        // A second end report repeats the completion and nothing else.
        ViewModel::ConvertStateEvent finishedAgain(quillmark::media::video_to_audio::Finished, 1.0);
        // sendEvent delivers at once, so the journal can be checked on the next line; expected
        // gets one more "completed" before the comparison.
        QCoreApplication::sendEvent(item.data(), &finishedAgain);
        QCOMPARE(journal.entries(), expected << "completed");

        // The picture goes with its item: the store outlives every row.
        const QString thumbnailId = item->thumbnail();
        // This drops the only reference and destroys the item.
        item.reset();
        if (thumbnail)
            QVERIFY(!m_thumbnails->containsPixmap(thumbnailId));
    }

    void failure_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("journal");
        QTest::addColumn<bool>("outputMade");

        // Unreadable input fails before duration, thumbnail or quality is reported.
        QTest::newRow("random bytes") << "noise.mp4" << "" << int(MediaItem::InvalidInputError)
                                      << QStringList{"ErrorState", "error"} << false;
        // failure() replaces "@file" with the path of a regular file it creates, so the output
        // folder lies below a file and cannot be made.
        QTest::newRow("output folder below a regular file")
            << "clip.mp4" << "@file/below" << int(MediaItem::InvalidOutputFolderError)
            << QStringList{"duration", "thumbnail", "quality", "ErrorState", "error"} << false;
        // Conversion starts and reserves an output, so outputPath is set, but the job then fails.
        QTest::newRow("no audio") << "silent.mp4" << "" << int(MediaItem::ConvertError)
                                  << QStringList{"duration", "thumbnail", "quality", "ConvertState", "ErrorState",
                                                 "error"}
                                  << true;
    }

    void failure() {
        QFETCH(QString, source);
        QFETCH(QString, folder);
        QFETCH(int, error);
        QFETCH(QStringList, journal);
        QFETCH(bool, outputMade);
        const QString output = outputFolder();
        // QString::replace changes folder in place, and setPath overrides the fresh folder chosen
        // just above; the QFile closes at the end of the block, and the file stays on disk.
        if (folder.startsWith("@file")) {
            QFile file(m_home.file("regular"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            m_settings->setPath(folder.replace("@file", file.fileName()));
        }
        const QString input = media(source);
        m_settings->formatList()->setIndex(Settings::MP3Format);
        m_settings->qualityList()->setIndex(Settings::LowQuality);

        auto item =
            QSharedPointer<MediaItem>::create(input, m_settings, m_thumbnails, QSharedPointer<Base::ObjectLessor>());
        Journal seen(*item);
        QVERIFY(qmtest::waitForItem(*item, [&] { return qmtest::isSettled(*item); }));
        QCOMPARE(item->state(), MediaItem::ErrorState);
        QCOMPARE(int(item->error()), error);
        QCOMPARE(seen.entries(), journal);
        QCOMPARE(item->converterCompleteness(), 0);
        QCOMPARE(item->converterTime(), qint64(-1));
        QCOMPARE(!item->outputPath().isEmpty(), outputMade);
        // A reserved output goes with the failure: an empty file looks like a result.
        if (QFileInfo(output).isDir())
            QCOMPARE(QDir(output).entryList(QDir::Files), QStringList());
    }

    // Two failures of the same input, whichever names they reserved, remove
    // only their own files; a finished one beside them stays.
    void failuresRemoveOnlyTheirOwnOutput() {
        const QString output = outputFolder();
        m_settings->formatList()->setIndex(Settings::MP3Format);
        m_settings->qualityList()->setIndex(Settings::LowQuality);
        QVERIFY(QDir().mkpath(output));
        QFile kept(QDir(output).filePath("kept.mp3"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        const QSharedPointer<Base::ObjectLessor> noLessor;
        // Both items start on the same source with the same settings, so they compete for names in
        // one folder.
        auto first = QSharedPointer<MediaItem>::create(media("silent.mp4"), m_settings, m_thumbnails, noLessor);
        auto second = QSharedPointer<MediaItem>::create(media("silent.mp4"), m_settings, m_thumbnails, noLessor);
        // Waiting on the first can let the second settle as well; each wait then returns at once.
        for (const auto& item : {first, second})
            QVERIFY(qmtest::waitForItem(*item, [&] { return qmtest::isSettled(*item); }));
        QCOMPARE(first->error(), MediaItem::ConvertError);
        QCOMPARE(second->error(), MediaItem::ConvertError);
        QCOMPARE(QDir(output).entryList(QDir::Files), QStringList{"kept.mp3"});
    }

    // Titles near the file system's 255 bytes convert: the output name is
    // shortened between characters and keeps its suffix and counter.
    void longTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("254 bytes") << QString(254, 'n');
        QTest::newRow("250 bytes of two-byte characters") << QString(125, QChar(0xfc));
    }

    // The title is the input's file name with no suffix: 254 bytes plus ".m4a" is 258 bytes, so
    // the output name must be shortened; 125 two-byte characters make 250 bytes, which fits with
    // ".m4a" but not with " (2).m4a".
    void longTitle() {
        QFETCH(QString, title);
        const QString input = media(title);
        // A copy left by an earlier run of the same row is reused.
        QVERIFY(QFile::exists(input) || QFile::copy(media("tone.mp3"), input));
        const QString folder = outputFolder();
        m_settings->formatList()->setIndex(Settings::M4AFormat);
        m_settings->qualityList()->setIndex(Settings::LowQuality);

        QStringList names;
        // The second run finds the first output's name taken and gets the " (2)" counter.
        for (int run = 0; run < 2; ++run) {
            auto item = QSharedPointer<MediaItem>::create(input, m_settings, m_thumbnails,
                                                          QSharedPointer<Base::ObjectLessor>());
            QVERIFY(qmtest::waitForItem(*item, [&] { return qmtest::isSettled(*item); }));
            QCOMPARE(item->state(), MediaItem::DoneState);
            QCOMPARE(item->title(), title);
            QCOMPARE(qmtest::probe(item->outputPath(), "stream=codec_name"), QStringLiteral("codec_name=aac"));
            names << QFileInfo(item->outputPath()).fileName();
        }
        // The folder must hold exactly the two outputs and nothing else.
        QStringList written = QDir(folder).entryList(QDir::Files);
        written.sort();
        QStringList expected = names;
        expected.sort();
        QCOMPARE(written, expected);
        for (const QString& name : names)
            QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
        QVERIFY(names.at(0).endsWith(".m4a"));
        QVERIFY(names.at(1).endsWith(" (2).m4a"));
        // chopped(8) removes " (2).m4a", and what is left must be a prefix of the title, so the
        // name was shortened only at its end.
        QVERIFY(title.startsWith(names.at(1).chopped(8)));
    }

    // Output folders users set up, reached as the system reaches them: the
    // user's own link in a team folder, a colleague's link in a folder of
    // root's, a file system that shows every file under one owner. Each
    // converts; the history row keeps the output's identity, and its Delete
    // after a restart removes that file.
    void outputFolderUsersSetUp_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("the user's own link in a team folder") << "own link";
        QTest::newRow("a colleague's link in a folder of root's") << "colleague's link";
        QTest::newRow("a view showing every file under one owner") << "one owner";
    }

    void outputFolderUsersSetUp() {
        QFETCH(QString, place);
        // m_case is shared with outputFolder(), so places/N and out/N never reuse a number.
        const QString base = m_home.file(QString("places/%1").arg(++m_case));
        qmtest::OneOwnerView view;
        QString folder;
        if (place == "one owner") {
            QVERIFY(QDir().mkpath(base + "/source") && QDir().mkpath(base + "/view"));
            const QString unavailable = view.mount(base + "/source", base + "/view");
            // mount() returns a reason when the view cannot be set up, and the row is then
            // skipped.
            if (!unavailable.isEmpty())
                QSKIP(qPrintable(unavailable));
            folder = base + "/view/out";
        } else {
            const QString user = basetest::secondUser();
            if (user.isEmpty())
                QSKIP("A second local user is made only when the test runs as root.");
            const passwd* colleague = ::getpwnam(user.toLocal8Bit().constData());
            QVERIFY(colleague);
            if (place == "own link") {
                // team/music/latest -> 2024, both folders writable by the team.
                QVERIFY(QDir().mkpath(base + "/team/music/2024"));
                // Both folders belong to this user and the colleague's group, with the mode given
                // to chmod.
                for (const QString& shared : {base + "/team", base + "/team/music"}) {
                    const QByteArray path = QFile::encodeName(shared);
                    QCOMPARE(::chown(path.constData(), ::geteuid(), colleague->pw_gid), 0);
                    QCOMPARE(::chmod(path.constData(), 02775), 0);
                }
                // The link's target is relative, so it resolves inside team/music.
                QVERIFY(QFile::link("2024", base + "/team/music/latest"));
                folder = base + "/team/music/latest";
            } else {
                QVERIFY(QDir().mkpath(base + "/shelf") && QDir().mkpath(base + "/target"));
                QVERIFY(QFile::link(base + "/target", base + "/shelf/music"));
                // lchown changes the owner of the link itself, not of target, so the link belongs
                // to the colleague.
                QCOMPARE(::lchown(QFile::encodeName(base + "/shelf/music").constData(), colleague->pw_uid,
                                  colleague->pw_gid),
                         0);
                folder = base + "/shelf/music";
            }
        }
        m_settings->setPath(folder);
        m_settings->formatList()->setIndex(Settings::MP3Format);
        m_settings->qualityList()->setIndex(Settings::LowQuality);

        auto item = QSharedPointer<MediaItem>::create(media("tone.mp3"), m_settings, m_thumbnails,
                                                      QSharedPointer<Base::ObjectLessor>());
        QVERIFY(qmtest::waitForItem(*item, [&] { return qmtest::isSettled(*item); }));
        QCOMPARE(item->error(), MediaItem::NoError);
        const QString output = item->outputPath();
        QCOMPARE(qmtest::probe(output, "stream=codec_name"), QString("codec_name=mp3"));
        // Made by this user, shown as another's.
        if (place == "one owner")
            QVERIFY(QFileInfo(output).ownerId() != ::geteuid());

        QDomDocument document;
        QDomElement row;
        // save() fills the row; the identity must be "device:inode" of the output path as lstat
        // reports it, without following a link, for example device 2049 and inode 17 give
        // "2049:17".
        QVERIFY(item->save(document, row));
        struct stat made;
        QCOMPARE(::lstat(QFile::encodeName(output).constData(), &made), 0);
        QCOMPARE(row.attribute("outputIdentity"),
                 QString("%1:%2").arg(qulonglong(made.st_dev)).arg(qulonglong(made.st_ino)));
        item.reset();
        // The restored item has no settings and only the saved row, as after a restart, and its
        // removeOutputFile() must still delete that file.
        auto restored = QSharedPointer<MediaItem>::create(m_thumbnails, QSharedPointer<Base::ObjectLessor>());
        QVERIFY(restored->restore(document, row));
        restored->removeOutputFile();
        QVERIFY(!QFileInfo::exists(output));
    }

    void pause_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QStringList>("states");
        // A copy honours only cancellation.
        QTest::newRow("copy: no pause") << "tone.mp3" << int(Settings::OriginalQuality)
                                        << QStringList{"OpenState", "ConvertState", "DoneState"};
        QTest::newRow("transcode: paused, resumed")
            << "long.m4a" << int(Settings::LowQuality)
            << QStringList{"OpenState", "ConvertState", "PauseState", "ConvertState", "DoneState"};
    }

    void pause() {
        QFETCH(QString, source);
        QFETCH(int, quality);
        QFETCH(QStringList, states);
        // Called only to give this case a fresh folder.
        outputFolder();
        m_settings->formatList()->setIndex(Settings::MP3Format);
        m_settings->qualityList()->setIndex(quality);

        auto item = QSharedPointer<MediaItem>::create(media(source), m_settings, m_thumbnails,
                                                      QSharedPointer<Base::ObjectLessor>());
        // The handler is connected after construction, so the starting state is recorded here.
        QStringList seen{Journal::stateName(item->state())};
        const Base::Progress* pausedProgress = nullptr;
        qint64 pausedElapsed = -1;
        bool asked = false;
        // The first ConvertState asks for a pause; PauseState records the progress object and its
        // elapsed time; the next ConvertState must reuse that same object with elapsed time not
        // lower, so resuming continues the run rather than starting over.
        connect(item.data(), &MediaItem::stateChanged, this, [&] {
            seen << Journal::stateName(item->state());
            // Asked at once, so the request stands before the job's first check.
            if (item->state() == MediaItem::ConvertState && !asked) {
                asked = true;
                item->pauseConverter();
            } else if (item->state() == MediaItem::PauseState) {
                pausedProgress = item->converterProgress();
                pausedElapsed = pausedProgress->elapsedTime();
            } else if (item->state() == MediaItem::ConvertState && pausedProgress) {
                QCOMPARE(item->converterProgress(), pausedProgress);
                QVERIFY(pausedProgress->elapsedTime() >= pausedElapsed);
            }
        });
        // The predicate resumes the item whenever it finds it paused; for the copy row no pause
        // happens, and the states run straight to Done.
        QVERIFY(qmtest::waitForItem(*item, [&] {
            if (item->state() == MediaItem::PauseState)
                item->resumeConverter();
            return qmtest::isSettled(*item);
        }));
        QCOMPARE(seen, states);
        QCOMPARE(qmtest::probe(item->outputPath(), "stream=codec_name"), QString("codec_name=mp3"));
    }

    // Below one percent the remaining time is unknown, not a wild guess from
    // the first values; from there on it is the progress object's estimate.
    void remainingTimeUnknownAtZeroPercent() {
        outputFolder();
        m_settings->formatList()->setIndex(Settings::MP3Format);
        m_settings->qualityList()->setIndex(Settings::LowQuality);
        auto item = QSharedPointer<MediaItem>::create(media("long.m4a"), m_settings, m_thumbnails,
                                                      QSharedPointer<Base::ObjectLessor>());
        // Paused at once, the job reports no progress until resumed: the test sets the values.
        bool asked = false;
        connect(item.data(), &MediaItem::stateChanged, this, [&] {
            if (item->state() == MediaItem::ConvertState && !asked) {
                asked = true;
                item->pauseConverter();
            }
        });
        // Only the values sent by report() below reach the item, because the job is paused.
        QVERIFY(qmtest::waitForItem(*item, [&] { return item->state() == MediaItem::PauseState; }));
        const auto report = [&](double fraction) {
            // Each report is delivered at once through sendEvent, so the item's values can be read
            // right after.
            ViewModel::ConvertStateEvent progress(quillmark::media::video_to_audio::Progress, fraction);
            QCoreApplication::sendEvent(item.data(), &progress);
        };
        // All three fractions are below 0.01: completeness stays 0 and time stays -1, while 0.5
        // below gives 50 percent.
        for (const double fraction : {0.0, 0.00001, 0.0099}) {
            report(fraction);
            QCOMPARE(item->converterCompleteness(), 0);
            QCOMPARE(item->converterTime(), qint64(-1));
        }
        report(0.5);
        QCOMPARE(item->converterCompleteness(), 50);
        QCOMPARE(item->converterTime(), item->converterProgress()->remainingTime());
        // The item is resumed and waited for until it settles before it is destroyed.
        item->resumeConverter();
        QVERIFY(qmtest::waitForItem(*item, [&] { return qmtest::isSettled(*item); }));
    }

    void previousCompleteness_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("stored");
        // The setter clamps into 0 to 100: 150 is stored as 100, -5 as 0, and 42 unchanged.
        QTest::newRow("above") << 150 << 100;
        QTest::newRow("below") << -5 << 0;
        QTest::newRow("within") << 42 << 42;
    }

    void previousCompleteness() {
        QFETCH(int, given);
        QFETCH(int, stored);
        MediaItem item(m_thumbnails, QSharedPointer<Base::ObjectLessor>());
        item.setPreviousConverterCompletness(given);
        QCOMPARE(item.previousConverterCompletness(), stored);
    }

    void deleteItemOnlyAsks() {
        MediaItem item(m_thumbnails, QSharedPointer<Base::ObjectLessor>());
        QSignalSpy requested(&item, &MediaItem::deleteRequested);
        // The item is on the stack and stays valid after the call; what is checked is one
        // deleteRequested signal whose first argument is false.
        item.deleteItem();
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().toBool(), false);
    }

private:
    QString media(const QString& name) const { return QDir(m_media).filePath(name); }

    // A fresh output folder for the current case.
    QString outputFolder() {
        // The folder is only named and set in the settings here, not created.
        const QString folder = m_home.file(QString("out/%1").arg(++m_case));
        m_settings->setPath(folder);
        return folder;
    }

    qmtest::PrivateHome m_home;
    QString m_media;
    int m_case = 0;
    QSharedPointer<Settings> m_settings;
    QSharedPointer<Base::Qml::ImageProvider> m_thumbnails;
};

QTEST_MAIN(MediaItemTest)
#include "media_item_test.moc"
