import QtQuick 2.15

// The tool tip's base: the control library completes it with its looks and
// the three animations.
Item {
    id: root

    property string text
    property var keepVisibleAnimationShow: null
    property var animationShow: null
    property var animationHide: null
    property int alignment: Qt.AlignHCenter
    property int valignment: Qt.AlignBottom
    property real offset: 13
    property real maxLineWidth: 320

    signal showTooltipRequested(string text, var item, int alignment, int valignment, bool keepVisible,
                                int textAlignment)

    function showTooltip(text, item, alignment, valignment, keepVisible, textAlignment) {
        showTooltipRequested(text, item, alignment, valignment, keepVisible, textAlignment)
    }

    function hideTooltip() {
        if (animationShow && animationShow.running)
            animationShow.stop()
        else if (keepVisibleAnimationShow && keepVisibleAnimationShow.running)
            keepVisibleAnimationShow.stop()
        if (animationHide)
            animationHide.restart()
    }

    opacity: 0
    visible: opacity > 0
}
