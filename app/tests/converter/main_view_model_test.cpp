// The main view model with real items: files made by ffmpeg, converted for
// real; the completion notices as the in-app notification centre receives
// them; the update check against a loopback feed.

#include <sys/stat.h>

#include <memory>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "base/notify_list.h"
#include "converter/application_links.h"
#include "converter/viewmodel/conversion_history.h"
#include "converter/viewmodel/detail/memory_release.h"
#include "converter/viewmodel/main.h"
#include "converter/viewmodel/media_item_events.h"
#include "converter_fixtures.h"
#include "feedback/advertisement.h"
#include "feedback/links.h"
#include "feedback/message_center.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "notification/user_notification_center.h"
#include "softwareupdate/manager.h"
#include "support/loopback_http_server.h"

using Notification::ViewModel::UserNotification;
using Notification::ViewModel::UserNotificationCenter;
using ViewModel::Main;
using ViewModel::MediaItem;

namespace {

using qmtest::patience;

MediaItem* itemAt(Main& main, int row) {
    QAbstractItemModel* model = main.mediaItems();
    const int role = model->roleNames().key("object");
    return qobject_cast<MediaItem*>(model->data(model->index(row, 0), role).value<QObject*>());
}

QList<MediaItem*> items(Main& main) {
    QList<MediaItem*> found;
    for (int row = 0; row < main.mediaItems()->rowCount(); ++row)
        found << itemAt(main, row);
    return found;
}

bool allSettled(Main& main) {
    for (MediaItem* item : items(main))
        if (!qmtest::isSettled(*item))
            return false;
    return true;
}

// Records what a view model reports and checks after every change of the
// count that it is the number of items opening or converting (once the event
// that changed it is over: a removal of several items passes through counts in
// between), and that the progress never leaves 0..100 except for -1 while idle.
class Watcher : public QObject {
public:
    explicit Watcher(Main& main) : m_main(main) {
        connect(&main, &Main::convertCountChanged, this, &Watcher::check, Qt::QueuedConnection);
        connect(&main, &Main::convertProgressChanged, this, [this] {
            const double progress = m_main.convertProgress();
            if (!(progress == -1.0 || (progress >= 0.0 && progress <= 100.0)))
                faults << QString("progress %1").arg(progress);
        });
        connect(main.pauseItemsAction(), &Base::Action::enabledChanged, this,
                [this] { pauseEnabledSeen |= m_main.pauseItemsAction()->isEnabled(); });
    }

    void check() {
        int converting = 0;
        for (MediaItem* item : items(m_main))
            converting += item->state() == MediaItem::OpenState || item->state() == MediaItem::ConvertState;
        if (converting != m_main.convertCount())
            faults << QString("count %1 with %2 converting").arg(m_main.convertCount()).arg(converting);
    }

    QStringList faults;
    bool pauseEnabledSeen = false;

private:
    Main& m_main;
};

}  // namespace

// Takes the links that would go to the browser or the mail program.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

class MainViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qmtest::fillNarrowCache();
        QVERIFY(qmtest::makeMedia(media("clip.mp4"),
                                  qmtest::videoSource() + qmtest::toneSource() + QStringList{"-shortest"}));
        // Long enough that its conversion is still running when the test acts on it.
        QVERIFY(qmtest::makeMedia(media("long.m4a"),
                                  qmtest::toneSource(60) + QStringList{"-c:a", "aac", "-b:a", "32k"}));
        QFile noise(media("noise.mp4"));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        noise.write(QByteArray(4096, '\x5a'));
        noise.close();

        m_center = UserNotificationCenter::initialize();
        connect(m_center->notifications(), &Base::NotifyList::listChanged, this,
                [this](Base::ListChangedSignalArgs args) {
                    if (args.action() != Base::ListChangedSignalArgs::Add)
                        return;
                    for (const auto& object : args.items())
                        if (auto* notice = qobject_cast<UserNotification*>(object.data()))
                            m_notices << notice->title() + " | " + notice->description();
                });
    }

    void init() {
        qmtest::PrivateHome::clearSettings();
        m_notices.clear();
    }

    void cleanupTestCase() { QVERIFY(MediaItem::waitForAbandonedConversions(patience)); }

    void startsIdle() {
        auto main = makeMain();
        QCOMPARE(main->itemsCount(), 0);
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        QVERIFY(!main->clearItemsAction()->isEnabled());
        QVERIFY(!main->pauseItemsAction()->isEnabled());
        QVERIFY(!main->resumeItemsAction()->isEnabled());
    }

    void addItem_data() {
        QTest::addColumn<QString>("name");
        // 0 plain path, 1 URL as QUrl shows it, 2 URL fully encoded, 3 a web link, 4 nothing
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("vob") << "clip.vob" << 0 << false;
        QTest::newRow("vob as URL") << "clip.vob" << 1 << false;
        QTest::newRow("VOB in capitals") << "clip.VOB" << 0 << true;
        QTest::newRow("vob with a further suffix") << "clip.vob.mp4" << 0 << true;
        QTest::newRow("hash in a path") << "a#b.mp4" << 0 << true;
        QTest::newRow("hash") << "a#b.mp4" << 1 << true;
        QTest::newRow("percent") << "50% off.mp4" << 1 << true;
        QTest::newRow("percent encoded") << "50% off.mp4" << 2 << true;
        QTest::newRow("blanks") << "two  words .mp4" << 1 << true;
        QTest::newRow("non-ASCII") << "Bücher 日本.mp4" << 1 << true;
        QTest::newRow("non-ASCII encoded") << "Bücher 日本.mp4" << 2 << true;
        QTest::newRow("web link") << "clip.mp4" << 3 << false;
        QTest::newRow("empty text") << "clip.mp4" << 4 << false;
    }

    // Each accepted file becomes an opening item, which is then removed.
    void addItem() {
        QFETCH(QString, name);
        QFETCH(int, form);
        QFETCH(bool, accepted);
        const QString path = m_home.file("names/" + name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile::remove(path);
        QVERIFY(QFile::copy(media("clip.mp4"), path));
        const QUrl url = QUrl::fromLocalFile(path);
        const QStringList texts{path, url.toString(), url.toString(QUrl::FullyEncoded),
                                "https://example.org/watch?v=" + name, QString()};
        const QString text = texts.at(form);

        auto main = makeMain();
        Watcher watcher(*main);
        QCOMPARE(main->addItem(text), accepted);
        QCOMPARE(main->itemsCount(), int(accepted));
        QCOMPARE(main->convertCount(), int(accepted));
        QCOMPARE(main->clearItemsAction()->isEnabled(), accepted);
        QVERIFY(!main->pauseItemsAction()->isEnabled());
        if (accepted) {
            QCOMPARE(itemAt(*main, 0)->inputPath(), path);
            QCOMPARE(itemAt(*main, 0)->state(), MediaItem::OpenState);
        }
        main->clearItems();
        QCOMPARE(main->itemsCount(), 0);
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        QVERIFY(!main->clearItemsAction()->isEnabled());
        QCOMPARE(watcher.faults.join("; "), QString());
        QCOMPARE(m_notices, QStringList());
    }

    // Three files counted at once, converted, announced together and kept in
    // the history, from which a new view model restores them.
    void batch() {
        auto main = makeMain();
        Watcher watcher(*main);
        QSignalSpy alerts(main.get(), &Main::alertTriggered);
        for (int i = 0; i < 3; ++i)
            QVERIFY(main->addItem(media("clip.mp4")));
        QCOMPARE(main->convertCount(), 3);
        QCOMPARE(main->itemsCount(), 3);
        QVERIFY(main->convertProgress() >= 0.0);
        const int releases = ViewModel::detail::MemoryRelease::count();
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(*main), patience);
        // The memory of the batch is handed back once it has ended.
        QTRY_VERIFY_WITH_TIMEOUT(ViewModel::detail::MemoryRelease::count() > releases, patience);
        // The history holds the batch a moment after it ended, with no quit.
        const auto savedRows = [] {
            QFile file(ViewModel::ConversionHistory::filePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll().count("<Item ") : -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(savedRows(), 3, patience);

        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        for (MediaItem* item : items(*main))
            QCOMPARE(item->state(), MediaItem::DoneState);
        QCOMPARE(m_notices, QStringList{"Conversion is completed | 3 item(s) were converted"});
        QCOMPARE(alerts.size(), 1);
        QVERIFY(watcher.pauseEnabledSeen);
        QVERIFY(!main->pauseItemsAction()->isEnabled());
        QCOMPARE(watcher.faults.join("; "), QString());
        QStringList outputs;
        for (MediaItem* item : items(*main))
            outputs << item->outputPath();
        // A removal asked for by the item itself, with its output.
        itemAt(*main, 0)->deleteItem(true);
        QVERIFY(!QFileInfo::exists(outputs.takeFirst()));
        QCOMPARE(main->itemsCount(), 2);
        main.reset();

        main = makeMain();
        QCOMPARE(main->itemsCount(), 2);
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        QVERIFY(main->clearItemsAction()->isEnabled());
        QVERIFY(!main->resumeItemsAction()->isEnabled());
        QStringList restored;
        for (MediaItem* item : items(*main)) {
            QCOMPARE(item->state(), MediaItem::DoneState);
            restored << item->outputPath();
        }
        QCOMPARE(restored, outputs);
        // clearItems(true) deletes the outputs of restored items too, and
        // the memory of the rows is handed back.
        const int releasesBeforeClear = ViewModel::detail::MemoryRelease::count();
        main->clearItems(true);
        QCOMPARE(main->itemsCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ViewModel::detail::MemoryRelease::count() > releasesBeforeClear, patience);
        for (const QString& output : outputs)
            QVERIFY2(!QFileInfo::exists(output), qPrintable(output));
        QCOMPARE(m_notices.size(), 1);
    }

    // A file that cannot be opened stops counting and announces nothing; a
    // single finished file is announced by its title.
    void failureThenSingle() {
        auto main = makeMain();
        Watcher watcher(*main);
        QSignalSpy alerts(main.get(), &Main::alertTriggered);
        QVERIFY(main->addItem(media("noise.mp4")));
        QCOMPARE(main->convertCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(*main), patience);
        QCOMPARE(itemAt(*main, 0)->state(), MediaItem::ErrorState);
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        QCOMPARE(alerts.size(), 0);

        QVERIFY(main->addItem(media("clip.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(*main), patience);
        QCOMPARE(itemAt(*main, 0)->state(), MediaItem::DoneState);
        QCOMPARE(m_notices, QStringList{"Conversion is completed | clip"});
        QCOMPARE(alerts.size(), 1);

        // Removing a failed item changes no count; the remove-all command
        // deletes no output.
        itemAt(*main, 1)->deleteItem();
        QCOMPARE(main->itemsCount(), 1);
        const QString output = itemAt(*main, 0)->outputPath();
        main->clearItemsAction()->trigger();
        QCOMPARE(main->itemsCount(), 0);
        QVERIFY(QFileInfo::exists(output));
        QVERIFY(!main->clearItemsAction()->isEnabled());
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(watcher.faults.join("; "), QString());
    }

    // The last running item fails after another has finished: no notice; the
    // finished one is counted into the next. The failing input is a pipe, so
    // its item keeps opening until the test writes into it.
    void failedLastCarriesOver() {
        const QString pipe = m_home.file("pipe.mp4");
        QFile::remove(pipe);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        auto main = makeMain();
        Watcher watcher(*main);
        QSignalSpy alerts(main.get(), &Main::alertTriggered);
        QVERIFY(main->addItem(pipe));
        QVERIFY(main->addItem(media("clip.mp4")));
        QCOMPARE(main->convertCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(itemAt(*main, 0)->state() == MediaItem::DoneState, patience);
        QCOMPARE(main->convertCount(), 1);
        QCOMPARE(itemAt(*main, 1)->state(), MediaItem::OpenState);

        // The opening may read the pipe more than once: feed every reader.
        MediaItem* failing = itemAt(*main, 1);
        QTRY_VERIFY_WITH_TIMEOUT(qmtest::feedPipe(pipe) && failing->state() == MediaItem::ErrorState, patience);
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        QCOMPARE(m_notices, QStringList());
        QCOMPARE(alerts.size(), 0);

        QVERIFY(main->addItem(media("clip.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(*main), patience);
        QCOMPARE(m_notices, QStringList{"Conversion is completed | 2 item(s) were converted"});
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(watcher.faults.join("; "), QString());
    }

    // Pause and resume all, and removal while converting and while paused;
    // the last running item removed leaves the progress at -1 and no notice.
    void pauseResumeRemove() {
        auto main = makeMain();
        Watcher watcher(*main);
        QSignalSpy alerts(main.get(), &Main::alertTriggered);
        QVERIFY(main->addItem(media("long.m4a")));
        QVERIFY(main->addItem(media("long.m4a")));
        QTRY_VERIFY_WITH_TIMEOUT(main->pauseItemsAction()->isEnabled(), patience);
        main->pauseItemsAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(main->resumeItemsAction()->isEnabled() && main->convertCount() < 2, patience);
        QTRY_VERIFY_WITH_TIMEOUT(allSettledOrPaused(*main), patience);
        const int paused = pausedCount(*main);
        QVERIFY(paused >= 1);
        QCOMPARE(main->convertCount(), 2 - paused - doneOrFailed(*main));
        watcher.check();

        main->resumeItemsAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(pausedCount(*main) == 0, patience);
        watcher.check();

        // Removal while paused: the pause report is handed to the item as its
        // job would post it, and the item goes before any later report.
        main->clearItems();
        QCOMPARE(main->convertCount(), 0);
        QVERIFY(main->addItem(media("long.m4a")));
        QTRY_VERIFY_WITH_TIMEOUT(itemAt(*main, 0)->state() == MediaItem::ConvertState, patience);
        ViewModel::ConvertStateEvent pausedReport(quillmark::media::video_to_audio::Paused, 0.0);
        QCoreApplication::sendEvent(itemAt(*main, 0), &pausedReport);
        QCOMPARE(itemAt(*main, 0)->state(), MediaItem::PauseState);
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        QVERIFY(main->resumeItemsAction()->isEnabled());
        QVERIFY(!main->pauseItemsAction()->isEnabled());
        itemAt(*main, 0)->deleteItem();
        QCOMPARE(main->convertCount(), 0);
        QVERIFY(!main->resumeItemsAction()->isEnabled());

        // The last running item removed: no notice, and nothing converts. (An
        // item of the first pair may have finished before the pause reached it,
        // with its notice.)
        const int before = alerts.size();
        const int noticesBefore = m_notices.size();
        QVERIFY(main->addItem(media("long.m4a")));
        QTRY_VERIFY_WITH_TIMEOUT(itemAt(*main, 0)->state() == MediaItem::ConvertState, patience);
        itemAt(*main, 0)->deleteItem();
        QCOMPARE(main->convertCount(), 0);
        QCOMPARE(main->convertProgress(), -1.0);
        QCOMPARE(main->itemsCount(), 0);
        QCOMPARE(alerts.size(), before);
        QCOMPARE(m_notices.mid(noticesBefore), QStringList());
        QCOMPARE(watcher.faults.join("; "), QString());
    }

    // Unavailable while the manager checks its loopback feed, available after;
    // feed messages reach the notification centre.
    void servicesOfTheBase() {
        quillmark::http::HttpApplicationContext context{boost::function<void(boost::exception_ptr)>()};
        QSharedPointer<quillmark::http::HttpRequestsPool> pool(new quillmark::http::HttpRequestsPool(context, 2));
        qmtest::LoopbackHttpServer server;
        server.serve("/appcast.xml", 200,
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<rss version=\"2.0\"><channel><title>Audrel</title></channel></rss>");
        auto manager = QSharedPointer<SoftwareUpdate::Manager>::create("audrel", "Audrel", "3.0.1",
                                                                       server.url("/appcast.xml"), context, pool);
        {
            Main main(manager, nullptr);
            QVERIFY(main.isCheckUpdatesAvailable());
            QList<bool> seen;
            connect(&main, &Main::checkUpdatesAvailableChanged, this,
                    [&] { seen << main.isCheckUpdatesAvailable(); });
            main.checkUpdates();
            QTRY_VERIFY_WITH_TIMEOUT(manager->state() != SoftwareUpdate::Manager::CheckingState, patience);
            QCOMPARE(seen, QList<bool>({false, true}));
            QCOMPARE(server.requests().size(), 1);
        }
        manager.reset();

        // Feed messages become pinned notifications.
        Feedback::MessageCenterLaunchParams params{server.url("/messages.xml"), "audrel", "3.0.1", "linux", 1};
        auto center = std::make_unique<Feedback::MessageCenter>(pool, std::move(params));
        Feedback::MessageCenter* feed = center.get();
        Main main(nullptr, std::move(center));
        Feedback::Message message;
        message.id = "m1";
        message.title = "News";
        message.content = "Hello";
        feed->processMessages({message});
        QCOMPARE(m_notices, QStringList{"News | Hello"});
        QVERIFY(m_center->contains("m1"));
        m_center->closeNotification("m1");
    }

    // The last file of a group asks for an ad before its name is checked.
    void adRequestedForTheLastOfAGroup() {
        QSettings().setValue("Notification/runCount", 10);  // launched often enough for ads
        const QString banner = m_home.file("banner.png");
        QVERIFY(qmtest::makeMedia(banner, {"-f", "lavfi", "-i", "color=c=blue:s=16x8", "-frames:v", "1"}));
        QFile bannerFile(banner);
        QVERIFY(bannerFile.open(QIODevice::ReadOnly));
        qmtest::LoopbackHttpServer server;
        server.serve("/banner.png", 200, bannerFile.readAll());
        server.serve("/feed.xml", 200,
                     QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ads><group><application>"
                             "<context id=\"\"><ad id=\"a1\" rate=\"1\"><url>https://example.test/offer</url>"
                             "<text>Offer</text><bannerurl>%1</bannerurl></ad></context>"
                             "</application></group></ads>\n")
                         .arg(server.url("/banner.png"))
                         .toUtf8());
        quillmark::http::HttpApplicationContext context{boost::function<void(boost::exception_ptr)>()};
        {
            auto service = Feedback::Advertisement::initialize(context, "audrel", "3.0.1", server.url("/feed.xml"));
            QSignalSpy initialized(service.data(), &Feedback::Advertisement::initialized);
            QVERIFY(initialized.wait(patience));
            QSignalSpy delivered(service.data(), &Feedback::Advertisement::retreived);
            // With its banner in the cache the service hands the ad over at once.
            service->retreiveIgnoringRestrictions(QString());
            QVERIFY(delivered.wait(patience));
            delivered.clear();
            auto main = makeMain();
            QVERIFY(!main->addItem(m_home.file("film.vob"), false));
            QCOMPARE(delivered.size(), 0);
            QVERIFY(!main->addItem(m_home.file("film.vob")));
            QCOMPARE(delivered.size(), 1);
            QCOMPARE(delivered[0][0].value<Feedback::Ad>().id, QString("a1"));
            QCOMPARE(main->itemsCount(), 0);
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(patience));
    }

    void links_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");

        Audrel::ApplicationLinks links;
        QTest::newRow("site") << QByteArray("showSite") << links.webUrl();
        QTest::newRow("help") << QByteArray("showHelpCenter") << links.webHelpUrl();
        QTest::newRow("tutorial") << QByteArray("showVideoTutorial") << links.webVideoTutorial();
        QTest::newRow("feedback") << QByteArray("showFeedback") << links.webFeedbackUrl();
        QTest::newRow("facebook") << QByteArray("showFacebook") << links.webFacebookUrl();
        QTest::newRow("twitter") << QByteArray("showTwitter") << links.webTwitterUrl();
        QTest::newRow("reddit") << QByteArray("showReddit") << links.webRedditUrl();
        QTest::newRow("youtube") << QByteArray("showYoutube") << links.webYouTubeUrl();
        QTest::newRow("instagram") << QByteArray("showInstagram") << links.webInstagramUrl();
        QTest::newRow("support") << QByteArray("showSupport") << links.mailSupport();
    }

    // Each command opens its link from the installed table; nothing leaves the machine.
    void links() {
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        Feedback::Links::reset(std::make_unique<Audrel::ApplicationLinks>());
        UrlCatcher catcher;
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        auto main = makeMain();
        QVERIFY(QMetaObject::invokeMethod(main.get(), method.constData()));
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(catcher.opened.size(), 1);
        if (url.startsWith("mailto:"))
            QVERIFY2(catcher.opened[0].toString().startsWith(url + "?subject=Feedback"),
                     qPrintable(catcher.opened[0].toString()));
        else
            QCOMPARE(catcher.opened[0], QUrl(url, QUrl::TolerantMode));
    }

private:
    QString media(const QString& name) const { return m_home.file(name); }

    std::unique_ptr<Main> makeMain() const {
        auto main = std::make_unique<Main>(QSharedPointer<SoftwareUpdate::Manager>(),
                                           std::unique_ptr<Feedback::MessageCenter>());
        main->settingsViewModel()->setPath(m_home.file("out"));
        return main;
    }

    static int pausedCount(Main& main) {
        int paused = 0;
        for (MediaItem* item : items(main))
            paused += item->state() == MediaItem::PauseState;
        return paused;
    }

    static int doneOrFailed(Main& main) {
        int settled = 0;
        for (MediaItem* item : items(main))
            settled += qmtest::isSettled(*item);
        return settled;
    }

    static bool allSettledOrPaused(Main& main) {
        return pausedCount(main) + doneOrFailed(main) == main.itemsCount();
    }

    qmtest::PrivateHome m_home;
    QSharedPointer<UserNotificationCenter> m_center;
    QStringList m_notices;
};

QTEST_MAIN(MainViewModelTest)
#include "main_view_model_test.moc"
