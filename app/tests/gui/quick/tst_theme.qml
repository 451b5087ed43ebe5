import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui

TestCase {
    id: testCase
    name: "Theme"

    Component { id: paletteComponent; Gui.Palette {} }
    Component { id: metricsComponent; Gui.TextMetrics {} }

    function colorsEqual(actual, expected, message) {
        verify(Qt.colorEqual(actual, expected), message + ": " + actual + " != " + expected)
    }

    function mix(first, second, factor) {
        return Qt.rgba(first.r * factor + second.r * (1 - factor), first.g * factor + second.g * (1 - factor),
                       first.b * factor + second.b * (1 - factor), first.a * factor + second.a * (1 - factor))
    }

    function test_followsThemeContext() {
        compare(Gui.Theme.palette, themeContext.palette)
        compare(Gui.Theme.textMetrics, themeContext.textMetrics)
        colorsEqual(Gui.Theme.palette.baseColor, "#202428", "base")
        verify(Gui.Theme.palette.darkTheme)
        compare(Gui.Theme.textMetrics.pixelSize, 12)
        compare(Gui.Theme.textMetrics.h1PixelSize, 22)
    }

    function test_darkTheme_data() {
        return [
            { tag: "white", base: "#ffffff", dark: false, muted: "#f7f7f8", lightOpacity: 0.8 },
            { tag: "almost white", base: "#fffffe", dark: true, muted: "#fffffe", lightOpacity: 0.4 },
            { tag: "black", base: "#000000", dark: true, muted: "#000000", lightOpacity: 0.4 },
        ]
    }

    function test_darkTheme(data) {
        var palette = createTemporaryObject(paletteComponent, testCase, { baseColor: data.base })
        compare(palette.darkTheme, data.dark)
        colorsEqual(palette.mutedBaseColor, data.muted, "muted base")
        fuzzyCompare(palette.disabledLightOpacity, data.lightOpacity, 1e-6)
    }

    function test_mixes() {
        var text = Qt.rgba(0.1, 0.2, 0.3, 1)
        var base = Qt.rgba(0.9, 0.8, 0.7, 1)
        var border = Qt.rgba(0.5, 0.4, 0.3, 1)
        var palette = createTemporaryObject(paletteComponent, testCase,
                                            { textColor: text, baseColor: base, borderColor: border })
        colorsEqual(palette.alternateTextColor, mix(text, base, 0.4), "alternate text")
        colorsEqual(palette.hoveredColor, mix(text, base, 0.032), "hovered")
        colorsEqual(palette.focusColor, palette.hoveredColor, "focus")
        colorsEqual(palette.disabledColor, mix(base, border, 0.5), "disabled")
        colorsEqual(palette.textSecondaryColor, text, "secondary text")
        colorsEqual(palette.lightBaseColor, base, "light base")
    }

    function test_systemColorsOffMac() {
        var palette = createTemporaryObject(paletteComponent, testCase)
        colorsEqual(palette.highlightColor, palette.system.highlight, "highlight")
        colorsEqual(palette.highlightedTextColor, palette.system.highlightedText, "highlighted text")
        colorsEqual(palette.alternateBaseColor, palette.system.alternateBase, "alternate base")
        var windowText = palette.system.windowText
        colorsEqual(palette.delimiterColor, Qt.rgba(windowText.r, windowText.g, windowText.b, 0.18), "delimiter")
    }

    function test_metricsAtPixelSize8() {
        var metrics = createTemporaryObject(metricsComponent, testCase)
        compare(metrics.pixelSize, 8)
        compare(metrics.pixelSizeCorrection, 1)
        compare(metrics.h1PixelSize, 8 + 10)
        compare(metrics.h2PixelSize, 8 + 6)
        compare(metrics.h3PixelSize, 14)
        compare(metrics.h4PixelSize, 14)
        compare(metrics.h1LineHeight, 24)
        compare(metrics.h4LineHeight, 20)
        compare(metrics.fontWeightMedium, Font.Medium)
        verify(metrics.textHeight > 0)
    }
}
