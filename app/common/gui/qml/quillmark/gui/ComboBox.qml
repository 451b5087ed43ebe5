import QtQuick 2.15
import QtQuick.Templates 2.15 as T

T.ComboBox {
    id: root

    property url indicatorSource
    property int contentState: TextFieldStates.DefaultState
    property real contentHorizontalPadding: 0
    property color delegateHoverColor: Theme.palette.listHoveredColor
    property color delegatePressedColor: Theme.palette.listPressedColor
    property color highlightedTextColor: Theme.palette.textColor
    property color delegateTextColor: Theme.palette.textColor
    property color contentItemTextColor: Theme.palette.textColor

    implicitWidth: 200
    implicitHeight: 40
    font.pixelSize: Theme.textMetrics.pixelSize
    padding: 0
    rightPadding: 10
    hoverEnabled: true

    delegate: T.ItemDelegate {
        id: entry
        width: root.width
        height: root.height
        highlighted: root.highlightedIndex === index
        hoverEnabled: true
        background: Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            visible: entry.highlighted
            color: entry.pressed ? root.delegatePressedColor : root.delegateHoverColor
        }
        contentItem: Text {
            leftPadding: root.contentHorizontalPadding
            text: root.textRole ? (Array.isArray(root.model) ? modelData[root.textRole] : model[root.textRole])
                                : modelData
            color: entry.highlighted ? root.highlightedTextColor : root.delegateTextColor
            font: root.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    indicator: ColoredImage {
        x: root.width - width - root.rightPadding
        y: (root.height - height) / 2
        source: root.indicatorSource
        color: Theme.palette.textColor
        opacity: root.enabled ? 1 : Theme.palette.disabledOpacity
    }

    contentItem: T.TextField {
        leftPadding: root.contentHorizontalPadding
        readOnly: !root.editable
        enabled: root.editable
        text: __elided.elidedText
        font: root.font
        color: root.contentItemTextColor
        verticalAlignment: Text.AlignVCenter
        background: Item {}

        TextMetrics {
            id: __elided
            font: root.font
            text: root.editable ? root.editText : root.displayText
            elide: Text.ElideRight
            elideWidth: root.width - root.indicator.width - 10
        }
    }

    background: Rectangle {
        color: Theme.palette.baseColor
        border.color: root.contentState === TextFieldStates.ErrorState ? Theme.palette.errorColor
                    : root.activeFocus ? Theme.palette.highlightColor : Theme.palette.borderColor
    }

    popup: T.Popup {
        y: root.height
        width: root.width
        implicitHeight: contentItem.implicitHeight
        padding: 0
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
        }
        background: Rectangle {
            color: Theme.palette.baseColor
            border.color: Theme.palette.borderColor
        }
    }
}
