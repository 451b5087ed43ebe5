import QtQuick 2.15
import quillmark.gui 1.0 as Gui

FocusScope {
    id: root

    property bool backButtonVisible: false
    readonly property real headerHeight: 60
    property alias title: titleLabel.text
    default property alias content: contentArea.data
    property bool shadowEnabled: true
    property color backgroundColor: Gui.Theme.palette.lightBaseColor
    readonly property bool closeEnabled: visible && activeFocus

    signal closeRequested()
    signal backRequested()

    implicitWidth: 852
    implicitHeight: 520

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: root.backgroundColor

        Gui.BoxShadow {
            z: -1
            x: -blur
            y: -blur + 3
            width: parent.width + 2 * blur
            height: parent.height + 2 * blur
            radius: parent.radius
            blur: 12
            color: "#40000000"
            visible: root.shadowEnabled
        }
    }

    Item {
        id: header
        width: parent.width
        height: root.headerHeight

        IconButton {
            id: backButton
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            iconSource: "qrc:/image/normal-left-arrow.png"
            visible: root.backButtonVisible
            onClicked: root.backRequested()
        }

        Gui.Label {
            id: titleLabel
            anchors.left: backButton.visible ? backButton.right : parent.left
            anchors.leftMargin: backButton.visible ? 8 : 24
            anchors.right: closeButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: Gui.Theme.textMetrics.h1PixelSize
            font.letterSpacing: 0.7
            lineHeightMode: Text.FixedHeight
            lineHeight: Gui.Theme.textMetrics.h1LineHeight
            wrapMode: Text.Wrap
        }

        IconButton {
            id: closeButton
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            iconSource: "qrc:/image/cross.png"
            onClicked: if (root.closeEnabled) root.closeRequested()
        }
    }

    Item {
        id: contentArea
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
    }

    Shortcut {
        sequences: Qt.platform.os === "windows" ? [StandardKey.Close, "Escape", "Ctrl+W"] : [StandardKey.Close, "Escape"]
        enabled: root.closeEnabled
        onActivated: root.closeRequested()
    }
}
