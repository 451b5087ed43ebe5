import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

T.Button {
    id: root

    property url iconSource
    property bool selected: false
    readonly property bool __highlighted: selected || hovered

    signal activated()

    padding: 8
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    font.weight: Font.DemiBold
    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    implicitHeight: content.implicitHeight + topPadding + bottomPadding

    onClicked: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()

    contentItem: Row {
        id: content
        spacing: icon.visible ? 4 : 0

        Gui.ColoredImage {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            source: root.iconSource
            color: label.color
            visible: status === Image.Ready
        }

        Gui.Label {
            id: label
            text: root.text
            font: root.font
            color: root.__highlighted ? Gui.Theme.palette.textColor : Gui.Theme.palette.darkGrayBaseColor
        }
    }

    background: Rectangle {
        color: root.hovered ? Gui.Theme.palette.grayBaseColor : "transparent"
        border.width: root.activeFocus && !root.selected
                      && (root.focusReason === Qt.TabFocusReason || root.focusReason === Qt.MouseFocusReason) ? 1 : 0
        border.color: Gui.Theme.palette.primaryColor

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: Gui.Theme.palette.primaryColor
            visible: root.selected
        }
    }
}
