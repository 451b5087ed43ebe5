import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Item {
    id: root

    property alias title: titleLabel.text
    property alias font: titleLabel.font
    property alias lineHeight: titleLabel.lineHeight
    property alias elide: titleLabel.elide
    property alias checked: control.checked
    property alias enabled: control.enabled
    property real horizontalSpacing: 8
    property real verticalSpacing: 8
    property Component descriptionItem: null

    implicitWidth: titleLabel.implicitWidth + horizontalSpacing + control.implicitWidth
    implicitHeight: Math.max(titleLabel.height, control.height)
                    + (description.item ? verticalSpacing + description.height : 0)

    Gui.Label {
        id: titleLabel
        anchors.left: parent.left
        anchors.right: control.left
        anchors.rightMargin: root.horizontalSpacing
        font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
        lineHeightMode: Text.FixedHeight
        lineHeight: Gui.Theme.textMetrics.h2LineHeight
        elide: Text.ElideRight
    }

    Switch {
        id: control
        anchors.right: parent.right
        anchors.verticalCenter: titleLabel.verticalCenter
    }

    Loader {
        id: description
        anchors.top: titleLabel.bottom
        anchors.topMargin: root.verticalSpacing
        width: parent.width
        sourceComponent: root.descriptionItem
    }
}
