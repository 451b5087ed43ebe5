import QtQuick 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui

// The control library's colours: grays mixed from the text and base colours,
// so they follow a light or dark system palette.
Gui.Palette {
    textSecondaryColor: mediumGrayBaseColor
    borderColor: grayBaseColor
    delimiterColor: borderColor
    hoveredColor: lightGrayBaseColor
    listHoveredColor: grayBaseColor
    listPressedColor: mediumGrayBaseColorWithAlpha
    placeholderColor: grayBaseColor
    errorColor: redColor

    property color buttonHoveredColor: Base.Graphics.softLightBlend(primaryColor, Base.Graphics.setAlpha(darkGrayBaseColor, 0.6))
    property color buttonPressedColor: Base.Graphics.softLightBlend(primaryColor, darkGrayBaseColor)
    property color criticalButtonHoveredColor: "#E33F1B"
    property color criticalButtonPressedColor: "#C93818"
    property color popupTextColor: darkTheme ? whiteBaseColor : darkGrayBaseColor
    property color darkGrayBaseColor: "#50565B"
    property color mediumGrayBaseColor: Base.Graphics.mergeColors(grayBaseColor, textColor, 0.601)
    property color mediumGrayBaseColorWithAlpha: Base.Graphics.setAlpha(mediumGrayBaseColor, 0.4)
    property color grayBaseColor: Base.Graphics.mergeColors(textColor, baseColor, 0.089)
    property color lightGrayBaseColor: Base.Graphics.mergeColors(grayBaseColor, baseColor, 0.4)
    property color redColor: "#FC461E"
    property color popupBackgroundColor: darkTheme ? "#3B3B3B" : lightBaseColor
    property color alternateBaseLightColor: Base.Graphics.mergeColors(textColor, baseColor, 0.0196)
    property color alternateTextColorWithAlpha: Base.Graphics.setAlpha(system.windowText, 0.68)
    readonly property color delimiterInvertedColor: "#FFF"
    readonly property color overlayWindowColor: Qt.rgba(0, 0, 0, 0.65)
    readonly property color overlayTextColor: "#FFF"
    readonly property color statusTextColor: "#7F7F7F"
    readonly property color statusTextShadeColor: lightGrayBaseColor
    readonly property color dangerColor: "#ff2b00"
    readonly property color successColor: "#4bc70c"
    readonly property color warningColor: "#ffcb00"
}
