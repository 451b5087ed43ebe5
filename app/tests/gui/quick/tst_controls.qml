import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui10
import quillmark.gui 1.1 as Gui

TestCase {
    id: testCase
    name: "Controls"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: iconButtonComponent
        Gui10.IconButton {
            iconSource: Qt.resolvedUrl("images/square.png")
        }
    }

    Component {
        id: iconButton11Component
        Gui.IconButton {
            width: 20
            height: 20
            iconSource: Qt.resolvedUrl("images/square.png")
        }
    }

    Component {
        id: textButtonComponent
        Gui.TextButton { text: "Convert" }
    }

    Component {
        id: tooltipComponent
        Gui.Tooltip {
            property alias hide: hide
            animationHide: NumberAnimation { id: hide; duration: 1000 }
        }
    }

    Component {
        id: delayerComponent
        Gui.Delayer {}
    }

    Component {
        id: scrollComponent
        Flickable {
            id: scrolled
            width: 200
            height: 100
            contentHeight: 1000
            property alias helper: helper
            Gui.PlainScrollHelper { id: helper; flickable: scrolled }
        }
    }

    Component {
        id: datePickerComponent
        Gui.DatePicker {
            width: 300
            height: 340
            arrowWidth: 20
            selectedDate: new Date(2050, 11, 1)
        }
    }

    Component {
        id: popupComponent
        Item {
            width: 300
            height: 300
            property alias popup: popup
            property alias flickable: flickable
            property alias anchorItem: anchorItem
            Flickable { id: flickable; width: 300; height: 100; contentHeight: 500 }
            Item { id: anchorItem; width: 10; height: 10 }
            Gui.Popup { id: popup; flickable: flickable; __alignItem: anchorItem; width: 100; height: 50 }
            TextInput { id: other; objectName: "other"; y: 200; width: 100; height: 20 }
        }
    }

    function test_iconButtonPressedWithoutPressedColor() {
        var button = createTemporaryObject(iconButtonComponent, testCase)
        tryCompare(button, "implicitWidth", 16)
        mouseMove(button, 8, 8)
        tryCompare(button, "containsMouse", true)
        compare(button.opacity, 1)
        mousePress(button, 8, 8)
        verify(button.containsPress, "pressed")
        verify(!button.__pressedColorSet, "no pressed colour")
        compare(button.opacity, 0.5)
        var icon = button.children[0]
        verify(Qt.colorEqual(icon.color, button.hoveredColor), "keeps its hover tint: " + icon.color)
        mouseRelease(button, 8, 8)
        compare(button.opacity, 1)

        // Once a pressed colour is set it takes over and the opacity stays.
        button.pressedColor = "#ff0000"
        mousePress(button, 8, 8)
        compare(button.opacity, 1)
        verify(Qt.colorEqual(icon.color, "#ff0000"))
        mouseRelease(button, 8, 8)
        button.enabled = false
        compare(button.opacity, 0.5)
    }

    function test_iconButton11Tints_data() {
        return [
            { tag: "plain", normal: "transparent", enabled: true, hover: false, color: "#e8e8e8", opacity: 1 },
            { tag: "half-transparent normal", normal: "#80ff0000", enabled: true, hover: false, color: "#ff0000",
              opacity: 0x80 / 255 },
            { tag: "hovered", normal: "#ff0000", enabled: true, hover: true, color: "#e8e8e8", opacity: 1 },
            { tag: "disabled", normal: "#ff0000", enabled: false, hover: false, color: "#e8e8e8", opacity: 0.4 },
        ]
    }

    // The theme component of the tests gives text colours of #e8e8e8.
    function test_iconButton11Tints(data) {
        var button = createTemporaryObject(iconButton11Component, testCase,
                                           { normalColor: data.normal, enabled: data.enabled })
        if (data.hover) {
            mouseMove(button, 10, 10)
            tryCompare(button, "containsMouse", true)
        }
        var icon = button.children[0]
        verify(Qt.colorEqual(icon.color, data.color), "tint " + icon.color)
        fuzzyCompare(icon.opacity, data.opacity, 0.002)
    }

    function test_textButtonSetsTheCursorWhileHovered() {
        var button = createTemporaryObject(textButtonComponent, testCase)
        verify(button.implicitWidth > 0)
        compare(button.font.capitalization, Font.AllUppercase)
        compare(button.font.pixelSize, Gui.Theme.textMetrics.h4PixelSize)
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "hovered", true)
        compare(button.__cursorSet, true)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(button, "hovered", false)
        compare(button.__cursorSet, false)
    }

    function test_tooltipHideRestartsItsAnimation() {
        var tooltip = createTemporaryObject(tooltipComponent, testCase)
        compare(tooltip.visible, false)
        compare(tooltip.offset, 13)
        compare(tooltip.maxLineWidth, 320)
        var requests = signalSpy.createObject(testCase, { target: tooltip, signalName: "showTooltipRequested" })
        tooltip.showTooltip("Hint", testCase, Qt.AlignLeft, Qt.AlignTop, true, Text.AlignLeft)
        compare(requests.count, 1)
        compare(requests.signalArguments[0][0], "Hint")
        tooltip.hideTooltip()
        verify(tooltip.hide.running)
        requests.destroy()
    }

    function test_delayerRunsOnlyTheLastCall() {
        var delayer = createTemporaryObject(delayerComponent, testCase)
        compare(delayer.interval, 50)
        var calls = []
        delayer.trigger(function () { calls.push("first") })
        delayer.trigger(function () { calls.push("second") })
        tryCompare(delayer, "running", false, 60000)
        compare(calls, ["second"])
    }

    function test_plainScrollHelper_data() {
        return [
            { tag: "up past the top", start: 50, delta: 120, end: 0 },
            { tag: "up at the top", start: 0, delta: 120, end: 0 },
            { tag: "down in the middle", start: 300, delta: -120, end: 420 },
            { tag: "down past the end", start: 850, delta: -120, end: 900 },
            { tag: "down at the end", start: 900, delta: -120, end: 900 },
        ]
    }

    function test_plainScrollHelper(data) {
        var flickable = createTemporaryObject(scrollComponent, testCase)
        flickable.contentY = data.start
        mouseWheel(flickable, 100, 50, 0, data.delta)
        compare(flickable.contentY, data.end)
        verify(!flickable.flicking)
    }

    function test_datePickerDecember2050() {
        var picker = createTemporaryObject(datePickerComponent, testCase)
        compare(picker.selectedMonth, 11)
        compare(picker.selectedYear, 2050)
        verify(!picker.nextEnabled)
        verify(picker.previousEnabled)
        var grid = findChild(picker, "monthGrid")
        var last = null, before = null
        for (var i = 0; i < grid.contentItem.children.length; ++i) {
            var cell = grid.contentItem.children[i]
            if (cell.cellDate === undefined || cell.cellDate.getMonth() !== 11)
                continue
            if (cell.cellDate.getDate() === 31)
                last = cell
            if (cell.cellDate.getDate() === 30)
                before = cell
        }
        verify(last && before)
        verify(!last.inRange && !last.valid)
        verify(before.valid)

        picker.previousMonth()
        compare(picker.selectedMonth, 10)
        verify(picker.nextEnabled)
        picker.nextMonth()
        picker.selectedMonth = 0
        picker.selectedYear = 2000
        verify(!picker.previousEnabled)

        // Clicking a valid day selects it.
        picker.selectedMonth = 11
        picker.selectedYear = 2050
        var clicked = signalSpy.createObject(testCase, { target: picker, signalName: "dateClicked" })
        mouseClick(before)
        compare(clicked.count, 1)
        compare(picker.selectedDate.getTime(), new Date(2050, 11, 30).getTime())
        mouseClick(last)
        compare(clicked.count, 1)
        clicked.destroy()
    }

    Component { id: signalSpy; SignalSpy {} }

    function test_popupClosesOnFocusLossAndScrolling() {
        var root = createTemporaryObject(popupComponent, testCase)
        var popup = root.popup
        verify(!popup.visible)
        popup.open()
        verify(popup.visible)
        findChild(root, "other").forceActiveFocus()
        verify(!popup.visible)

        popup.open()
        verify(popup.visible)
        root.flickable.contentY = 10
        verify(!popup.visible)

        popup.open()
        root.anchorItem.visible = false
        verify(!popup.visible)

        // A popup that closes only on its button ignores focus.
        root.anchorItem.visible = true
        popup.closePolicy = Gui.Popup.CloseOnlyOnButton
        popup.open()
        findChild(root, "other").forceActiveFocus()
        verify(popup.visible)
        popup.close()
        verify(!popup.visible)
    }

    function test_popupAsksForPositionOnResize() {
        var root = createTemporaryObject(popupComponent, testCase)
        var requests = signalSpy.createObject(testCase, { target: root.popup, signalName: "updatePositionRequested" })
        root.width = 320
        root.flickable.contentHeight = 600
        compare(requests.count, 2)
        requests.destroy()
    }
}
