import QtQuick 2.15
import quillmark.gui 1.0 as Gui

// The banner panel; only the banner image is shown, the feed's url and text are not.
// A banner keeps its own size where it fits the room the window gives the
// panel; a larger one is drawn scaled down into it, keeping its shape, so that
// the panel never covers the window and its close button is always on screen.
Item {
    id: root

    property real textMargins: 12
    property real bannerMargins: 8
    // The most room the panel may take, its margins included; the owner binds
    // them to its window so the banner is refitted on resize.
    property real maximumWidth: Infinity
    property real maximumHeight: Infinity

    signal advertisementClosed()
    signal advertisementClicked()

    function show(url, text, bannerId) {
        banner.source = bannerId
        visible = true
    }

    visible: false
    // Never smaller than its close button needs, so an ad without a banner
    // can still be closed.
    implicitWidth: Math.max(banner.width + 2 * bannerMargins, closeButton.width + 2 * closeButton.anchors.margins)
    implicitHeight: Math.max(banner.height + 2 * bannerMargins,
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

        // Clicks on the panel beside the banner neither open the ad nor reach
        // what the panel covers.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Image {
            id: banner
            objectName: "advertisementBanner"

            // The room inside the panel's margins; the banner's own size where
            // it fits, else the largest of its shape that does.
            readonly property real roomWidth: Math.max(0, root.maximumWidth - 2 * root.bannerMargins)
            readonly property real roomHeight: Math.max(0, root.maximumHeight - 2 * root.bannerMargins)
            readonly property bool hasPicture: implicitWidth > 0 && implicitHeight > 0

            x: root.bannerMargins
            y: root.bannerMargins
            width: hasPicture ? Math.floor(Math.min(implicitWidth, roomWidth, implicitWidth * roomHeight / implicitHeight)) : 0
            height: hasPicture ? Math.floor(Math.min(implicitHeight, roomHeight, implicitHeight * roomWidth / implicitWidth)) : 0
            // A banner drawn much smaller than it is stays legible.
            mipmap: width < implicitWidth

            // As large as the drawn picture: only a click on the picture opens the ad.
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
