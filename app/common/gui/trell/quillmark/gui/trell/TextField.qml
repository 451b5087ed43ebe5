import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Gui.TextField {
    id: root

    property alias stateHandlerVisible: stateHandler.visible
    property color backgroundColor: hovered ? Gui.Theme.palette.hoveredColor : Gui.Theme.palette.lightBaseColor
    property real borderWidth: 1

    implicitWidth: 400
    implicitHeight: 40
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    placeholderPixelSize: Gui.Theme.textMetrics.h2PixelSize
    hoverEnabled: true
    padding: 12
    leftPadding: 12
    rightPadding: contentState === Gui.TextFieldStates.LoadingState ? 12 + stateHandler.width + 12 : 12
    verticalAlignment: TextInput.AlignVCenter
    menu: TextFieldMenu { textField: root }

    background: Rectangle {
        id: frame
        radius: 2
        color: root.backgroundColor
        border.width: root.borderWidth
        border.color: Gui.Theme.palette.borderColor
    }

    StateHandler {
        id: stateHandler
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        contentState: root.contentState === Gui.TextFieldStates.LoadingState ? StateHandler.LoadingState
                                                                            : StateHandler.DefaultState
    }

    states: [
        State {
            name: "disabled"
            when: !root.enabled
            PropertyChanges { target: frame; color: Gui.Theme.palette.disabledColor }
        },
        State {
            name: "error"
            when: root.contentState === Gui.TextFieldStates.ErrorState
            PropertyChanges { target: frame; color: "transparent"; border.color: Gui.Theme.palette.errorColor }
        },
        State {
            name: "focused"
            when: root.activeFocus
            PropertyChanges { target: frame; color: Gui.Theme.palette.hoveredColor }
            PropertyChanges { target: root; placeholderTextOpacity: Gui.Theme.palette.disabledOpacity }
        }
    ]
}
