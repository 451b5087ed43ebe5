import QtQuick 2.15
import quillmark.gui 1.0 as Gui

Gui.DatePicker {
    delegateTextPizelSize: Gui.Theme.textMetrics.h2PixelSize
    titleTextPixelSize: Gui.Theme.textMetrics.h1PixelSize
    titleRowHeight: 20
    titleRowVerticalMargins: 16
    titleRowHorizontalMargins: 16
    arrowSource: "qrc:/image/normal-right-arrow.png"
    arrowWidth: 20
    arrowNormalColor: Gui.Theme.palette.textColor
    dayOfWeekHeight: 37
    dayOfWeekMargins: 12
    dayOfWeekTextPixelSize: Gui.Theme.textMetrics.h2PixelSize
    monthGridPaddings: 8
    color: Gui.Theme.palette.lightBaseColor
    radius: 2

    Gui.BoxShadow {
        z: -1
        x: -blur
        y: -blur + 2
        width: parent.width + 2 * blur
        height: parent.height + 2 * blur
        radius: parent.radius
        blur: 8
        color: "#30000000"
    }
}
