import QtQuick 2.15

// A classic scroll bar with step buttons for a Flickable.
Rectangle {
    id: root

    property Flickable flickable: null
    property real handleSize: 20
    readonly property real __range: flickable ? Math.max(0, flickable.contentHeight - flickable.height) : 0
    readonly property real __groove: Math.max(0, height - 2 * handleSize)
    readonly property real __handleHeight: flickable && flickable.contentHeight > 0
                                           ? Math.max(20, flickable.height / flickable.contentHeight * __groove) : 20

    function __scrollTo(position) {
        flickable.contentY = flickable.originY + Math.max(0, Math.min(__range, position))
    }

    function __step(direction) {
        __scrollTo(flickable.contentY - flickable.originY + direction * flickable.height / 4)
    }

    width: handleSize + 4
    visible: !!flickable && flickable.visibleArea.heightRatio < 1
    anchors.top: flickable ? flickable.top : undefined
    anchors.right: flickable ? flickable.right : undefined
    anchors.bottom: flickable ? flickable.bottom : undefined
    anchors.margins: 1
    radius: 2
    color: Qt.rgba(0.5, 0.5, 0.5, 0.85)
    border.width: 1
    border.color: "darkgray"

    Repeater {
        model: [-1, 1]

        MouseArea {
            id: stepButton
            x: 2
            y: modelData < 0 ? 2 : root.height - height - 2
            width: root.handleSize
            height: root.handleSize
            onClicked: root.__step(modelData)

            Text {
                anchors.centerIn: parent
                text: "V"
                rotation: modelData < 0 ? 180 : 0
                color: stepButton.pressed ? "blue" : "black"
            }
        }
    }

    MouseArea {
        id: groove
        x: 2
        y: root.handleSize
        width: root.handleSize
        height: root.__groove
        onClicked: root.__scrollTo(mouse.y / height * root.__range)

        Rectangle {
            id: handle
            width: parent.width
            height: root.__handleHeight
            y: root.__range > 0 ? (root.flickable.contentY - root.flickable.originY) / root.__range * (groove.height - height) : 0
            radius: 2
            color: dragArea.pressed ? "blue" : "black"
            opacity: root.flickable && root.flickable.moving ? 0.65 : 0.35

            Behavior on opacity { NumberAnimation { duration: 150 } }

            MouseArea {
                id: dragArea
                anchors.fill: parent
                property real __pressY: 0
                property real __pressContentY: 0
                onPressed: {
                    __pressY = mapToItem(groove, mouse.x, mouse.y).y
                    __pressContentY = root.flickable.contentY - root.flickable.originY
                }
                onPositionChanged: {
                    var travel = groove.height - handle.height
                    if (travel <= 0)
                        return
                    var dy = mapToItem(groove, mouse.x, mouse.y).y - __pressY
                    root.__scrollTo(__pressContentY + dy / travel * root.__range)
                }
            }
        }
    }
}
