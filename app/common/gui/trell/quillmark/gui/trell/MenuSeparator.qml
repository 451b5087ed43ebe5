import QtQuick 2.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui

T.MenuSeparator {
    id: root

    leftPadding: 4
    rightPadding: 4
    topPadding: 4
    bottomPadding: 4
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: visible ? 9 : 0
    height: visible ? implicitHeight : 0

    contentItem: Rectangle {
        implicitHeight: 1
        color: Gui.Theme.palette.delimiterColor
    }
}
