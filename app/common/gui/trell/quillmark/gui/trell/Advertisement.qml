import QtQuick 2.15
import quillmark.gui 1.0 as Gui

// The banner panel; only the banner image is shown, the feed's url and text are not.
Item {
    id: root

    property real textMargins: 12
    property real bannerMargins: 8

    signal advertisementClosed()
    signal advertisementClicked()

    function show(url, text, bannerId) {
        banner.source = bannerId
        visible = true
    }

    visible: false
    // Never smaller than its close button needs, so an ad without a banner
    // can still be closed.
    implicitWidth: Math.max(banner.implicitWidth + 2 * bannerMargins, closeButton.width + 2 * closeButton.anchors.margins)
    implicitHeight: Math.max(banner.implicitHeight + 2 * bannerMargins,
                             closeButton.height + 2 * closeButton.anchors.margins)

    // Beside the panel rather than in it, which clips what it holds.
    Gui.BoxShadow {
        x: -blur
        y: -blur + 2
        width: parent.width + 2 * blur
        height: parent.height + 2 * blur
        radius: panel.radius
        blur: 8
        color: "#30000000"
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        clip: true
        radius: 2
        color: Gui.Theme.palette.popupBackgroundColor

        Image {
            id: banner
            objectName: "advertisementBanner"
            x: root.bannerMargins
            y: root.bannerMargins

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.advertisementClicked()
            }
        }

        Rectangle {
            id: closeButton
            objectName: "advertisementCloseButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            width: 24
            height: 24
            radius: 12
            color: Qt.rgba(Gui.Theme.palette.textColor.r, Gui.Theme.palette.textColor.g, Gui.Theme.palette.textColor.b, 0.4)

            Gui.ColoredImage {
                anchors.centerIn: parent
                source: "qrc:/image/cross.png"
                color: Gui.Theme.palette.lightBaseColor
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    root.visible = false
                    root.advertisementClosed()
                }
            }
        }
    }
}
