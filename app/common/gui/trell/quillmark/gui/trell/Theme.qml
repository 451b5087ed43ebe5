import QtQml 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui

// The control library's theme component: its palette and text sizes with the
// four smaller and larger sizes some views use.
QtObject {
    property QtObject palette: Palette {}
    property QtObject textMetrics: Gui.TextMetrics {
        property int titlePixelSize: pixelSize + 2 + pixelSizeCorrection
        property int smallPixelSize: pixelSize - 3 + pixelSizeCorrection
        property int statusPixelSize: Base.Platform.isMac() ? pixelSize - 4 : pixelSize - 2
        property int smallerPixelSize: pixelSize - 4 + pixelSizeCorrection
    }
}
