import QtQml 2.15
import quillmark.gui 1.0 as Gui

// A theme component with colours of its own, which no system palette gives.
QtObject {
    property QtObject palette: Gui.Palette {
        baseColor: "#202428"
        textColor: "#e8e8e8"
        borderColor: "#404448"
        primaryColor: "#3070c0"
    }
    property QtObject textMetrics: Gui.TextMetrics {
        pixelSize: 12
    }
}
