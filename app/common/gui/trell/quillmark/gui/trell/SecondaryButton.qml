import QtQuick 2.15
import quillmark.gui 1.0 as Gui

PrimaryButton {
    backgroundColor: Gui.Theme.palette.lightGrayBaseColor
    buttonHoveredColor: Gui.Theme.palette.grayBaseColor
    buttonPressedColor: Gui.Theme.palette.grayBaseColor
    textColor: Gui.Theme.palette.textColor
    textDisabledOpacity: Gui.Theme.palette.disabledOpacity
}
