import QtQuick 2.15
import quillmark.gui 1.0 as Gui

PrimaryButton {
    backgroundColor: Gui.Theme.palette.errorColor
    buttonHoveredColor: Gui.Theme.palette.criticalButtonHoveredColor
    buttonPressedColor: Gui.Theme.palette.criticalButtonPressedColor
}
