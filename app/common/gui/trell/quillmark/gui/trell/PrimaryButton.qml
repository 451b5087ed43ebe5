import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

// The filled button every view acts with; the other buttons restyle it.
T.Button {
    id: root

    property url iconSource
    property real radius: 2
    property alias contentLayoutDirection: content.layoutDirection
    property color textColor: Gui.Theme.palette.whiteBaseColor
    property int elide: Text.ElideRight
    property color backgroundColor: Gui.Theme.palette.primaryColor
    property color buttonPressedColor: Gui.Theme.palette.buttonPressedColor
    property color buttonHoveredColor: Gui.Theme.palette.buttonHoveredColor
    property real textDisabledOpacity: Gui.Theme.palette.disabledLightOpacity
    property bool clickable: true
    property string tooltipText
    property int tooltipAlign: Qt.AlignRight
    readonly property color currentBackgroundColor: background.color

    function __tooltip() {
        return typeof windowTooltip !== "undefined" ? windowTooltip : null
    }

    function __hideTooltip() {
        var tooltip = __tooltip()
        if (tooltip && tooltipText !== "")
            tooltip.hideTooltip()
    }

    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    horizontalPadding: 12
    implicitWidth: (icon.visible ? icon.implicitWidth : 0) + (label.visible ? label.implicitWidth : 0)
                   + (icon.visible && label.visible ? 4 : 0) + 24
    implicitHeight: 40
    hoverEnabled: true

    onHoveredChanged: {
        var tooltip = __tooltip()
        if (!tooltip || tooltipText === "")
            return
        if (hovered)
            tooltip.showTooltip(tooltipText, root, tooltipAlign, Qt.AlignBottom)
        else
            tooltip.hideTooltip()
    }
    onPressedChanged: if (pressed) __hideTooltip()
    // Return presses the button that has the keyboard focus, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onCanceled: __hideTooltip()

    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: icon.visible && label.visible ? 4 : 0

            Gui.ColoredImage {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                source: root.iconSource
                color: root.textColor
                visible: status === Image.Ready
            }

            Gui.Label {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - root.leftPadding - root.rightPadding
                                - (icon.visible ? icon.width + 4 : 0))
                text: root.text
                font: root.font
                color: root.textColor
                elide: root.elide
                visible: text !== ""
            }
        }
    }

    background: Rectangle {
        radius: root.radius
        color: root.backgroundColor
    }

    states: [
        State {
            name: "disabled"
            when: !root.enabled
            PropertyChanges { target: root.background; opacity: Gui.Theme.palette.disabledOpacity }
            PropertyChanges { target: icon; opacity: root.textDisabledOpacity }
            PropertyChanges { target: label; opacity: root.textDisabledOpacity }
        },
        State {
            name: "pressed"
            when: root.clickable && root.pressed
            PropertyChanges { target: root.background; color: root.buttonPressedColor }
        },
        State {
            name: "hovered"
            when: root.clickable && root.hovered
            PropertyChanges { target: root.background; color: root.buttonHoveredColor }
        }
    ]

    // Where the keyboard is, once Tab has moved it.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: root.radius + 3
        color: "transparent"
        border.width: 2
        border.color: Gui.Theme.palette.primaryColor
        visible: root.visualFocus
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
