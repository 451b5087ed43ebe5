import QtQuick 2.15
import QtQuick.Window 2.15
import QtQml 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

T.Menu {
    id: root

    property bool hidden: false
    // As wide as the widest shown item, kept between 200 and 400.
    readonly property real __widestItem: {
        var widest = 0
        for (var i = 0; i < contentModel.count; ++i) {
            var item = contentModel.get(i)
            if (item && !item.hidden)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }

    margins: 4
    overlap: -4
    topPadding: 8
    bottomPadding: 8
    implicitWidth: Math.min(400, Math.max(200, __widestItem))
    implicitHeight: Math.max(36, contentItem.implicitHeight + topPadding + bottomPadding)

    delegate: MenuItem {}

    // A submenu's item hides with its menu.
    Binding {
        target: root.parent
        when: root.parent && root.parent.hidden !== undefined
        property: "hidden"
        value: root.hidden
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.parent
        when: root.parent && root.parent.hidden !== undefined
        property: "visible"
        value: !root.hidden
        restoreMode: Binding.RestoreNone
    }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: root.contentModel
        interactive: Window.window ? contentHeight > Window.window.height : false
        clip: true
        currentIndex: root.currentIndex
        T.ScrollBar.vertical: ScrollBar {}
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 36
        radius: 2
        color: Gui.Theme.palette.popupBackgroundColor

        Gui.BoxShadow {
            z: -1
            x: -blur
            y: -blur + 2
            width: parent.width + 2 * blur
            height: parent.height + 2 * blur
            radius: parent.radius
            blur: 8
            color: "#30000000"
        }
    }
}
