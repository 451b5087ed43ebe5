import QtQuick 2.15
import QtQuick.Controls 1.4 as Controls
import QtQuick.Window 2.15
import quillmark.base 1.0 as Base

// A small button drawn by the platform's own style, with an icon above its text.
Controls.Button {
    id: root

    property string type
    property real normalOpacity: 0.25
    property real hoveredOpacity: 1.0
    property real pressedOpacity: 1.0
    property url hoveredIconSource
    property url pressedIconSource
    property alias textFont: label.font
    property alias textColor: label.color
    readonly property real __ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    activeFocusOnTab: true
    Accessible.name: text
    implicitWidth: content.implicitWidth + 12
    implicitHeight: content.implicitHeight + (Base.Platform.isMac() ? 7 : 10)

    style: SystemButtonStyle {}

    Column {
        id: content
        anchors.centerIn: parent
        spacing: label.visible && icon.visible ? 2 : 0

        Image {
            id: icon
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.pressed && root.pressedIconSource.toString() !== "" ? root.pressedIconSource
                  : root.hovered && root.hoveredIconSource.toString() !== "" ? root.hoveredIconSource
                  : root.iconSource
            width: sourceSize.width / root.__ratio
            height: sourceSize.height / root.__ratio
            opacity: root.enabled ? 1 : 0.5
            visible: status === Image.Ready
        }

        Text {
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            color: sysPalette.windowText
            visible: text !== ""

            SystemPalette { id: sysPalette }
        }
    }
}
