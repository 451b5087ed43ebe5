import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Item {
    id: root

    property alias title: titleLabel.text
    property alias font: titleLabel.font
    property alias lineHeight: titleLabel.lineHeight
    property alias elide: titleLabel.elide
    property alias text: field.text
    property alias readOnly: field.readOnly
    property alias buttonText: button.text
    property real verticalSpacing: 8
    property real horizontalSpacing: 8

    signal editingFinished()
    signal buttonClicked()

    implicitWidth: 400
    implicitHeight: titleLabel.height + verticalSpacing + 40

    Gui.Label {
        id: titleLabel
        width: parent.width
        font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
        elide: Text.ElideRight
    }

    Row {
        y: titleLabel.height + root.verticalSpacing
        width: parent.width
        height: 40
        spacing: root.horizontalSpacing

        TextField {
            id: field
            width: parent.width - button.width - parent.spacing
            height: parent.height
            onEditingFinished: root.editingFinished()
        }

        PrimaryButton {
            id: button
            width: Math.max(144, implicitWidth)
            height: parent.height
            onClicked: root.buttonClicked()
        }
    }
}
