import QtQuick 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui

// The window's one tool tip: it waits half a second, shows for four seconds
// (or until hidden when kept visible), and wraps long texts into about four lines.
Gui.Tooltip {
    id: root

    property int textAlignment: Text.AlignLeft
    property Item __item: null
    property real __arrowX: width / 2
    readonly property bool __above: valignment === Qt.AlignTop

    // The label's width for a measured single-line text width.
    function labelWidth(textWidth) {
        if (textWidth <= maxLineWidth)
            return textWidth
        var times = Math.floor(textWidth / maxLineWidth)
        return times <= 2 ? textWidth / 4 : maxLineWidth
    }

    function updateText(newText) {
        text = newText
        var lines = text.split("\n")
        var widest = 0
        for (var i = 0; i < lines.length; ++i) {
            metrics.text = lines[i]
            widest = Math.max(widest, metrics.advanceWidth)
        }
        if (lines.length === 1 && widest < maxLineWidth && !Base.Platform.isMac())
            widest = Math.min(maxLineWidth, widest + 2)
        label.width = labelWidth(widest)
    }

    function updatePosition(item) {
        if (!item || !parent)
            return
        var topLeft = item.mapToItem(parent, 0, 0)
        if (alignment === Qt.AlignLeft) {
            x = topLeft.x - 16
            __arrowX = item.width / 2 + 16
        } else if (alignment === Qt.AlignRight) {
            x = topLeft.x + item.width + 16 - width
            __arrowX = width - item.width / 2 - 16
        } else {
            x = topLeft.x + (item.width - width) / 2
            __arrowX = width / 2
        }
        y = __above ? topLeft.y - height - 9 : topLeft.y + item.height + 9
    }

    function show(text, item, alignment, valignment, keepVisible, textAlignment) {
        if (text === undefined || text === null || text === "")
            return
        updateText(text)
        root.textAlignment = textAlignment !== undefined ? textAlignment : Text.AlignLeft
        root.alignment = alignment !== undefined ? alignment : Qt.AlignHCenter
        root.valignment = valignment !== undefined ? valignment : Qt.AlignBottom
        __item = item ? item : null
        if (item && parent)
            updatePosition(item)
        hideAnimation.stop()
        showAnimation.stop()
        keepVisibleAnimation.stop()
        if (keepVisible)
            keepVisibleAnimation.restart()
        else
            showAnimation.restart()
    }

    onShowTooltipRequested: show(text, item, alignment, valignment, keepVisible, textAlignment)
    Component.onCompleted: updateText(text)

    z: 1000
    implicitWidth: label.width + 32
    implicitHeight: label.implicitHeight + 16
    width: implicitWidth
    height: implicitHeight

    animationShow: SequentialAnimation {
        id: showAnimation
        PropertyAction { target: root; property: "opacity"; value: 0 }
        PauseAnimation { duration: 500 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 50 }
        PauseAnimation { duration: 4000 }
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 50 }
    }
    keepVisibleAnimationShow: SequentialAnimation {
        id: keepVisibleAnimation
        PropertyAction { target: root; property: "opacity"; value: 0 }
        PauseAnimation { duration: 500 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 50 }
    }
    animationHide: NumberAnimation { id: hideAnimation; target: root; property: "opacity"; to: 0; duration: 50 }

    TextMetrics {
        id: metrics
        font: label.font
    }

    Item {
        anchors.fill: parent

        Rectangle {
            width: 12
            height: 12
            rotation: root.__above ? 225 : 45
            x: root.__arrowX - width / 2
            y: root.__above ? parent.height - height / 2 - 1 : -height / 2 + 1
            color: Gui.Theme.palette.lightBaseColor
            border.color: Gui.Theme.palette.borderColor
        }

        Rectangle {
            anchors.fill: parent
            radius: 2
            color: Gui.Theme.palette.lightBaseColor
            border.color: Gui.Theme.palette.borderColor
        }
    }

    Gui.Label {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: Gui.Theme.palette.popupTextColor
        font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
