import QtQuick 2.15 as QQ
import QtQml 2.15
import quillmark.base 1.0 as Base

QtObject {
    readonly property QQ.TextMetrics measured: QQ.TextMetrics { text: "W" }
    readonly property bool mac: Base.Platform.isMac()

    readonly property int pixelSizeCorrection: mac ? 0 : 1
    property int pixelSize: mac ? measured.font.pixelSize : 8
    property int h1PixelSize: pixelSize + 10
    property int h2PixelSize: pixelSize + 6
    property int h3PixelSize: h2PixelSize
    property int h4PixelSize: h2PixelSize
    property int h1LineHeight: 24
    property int h2LineHeight: 20
    property int h3LineHeight: h2LineHeight
    property int h4LineHeight: h2LineHeight
    readonly property real letterSpacing: measured.font.letterSpacing
    readonly property int fontWeightMedium: Base.Platform.isWindows() ? QQ.Font.DemiBold : QQ.Font.Medium
    property real textHeight: measured.height
}
