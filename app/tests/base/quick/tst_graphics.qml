import QtQuick 2.15
import QtTest 1.15
import quillmark.base 1.0 as Base

TestCase {
    name: "Graphics"

    function fuzzyColor(actual, expected, message) {
        fuzzyCompare(actual.r, expected.r, 0.002, message + " red")
        fuzzyCompare(actual.g, expected.g, 0.002, message + " green")
        fuzzyCompare(actual.b, expected.b, 0.002, message + " blue")
        fuzzyCompare(actual.a, expected.a, 0.002, message + " alpha")
    }

    function test_deviceDependentResource_data() {
        return [
            { tag: "png at 2", resource: "a.png", ratio: 2, result: "a@2x.png" },
            { tag: "png at 1", resource: "a.png", ratio: 1, result: "a.png" },
            { tag: "gif at 1.5", resource: "spin.gif", ratio: 1.5, result: "spin@2x.gif" },
            { tag: "first png only", resource: "a.png.png", ratio: 2, result: "a@2x.png.png" },
        ]
    }

    function test_deviceDependentResource(data) {
        compare(Base.Graphics.deviceDependentResource(data.resource, data.ratio), data.result)
    }

    function test_mergeColors() {
        var first = Qt.rgba(0.2, 0.4, 0.6, 0.8)
        var second = Qt.rgba(1, 0, 0.5, 0.3)
        fuzzyColor(Base.Graphics.mergeColors(first, second, 1), first, "factor 1")
        fuzzyColor(Base.Graphics.mergeColors(first, second, 0), second, "factor 0")
        fuzzyColor(Base.Graphics.mergeColors(first, second, 0.5), Qt.rgba(0.6, 0.2, 0.55, 0.55), "factor 0.5")
    }

    function test_setAlphaAndBrightness() {
        fuzzyColor(Base.Graphics.setAlpha(Qt.rgba(1, 0, 0, 1), 0.25), Qt.rgba(1, 0, 0, 0.25), "alpha")
        fuzzyCompare(Base.Graphics.colorBrightness(Qt.rgba(1, 1, 1, 1)), 1.0, 1e-9)
        fuzzyCompare(Base.Graphics.colorBrightness(Qt.rgba(0, 1, 0, 1)), 0.7152, 1e-9)
    }

    // The blend written out from the compositing formulas, channel by channel,
    // independently of the script under test.
    function expectedSoftLight(cb, cs) {
        if (cs <= 0.5)
            return cb - (1 - 2 * cs) * cb * (1 - cb)
        var d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : Math.sqrt(cb)
        return cb + (2 * cs - 1) * (d - cb)
    }

    function expectedBlend(backdrop, source) {
        var ab = backdrop.a, as = source.a
        var ar = ab + as - ab * as
        function channel(cb, cs) {
            var mixed = Math.floor((1 - ab) * cs * 255 + ab * expectedSoftLight(cb, cs) * 255 + 0.5)
            return ((1 - as / ar) * cb * 255 + (as / ar) * mixed) / 255
        }
        return Qt.rgba(channel(backdrop.r, source.r), channel(backdrop.g, source.g), channel(backdrop.b, source.b), ar)
    }

    function test_softLightBlend_data() {
        return [
            { tag: "dark source, opaque", backdrop: Qt.rgba(0.8, 0.5, 0.2, 1), source: Qt.rgba(0.1, 0.3, 0.5, 1) },
            { tag: "light source, dark backdrop", backdrop: Qt.rgba(0.1, 0.2, 0.25, 1), source: Qt.rgba(0.9, 0.7, 0.6, 1) },
            { tag: "translucent both", backdrop: Qt.rgba(0.6, 0.4, 0.9, 0.5), source: Qt.rgba(0.7, 0.2, 0.8, 0.4) },
            { tag: "transparent backdrop", backdrop: Qt.rgba(0.3, 0.3, 0.3, 0), source: Qt.rgba(0.9, 0.1, 0.5, 0.6) },
        ]
    }

    function test_softLightBlend(data) {
        fuzzyColor(Base.Graphics.softLightBlend(data.backdrop, data.source), expectedBlend(data.backdrop, data.source),
                   data.tag)
    }

    function test_softLightKnownPoints() {
        // Mid-grey source leaves the backdrop; white over black stays black.
        fuzzyCompare(Base.Graphics.softLight(0.3, 0.5), 0.3, 1e-9)
        fuzzyCompare(Base.Graphics.softLight(0, 1), 0, 1e-9)
        fuzzyCompare(Base.Graphics.softLight(1, 0), 1, 1e-9)
    }

    Text {
        id: wrapped
        width: 120
        wrapMode: Text.WordWrap
        text: "one two three four five six seven eight nine ten"
    }

    Text {
        id: single
        text: "short"
    }

    function test_findEndOfWrappedText() {
        compare(Base.Graphics.findEndOfWrappedText(single), Qt.point(single.implicitWidth, 0))
        var before = wrapped.text
        verify(wrapped.lineCount > 1)
        var end = Base.Graphics.findEndOfWrappedText(wrapped)
        verify(end.y > 0, "on a lower line")
        verify(end.x > 0 && end.x < wrapped.width)
        compare(wrapped.text, before)
    }
}
