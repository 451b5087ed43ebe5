// The types reach QML: the enum, and the centre as a singleton that the
// engines do not own.

#include "notification/meta_type_init.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include "notification/user_notification_center.h"
#include "support/settings_folder.h"

using Notification::ViewModel::UserNotificationCenter;

class MetaTypeInitTest : public QObject {
    Q_OBJECT

private slots:
    // Points the settings at a fresh temporary folder before any test reads them, so saved
    // settings from earlier runs cannot change the results.
    void initTestCase() {
        QVERIFY(qmtest::useOwnSettingsFolder(m_settingsFolder));
        qmtest::nameTestApplication();
    }

    void registered() {
        // Set by the library's registration, so this test fails if that registration never ran.
        QVERIFY(Notification::MetaTypeInit::initialized);
        // Pointer types are looked up by the name with " *", the form they are registered under.
        for (const char* name : {"Notification::Type", "Notification::ViewModel::UserNotificationAction *",
                                 "Notification::ViewModel::UserNotification *",
                                 "Notification::ViewModel::UserNotificationCenter *"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    }

    void qmlSeesTheCentre() {
        // The centre comes from initialize(); the check after the loop compares its data() with
        // instance().
        auto center = UserNotificationCenter::initialize();
        center->setNotificationSoundEnabled(true);
        // Two rounds, each with an engine destroyed at the end of its iteration. If an engine took
        // ownership of the singleton, the first round would delete it and the second round or the
        // final comparison would fail.
        for (int round = 0; round < 2; ++round) {
            QQmlEngine engine;
            QQmlComponent component(&engine);
            component.setData("import QtQml 2.15\nimport quillmark.notification 1.0\n"
                              "QtObject { property bool sound: UserNotificationCenterViewModel.notificationSoundEnabled;"
                              " property int done: NotificationType.Done;"
                              " property int rows: UserNotificationCenterViewModel.userNotificationList.rowCount() }",
                              QUrl());
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QCOMPARE(object->property("sound").toBool(), true);
            // NotificationType.Done must reach QML with its C++ value 2.
            QCOMPARE(object->property("done").toInt(), 2);
            // A fresh centre starts with an empty list.
            QCOMPARE(object->property("rows").toInt(), 0);

            QQmlComponent creating(&engine);
            // NotificationType serves only as an enum namespace. Instantiating it must fail with
            // the exact message text given at registration.
            creating.setData("import QtQml 2.15\nimport quillmark.notification 1.0\nNotificationType {}", QUrl());
            QVERIFY(!creating.create());
            QVERIFY(creating.errorString().contains("Cant'create NotificationType enum!"));
        }
        // Both engines are gone; the centre lives on.
        QCOMPARE(UserNotificationCenter::instance(), center.data());
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_MAIN(MetaTypeInitTest)
#include "meta_type_init_test.moc"
