pragma Singleton
import QtQml 2.15

// The colours and text sizes of every control: the window's theme component
// (themeContext) decides them when there is one.
QtObject {
    property QtObject palette: Palette {}
    property QtObject textMetrics: TextMetrics {}

    Component.onCompleted: {
        if (typeof themeContext !== "undefined" && themeContext) {
            palette = themeContext.palette
            textMetrics = themeContext.textMetrics
        }
    }
}
