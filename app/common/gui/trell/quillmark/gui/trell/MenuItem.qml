import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

T.MenuItem {
    id: root

    property bool radioSelectable: false
    property bool hidden: false
    property url indicatorSource: !checkable ? icon.source
                                : radioSelectable ? (checked ? "qrc:/image/checkmark-small.png" : "")
                                : checked ? "qrc:/image/checkbox-checked.png" : "qrc:/image/checkbox.png"
    property real listViewWidth: ListView.view ? ListView.view.width : width

    checkable: radioSelectable
    visible: !hidden
    implicitWidth: leftPadding + 36 + label.implicitWidth + rightPadding + (subMenu ? 28 : 0)
    implicitHeight: visible ? 36 : 0
    height: visible ? 36 : 0
    width: listViewWidth
    leftPadding: 8
    rightPadding: 8
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    hoverEnabled: true
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    indicator: Gui.ColoredImage {
        x: root.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        source: root.indicatorSource
        color: root.checkable ? "transparent" : Gui.Theme.palette.textColor
        visible: root.indicatorSource.toString() !== ""
    }

    arrow: Gui.ColoredImage {
        x: root.width - width - root.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        source: "qrc:/image/arrow-right.png"
        color: Gui.Theme.palette.textColor
        visible: root.subMenu
    }

    contentItem: Gui.Label {
        id: label
        leftPadding: 44 - root.leftPadding
        text: root.text
        font: root.font
        color: Gui.Theme.palette.textColor
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        width: root.listViewWidth
        color: root.pressed && !root.subMenu ? Gui.Theme.palette.listPressedColor
             : root.hovered ? Gui.Theme.palette.listHoveredColor : "transparent"
    }
}
