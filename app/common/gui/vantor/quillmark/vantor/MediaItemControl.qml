import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtGraphicalEffects 1.15
import quillmark.gui 1.1 as Gui
import quillmark.gui.trell 1.0 as Trell

// The round thumbnail of a row: the picture under a fade that says what the
// item is doing, with the one button that acts on it in the middle.
Rectangle {
    id: root

    enum ItemState {
        BusyState,
        DownloadState,
        RestartState,
        ErrorState,
        PlayingState,
        PausedState
    }

    property url imageSource
    property int itemState: -1
    property int progress: 0
    property string errorTooltip

    required property T.Action cancelAction
    required property T.Action downloadAction
    required property T.Action restartAction
    required property T.Action pauseAction
    required property T.Action playAction

    // Fade opacity, button icon and action of each state.
    readonly property var __look: {
        switch (itemState) {
        case MediaItemControl.BusyState:
            return { fade: 0.6, icon: "qrc:/image/cross.png", action: cancelAction }
        case MediaItemControl.DownloadState:
            return { fade: 0.6, icon: "qrc:/image/download-minimal.png", action: downloadAction }
        case MediaItemControl.RestartState:
            return { fade: 0.6, icon: "qrc:/image/restart.png", action: restartAction }
        case MediaItemControl.ErrorState:
            return { fade: 0.4, icon: "", action: null }
        case MediaItemControl.PlayingState:
            return { fade: 0.4, icon: "qrc:/image/pause.png", action: pauseAction }
        case MediaItemControl.PausedState:
            return { fade: 0.2, icon: "qrc:/image/play.png", action: playAction }
        default:
            return { fade: 0, icon: "", action: null }
        }
    }

    function __tooltip() {
        return typeof windowTooltip !== "undefined" ? windowTooltip : null
    }

    implicitWidth: 40
    implicitHeight: 40
    radius: height / 2
    clip: true
    color: "transparent"

    Image {
        id: picture
        anchors.fill: parent
        source: root.imageSource
        fillMode: Image.PreserveAspectCrop
        cache: true
        asynchronous: true
        smooth: true
        visible: false
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        source: picture
        maskSource: mask
        visible: picture.status === Image.Ready
    }

    Rectangle {
        id: placeholder
        objectName: "placeholder"
        anchors.fill: parent
        radius: root.radius
        color: Gui.Theme.palette.placeholderColor
        opacity: picture.status === Image.Ready ? 0 : 1
        visible: opacity > 0

        Behavior on opacity {
            enabled: placeholder.opacity === 1
            NumberAnimation { duration: 250 }
        }
    }

    Rectangle {
        id: fade
        objectName: "fade"
        anchors.fill: parent
        radius: root.radius
        color: root.itemState === MediaItemControl.ErrorState ? Gui.Theme.palette.errorColor
                                                               : Gui.Theme.palette.blackBaseColor
        opacity: root.__look.fade
        visible: opacity > 0
    }

    Canvas {
        id: ring
        objectName: "ring"
        anchors.fill: parent
        visible: root.itemState === MediaItemControl.BusyState

        onPaint: {
            var context = getContext("2d")
            context.reset()
            var lineWidth = width * 0.05
            var radius = width * 0.45 - lineWidth / 2
            context.lineWidth = lineWidth
            context.strokeStyle = Gui.Theme.palette.mediumGrayBaseColor
            context.beginPath()
            context.arc(width / 2, height / 2, radius, 0, 2 * Math.PI, false)
            context.stroke()
            context.strokeStyle = "#FFFFFF"
            context.beginPath()
            context.arc(width / 2, height / 2, radius, -Math.PI / 2, 2 * Math.PI / 100 * root.progress - Math.PI / 2,
                        false)
            context.stroke()
        }

        onVisibleChanged: if (visible) requestPaint()
        onWidthChanged: requestPaint()
    }

    Connections {
        target: root
        function onProgressChanged() { ring.requestPaint() }
    }

    Gui.ColoredImage {
        id: errorMark
        objectName: "errorMark"
        anchors.centerIn: parent
        width: 20
        height: 20
        source: "qrc:/image/exclamation.png"
        color: Gui.Theme.palette.whiteBaseColor
        visible: root.itemState === MediaItemControl.ErrorState

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onContainsMouseChanged: {
                var tooltip = root.__tooltip()
                if (!tooltip || root.errorTooltip === "")
                    return
                if (containsMouse)
                    tooltip.showTooltip(root.errorTooltip, errorMark, Qt.AlignHCenter, Qt.AlignBottom)
                else
                    tooltip.hideTooltip()
            }
        }
    }

    Trell.IconButton {
        id: button
        objectName: "button"
        anchors.centerIn: parent
        width: 24
        height: 24
        iconWidth: 20
        iconHeight: 20
        iconSource: root.__look.icon
        normalColor: Gui.Theme.palette.whiteBaseColor
        hoveredColor: Gui.Theme.palette.whiteBaseColor
        pressedColor: Gui.Theme.palette.whiteBaseColor
        backgroundHoveredColor: Gui.Theme.palette.mediumGrayBaseColor
        visible: root.__look.action !== null
        enabled: root.__look.action !== null && root.__look.action.enabled

        onClicked: {
            if (root.__look.action)
                root.__look.action.trigger()
        }
    }
}
