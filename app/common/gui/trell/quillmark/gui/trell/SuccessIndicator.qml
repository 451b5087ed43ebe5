import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Rectangle {
    implicitWidth: 60
    implicitHeight: 60
    radius: width / 2
    color: Gui.Theme.palette.primaryColor

    Gui.ColoredImage {
        anchors.centerIn: parent
        source: "qrc:/image/tick.png"
        color: Gui.Theme.palette.whiteBaseColor
    }
}
