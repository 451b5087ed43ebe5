import QtQuick 2.15
import QtGraphicalEffects 1.15
import QtQuick.Window 2.15 as QW

Item {
    id: root

    property alias source: image.source
    property alias status: image.status
    property bool animationEnabled: true

    Image {
        id: image
        anchors.fill: parent
        visible: false
        smooth: false
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        sourceSize: Qt.size(root.width * QW.Screen.devicePixelRatio, root.height * QW.Screen.devicePixelRatio)
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        source: image
        maskSource: mask
    }

    // Covers the picture while it loads, and fades away once it is ready.
    Rectangle {
        id: placeholder
        anchors.fill: parent
        radius: width / 2
        color: Theme.palette.placeholderColor
        visible: root.animationEnabled && opacity > 0
        opacity: image.status === Image.Ready ? 0 : 1

        Behavior on opacity {
            enabled: placeholder.opacity === 1
            NumberAnimation { duration: 250 }
        }
    }
}
