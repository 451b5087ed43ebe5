import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

T.Button {
    id: root

    property url iconSource
    property color color: Gui.Theme.palette.primaryColor
    property alias elide: label.elide
    property alias wrapMode: label.wrapMode
    property alias lineHeightMode: label.lineHeightMode
    property alias lineHeight: label.lineHeight
    property color pressedColor: Gui.Theme.palette.buttonPressedColor

    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    hoverEnabled: true
    padding: 0
    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    contentItem: Row {
        id: content
        spacing: icon.visible ? 12 : 0

        Gui.ColoredImage {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            source: root.iconSource
            color: label.color
            visible: status === Image.Ready
        }

        Gui.Label {
            id: label
            width: Math.min(implicitWidth, root.width - (icon.visible ? icon.width + 12 : 0))
            text: root.text
            font: root.font
            color: !root.enabled ? Gui.Theme.palette.mediumGrayBaseColor
                 : root.pressed ? root.pressedColor : root.color

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: label.color
                opacity: 0.5
                visible: root.hovered || root.pressed
            }
        }
    }

    background: Item {}

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
