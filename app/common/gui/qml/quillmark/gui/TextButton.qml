import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import quillmark.gui 1.0 as Native

T.Button {
    id: root

    property url iconSource
    property color color: Theme.palette.textSecondaryColor
    property color hoveredColor: Theme.palette.textColor
    property color pressedColor: Theme.palette.textColor
    property bool uppercase: true
    property real lineHeight: 1
    property int lineHeightMode: Text.ProportionalHeight
    property int cursorShape: Qt.PointingHandCursor
    property color __contentColor: !enabled ? color : pressed ? pressedColor : hovered ? hoveredColor : color
    property bool __cursorSet: false

    function __setCursor(on) {
        if (on === __cursorSet)
            return
        __cursorSet = on
        if (on)
            Native.GlobalCursorShape.setGlobalCursorShape(cursorShape)
        else
            Native.GlobalCursorShape.restoreCursorShape()
    }

    hoverEnabled: true
    onHoveredChanged: __setCursor(hovered)
    Component.onDestruction: __setCursor(false)

    font.letterSpacing: uppercase ? 0.6 : 0.5
    font.pixelSize: uppercase ? Theme.textMetrics.h4PixelSize : Theme.textMetrics.pixelSize
    font.capitalization: uppercase ? Font.AllUppercase : Font.MixedCase
    font.weight: Theme.textMetrics.fontWeightMedium

    implicitWidth: (icon.visible ? icon.implicitWidth + content.spacing : 0) + label.implicitWidth
                   + leftPadding + rightPadding
    implicitHeight: Math.max(icon.visible ? icon.implicitHeight : 0, label.implicitHeight) + topPadding + bottomPadding
    padding: 0

    background: Item {}

    contentItem: Row {
        id: content
        spacing: root.uppercase ? 6 : 8
        opacity: root.enabled ? 1 : Theme.palette.disabledOpacity

        ColoredImage {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            source: root.iconSource
            color: root.__contentColor
            visible: status === Image.Ready
        }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.availableWidth - (icon.visible ? icon.width + content.spacing : 0))
            text: root.text
            font: root.font
            color: root.__contentColor
            elide: Text.ElideRight
            lineHeight: root.lineHeight
            lineHeightMode: root.lineHeightMode
        }
    }
}
