// The in-app notification centre with the real analytics and link services:
// hits go to a loopback collector, links to a URL handler, desktop
// notifications to a stand-in service on a private session bus, and the alert
// sound to a private sound server's null sink.

#include "notification/user_notification_center.h"

#include <QDBusConnectionInterface>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "support/analytics_collector.h"
#include "base/notify_list.h"
#include "base/notify_list_model.h"
#include "fake_notifications.h"
#include "notification/system_notification_center.h"
#include "feedback/opened_urls.h"
#include "feedback/url_params.h"
#include "multimedia/null_sink_server.h"
#include "support/settings_folder.h"

using qmtest::AnalyticsCollector;
using notificationtest::FakeNotifications;
using qmtest::Hit;
using Notification::NotificationType;
using Notification::ViewModel::UserNotification;
using Notification::ViewModel::UserNotificationCenter;
using Notification::ViewModel::UserNotificationParams;

namespace {

// Milliseconds for every QTRY and signal wait; a wait ends as soon as its condition holds.
constexpr int patience = 60000;

// The description is the title in bold, so its plain-text form equals the title, which is what
// showAndDesktop expects as the desktop body.
UserNotificationParams params(const QString& title, bool pin = false) {
    UserNotificationParams result;
    result.type = NotificationType::Done;
    result.title = title;
    result.description = "<b>" + title + "</b>";
    result.pin = pin;
    return result;
}

// A permanent message with two actions; feedButton shows that only the first becomes an action of
// the notification.
Feedback::Message message(const QString& id, const QString& url = "https://example.org/offer?x=1") {
    Feedback::Message result;
    result.id = id;
    result.title = "News " + id;
    result.content = "<p>Read this</p>";
    result.permanent = true;
    result.actions << Feedback::MessageAction{"Open", url} << Feedback::MessageAction{"Second", "https://example.org/2"};
    return result;
}

// The list iterates newest first, so for pushes A, B, C this returns C, B, A.
QStringList titles(const Base::NotifyList& list) {
    QStringList result;
    for (const auto& item : list)
        result << item.objectCast<UserNotification>()->title();
    return result;
}

QSharedPointer<UserNotification> itemAt(UserNotificationCenter& center, int index) {
    return center.notifications()->at(index).objectCast<UserNotification>();
}

// Peak absolute sample value from index from onward; an empty range gives 0.
float loudest(const std::vector<float>& samples, size_t from = 0) {
    float result = 0;
    for (size_t i = from; i < samples.size(); ++i)
        result = std::max(result, std::abs(samples[i]));
    return result;
}

// The 10-second timers of unpinned notifications.
QList<QTimer*> lifeTimers(UserNotificationCenter& center) {
    // Counts every QTimer child of the centre, so it only measures life timers while the centre
    // has no timers of any other kind.
    return center.findChildren<QTimer*>();
}

}  // namespace

class UserNotificationCenterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Settings go to a temporary folder, so the centres and this test share one store that
        // init can clear.
        QVERIFY(qmtest::useOwnSettingsFolder(m_settingsFolder));
        qmtest::nameTestApplication();
        // The locale given here is what feedButton expects as redirect-locale=de on an opened web
        // link.
        Feedback::UrlParams::initialize("test", "de");
        // No sound server until the sound case starts one.
        multimediatest::NullSinkServer::usePrivateServer("unix:" + m_settingsFolder.filePath("no-server"));
        m_collector = std::make_unique<AnalyticsCollector>();
    }

    void init() {
        // Every slot starts with no stored choice and no recorded hits, so the defaults checked
        // later come from the centre itself.
        QSettings().clear();
        m_collector->clear();
        m_window.reset();  // a destroyed window gives up the focus
        // showAndDesktop and the desktop cases depend on whether a window has focus, so each slot
        // starts without one.
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::focusWindow(), patience);
    }

    void cleanupTestCase() { m_collector.reset(); }

    void singleton() {
        QVERIFY(!UserNotificationCenter::instance());
        QSharedPointer<UserNotificationCenter> center = UserNotificationCenter::initialize();
        QCOMPARE(UserNotificationCenter::instance(), center.data());
        // Dropping the only shared pointer clears instance(), which is why a centre held in a
        // local variable ends with its slot and the next slot can create a new one.
        center.reset();
        QVERIFY(!UserNotificationCenter::instance());
    }

    // Desktop delivery only without a focused window and with desktop
    // notifications on; the "Show" label says so.
    void showAndDesktop_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("systemEnabled");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("desktopCalls");

        // The Show label is the title, then |sound when sound is on, then |system when the
        // notification also went to the desktop.
        QTest::newRow("focused") << true << true << false << "Done" << 0;
        QTest::newRow("focused, sound") << true << true << true << "Done|sound" << 0;
        QTest::newRow("no focus") << false << true << false << "Done|system" << 1;
        QTest::newRow("no focus, sound") << false << true << true << "Done|sound|system" << 1;
        // With desktop notifications switched off and no focus, nothing is sent and no |system is
        // added.
        QTest::newRow("no focus, desktop off") << false << false << false << "Done" << 0;
    }

    void showAndDesktop() {
        QFETCH(bool, focused);
        QFETCH(bool, systemEnabled);
        QFETCH(bool, sound);
        QFETCH(QString, label);
        QFETCH(int, desktopCalls);

        FakeNotifications fake;
        QVERIFY(fake.own());
        auto center = UserNotificationCenter::initialize();
        // Settings were cleared and the fake owns the service, so this is the default.
        QVERIFY(center->isSystemNotificationEnabled());  // on by default while the desktop offers them
        center->setSystemNotificationsEnabled(systemEnabled);
        center->setNotificationSoundEnabled(sound);
        center->setAudioFilePath(":/audio/alert.wav");
        if (focused) {
            m_window = std::make_unique<QWindow>();
            m_window->resize(100, 100);
            m_window->show();
            m_window->requestActivate();
            // Activation is asynchronous, so the test waits until the window actually has focus.
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), m_window.get(), patience);
        }

        center->pushNotification(params("Done"), QString(), nullptr);
        // The Show hit is recorded within pushNotification, so no waiting is needed before reading
        // it.
        QCOMPARE(m_collector->hits("Notification", 1), QList<Hit>{Hit("Show", label)});
        if (desktopCalls) {
            QTRY_COMPARE_WITH_TIMEOUT(fake.calls().size(), desktopCalls, patience);
            QCOMPARE(fake.calls().first().summary, QString("Done"));
            QCOMPARE(fake.calls().first().body, QString("Done"));  // the description as plain text
        } else {
            // Nothing was sent: a call made within the push would be recorded by
            // the time this round trip to the bus returns.
            QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered("org.example.none").value());
            QCOMPARE(fake.calls().size(), 0);
        }
    }

    void desktopRefusedWhenUnavailable() {
        auto center = UserNotificationCenter::initialize();
        // With no service present the switch reads off, a request to turn it on is not taken, and
        // nothing is written to settings.
        QVERIFY(!center->isSystemNotificationEnabled());
        center->setSystemNotificationsEnabled(true);
        QVERIFY(!center->isSystemNotificationEnabled());
        QVERIFY(!QSettings().contains("Settings/systemNotificationsEnabled"));
    }

    // Without a stored choice, a notification service that starts after the
    // program is used once it is there, and left once it is gone; a stored
    // choice stays as it was.
    void desktopFollowsTheServiceComingLater_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no stored choice") << QVariant() << true;
        QTest::newRow("stored off") << QVariant(false) << false;
    }

    void desktopFollowsTheServiceComingLater() {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        if (stored.isValid())
            QSettings().setValue("Settings/systemNotificationsEnabled", stored);
        const QSharedPointer<Gui::SystemNotificationCenter> desktop = Gui::SystemNotificationCenter::initialize();
        // The spy is set up before the fake owns the name, so the change that ownership causes is
        // not missed.
        QSignalSpy availability(desktop.data(), &Gui::SystemNotificationCenter::availabilityChanged);
        auto center = UserNotificationCenter::initialize();
        QVERIFY(!center->isSystemNotificationEnabled());
        {
            FakeNotifications fake;
            QVERIFY(fake.own());
            QVERIFY(availability.wait(patience));
            // With no stored choice the centre turns desktop delivery on; a stored false stays
            // off.
            QCOMPARE(center->isSystemNotificationEnabled(), expected);
            center->pushNotification(params("Late"), QString(), nullptr);
            // Its hit must not arrive in the next test's collection.
            QCOMPARE(m_collector->hits("Notification", 1).size(), 1);
            if (expected)
                QTRY_COMPARE_WITH_TIMEOUT(fake.calls().size(), 1, patience);
            availability.clear();
            // Releasing the name makes the service unavailable, and delivery then reads off
            // whatever was stored.
            fake.release();
            QVERIFY(availability.wait(patience));
        }
        QVERIFY(!center->isSystemNotificationEnabled());
    }

    void newestFirst() {
        auto center = UserNotificationCenter::initialize();
        for (const char* title : {"A", "B", "C"})
            center->pushNotification(params(title), QString(), nullptr);
        QCOMPARE(titles(*center->notifications()), QStringList({"C", "B", "A"}));
        QCOMPARE(center->userNotificationList()->rowCount(), 3);
        const QModelIndex first = center->userNotificationList()->index(0);
        // Row 0 of the model gives the same object as item 0 of the list, so views and list agree
        // on order.
        QCOMPARE(first.data(Base::NotifyListModel::ObjectRole).value<QObject*>(), itemAt(*center, 0).data());

        // Closing and the view's fade-out remove it; the third becomes the second.
        itemAt(*center, 0)->close();
        emit itemAt(*center, 0)->closeTriggered();
        QCOMPARE(titles(*center->notifications()), QStringList({"B", "A"}));
        // A Close label is title, reason and identifier; the identifier is empty here, hence the
        // trailing bar.
        QCOMPARE(m_collector->hits("Notification", 4),
                 QList<Hit>({{"Show", "A"}, {"Show", "B"}, {"Show", "C"}, {"Close", "C|CloseClicked|"}}));
    }

    void unpinnedCloseAfterTenSeconds() {
        auto center = UserNotificationCenter::initialize();
        center->pushNotification(params("Pinned", true), QString(), nullptr);
        // A pinned notification gets no life timer.
        QVERIFY(lifeTimers(*center).isEmpty());
        center->pushNotification(params("Done"), "done-id", nullptr);
        QCOMPARE(lifeTimers(*center).size(), 1);
        QTimer* timer = lifeTimers(*center).first();
        QCOMPARE(timer->interval(), 10000);
        QVERIFY(timer->isSingleShot());
        // Ten seconds, once, with coarse precision.
        QCOMPARE(timer->timerType(), Qt::CoarseTimer);

        QSignalSpy closing(itemAt(*center, 0).data(), &UserNotification::aboutToClose);
        // Restarting with a zero interval ends the notification now instead of after ten seconds.
        timer->start(0);
        QVERIFY(closing.wait(patience));
        QCOMPARE(closing.first().first().toString(), QString("TimerEnd"));
        // The identifier is released when the notification closes, before the view has faded it
        // out.
        QVERIFY(!center->contains("done-id"));
        QCOMPARE(center->notifications()->count(), 2);  // until the view has faded it out
        emit itemAt(*center, 0)->closeTriggered();
        QCOMPARE(titles(*center->notifications()), QStringList({"Pinned"}));
        QCOMPARE(m_collector->hits("Notification", 3),
                 QList<Hit>({{"Show", "Pinned|pinned"}, {"Show", "Done|done-id"}, {"Close", "Done|TimerEnd|done-id"}}));
    }

    void feedButton_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");  // empty: nothing opened
        // A web link is opened with the redirect-locale parameter appended; file and script links
        // are not opened at all.
        QTest::newRow("web link") << "https://example.org/offer?x=1" << "https://example.org/offer?x=1&redirect-locale=de";
        QTest::newRow("file link") << "file:///etc/passwd" << "";
        QTest::newRow("script link") << "javascript:alert(1)" << "";
    }

    void feedButton() {
        QFETCH(QString, url);
        QFETCH(QString, opened);

        // Collects the links handed to the desktop while it exists, so they can be checked instead
        // of opened.
        OpenedUrls urls;
        auto center = UserNotificationCenter::initialize();
        center->showMessage(message("m1", url));
        QCOMPARE(center->notifications()->count(), 1);
        const auto notification = itemAt(*center, 0);
        // A feed message becomes a pinned Web notification without a life timer and with only one
        // action.
        QCOMPARE(notification->type(), quint8(NotificationType::Web));
        QVERIFY(notification->isPinned());
        QVERIFY(lifeTimers(*center).isEmpty());
        QVERIFY(notification->firstAction());
        QVERIFY(!notification->secondAction());
        QCOMPARE(notification->firstAction()->title(), QString("Open"));

        QSignalSpy triggered(notification.data(), &UserNotification::actionTriggered);
        QSignalSpy closing(notification.data(), &UserNotification::aboutToClose);
        // Triggering reports action 1 and closes the notification with reason ActionTriggered even
        // when the link is refused.
        notification->firstAction()->action()->trigger();
        QCOMPARE(urls.urls, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.first().first().toInt(), 1);
        QCOMPARE(closing.size(), 1);
        QCOMPARE(closing.first().first().toString(), QString("ActionTriggered"));
        // The MessageShow hit comes before the Show hit, and each label ends with the message id.
        QCOMPARE(m_collector->hits("Notification", 4), QList<Hit>({{"MessageShow", "News m1|m1"},
                                                                   {"Show", "News m1|pinned|m1"},
                                                                   {"Triggered", "News m1|1|m1"},
                                                                   {"Close", "News m1|ActionTriggered|m1"}}));
    }

    void messageIdRefusedWhileShown() {
        auto center = UserNotificationCenter::initialize();
        center->showMessage(message("m2"));
        // A second message with an id already shown is ignored, adding neither an item nor a hit.
        center->showMessage(message("m2"));
        QCOMPARE(center->notifications()->count(), 1);
        QVERIFY(center->contains("m2"));
        // closeNotification works by id and releases it at once, although the item stays until its
        // fade ends.
        center->closeNotification("m2");
        QVERIFY(!center->contains("m2"));
        center->closeNotification("m2");  // no longer registered: nothing happens
        // Once the fade has removed the item, the same id is accepted again.
        emit itemAt(*center, 0)->closeTriggered();
        center->showMessage(message("m2"));
        QCOMPARE(center->notifications()->count(), 1);
        // There is one MessageShow per accepted message; the refused duplicate left none.
        QCOMPARE(m_collector->hits("Notification", 5), QList<Hit>({{"MessageShow", "News m2|m2"},
                                                                   {"Show", "News m2|pinned|m2"},
                                                                   {"Close", "News m2|CloseClicked|m2"},
                                                                   {"MessageShow", "News m2|m2"},
                                                                   {"Show", "News m2|pinned|m2"}}));
    }

    void closeLabels() {
        auto center = UserNotificationCenter::initialize();
        center->pushNotification(params("Plain", true), QString(), nullptr);
        auto owner = std::make_unique<QObject>();
        // Destroying the owner closes the notification registered with it, with reason
        // ForceClosed.
        center->pushNotification(params("Owned", true), "owned", owner.get());
        // Index 1 is the older, Plain notification.
        itemAt(*center, 1)->close();
        owner.reset();
        // A late signal of a notification that has left the list does nothing.
        const auto gone = itemAt(*center, 0);
        emit gone->closeTriggered();
        emit gone->aboutToClose("TimerEnd");
        // Exactly four hits: the late signals added no second Close.
        QCOMPARE(m_collector->hits("Notification", 4), QList<Hit>({{"Show", "Plain|pinned"},
                                                                   {"Show", "Owned|pinned|owned"},
                                                                   {"Close", "Plain|CloseClicked|"},
                                                                   {"Close", "Owned|ForceClosed|owned"}}));
    }

    void soundSetting() {
        auto center = UserNotificationCenter::initialize();
        QVERIFY(!center->isNotificationSoundEnabled());
        QSignalSpy changed(center.data(), &UserNotificationCenter::notificationSoundEnabledChanged);
        center->setNotificationSoundEnabled(true);
        // Setting the value it already has emits no second change.
        center->setNotificationSoundEnabled(true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(QSettings().value("Settings/notificationSoundEnabled"), QVariant(true));
        // A centre created afterwards reads the stored choice.
        QVERIFY(UserNotificationCenter::initialize()->isNotificationSoundEnabled());
    }

    // Feed content keeps no picture, style or non-web link, and reaches the
    // desktop as plain text.
    void feedContentRestricted() {
        FakeNotifications fake;
        QVERIFY(fake.own());
        auto center = UserNotificationCenter::initialize();
        Feedback::Message unsafe = message("m3");
        unsafe.content = "<p style=\"color:red\">Hi <img src=\"file:///etc/x.png\"><a href=\"file:///etc\">f</a>"
                         "<a href=\"javascript:alert(1)\">j</a> <a href=\"https://example.org\">w</a></p>";
        center->showMessage(unsafe);
        const QString description = itemAt(*center, 0)->description();
        // The style and the image are gone, the file and script links keep their text but lose
        // their targets, and only the web link keeps href.
        QCOMPARE(description, QString("<p>Hi <a>f</a><a>j</a> <a href=\"https://example.org\">w</a></p>"));
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls().size(), 1, patience);
        // The desktop gets the plain text of the restricted description: Hi, f, j, a space and w.
        QCOMPARE(fake.calls().first().body, QString("Hi fj w"));
        // One MessageShow and one Show hit.
        QCOMPARE(m_collector->hits("Notification", 2).size(), 2);
    }

    // The alert reaches the sound server only with the sound on.
    void alertSound() {
        multimediatest::NullSinkServer server;
        // The case is skipped rather than failed where no sound server can run.
        if (!server.start())
            QSKIP("no sound server could be started");
        multimediatest::MonitorRecorder recorder(server);
        QVERIFY(recorder.start());
        auto center = UserNotificationCenter::initialize();
        center->setAudioFilePath(":/audio/alert.wav");

        // Sound is off by default, as soundSetting shows, so this push must stay quiet.
        center->pushNotification(params("Silent"), QString(), nullptr);
        // The silent case is a window by nature: half a second of the sink's
        // monitor, long enough for the 0.2 s alert to have started.
        const qint64 silentEnd = recorder.frames() + 22050;
        QTRY_VERIFY_WITH_TIMEOUT(recorder.frames() >= silentEnd, patience);
        // Near silence over everything the monitor has recorded so far.
        QVERIFY(loudest(recorder.samples()) < 0.01f);

        center->setNotificationSoundEnabled(true);
        // Only samples recorded after this point are checked, so the silent half second does not
        // count.
        const size_t from = recorder.samples().size();
        center->pushNotification(params("Loud"), QString(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(loudest(recorder.samples(), from) > 0.2f, patience);
        // Only the second push carries |sound in its label.
        QCOMPARE(m_collector->hits("Notification", 2), QList<Hit>({{"Show", "Silent"}, {"Show", "Loud|sound"}}));
    }

private:
    // Holds the settings for the whole run; its path is also where the unreachable sound server
    // socket is named.
    QTemporaryDir m_settingsFolder;
    // Created once for the run and emptied by init before each slot.
    std::unique_ptr<AnalyticsCollector> m_collector;
    // Kept as a member so that init can destroy it, which gives up the focus before the next slot.
    std::unique_ptr<QWindow> m_window;
};

QTEST_MAIN(UserNotificationCenterTest)
#include "user_notification_center_test.moc"
