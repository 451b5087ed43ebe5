import QtQuick 2.15

// The framework's own popup, bound to focus: with CloseOnFocusLoose it is
// shown exactly while it holds active focus, and any scroll of its flickable
// or the hiding of the item it is aligned to closes it.
FocusScope {
    id: root

    enum ClosePolicies {
        CloseOnFocusLoose = 0,
        CloseOnlyOnButton = 1
    }

    property int closePolicy: Popup.CloseOnFocusLoose
    property Flickable flickable: null
    property var openAnimation: null
    property Item __alignItem: null
    property int __align: Qt.AlignLeft
    property real __xOffset: 0
    property real __yOffset: 0
    property real margin: 5

    signal updatePositionRequested()

    function open() {
        if (closePolicy === Popup.CloseOnFocusLoose)
            forceActiveFocus()
        else
            visible = true
        if (openAnimation)
            openAnimation.restart()
    }

    function close() {
        if (openAnimation)
            openAnimation.stop()
        if (closePolicy === Popup.CloseOnFocusLoose)
            focus = false
        else
            visible = false
    }

    z: 1000
    visible: closePolicy === Popup.CloseOnFocusLoose ? activeFocus : false

    Connections {
        target: root.parent
        ignoreUnknownSignals: true
        function onWidthChanged() { root.updatePositionRequested() }
        function onHeightChanged() { root.updatePositionRequested() }
    }

    Connections {
        target: root.flickable
        function onWidthChanged() { root.updatePositionRequested() }
        function onHeightChanged() { root.updatePositionRequested() }
        function onContentWidthChanged() { root.updatePositionRequested() }
        function onContentHeightChanged() { root.updatePositionRequested() }
        function onContentXChanged() { if (root.visible) root.close() }
        function onContentYChanged() { if (root.visible) root.close() }
    }

    Connections {
        target: root.__alignItem
        function onVisibleChanged() {
            if (root.visible && !root.__alignItem.visible)
                root.close()
        }
    }
}
