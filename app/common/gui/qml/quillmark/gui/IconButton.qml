import QtQuick 2.15

// An icon tinted by its state: pressedColor while pressed (once one was set),
// hoveredColor while hovered, else normalColor.
Item {
    id: root

    property alias iconSource: icon.source
    property color normalColor: "#000000"
    property color hoveredColor: "#116cd6"
    property color pressedColor
    property alias cursorShape: mouseArea.cursorShape
    property alias propagateComposedEvents: mouseArea.propagateComposedEvents
    property alias containsMouse: mouseArea.containsMouse
    property alias containsPress: mouseArea.containsPress
    property bool __pressedColorSet: false

    signal clicked(var mouse)

    onPressedColorChanged: __pressedColorSet = true

    implicitWidth: icon.implicitWidth
    implicitHeight: icon.implicitHeight
    clip: true
    opacity: !enabled || (mouseArea.pressed && !__pressedColorSet) ? 0.5 : 1

    ColoredImage {
        id: icon
        anchors.centerIn: parent
        color: mouseArea.pressed && root.__pressedColorSet ? root.pressedColor
             : mouseArea.containsMouse ? root.hoveredColor : root.normalColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.clicked(mouse)
            if (propagateComposedEvents)
                mouse.accepted = false
        }
    }
}
