import QtQuick 2.15
import quillmark.gui 1.1 as Gui

// An icon on a round background 1.4 times its size that lights up under the
// pointer and while pressed.
Rectangle {
    id: root

    property alias iconSource: button.iconSource
    property alias iconWidth: button.iconWidth
    property alias iconHeight: button.iconHeight
    property alias iconRotation: button.iconRotation
    property alias cursorShape: button.cursorShape
    property alias normalColor: button.normalColor
    property alias hoveredColor: button.hoveredColor
    property alias pressedColor: button.pressedColor
    property alias propagateComposedEvents: button.propagateComposedEvents
    readonly property bool containsMouse: button.containsMouse || backgroundArea.containsMouse
    readonly property bool containsPress: button.containsPress || backgroundArea.containsPress
    property alias tooltipText: button.tooltipText
    property alias tooltipAlign: button.tooltipAlign
    property alias tooltipVAlign: button.tooltipVAlign
    property bool backgroundVisible: true
    property color backgroundHoveredColor: Gui.Theme.palette.mediumGrayBaseColorWithAlpha
    property color backgroundPressedColor: Gui.Theme.palette.darkGrayBaseColor

    signal clicked(var mouse)

    implicitWidth: button.iconWidth * 1.4
    implicitHeight: button.iconHeight * 1.4
    radius: Math.min(width, height) / 2
    color: !backgroundVisible ? "transparent"
         : containsPress ? backgroundPressedColor
         : containsMouse ? backgroundHoveredColor : "transparent"

    MouseArea {
        id: backgroundArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: button.cursorShape
        onClicked: root.clicked(mouse)
    }

    Gui.IconButton {
        id: button
        anchors.centerIn: parent
        normalColor: Gui.Theme.palette.textColor
        onClicked: root.clicked(mouse)
    }
}
