import QtQuick 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.1 as Gui

// The position of what plays as a thin bar; a click seeks, and the time under
// the pointer shows in the window's tool tip.
MouseArea {
    id: root

    property QtObject playerViewModel: null
    readonly property QtObject player: playerViewModel ? playerViewModel.player : null
    readonly property bool playerHasSource: player !== null && player.maxTime > 0

    function __tooltip() {
        return typeof windowTooltip !== "undefined" ? windowTooltip : null
    }

    function __showTime() {
        var tooltip = __tooltip()
        if (!tooltip || !playerHasSource || width <= 0)
            return
        // Moved here rather than by a binding, which might follow the pointer only after this.
        pointer.x = Math.max(0, Math.min(mouseX, width))
        var seconds = Math.floor(pointer.x / width * player.maxTime / 1000)
        var text = Base.Transform.countdownToString(seconds)
        // A tool tip that can follow moves in place; the base one is shown anew.
        if (tooltip.opacity > 0 && tooltip.updateText !== undefined && tooltip.updatePosition !== undefined) {
            tooltip.updateText(text)
            tooltip.updatePosition(pointer)
        } else {
            tooltip.showTooltip(text, pointer, Qt.AlignHCenter, Qt.AlignTop, true)
        }
    }

    implicitHeight: 12
    visible: playerHasSource
    cursorShape: Qt.PointingHandCursor
    hoverEnabled: true
    acceptedButtons: Qt.LeftButton

    onClicked: {
        if (playerHasSource && width > 0)
            player.time = mouse.x / width * player.maxTime
    }
    onMouseXChanged: if (containsMouse) __showTime()
    onContainsMouseChanged: {
        var tooltip = __tooltip()
        if (containsMouse)
            __showTime()
        else if (tooltip)
            tooltip.hideTooltip()
    }

    // The point the tool tip stands above: the pointer's x, 4 pixels above the bottom.
    Item {
        id: pointer
        y: root.height - 4
        width: 0
        height: 0
    }

    Rectangle {
        objectName: "bar"
        anchors.bottom: parent.bottom
        height: 2
        // Whole pixels: a position that moves the bar by less than one draws
        // nothing new, and would still render the window again. A bar that
        // grows by under two pixels a second moves with the whole seconds the
        // clock shows, so that its steps fall in the frames the clock draws.
        readonly property bool slowBar: root.playerHasSource && root.width * 1000 < 2 * root.player.maxTime
        readonly property real shownTime: !root.playerHasSource ? 0
            : slowBar ? Math.floor(root.player.time / 1000) * 1000 : root.player.time
        width: root.playerHasSource ? Math.round(root.width * Math.min(1, shownTime / root.player.maxTime)) : 0
        color: Gui.Theme.palette.primaryColor
    }
}
