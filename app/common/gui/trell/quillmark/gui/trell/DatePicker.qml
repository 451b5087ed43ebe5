import QtQuick 2.15
import QtGraphicalEffects 1.15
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
    layer.enabled: true
    layer.effect: DropShadow { radius: 8; samples: 17; color: "#30000000"; verticalOffset: 2 }
}
