import QtQuick 2.15
import QtTest 1.15
import quillmark.notification 1.0 as Notification
import quillmark.vantor 1.0 as Vantor

TestCase {
    id: testCase
    name: "NotificationView"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: viewComponent
        Vantor.UserNotificationView { width: 348 }
    }

    // The same markup drawn as full rich text, which loads what it names.
    Component {
        id: richTextComponent
        Text { textFormat: Text.RichText }
    }

    // The window below a notification.
    MouseArea {
        id: windowBelow
        property int events: 0
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: ++events
        onWheel: ++events
    }

    SignalSpy {
        id: closeSpy
        signalName: "aboutToClose"
    }

    function showView(notification) {
        var view = createTemporaryObject(viewComponent, testCase, { viewModel: notification })
        verify(view)
        tryVerify(function() { return view.height > 0 })
        return view
    }

    function cleanup() {
        windowBelow.events = 0
        closeSpy.clear()
        closeSpy.target = null
        peer.reset()
    }

    function test_contents_data() {
        return [
            { tag: "error", type: Notification.NotificationType.Error, icon: "qrc:/image/notification-error.png",
              actions: ["Retry", "Report"] },
            { tag: "web", type: Notification.NotificationType.Web, icon: "qrc:/image/notification-web.png",
              actions: ["Open"] },
            { tag: "information", type: Notification.NotificationType.Information,
              icon: "qrc:/image/notification-info.png", actions: ["", "Later"] },
            { tag: "done", type: Notification.NotificationType.Done, icon: "qrc:/image/notification-done.png",
              actions: [] },
        ]
    }

    function test_contents(data) {
        var notification = peer.push(data.type, "Conversion is completed", "<b>clip.mp3</b> is ready", data.actions)
        var view = showView(notification)

        compare(findChild(view, "title").text, "Conversion is completed")
        compare(findChild(view, "description").text, "<b>clip.mp3</b> is ready")
        var icon = findChild(view, "typeIcon")
        compare(icon.source, data.icon)
        tryCompare(icon, "status", Image.Ready)

        var buttons = [findChild(view, "firstActionButton"), findChild(view, "secondActionButton")]
        for (var i = 0; i < 2; ++i) {
            var title = data.actions[i] || ""
            compare(buttons[i].visible, title !== "", "button " + i)
            if (title === "")
                continue
            compare(buttons[i].text, title)
            // The first at the left edge of the text, the second at its right edge.
            var left = buttons[i].mapToItem(view, 0, 0).x
            compare(i === 0 ? left : view.width - left - buttons[i].width, i === 0 ? 52 : 44)
            mouseClick(buttons[i])
            compare(peer.triggeredActions[peer.triggeredActions.length - 1], title)
        }
        compare(peer.triggeredActions.length, data.actions.filter(function(t) { return t !== "" }).length)

        // Without actions the row of buttons takes no room.
        var description = findChild(view, "description")
        var bottom = description.mapToItem(view, 0, description.height).y
        if (data.actions.length === 0)
            compare(view.implicitHeight - bottom, 20)
        else
            verify(view.implicitHeight - bottom > 36)
    }

    function test_closeButtonClosesTheNotification() {
        var notification = peer.push(Notification.NotificationType.Done, "Done", "", [])
        var view = showView(notification)
        closeSpy.target = notification
        mouseClick(findChild(view, "closeButton"))
        compare(closeSpy.count, 1)
        compare(closeSpy.signalArguments[0][0], "CloseClicked")
    }

    function test_eventsStopAtTheView() {
        var view = showView(peer.push(Notification.NotificationType.Done, "Done", "", []))
        mouseClick(view, 5, view.height - 5, Qt.LeftButton)
        mouseClick(view, 5, view.height - 5, Qt.RightButton)
        mouseClick(view, 5, view.height - 5, Qt.MiddleButton)
        mouseWheel(view, 5, view.height - 5, 0, -120)
        compare(windowBelow.events, 0)
        mouseClick(testCase, testCase.width - 5, testCase.height - 5)
        compare(windowBelow.events, 1)
    }

    function test_longDescriptionScrolls() {
        var text = new Array(40).join("<p>A long story from the makers.</p>")
        var view = showView(peer.push(Notification.NotificationType.Web, "News", text, []))
        var description = findChild(view, "description")
        verify(description.height > 150)
        compare(findChild(view, "descriptionArea").height, 150)
        var brief = showView(peer.push(Notification.NotificationType.Web, "News", "One line.", []))
        var shortDescription = findChild(brief, "description")
        compare(findChild(brief, "descriptionArea").height, shortDescription.height)
    }

    // The feed writes descriptions: what they name is never fetched, and only
    // web links reach the desktop.
    function test_descriptionLoadsNothing() {
        var image = "http://127.0.0.1:" + peer.port + "/x"
        var view = showView(peer.push(Notification.NotificationType.Web, "News",
                                      "<p>Look <img src=\"" + image + "\"> here</p>", []))
        waitForRendering(view)
        verify(findChild(view, "description").text.indexOf("img") < 0)

        // A request made for plain rich text shows the view had every chance to make its own.
        createTemporaryObject(richTextComponent, testCase,
                              { text: "<img src=\"http://127.0.0.1:" + peer.port + "/control\">" })
        tryVerify(function() { return peer.requestedPaths.indexOf("/control") >= 0 }, 60000)
        compare(peer.requestedPaths, ["/control"])
        compare(peer.connections, 1)
    }

    function test_clickedLinks_data() {
        return [
            { tag: "https", href: "https://example.org/offer?x=1", opened: ["https://example.org/offer?x=1"] },
            { tag: "http, upper case", href: "HTTP://example.org/a", opened: ["http://example.org/a"] },
            { tag: "file", href: "file:///etc/passwd", opened: [] },
            { tag: "mail", href: "mailto:someone@example.org", opened: [] },
            { tag: "script", href: "javascript:alert(1)", opened: [] },
        ]
    }

    function test_clickedLinks(data) {
        var view = showView(peer.push(Notification.NotificationType.Web, "News",
                                      "<a href=\"" + data.href + "\">Read the whole story</a>", []))
        var description = findChild(view, "description")
        mouseClick(description, 10, description.height / 2)
        compare(peer.openedUrls(), data.opened)
    }
}
