import QtQml 2.15
import quillmark.gui 1.0 as Gui

// A theme component as an application registers one: the framework's palette
// and metrics, with an accent for selections (the plain palette's primary
// colour is the white base).
QtObject {
    property QtObject palette: Gui.Palette { primaryColor: "#116cd6" }
    property QtObject textMetrics: Gui.TextMetrics {}
}
