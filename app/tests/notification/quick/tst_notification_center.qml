import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui
import quillmark.notification 1.0 as Notification
import quillmark.vantor 1.0 as Vantor

TestCase {
    id: testCase
    name: "NotificationCenter"
    width: 420
    height: 520
    visible: true
    when: windowShown

    // The lower right corner of a window, as the main window places the centre.
    Component {
        id: cornerComponent
        Rectangle {
            property alias center: center
            width: 420
            height: 520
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
    }

    function cleanup() {
        peer.reset()
    }

    function rows(center) {
        return findChild(center, "notificationRows")
    }

    function titleOf(row) {
        return row && row.item ? findChild(row.item, "title").text : ""
    }

    function bottomOf(row, center) {
        return row.mapToItem(center, 0, row.height).y
    }

    // Three notifications, oldest first; returns them newest first.
    function pushThree() {
        var oldest = peer.push(Notification.NotificationType.Done, "Conversion is completed",
                               "<b>holiday.mp4</b> is ready", ["Show in Folder"])
        var middle = peer.push(Notification.NotificationType.Error, "Conversion failed",
                               "<b>party.mkv</b> could not be read.", [])
        var newest = peer.push(Notification.NotificationType.Web, "New in this version",
                               "Faster conversions and <a href=\"https://example.org/news\">more</a>.",
                               ["Read More", "Not Now"])
        return [newest, middle, oldest]
    }

    // The notification drawn once to prime the renderer lies outside the
    // window, counts as no row, and goes after a moment.
    function test_primerOutOfSightThenGone() {
        var center = createTemporaryObject(cornerComponent, testCase).center
        var primer = findChild(center, "primer")
        tryVerify(function() { return primer.item !== null })
        compare(findChild(primer.item, "title").text.substring(0, 3), "ABC")
        var place = primer.item.mapToItem(null, 0, 0)
        verify(place.x + primer.item.width < 0, place.x)
        compare(center.count, 0)
        compare(center.implicitHeight, 2)
        tryCompare(primer, "item", null, 5000)
    }

    function test_twoNewestDrawnNewestAtTheBottom() {
        var corner = createTemporaryObject(cornerComponent, testCase)
        var center = corner.center
        pushThree()
        var repeater = rows(center)
        compare(center.count, 3)
        compare(peer.count(), 3)
        compare(titleOf(repeater.itemAt(0)), "New in this version")
        compare(titleOf(repeater.itemAt(1)), "Conversion failed")
        verify(repeater.itemAt(0).visible && repeater.itemAt(1).visible)
        verify(!repeater.itemAt(2).visible)
        compare(repeater.itemAt(2).item, null)

        // Once the rows have moved into place: the newest on the bottom edge, the older one above it.
        var newest = repeater.itemAt(0)
        var older = repeater.itemAt(1)
        tryVerify(function() { return Math.abs(bottomOf(newest, center) - (center.height - 2)) < 0.5 }, 60000)
        tryVerify(function() { return Math.abs(older.mapToItem(center, 0, older.height).y + 13
                                               - newest.mapToItem(center, 0, 0).y) < 0.5 }, 60000)
        compare(center.implicitHeight, newest.height + 13 + older.height + 2)
        compare(newest.width, 348)

        tryCompare(newest, "opacity", 1)
        tryCompare(older, "opacity", 1)
    }

    // A closing notification stays in the list until its row has faded out;
    // then the next older one takes the free place.
    function test_closingFadesThenShowsTheNext() {
        var center = createTemporaryObject(cornerComponent, testCase).center
        var notifications = pushThree()
        var repeater = rows(center)
        var newestRow = repeater.itemAt(0)
        tryCompare(newestRow, "opacity", 1)

        // The centre drops a notification on its closeTriggered(): the row
        // leaves the repeater only then.
        var opacityAtRemoval = -1
        repeater.itemRemoved.connect(function(index, item) { opacityAtRemoval = item.opacity })
        notifications[0].close()
        compare(peer.count(), 3)
        tryVerify(function() { return peer.count() === 2 }, 60000)
        compare(opacityAtRemoval, 0)

        tryVerify(function() { return titleOf(repeater.itemAt(1)) === "Conversion is completed" }, 60000)
        compare(titleOf(repeater.itemAt(0)), "Conversion failed")
        verify(repeater.itemAt(1).visible)
        compare(center.count, 2)
    }

    function test_hiddenRowFadesToo() {
        var center = createTemporaryObject(cornerComponent, testCase).center
        var notifications = pushThree()
        notifications[2].close()
        tryVerify(function() { return peer.count() === 2 }, 60000)
        compare(titleOf(rows(center).itemAt(0)), "New in this version")
        compare(titleOf(rows(center).itemAt(1)), "Conversion failed")
    }
}
