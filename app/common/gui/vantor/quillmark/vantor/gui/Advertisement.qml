import QtQuick 2.15
import QtQuick.Window 2.15
import quillmark.gui 1.0 as Gui

// The family's ad panel: a banner when there is one, else the feed text as
// plain text beside a small logo.
Rectangle {
    id: root

    property alias closeIconSource: closeButton.iconSource
    property alias logoIconSource: logo.source
    property string text
    readonly property bool __bannerShown: banner.source.toString() !== ""

    signal advertisementClosed()
    signal advertisementClicked()

    function show(url, text, bannerId) {
        root.text = text
        banner.source = bannerId
        visible = true
    }

    visible: false
    width: 400
    color: Gui.Theme.palette.windowColor
    height: visible ? delimiter.height + header.height + Math.max(textPart.height, imagePart.height) : 0
    Behavior on height { NumberAnimation { duration: 100 } }
    clip: true

    Rectangle {
        id: delimiter
        width: parent.width
        height: 1 / Screen.devicePixelRatio
        color: Gui.Theme.palette.delimiterColor
    }

    Item {
        id: header
        anchors.top: delimiter.bottom
        width: parent.width
        height: closeButton.height + 6

        SystemButton {
            id: closeButton
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 3
            width: 20
            height: 20
            normalOpacity: 0.10
            hoveredOpacity: 0.5
            pressedOpacity: 0.75
            onClicked: {
                root.visible = false
                root.advertisementClosed()
            }
        }
    }

    Item {
        id: textPart
        anchors.top: header.bottom
        width: parent.width
        height: visible ? Math.max(logo.height, adText.implicitHeight) + 16 : 0
        visible: !root.__bannerShown

        Gui.ColoredImage {
            id: logo
            x: 8
            y: 8
            width: 16
            height: 16
            color: Gui.Theme.palette.linkColor
        }

        Text {
            id: adText
            anchors.left: logo.right
            anchors.right: parent.right
            anchors.margins: 8
            y: 8
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.linkColor

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.advertisementClicked()
            }
        }
    }

    Item {
        id: imagePart
        anchors.top: header.bottom
        width: parent.width
        height: visible ? banner.implicitHeight : 0
        visible: root.__bannerShown

        Image {
            id: banner
            anchors.horizontalCenter: parent.horizontalCenter
            cache: false

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.advertisementClicked()
            }
        }
    }
}
