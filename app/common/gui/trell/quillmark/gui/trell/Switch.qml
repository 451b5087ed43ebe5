import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

T.Switch {
    id: root

    implicitWidth: 32
    implicitHeight: 16
    padding: 0
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    indicator: Rectangle {
        width: 32
        height: 16
        radius: height / 2
        color: root.checked ? Gui.Theme.palette.primaryColor : Gui.Theme.palette.mediumGrayBaseColorWithAlpha
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            width: 12
            height: 12
            radius: 6
            y: 2
            x: root.checked ? parent.width - width - 2 : 2
            color: "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 150 } }
        }

        // Where the keyboard is, once Tab has moved it.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Gui.Theme.palette.primaryColor
            visible: root.visualFocus
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
