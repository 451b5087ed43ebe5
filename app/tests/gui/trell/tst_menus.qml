import QtQuick 2.15
import QtTest 1.15
import quillmark.gui.trell 1.0 as Trell

TestCase {
    id: testCase
    name: "Menus"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: menuComponent
        Trell.Menu {
            property alias first: first
            property alias second: second
            Trell.MenuItem { id: first; text: "One" }
            Trell.MenuItem { id: second; text: "Two" }
        }
    }

    Component {
        id: fieldComponent
        TextInput { width: 200; height: 30; text: "selected words" }
    }

    Component {
        id: fieldMenuComponent
        Trell.TextFieldMenu {}
    }

    Component {
        id: tooltipComponent
        Trell.Tooltip {}
    }

    Component {
        id: anchorComponent
        Rectangle { x: 100; y: 100; width: 60; height: 20 }
    }

    Component {
        id: modalComponent
        Trell.ModalWindow { title: "Settings" }
    }

    function test_menuWidth_data() {
        return [
            { tag: "120 and 150", widths: [120, 150], expected: 200 },
            { tag: "300", widths: [120, 300], expected: 300 },
            { tag: "500", widths: [500, 150], expected: 400 },
        ]
    }

    function test_menuWidth(data) {
        var menu = createTemporaryObject(menuComponent, testCase)
        menu.first.implicitWidth = data.widths[0]
        menu.second.implicitWidth = data.widths[1]
        menu.open()
        tryVerify(function () { return menu.opened })
        compare(menu.width, data.expected)
        // A hidden item does not count.
        menu.first.hidden = true
        compare(menu.implicitWidth, Math.min(400, Math.max(200, data.widths[1])))
        menu.close()
    }

    function menuStates(menu) {
        var states = {}
        for (var i = 0; i < menu.count; ++i) {
            var item = menu.itemAt(i)
            if (item.text)
                states[item.text] = item.enabled
        }
        return states
    }

    function test_textFieldMenu_data() {
        return [
            { tag: "read-only with a selection", field: true, readOnly: true, select: true,
              expected: { "Undo": false, "Redo": false, "Cut": false, "Copy": true, "Paste": false, "Select All": true } },
            { tag: "editable with a selection", field: true, readOnly: false, select: true,
              expected: { "Undo": false, "Redo": false, "Cut": true, "Copy": true, "Paste": true, "Select All": true } },
            { tag: "no selection", field: true, readOnly: false, select: false,
              expected: { "Undo": false, "Redo": false, "Cut": false, "Copy": false, "Paste": true, "Select All": true } },
            { tag: "no field", field: false,
              expected: { "Undo": false, "Redo": false, "Cut": false, "Copy": false, "Paste": false, "Select All": true } },
        ]
    }

    function test_textFieldMenu(data) {
        var field = data.field ? createTemporaryObject(fieldComponent, testCase, { readOnly: data.readOnly }) : null
        var menu = createTemporaryObject(fieldMenuComponent, testCase, { textField: field })
        if (field) {
            field.forceActiveFocus()
            // Paste needs something on the clipboard.
            field.selectAll()
            field.copy()
            field.deselect()
            if (data.select)
                field.select(0, 8)
        }
        var states = menuStates(menu)
        for (var name in data.expected)
            compare(states[name], data.expected[name], name)
    }

    function test_tooltipLabelWidth_data() {
        return [
            { tag: "100", width: 100, expected: 100 },
            { tag: "400", width: 400, expected: 100 },
            { tag: "700", width: 700, expected: 175 },
            { tag: "1000", width: 1000, expected: 320 },
        ]
    }

    function test_tooltipLabelWidth(data) {
        var tooltip = createTemporaryObject(tooltipComponent, testCase)
        compare(tooltip.labelWidth(data.width), data.expected)
    }

    function test_tooltipAnimations() {
        var tooltip = createTemporaryObject(tooltipComponent, testCase)
        var timed = tooltip.animationShow.animations
        compare(timed[1].duration, 500)
        compare(timed[2].duration, 50)
        compare(timed[3].duration, 4000)
        compare(timed[4].duration, 50)
        compare(tooltip.keepVisibleAnimationShow.animations[1].duration, 500)
        compare(tooltip.animationHide.duration, 50)
    }

    function test_tooltipShowEmptyChangesNothing() {
        var tooltip = createTemporaryObject(tooltipComponent, testCase)
        var anchor = createTemporaryObject(anchorComponent, testCase)
        tooltip.show("Remove the file", anchor, Qt.AlignHCenter, Qt.AlignBottom, true)
        tryVerify(function () { return tooltip.opacity === 1 }, 5000)
        var x = tooltip.x, y = tooltip.y
        tooltip.show("")
        compare(tooltip.text, "Remove the file")
        compare(tooltip.opacity, 1)
        compare(tooltip.x, x)
        compare(tooltip.y, y)
        // Centred on the anchor, 9 px below it.
        compare(tooltip.x + tooltip.width / 2, anchor.x + anchor.width / 2)
        compare(tooltip.y, anchor.y + anchor.height + 9)
        tooltip.hideTooltip()
        tryVerify(function () { return !tooltip.visible })
    }

    function test_modalWindowClosesOnEscape_data() {
        return [
            { tag: "visible and focused", visible: true, focused: true, closes: 1 },
            { tag: "not focused", visible: true, focused: false, closes: 0 },
            { tag: "hidden", visible: false, focused: true, closes: 0 },
        ]
    }

    function test_modalWindowClosesOnEscape(data) {
        var modal = createTemporaryObject(modalComponent, testCase)
        compare(modal.width, 852)
        compare(modal.height, 520)
        var spy = createTemporaryQmlObject('import QtTest 1.15; SignalSpy { signalName: "closeRequested" }', testCase)
        spy.target = modal
        if (data.focused)
            modal.forceActiveFocus()
        modal.visible = data.visible
        keyClick(Qt.Key_Escape)
        compare(spy.count, data.closes)
    }
}
