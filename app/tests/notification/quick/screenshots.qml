import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui
import quillmark.notification 1.0 as Notification
import quillmark.vantor 1.0 as Vantor

// A picture of two notifications in the corner of a window, as the main window
// shows them: the older one above, the newest at the bottom.
TestCase {
    id: testCase
    name: "NotificationScreenshots"
    width: 420
    height: 520
    visible: true
    when: windowShown

    Rectangle {
        id: corner
        anchors.fill: parent
        color: Gui.Theme.palette.windowColor

        Notification.UserNotificationCenter {
            id: center
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 20
            defaultNotificationWidth: 348
            delegate: Component { Vantor.UserNotificationView {} }
        }
    }

    function test_twoNotifications() {
        peer.push(Notification.NotificationType.Error, "Conversion failed",
                  "<b>party.mkv</b> could not be read.", [])
        peer.push(Notification.NotificationType.Web, "New in this version",
                  "Faster conversions and <a href=\"https://example.org/news\">more</a>.",
                  ["Read More", "Not Now"])
        var rows = findChild(center, "notificationRows")
        tryCompare(rows, "count", 2)
        var newest = rows.itemAt(0)
        var older = rows.itemAt(1)
        // The column lays the rows out, the older one above the newest, and
        // only then fades them in.
        tryVerify(function() { return center.height === newest.height + 13 + older.height + 2 }, 60000)
        tryCompare(newest, "opacity", 1, 60000)
        tryCompare(older, "opacity", 1, 60000)
        // What the window shows, drawn now.
        grabImage(corner).save(peer.screenshotsDir + "/notifications.png")
        peer.reset()
    }
}
