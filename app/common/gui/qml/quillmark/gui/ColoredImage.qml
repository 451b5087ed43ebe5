import QtQuick 2.15
import QtGraphicalEffects 1.15

// An image, tinted by `color` unless that is fully transparent: the tint is
// drawn at full alpha and the colour's alpha becomes the tint's opacity.
Item {
    id: root

    property color color: "#00000000"
    property alias asynchronous: image.asynchronous
    property alias fillMode: image.fillMode
    property alias smooth: image.smooth
    property alias source: image.source
    property alias status: image.status
    property alias sourceSize: image.sourceSize
    readonly property bool tinted: root.color.a > 0

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight

    Image {
        id: image
        anchors.fill: parent
        asynchronous: true
        smooth: true
        visible: !root.tinted
    }

    ColorOverlay {
        anchors.fill: image
        source: image
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 1)
        opacity: root.color.a
        visible: root.tinted && image.status === Image.Ready
    }
}
