import QtQuick 2.15
import quillmark.notification 1.0

// The newest notifications, stacked upwards from the bottom edge: the column is
// turned upside down so that item 0 sits lowest, and each row is turned back.
// A closing notification fades out before it leaves the list.
Item {
    id: root

    property QtObject viewModel: UserNotificationCenterViewModel
    readonly property alias count: repeater.count
    property real defaultNotificationWidth: 345
    property real defaultNotificationSpacing: 13
    property int maxCount: 2
    property Component delegate

    implicitWidth: defaultNotificationWidth
    implicitHeight: column.implicitHeight + 2

    // One notification drawn out of sight while the window first shows, then
    // let go: the renderer compiles its shaders and makes its fonts' glyph
    // caches then, with the window's first frame, rather than holding the
    // window still when the first real notification arrives (a software
    // renderer took a few hundred milliseconds for them). Turned over twice
    // as the rows below are, so that it is drawn the way they are.
    Item {
        x: -width - 1000
        width: root.defaultNotificationWidth
        height: primer.height
        rotation: 180

        Loader {
            id: primer
            objectName: "primer"

            width: parent.width
            rotation: 180
            // Made beside the window's start, not before it shows.
            asynchronous: true
            active: root.delegate !== null && !primerTime.done
            sourceComponent: root.delegate
            onLoaded: {
                item.viewModel = primerModel
                primerTime.start()
            }
        }

        // Long enough for its icons to load and be drawn.
        Timer {
            id: primerTime

            property bool done: false

            interval: 1000
            onTriggered: done = true
        }

        // The letters, digits and signs of most texts, plain and bold: beyond
        // the glyphs it draws, the glyph cache's texture also grows now.
        QtObject {
            id: primerModel

            readonly property string glyphs: "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 "
                                             + ".,:;!?'\"()[]{}/\\-+*%#@$_=~|^`"
            readonly property int type: NotificationType.Web
            readonly property string title: glyphs
            readonly property string restrictedDescription: glyphs + " <b>" + glyphs + "</b> <a href=\"#\">Aa</a>"
            readonly property QtObject firstAction: QtObject { readonly property string title: "Aa" }
            readonly property QtObject secondAction: null
        }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        spacing: root.defaultNotificationSpacing
        rotation: 180

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        }
        // An interrupted fade-in must not leave a row half transparent.
        move: Transition {
            PropertyAction { property: "opacity"; value: 1 }
            NumberAnimation { properties: "x,y"; duration: 150 }
        }

        Repeater {
            id: repeater
            objectName: "notificationRows"
            model: root.viewModel ? root.viewModel.userNotificationList : null

            delegate: Loader {
                id: row

                readonly property QtObject notification: model.object

                width: root.defaultNotificationWidth
                height: item ? item.implicitHeight : 0
                rotation: 180
                visible: index < root.maxCount
                active: visible
                sourceComponent: root.delegate

                onLoaded: item.viewModel = Qt.binding(function() { return row.notification })

                // Hidden rows fade too: only then does the centre let them go.
                Connections {
                    target: row.notification
                    function onAboutToClose(reason) { fadeOut.start() }
                }

                NumberAnimation {
                    id: fadeOut
                    target: row
                    property: "opacity"
                    to: 0
                    duration: 150
                    onFinished: {
                        if (row.notification)
                            row.notification.closeTriggered()
                    }
                }
            }
        }
    }
}
