import QtQuick 2.15
import quillmark.gui 1.0 as Gui

// A panel anchored to an item, with an arrow pointing at it.
Gui.Popup {
    id: root

    property Component contentItem: null
    readonly property real __arrowSide: 10 * Math.SQRT2
    readonly property real __arrowRoom: 10

    function showPopup(alignItem, align, xOffset, yOffset) {
        if (!alignItem)
            return
        __alignItem = alignItem
        __align = align
        __xOffset = xOffset !== undefined ? xOffset : 0
        __yOffset = yOffset !== undefined ? yOffset : 0
        updatePosition()
        open()
    }

    function updatePosition() {
        if (!__alignItem || !parent)
            return
        var anchor = __alignItem.mapToItem(parent, 0, 0)
        var vertical = __align === Qt.AlignTop || __align === Qt.AlignBottom
        if (vertical) {
            x = anchor.x + (__alignItem.width - width) / 2 + __xOffset
            y = __align === Qt.AlignTop ? anchor.y - height - margin : anchor.y + __alignItem.height + margin
        } else {
            y = anchor.y + (__alignItem.height - height) / 2 + __yOffset
            x = __align === Qt.AlignLeft ? anchor.x - width - margin : anchor.x + __alignItem.width + margin
        }
    }

    onUpdatePositionRequested: updatePosition()
    implicitWidth: loader.item ? Math.max(150, loader.item.implicitWidth + 2 * __arrowRoom) : 150
    implicitHeight: loader.item ? loader.item.implicitHeight + 2 * __arrowRoom : 200
    width: implicitWidth
    height: implicitHeight
    openAnimation: NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 150 }

    Item {
        id: panel
        anchors.fill: parent
        anchors.topMargin: root.__align === Qt.AlignBottom ? root.__arrowRoom : 0
        anchors.bottomMargin: root.__align === Qt.AlignTop ? root.__arrowRoom : 0
        anchors.leftMargin: root.__align === Qt.AlignRight ? root.__arrowRoom : 0
        anchors.rightMargin: root.__align === Qt.AlignLeft ? root.__arrowRoom : 0

        Rectangle {
            id: arrow
            width: root.__arrowSide
            height: root.__arrowSide
            rotation: 45
            color: Gui.Theme.palette.lightBaseColor
            border.color: Qt.rgba(0, 0, 0, 0.04)
            x: root.__align === Qt.AlignLeft ? parent.width - width / 2
             : root.__align === Qt.AlignRight ? -width / 2 : (parent.width - width) / 2 - root.__xOffset
            y: root.__align === Qt.AlignTop ? parent.height - height / 2
             : root.__align === Qt.AlignBottom ? -height / 2 : (parent.height - height) / 2 - root.__yOffset
        }

        Rectangle {
            anchors.fill: parent
            radius: 2
            color: Gui.Theme.palette.lightBaseColor
            border.color: Qt.rgba(0, 0, 0, 0.04)
        }

        Loader {
            id: loader
            anchors.fill: parent
            anchors.margins: root.__arrowRoom
            sourceComponent: root.contentItem
        }
    }
}
