import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Item {
    id: root

    property bool checked: false

    implicitWidth: 20
    implicitHeight: 20

    Gui.ColoredImage {
        anchors.fill: parent
        source: !root.enabled ? "qrc:/image/locked.png"
              : root.checked ? "qrc:/image/checkbox-checked.png" : "qrc:/image/checkbox.png"
        color: root.enabled ? "transparent" : Gui.Theme.palette.textColor
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.checked = !root.checked
    }
}
