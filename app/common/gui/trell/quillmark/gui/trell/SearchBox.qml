import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Gui.TextField {
    id: root

    property color backgroundColor: Gui.Theme.palette.lightGrayBaseColor
    property alias iconVisible: searchIcon.visible
    property alias stateHandlerVisible: stateHandler.visible
    readonly property bool __loading: contentState === Gui.TextFieldStates.LoadingState

    signal cleared()

    implicitWidth: 532
    implicitHeight: 40
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    placeholderPixelSize: Gui.Theme.textMetrics.h2PixelSize
    leftPadding: searchIcon.visible ? 10 + searchIcon.width + 8 : 10
    rightPadding: 14 + Math.max(clearButton.visible ? clearButton.width : 0, __loading ? stateHandler.width : 0) + 8
    menu: TextFieldMenu { textField: root }

    background: Rectangle {
        id: frame
        radius: 2
        color: root.enabled ? root.backgroundColor : Gui.Theme.palette.disabledColor
        border.width: 1
        border.color: Gui.Theme.palette.borderColor
    }

    Gui.ColoredImage {
        id: searchIcon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/image/search.png"
        color: Gui.Theme.palette.textSecondaryColor
    }

    IconButton {
        id: clearButton
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        iconSource: "qrc:/image/cross.png"
        tooltipText: qsTr("Clear")
        backgroundVisible: !root.__loading
        visible: root.text !== "" && !root.__loading
        onClicked: {
            root.clear()
            root.cleared()
        }
    }

    StateHandler {
        id: stateHandler
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        contentState: root.__loading ? StateHandler.LoadingState : StateHandler.DefaultState
    }

    states: State {
        name: "focused"
        when: root.activeFocus
        PropertyChanges { target: root; placeholderTextOpacity: Gui.Theme.palette.disabledOpacity }
    }
}
