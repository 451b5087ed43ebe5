// The item row and the player views over real items of a real main view
// model: files made by ffmpeg, converted, paused, failed and played through a
// private sound server with a null sink.
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSharedPointer>
#include <QTranslator>
#include <QtQuickTest>

#include "converter/viewmodel/main.h"
#include "converter/viewmodel/player.h"
#include "converter_fixtures.h"
#include "feedback/message_center.h"
#include "gui/proxy_image_provider.h"
#include "notification/user_notification_center.h"
#include "preview_fixtures.h"
#include "softwareupdate/manager.h"
#include "views/fixture_setup.h"
#include "views/japanese_pictures.h"
#include "views/view_screenshots.h"

using ViewModel::Main;
using ViewModel::MediaItem;

// What the QML tests reach as "fixture": items added to the real view model
// from the files made here, and the facts about them QML cannot read.
class ItemsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* main READ main CONSTANT)
    Q_PROPERTY(QObject* playerViewModel READ playerViewModel CONSTANT)
    Q_PROPERTY(QString screenshotsDir READ screenshotsDir CONSTANT)
    Q_PROPERTY(bool screenshotsWanted READ screenshotsWanted CONSTANT)

public:
    explicit ItemsFixture(const qmtest::PrivateHome& home) : m_home(home) {
        qmtest::fillNarrowCache();
        m_ready = m_sound.start() && makeFiles();
        // The English catalogue beside the program makes the plurals English.
        m_english.load(QStringLiteral("Audrel_en"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/translation"));
        QCoreApplication::installTranslator(&m_english);
        m_center = Notification::ViewModel::UserNotificationCenter::initialize();
        m_main = std::make_unique<Main>(QSharedPointer<SoftwareUpdate::Manager>(),
                                        std::unique_ptr<Feedback::MessageCenter>());
        m_main->settingsViewModel()->setPath(m_home.file("out"));
        m_main->settingsViewModel()->qualityList()->setIndex(ViewModel::Settings::HighQuality);
    }

    ~ItemsFixture() override {
        m_main.reset();
        MediaItem::waitForAbandonedConversions(60000);
    }

    bool isReady() const { return m_ready; }
    QObject* main() const { return m_main.get(); }
    QObject* playerViewModel() const { return m_main->playerViewModel(); }
    static QString screenshotsDir() { return qmtest::viewScreenshotsDir(); }
    static bool screenshotsWanted() { return qmtest::viewScreenshotsWanted(); }

    void addImageProviders(QQmlEngine* engine) const {
        engine->addImageProvider(QStringLiteral("thumbnailProvider"),
                                 new Base::Qml::ProxyImageProvider(m_main->thumbnailProvider()));
    }

    // A new item of the file `name` made here ("clip.mp4" one second of video
    // and tone, "long.mp3" an hour of tone, "noise.mp4" random bytes,
    // "silent.mp4" a video without sound, "tone.m4a" ten seconds of tone,
    // "missing.mp4" nothing), or null.
    Q_INVOKABLE QObject* add(const QString& name) {
        const QList<MediaItem*> before = items();
        if (!m_main->addItem(m_home.file(name)))
            return nullptr;
        MediaItem* item = nullptr;
        for (MediaItem* candidate : items())
            if (!before.contains(candidate))
                item = candidate;
        // The list owns its items: QML would take a parentless object returned here.
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        return item;
    }

    // An item of `name` whose output folder cannot be made, once it has failed.
    Q_INVOKABLE QObject* addWithUnusableOutputFolder(const QString& name) {
        ViewModel::Settings* settings = m_main->settingsViewModel();
        settings->setPath(m_home.file("blocker/out"));
        auto* item = qobject_cast<MediaItem*>(add(name));
        if (item)
            qmtest::waitForItem(*item, [item] { return qmtest::isSettled(*item); });
        settings->setPath(m_home.file("out"));
        return item;
    }

    Q_INVOKABLE static QString outputPath(QObject* item) {
        auto* mediaItem = qobject_cast<MediaItem*>(item);
        return mediaItem ? mediaItem->outputPath() : QString();
    }

    Q_INVOKABLE static bool exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

    Q_INVOKABLE bool contains(QObject* item) const { return item && items().contains(qobject_cast<MediaItem*>(item)); }

    Q_INVOKABLE void clear() { m_main->clearItems(); }

    Q_INVOKABLE static bool useJapanese(QObject* item) { return qmtest::useJapanese(item); }

private:
    bool makeFiles() {
        QFile noise(m_home.file("noise.mp4"));
        QFile blocker(m_home.file("blocker"));
        if (!noise.open(QIODevice::WriteOnly) || noise.write(QByteArray(4096, '\x5a')) != 4096 ||
            !blocker.open(QIODevice::WriteOnly))
            return false;
        return qmtest::makeMedia(m_home.file("clip.mp4"),
                                 qmtest::videoSource() + qmtest::toneSource() + QStringList{"-shortest"}) &&
               qmtest::makeMedia(m_home.file("silent.mp4"), qmtest::videoSource()) &&
               qmtest::makeMedia(m_home.file("tone.m4a"), qmtest::toneSource(10) + QStringList{"-c:a", "aac"}) &&
               // Long enough to be still converting whenever a test looks: ten
               // seconds of tone, copied over and over (encoding an hour takes seconds).
               qmtest::makeMedia(m_home.file("ten.mp3"),
                                 {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=10", "-ac", "1",
                                  "-c:a", "libmp3lame", "-b:a", "8k"}) &&
               qmtest::makeMedia(m_home.file("long.mp3"),
                                 {"-stream_loop", "-1", "-i", m_home.file("ten.mp3"), "-t", "3600", "-c", "copy"});
    }

    // The rows of the list, in whatever order it shows them.
    QList<MediaItem*> items() const {
        QAbstractItemModel* model = m_main->mediaItems();
        const int role = model->roleNames().key("object");
        QList<MediaItem*> found;
        for (int row = 0; row < model->rowCount(); ++row)
            found << qobject_cast<MediaItem*>(model->data(model->index(row, 0), role).value<QObject*>());
        return found;
    }

    const qmtest::PrivateHome& m_home;
    qmtest::PacedSoundServer m_sound;
    bool m_ready = false;
    QSharedPointer<Notification::ViewModel::UserNotificationCenter> m_center;
    std::unique_ptr<Main> m_main;
    QTranslator m_english;
};

class Setup : public qmtest::FixtureSetup {
    Q_OBJECT

public slots:
    // Hides the base's slot of this name, which the test runner calls by name.
    void qmlEngineAvailable(QQmlEngine* engine) {
        qmtest::FixtureSetup::qmlEngineAvailable(engine);
        m_fixture->addImageProviders(engine);
    }

protected:
    std::unique_ptr<QObject> makeFixture(const qmtest::PrivateHome& home) override {
        if (!home.isValid())
            qFatal("no private home");
        auto fixture = std::make_unique<ItemsFixture>(home);
        if (!fixture->isReady())
            qFatal("no sound server or no media files");
        m_fixture = fixture.get();
        return fixture;
    }

private:
    ItemsFixture* m_fixture = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(converter_items, Setup)
#include "items_test.moc"
