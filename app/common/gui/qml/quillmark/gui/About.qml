import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Gui.Window {
    id: root

    readonly property string dialogTitle: qsTr("About %1").arg(dataContext.name)
    readonly property bool dialogResizable: false

    signal dialogCloseRequested()

    width: Math.ceil(rights.implicitWidth) + 120
    height: reserved.y + reserved.height + 25
    color: Gui.Theme.palette.mutedBaseColor

    Shortcut {
        sequences: [StandardKey.Close, "Escape"]
        onActivated: root.dialogCloseRequested()
    }

    Image {
        id: logo
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 25
        width: 128
        height: 128
        sourceSize: Qt.size(128, 128)
        source: "qrc:/image/application-logo.png"
    }

    Gui.Label {
        id: name
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: logo.bottom
        anchors.topMargin: 20
        text: dataContext.name
        font.bold: true
        font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    }

    Gui.Label {
        id: version
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: name.bottom
        anchors.topMargin: 5
        text: qsTr("version %1").arg(dataContext.version)
        font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
    }

    Gui.Label {
        id: rights
        objectName: "rights"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: version.bottom
        anchors.topMargin: 20
        text: qsTr("Copyright © %1 %2").arg(dataContext.years).arg(dataContext.company)
        font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
    }

    Gui.Label {
        id: reserved
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: rights.bottom
        anchors.topMargin: 5
        text: qsTr("All rights reserved.")
        font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
    }
}
