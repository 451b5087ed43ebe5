// Desktop notifications on a private session bus that starts no service: a
// stand-in notification service records what is sent.

#include "notification/system_notification_center.h"

#include <QDBusPendingCallWatcher>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtTest>

#include "fake_notifications.h"

using Gui::SystemNotification;
using Gui::SystemNotificationCenter;
using notificationtest::FakeNotifications;
using notificationtest::NotifyCall;

namespace {

// Milliseconds for every QTRY wait; each wait ends as soon as its condition holds, so the long
// bound only matters when something fails.
constexpr int patience = 60000;

// A 6 by 4 picture with a half-transparent corner, so a transfer that lost alpha or mixed up
// channels would fail the image comparison in notify.
QPixmap picture() {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QPainter painter(&image);
    painter.fillRect(0, 0, 3, 2, QColor(250, 0, 120, 128));
    painter.end();
    return QPixmap::fromImage(image);
}

// Every answer of the service has been read: the calls' watchers are gone.
bool answersRead() {
    // findChildren searches recursively, so a watcher anywhere under the application object still
    // counts as an unread answer.
    return qApp->findChildren<QDBusPendingCallWatcher*>().isEmpty();
}

}  // namespace

class SystemNotificationCenterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Held in m_center for the whole run; instance() must return this very object.
        m_center = SystemNotificationCenter::initialize();
        QCOMPARE(SystemNotificationCenter::instance(), m_center.data());
    }

    // Availability follows ownership of the service name, while authorization, sound and delay are
    // reported as supported even with no service there.
    void availableOnlyWhileTheServiceIsThere() {
        FakeNotifications fake;
        QVERIFY(!SystemNotificationCenter::isAvailable());
        QVERIFY(fake.own());
        QVERIFY(SystemNotificationCenter::isAvailable());
        fake.release();
        QVERIFY(!SystemNotificationCenter::isAvailable());
        QVERIFY(SystemNotificationCenter::isAuthorized());
        QVERIFY(SystemNotificationCenter::isSoundSupported());
        QVERIFY(SystemNotificationCenter::isDelaySupported());
    }

    void notify_data() {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("informativeText");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("body");

        // The body column is the expected body: subtitle and text joined by a newline, or
        // whichever of the two is not empty.
        QTest::newRow("text only") << "" << "3 items were converted" << false << false << "3 items were converted";
        QTest::newRow("subtitle and text") << "Audio" << "done" << false << false << "Audio\ndone";
        QTest::newRow("subtitle only") << "Audio" << "" << false << false << "Audio";
        QTest::newRow("picture") << "" << "x" << true << false << "x";
        QTest::newRow("sound") << "" << "x" << false << true << "x";
    }

    void notify() {
        QFETCH(QString, subtitle);
        QFETCH(QString, informativeText);
        QFETCH(bool, withPicture);
        QFETCH(bool, sound);
        QFETCH(QString, body);

        FakeNotifications fake;
        QVERIFY(fake.own());
        SystemNotification notification;
        notification.title = "Conversion is completed";
        notification.subtitle = subtitle;
        notification.informativeText = informativeText;
        if (withPicture)
            notification.contentImage = picture();
        notification.sound = sound;
        SystemNotificationCenter::deliver(notification);

        // Delivery is asynchronous; QTRY keeps the event loop running until the fake has recorded
        // the call.
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls().size(), 1, patience);
        const NotifyCall call = fake.calls().first();
        QCOMPARE(call.appName, QString("Audrel"));
        // No identifier was set, so nothing is replaced.
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, notification.title);
        QCOMPARE(call.body, body);
        QCOMPARE(call.hintNames.contains("image-data"), withPicture);
        if (withPicture)
            QCOMPARE(call.image.convertToFormat(QImage::Format_ARGB32),
                     picture().toImage().convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(call.soundName.isEmpty(), !sound);
        // Waits until the service's reply has been handled, so no pending call is left over when
        // the fake is destroyed at the end of the row.
        QTRY_VERIFY_WITH_TIMEOUT(answersRead(), patience);
    }

    // A repeated identifier replaces the notification shown under it; without
    // an identifier nothing is replaced.
    void replacesByIdentifier() {
        FakeNotifications fake;
        QVERIFY(fake.own());
        const QStringList identifiers{"batch", "", "batch", "other", "", "other", "batch"};
        // Traced with a service that hands out ids 1, 2, 3 … per call: batch gets 1, the empty one
        // 2, batch replaces 1 and gets 3, other gets 4, the empty one 5, other replaces 4, and
        // batch replaces 3, its most recent id.
        const QList<uint> replaced{0, 0, 1, 0, 0, 4, 3};
        for (const QString& identifier : identifiers) {
            SystemNotification notification;
            notification.identifier = identifier;
            notification.title = identifier;
            SystemNotificationCenter::deliver(notification);
            // Each delivery waits for its reply, because the id a later delivery replaces is only
            // known once the service has answered the earlier one.
            QTRY_VERIFY_WITH_TIMEOUT(answersRead(), patience);
        }
        QList<uint> seen;
        for (const NotifyCall& call : fake.calls())
            seen << call.replacesId;
        QCOMPARE(seen, replaced);
    }

    // Plain text stays plain text also for a service that reads markup.
    void bodyForMarkupServices_data() {
        QTest::addColumn<bool>("markup");
        QTest::newRow("plain service") << false;
        QTest::newRow("markup service") << true;
    }

    void bodyForMarkupServices() {
        QFETCH(bool, markup);
        FakeNotifications fake;
        QVERIFY(fake.own());
        fake.setBodyMarkup(markup);
        SystemNotification notification;
        notification.title = "t";
        notification.informativeText = "1 < 2 & <a href=\"https://example.org\">x</a>";
        SystemNotificationCenter::deliver(notification);
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls().size(), 1, patience);
        const QString body = fake.calls().first().body;
        // A markup service gets a body that shows the original characters when read as HTML; a
        // plain service gets the text unchanged.
        QCOMPARE(markup ? QTextDocumentFragment::fromHtml(body).toPlainText() : body, notification.informativeText);
        QTRY_VERIFY_WITH_TIMEOUT(answersRead(), patience);
    }

    void delayed() {
        FakeNotifications fake;
        QVERIFY(fake.own());
        SystemNotification notification;
        notification.title = "later";
        notification.delay = 2.5;
        SystemNotificationCenter::deliver(notification);

        // The delay timer must be the only QTimer under the application object for this count to
        // hold.
        const QList<QTimer*> timers = qApp->findChildren<QTimer*>();
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers.first()->isSingleShot());
        // The 2.5 s delay becomes 2500 ms.
        QCOMPARE(timers.first()->interval(), 2500);
        QVERIFY(fake.calls().isEmpty());
        // Restarting with a zero interval fires the timer at the next event loop pass instead of
        // after 2.5 s.
        timers.first()->start(0);
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls().size(), 1, patience);
        QCOMPARE(fake.calls().first().summary, QString("later"));
        // The timer is deleted once it has fired and the notification has been sent.
        QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QTimer*>().isEmpty(), patience);
    }

private:
    // Holding the centre keeps instance() returning the same object across all slots.
    QSharedPointer<SystemNotificationCenter> m_center;
};

QTEST_MAIN(SystemNotificationCenterTest)
#include "system_notification_center_test.moc"
