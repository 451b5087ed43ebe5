import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// The in-window modal layer: one component at a time in a centred popup over
// a fade that swallows the pointer.
Item {
    id: root

    readonly property alias opened: popup.opened
    readonly property alias fadeOpacity: fade.opacity
    readonly property alias content: loader.item
    property bool __animateSize: false

    function showDialog(component) {
        loader.sourceComponent = undefined
        if (!popup.opened && !popup.visible)
            popup.open()
        else
            __animateSize = true
        loader.sourceComponent = component
        if (loader.item)
            loader.item.forceActiveFocus()
    }

    function closeDialog() {
        popup.close()
    }

    anchors.fill: parent
    z: 1000

    Rectangle {
        id: fade
        objectName: "fade"
        anchors.fill: parent
        color: Theme.palette.fadeLightColor
        opacity: 0
        visible: false

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel.accepted = true
        }
    }

    T.Popup {
        id: popup

        property real slide: 0

        parent: root
        modal: true
        dim: false
        focus: true
        closePolicy: T.Popup.NoAutoClose
        padding: 0
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: loader.item ? loader.item.implicitWidth : 0
        height: loader.item && loader.item.maxHeight !== undefined ? loader.item.maxHeight : 0

        Behavior on width {
            enabled: root.__animateSize
            NumberAnimation { duration: 150 }
        }
        Behavior on height {
            enabled: root.__animateSize
            NumberAnimation { duration: 150 }
        }

        background: Item {}

        contentItem: Loader {
            id: loader
            focus: true
            transform: Translate { y: popup.slide }
        }

        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.closeDialog() }
        }

        onAboutToShow: fade.visible = true
        onClosed: {
            fade.visible = false
            root.__animateSize = false
            loader.sourceComponent = undefined
        }

        enter: Transition {
            ParallelAnimation {
                NumberAnimation { target: fade; property: "opacity"; from: 0; to: 0.6; duration: 200 }
                NumberAnimation { property: "slide"; from: -20; to: 0; duration: 200; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
            }
        }

        exit: Transition {
            ParallelAnimation {
                NumberAnimation { target: fade; property: "opacity"; from: 0.6; to: 0; duration: 200 }
                NumberAnimation { property: "slide"; from: 0; to: -20; duration: 200; easing.type: Easing.InCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250; easing.type: Easing.InCubic }
            }
        }
    }
}
