import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui

// Shown only while the parent's content does not fit; on macOS only while
// scrolling, fading out half a second after.
T.ScrollBar {
    id: root

    readonly property real visibleWidth: visible ? width - padding : 0
    readonly property real neededOffset: visibleWidth / 2
    readonly property bool __mac: Base.Platform.isMac()

    implicitWidth: 16
    padding: 4
    minimumSize: 0.05
    visible: parent && parent.contentHeight !== undefined ? parent.contentHeight > parent.height : size < 1
    opacity: !__mac || active ? 1 : 0

    Behavior on opacity {
        SequentialAnimation {
            PauseAnimation { duration: root.opacity > 0 && !root.active ? 500 : 0 }
            NumberAnimation { duration: 100 }
        }
    }

    contentItem: Rectangle {
        implicitWidth: 8
        radius: 2
        color: Gui.Theme.palette.grayBaseColor
    }
}
