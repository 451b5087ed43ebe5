import QtQuick 2.15
import QtQuick.Controls.Styles 1.4
import QtQuick.Controls.Private 1.0 as Private
import quillmark.base 1.0 as Base

ButtonStyle {
    background: Private.StyleItem {
        elementType: control.type === "toolbutton" || control.type === "button" ? control.type
                   : Base.Platform.isMac() ? "toolbutton" : "button"
        on: control.checkable && control.checked
        sunken: control.pressed
        raised: control.hovered && !control.checked
        hover: control.hovered
        opacity: control.pressed ? control.pressedOpacity : control.hovered ? control.hoveredOpacity : control.normalOpacity
    }
    label: Item {}
}
