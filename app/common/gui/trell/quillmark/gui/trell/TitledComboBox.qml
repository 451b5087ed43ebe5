import QtQuick 2.15
import QtQml 2.15
import quillmark.gui 1.0 as Gui

// How every selector of the application is drawn: a title above a combo box
// over a Gui::ListModelWithIndex, whose index the box follows and writes back.
Item {
    id: root

    property alias title: titleLabel.text
    property alias font: titleLabel.font
    property alias lineHeight: titleLabel.lineHeight
    property alias elide: titleLabel.elide
    property QtObject listModel: null
    property alias enabled: comboBox.enabled
    property alias imageSource: image.source
    property bool imageVisible: false
    property alias imageColor: image.color
    property Component descriptionItem: null
    readonly property alias comboBox: comboBox

    implicitWidth: Math.max(titleRow.implicitWidth, comboBox.implicitWidth)
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: 8

        Row {
            id: titleRow
            spacing: image.visible ? 8 : 0
            width: parent.width

            Gui.ColoredImage {
                id: image
                anchors.verticalCenter: parent.verticalCenter
                visible: root.imageVisible
            }

            Gui.Label {
                id: titleLabel
                width: parent.width - (image.visible ? image.width + 8 : 0)
                font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
                lineHeightMode: Text.FixedHeight
                lineHeight: Gui.Theme.textMetrics.h2LineHeight
                elide: Text.ElideRight
            }
        }

        ComboBox {
            id: comboBox
            width: parent.width
            model: root.listModel ? root.listModel.list : []
            onActivated: if (root.listModel) root.listModel.index = index
        }

        // A Binding, not a plain one: the box's own choice must not cut it.
        Binding {
            target: comboBox
            property: "currentIndex"
            value: root.listModel ? root.listModel.index : -1
            restoreMode: Binding.RestoreNone
        }

        Loader {
            width: parent.width
            sourceComponent: root.descriptionItem
            visible: item !== null
        }
    }
}
