import QtQuick 2.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell

// The product's theme: the control library's palette in the product purple,
// with the plain text sizes.
Trell.Theme {
    palette: Trell.Palette {
        primaryColor: "#9C72DA"
        property color backgroundColor: "#FFEFEB"
        property color backgroundSecondaryColor: "#F0E9FB"
    }
    textMetrics: Gui.TextMetrics {
        pixelSize: 8
    }
}
