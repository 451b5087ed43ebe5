import QtQuick 2.15

// The icon button with a centred icon of its own size, a tool tip, and tints
// that apply only when they are not transparent.
Item {
    id: root

    property alias iconSource: icon.source
    property real iconWidth: icon.implicitWidth
    property real iconHeight: icon.implicitHeight
    property alias iconRotation: icon.rotation
    property alias cursorShape: mouseArea.cursorShape
    property color normalColor: "transparent"
    property color hoveredColor: Theme.palette.textColor
    property color pressedColor: Theme.palette.textColor
    property alias propagateComposedEvents: mouseArea.propagateComposedEvents
    property alias containsMouse: mouseArea.containsMouse
    property alias containsPress: mouseArea.containsPress
    property string tooltipText
    property int tooltipAlign: Qt.AlignHCenter
    property int tooltipVAlign: Qt.AlignBottom
    readonly property color __defaultColor: Theme.palette.textSecondaryColor !== undefined
                                            ? Theme.palette.textSecondaryColor : "#000000"

    signal clicked(var mouse)

    function __tooltip() {
        return typeof windowTooltip !== "undefined" ? windowTooltip : null
    }

    function __hideTooltip() {
        var tooltip = __tooltip()
        if (tooltip && tooltipText !== "")
            tooltip.hideTooltip()
    }

    implicitWidth: iconWidth
    implicitHeight: iconHeight
    activeFocusOnTab: true

    ColoredImage {
        id: icon
        anchors.centerIn: parent
        width: root.iconWidth
        height: root.iconHeight
        color: root.__defaultColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onEntered: {
            var tooltip = root.__tooltip()
            if (tooltip && root.tooltipText !== "")
                tooltip.showTooltip(root.tooltipText, root, root.tooltipAlign, root.tooltipVAlign)
        }
        onExited: root.__hideTooltip()
        onCanceled: root.__hideTooltip()
        onPressed: root.__hideTooltip()
        onClicked: {
            root.forceActiveFocus()
            root.clicked(mouse)
            if (propagateComposedEvents)
                mouse.accepted = false
        }
    }

    states: [
        State {
            name: "disabled"
            when: !root.enabled
            PropertyChanges { target: icon; opacity: Theme.palette.disabledOpacity }
        },
        State {
            name: "normal"
            when: !mouseArea.containsMouse && !mouseArea.pressed && root.normalColor.a > 0
            PropertyChanges { target: icon; color: Qt.rgba(root.normalColor.r, root.normalColor.g, root.normalColor.b, 1); opacity: root.normalColor.a }
        },
        State {
            name: "pressed"
            when: mouseArea.pressed && root.pressedColor.a > 0
            PropertyChanges { target: icon; color: Qt.rgba(root.pressedColor.r, root.pressedColor.g, root.pressedColor.b, 1); opacity: root.pressedColor.a }
        },
        State {
            name: "hovered"
            when: mouseArea.containsMouse && root.hoveredColor.a > 0
            PropertyChanges { target: icon; color: Qt.rgba(root.hoveredColor.r, root.hoveredColor.g, root.hoveredColor.b, 1); opacity: root.hoveredColor.a }
        }
    ]
}
