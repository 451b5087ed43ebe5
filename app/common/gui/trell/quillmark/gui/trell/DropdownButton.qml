import QtQuick 2.15
import quillmark.gui 1.0 as Gui

// A split button: the left part acts, the right 40 px open the list.
Gui.ComboBox {
    id: root

    property color backgroundColor: Gui.Theme.palette.lightGrayBaseColor
    property color hoveredColor: Gui.Theme.palette.listHoveredColor
    property color pressedColor: Gui.Theme.palette.listPressedColor

    signal buttonClicked()

    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    contentHorizontalPadding: 10
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity
    indicatorSource: popup.visible ? "qrc:/image/arrow-up.png" : "qrc:/image/arrow-down.png"

    background: Rectangle {
        radius: 2
        color: root.backgroundColor

        Rectangle {
            width: root.width - 41
            height: parent.height
            radius: 2
            color: buttonArea.pressed ? root.pressedColor : buttonArea.containsMouse ? root.hoveredColor : "transparent"
        }

        Rectangle {
            x: root.width - 41
            width: 1
            height: parent.height
            color: Gui.Theme.palette.lightBaseColor
        }

        Rectangle {
            x: root.width - 40
            width: 40
            height: parent.height
            radius: 2
            color: root.pressed ? root.pressedColor : root.hovered && !buttonArea.containsMouse ? root.hoveredColor
                                                                                              : "transparent"
        }
    }

    popup.background: Rectangle { color: root.backgroundColor }

    MouseArea {
        id: buttonArea
        width: root.width - 41
        height: root.height
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.buttonClicked()
    }
}
