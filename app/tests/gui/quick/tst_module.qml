import QtQuick 2.15
import QtTest 1.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.1 as Gui

// One import of each module reaches both its native types and its QML files.
TestCase {
    id: testCase
    name: "Module"

    Component { id: linear; Gui.LinearFunc { a: 10; b: 30 } }
    Component { id: tooltipArea; Gui.TooltipArea {} }
    Component { id: label; Gui.Label { text: "Label" } }
    Component { id: screen; Base.Screen {} }

    function test_bothHalves() {
        compare(createTemporaryObject(linear, testCase).map(50), 20)
        verify(createTemporaryObject(tooltipArea, testCase))
        compare(createTemporaryObject(label, testCase).font.pixelSize, 12)
        verify(createTemporaryObject(screen, testCase).devicePixelRatio > 0)
        verify(Base.Platform.isLinux())
        compare(Base.String.countToString(999), "999")
        compare(Gui.MacExtras.badgeLabelText(), "")
    }
}
