import QtQuick 2.15 as QQ
import QtQml 2.15
import quillmark.base 1.0 as Base

QtObject {
    readonly property QQ.SystemPalette system: QQ.SystemPalette { colorGroup: QQ.SystemPalette.Active }
    readonly property bool mac: Base.Platform.isMac()

    property color primaryColor: system.base
    property color baseColor: system.base
    property color lightBaseColor: baseColor
    property color mutedBaseColor: darkTheme ? baseColor : "#f7f7f8"
    property color alternateBaseColor: mac ? Base.Graphics.mergeColors(textColor, baseColor, 0.039) : system.alternateBase
    property color windowColor: system.window
    property color placeholderColor: windowColor
    property color whiteBaseColor: "#FFFFFF"
    property color blackBaseColor: "#000000"
    property color grayFixedBaseColor: "#e9e9e9"
    property color lightGrayFixedBaseColor: "#f6f6f6"
    property color textColor: system.windowText
    property color textSecondaryColor: textColor
    property color textSelectionColor: "#ffffff"
    property color alternateTextColor: Base.Graphics.mergeColors(textColor, baseColor, 0.4)
    property color highlightedTextColor: mac ? "#FFFFFF" : system.highlightedText
    property color disabledColor: Base.Graphics.mergeColors(lightBaseColor, borderColor, 0.5)
    property color hoveredColor: Base.Graphics.mergeColors(textColor, baseColor, 0.032)
    property color focusColor: hoveredColor
    property color highlightColor: mac ? "#3C77D4" : system.highlight
    property color listHoveredColor: system.midlight
    property color listPressedColor: system.midlight
    property color borderColor: system.midlight
    property color delimiterColor: Base.Graphics.setAlpha(system.windowText, 0.18)
    property color errorColor: "#FC461E"
    property color fadeLightColor: "#36384A"
    property color linkColor: "#4090db"
    property color linkHoverColor: "#125688"
    property color linkPressedColor: "#9fc7ed"
    property bool darkTheme: !Qt.colorEqual(baseColor, "#ffffff")
    property real disabledOpacity: 0.4
    property real disabledLightOpacity: darkTheme ? disabledOpacity : 0.8
    readonly property real iconOpacity: 0.6
}
