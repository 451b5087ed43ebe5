import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell

TestCase {
    name: "Theme"

    Trell.Palette {
        id: light
        baseColor: "#ffffff"
        textColor: "#000000"
        primaryColor: "#9C72DA"
    }

    // The soft-light blend of the compositing standard, per channel in 0..1.
    function softLight(b, s) {
        if (s <= 0.5)
            return b - (1 - 2 * s) * b * (1 - b)
        var d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : Math.sqrt(b)
        return b + (2 * s - 1) * (d - b)
    }

    // The backdrop under a source of the given alpha, blended.
    function blended(backdrop, source, alpha) {
        function channel(b, s) {
            return (1 - alpha) * b + alpha * Math.round(softLight(b, s) * 255) / 255
        }
        return Qt.rgba(channel(backdrop.r, source.r), channel(backdrop.g, source.g), channel(backdrop.b, source.b), 1)
    }

    function compareColor(actual, expected, what) {
        for (var channel of ["r", "g", "b", "a"])
            verify(Math.abs(actual[channel] - expected[channel]) <= 1.5 / 255,
                   what + "." + channel + ": " + actual + " vs " + expected)
    }

    function test_lightPaletteMixes_data() {
        return [
            { tag: "grayBaseColor", name: "grayBaseColor", expected: "#e9e9e9" },
            { tag: "mediumGrayBaseColor", name: "mediumGrayBaseColor", expected: "#8c8c8c" },
            { tag: "lightGrayBaseColor", name: "lightGrayBaseColor", expected: "#f6f6f6" },
            { tag: "alternateBaseLightColor", name: "alternateBaseLightColor", expected: "#fafafa" },
            { tag: "borderColor follows gray", name: "borderColor", expected: "#e9e9e9" },
            { tag: "errorColor", name: "errorColor", expected: "#FC461E" },
        ]
    }

    function test_lightPaletteMixes(data) {
        compareColor(light[data.name], Qt.lighter(data.expected, 1), data.name)
    }

    function test_softLightButtonColours() {
        var dark = Qt.lighter("#50565B", 1)
        compareColor(light.buttonPressedColor, blended(light.primaryColor, dark, 1), "pressed")
        compareColor(light.buttonHoveredColor, blended(light.primaryColor, dark, 0.6), "hovered")
    }

    function test_productTheme() {
        verify(Qt.colorEqual(Gui.Theme.palette.primaryColor, "#9C72DA"))
        verify(Qt.colorEqual(Gui.Theme.palette.backgroundColor, "#FFEFEB"))
        verify(Qt.colorEqual(Gui.Theme.palette.backgroundSecondaryColor, "#F0E9FB"))
        compare(Gui.Theme.textMetrics.pixelSize, 8)
        compare(Gui.Theme.textMetrics.h1PixelSize, 18)
        compare(Gui.Theme.textMetrics.h2PixelSize, 14)
        // The plain text sizes: the library theme's four added ones are absent.
        compare(Gui.Theme.textMetrics.titlePixelSize, undefined)
    }
}
