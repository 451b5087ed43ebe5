import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Gui.Label {
    width: 120
    height: 56
    font.bold: true
    font.pixelSize: 11
    wrapMode: Text.NoWrap
    lineHeight: 1.2
}
