import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

Gui.ComboBox {
    id: root

    property color listBackgroundColor: Gui.Theme.palette.lightBaseColor

    implicitWidth: 200
    implicitHeight: 40
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    contentHorizontalPadding: 8
    indicatorSource: popup.visible ? "qrc:/image/arrow-up.png" : "qrc:/image/arrow-down.png"

    background: Rectangle {
        radius: 2
        color: root.pressed ? Gui.Theme.palette.grayBaseColor
             : root.hovered || root.popup.visible ? Gui.Theme.palette.hoveredColor : Gui.Theme.palette.lightBaseColor
        border.width: root.pressed || root.hovered || root.popup.visible ? 0 : 1
        border.color: root.contentState === Gui.TextFieldStates.ErrorState ? Gui.Theme.palette.errorColor
                                                                          : Gui.Theme.palette.borderColor
    }

    popup.y: root.height + 4
    popup.topPadding: 8
    popup.bottomPadding: 8
    popup.height: Math.min(Math.min(popup.contentItem.implicitHeight, 240) + 16,
                           root.Window.height > 0 ? root.Window.height - 2 * popup.margins : Infinity)
    popup.contentItem: ListView {
        clip: true
        implicitHeight: contentHeight
        model: root.popup.visible ? root.delegateModel : null
        currentIndex: root.highlightedIndex
        T.ScrollBar.vertical: ScrollBar {}
    }
    popup.background: Rectangle {
        color: root.listBackgroundColor
        border.width: 0.5
        border.color: Gui.Theme.palette.borderColor

        Gui.BoxShadow {
            z: -1
            x: -blur
            y: -blur + 2
            width: parent.width + 2 * blur
            height: parent.height + 2 * blur
            radius: 0
            blur: 8
            color: "#30000000"
        }
    }
}
