import QtQuick 2.15

Item {
    implicitWidth: 7

    SystemPalette { id: system; colorGroup: SystemPalette.Active }

    Rectangle {
        width: 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        color: Qt.rgba(system.windowText.r, system.windowText.g, system.windowText.b, 0.18)
    }
}
