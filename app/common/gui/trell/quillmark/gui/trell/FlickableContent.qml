import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

// A column of children that scrolls only when taller than the view, fading
// into the background at the bottom edge.
FocusScope {
    id: root

    default property alias content: column.data
    readonly property alias flickable: flickable

    implicitWidth: 600
    implicitHeight: column.implicitHeight

    Flickable {
        id: flickable
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        interactive: contentHeight > height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: ScrollBar { id: scrollBar }

        Column {
            id: column
            width: flickable.width - scrollBar.visibleWidth
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: scrollBar.visibleWidth
        height: 60
        radius: 4
        visible: flickable.interactive
        gradient: Gradient {
            GradientStop { position: 0.48; color: "transparent" }
            GradientStop { position: 1; color: Gui.Theme.palette.lightBaseColor }
        }
    }
}
