import QtQuick 2.15

// Wheel steps move the content by exactly their angle, without kinetic
// scrolling, and stop at either end.
WheelHandler {
    property Flickable flickable: null

    acceptedButtons: Qt.NoButton
    target: null
    onWheel: {
        if (!flickable)
            return
        var delta = event.angleDelta.y
        var top = flickable.originY
        var bottom = Math.max(top, flickable.originY + flickable.contentHeight - flickable.height)
        var position = flickable.contentY
        if ((delta > 0 && position <= top) || (delta < 0 && position >= bottom))
            return
        flickable.contentY = Math.max(top, Math.min(bottom, position - delta))
    }
}
