import QtQuick 2.15
import QtQuick.Templates 2.15 as T

T.TextField {
    id: root

    property alias placeholderPixelSize: placeholder.font.pixelSize
    property alias placeholderTextOpacity: placeholder.opacity
    property int contentState: TextFieldStates.DefaultState
    property bool contextMenuVisible: menu ? menu.visible : false
    property var menu: null

    implicitWidth: 400
    implicitHeight: 40
    font.pixelSize: Theme.textMetrics.pixelSize
    selectByMouse: true
    color: Theme.palette.textColor
    selectedTextColor: Theme.palette.highlightedTextColor
    selectionColor: Theme.palette.highlightColor
    opacity: enabled ? 1 : Theme.palette.disabledOpacity
    verticalAlignment: TextInput.AlignVCenter
    leftPadding: 8
    rightPadding: 8

    background: Rectangle {
        color: Theme.palette.baseColor
        border.color: root.contentState === TextFieldStates.ErrorState ? Theme.palette.errorColor
                    : root.activeFocus ? Theme.palette.highlightColor : Theme.palette.borderColor
    }

    Text {
        id: placeholder
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding
        text: root.placeholderText
        font.pixelSize: root.font.pixelSize
        color: Theme.palette.textSecondaryColor
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        elide: Text.ElideRight
        visible: !root.length && !root.preeditText
                 && !(root.activeFocus && root.horizontalAlignment === Qt.AlignHCenter)
    }

    // The context menu keeps the selection it was opened over.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onReleased: {
            if (!root.menu)
                return
            var start = root.selectionStart, end = root.selectionEnd
            root.menu.popup(root, mouse.x, mouse.y)
            root.select(start, end)
        }
    }
}
