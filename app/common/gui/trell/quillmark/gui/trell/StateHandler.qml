import QtQuick 2.15

Item {
    id: root

    enum ContentStates {
        DefaultState,
        LoadingState
    }

    property int contentState: StateHandler.DefaultState

    implicitWidth: 28
    implicitHeight: 28

    Spinner {
        anchors.centerIn: parent
        visible: root.visible && root.contentState === StateHandler.LoadingState
    }
}
