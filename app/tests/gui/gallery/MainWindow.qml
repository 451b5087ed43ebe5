import QtQuick 2.15
import QtQuick.Controls 1.4 as Classic
import quillmark.gui 1.1 as Gui

// The application window: the classic menu bar in the window, a tool bar, a
// status bar and the in-window modal layer.
Gui.ApplicationWindow {
    id: root

    readonly property string dialogTitle: "Audrel"
    property alias modal: modal

    function openSettings() {
        modal.showDialog(settingsPage)
    }

    width: 720
    height: 480

    menuBar: Classic.MenuBar {
        Classic.Menu {
            title: "File"
            Classic.MenuItem { text: "Open Files…"; property string nativeShortcut: "Ctrl+O" }
            Classic.MenuItem { text: "Clear List"; enabled: false }
            Classic.MenuSeparator {}
            Classic.MenuItem { text: "Quit"; property string nativeShortcut: "Ctrl+Q" }
        }
        Classic.Menu {
            title: "Edit"
            Classic.MenuItem { text: "Pause All" }
            Classic.MenuItem { text: "Resume All" }
        }
        Classic.Menu {
            title: "Help"
            Classic.MenuItem { text: "About" }
        }
    }

    toolBar: Rectangle {
        width: root.width
        height: 44
        color: Gui.Theme.palette.mutedBaseColor

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Gui.TextButton { text: "Add files"; iconSource: "images/disc.png"; anchors.verticalCenter: parent.verticalCenter }
            Gui.ToolBarSeparator { height: 30 }
            Gui.IconButton { iconSource: "images/disc.png"; normalColor: "#333333"; tooltipText: "Pause all"; anchors.verticalCenter: parent.verticalCenter }
            Gui.IconButton { iconSource: "images/close.png"; normalColor: "#333333"; anchors.verticalCenter: parent.verticalCenter }
        }

        Gui.TextField {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 180
            height: 28
            placeholderText: "Filter by title"
        }
    }

    statusBar: Rectangle {
        width: root.width
        height: 24
        color: Gui.Theme.palette.windowColor
        Gui.Label {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "3 files converted"
            font.pixelSize: 11
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Gui.Theme.palette.baseColor

        Column {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            Repeater {
                model: ["Concert.mp4 — done", "Interview.mov — 42%", "Lecture.mkv — paused"]
                Rectangle {
                    width: parent.width
                    height: 48
                    radius: 4
                    color: Gui.Theme.palette.mutedBaseColor
                    border.color: Gui.Theme.palette.borderColor
                    Gui.Label { anchors.left: parent.left; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: modelData; font.pixelSize: 13 }
                }
            }
        }
    }

    Component {
        id: settingsPage
        Rectangle {
            signal closeRequested()
            implicitWidth: 360
            property real maxHeight: 220
            radius: 6
            color: Gui.Theme.palette.baseColor

            Column {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 14
                Gui.Label { text: "Settings"; font.pixelSize: Gui.Theme.textMetrics.h2PixelSize; font.bold: true }
                Gui.Label { text: "Output format"; font.pixelSize: 12 }
                Gui.ComboBox { width: 200; height: 32; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png" }
                Gui.TextButton { text: "Done"; onClicked: closeRequested() }
            }
        }
    }

    Gui.ModalDialog {
        id: modal
    }
}
