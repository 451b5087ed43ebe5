import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell.singletones 1.0 as Singletones

TestCase {
    id: testCase
    name: "MessageDialog"
    width: 900
    height: 700
    visible: true
    when: windowShown

    readonly property QtObject dialog: Singletones.MessageDialog

    function initTestCase() {
        dialog.parent = testCase
    }

    function cleanup() {
        dialog.closeDialog()
        tryVerify(function () { return !dialog.opened })
    }

    function buttonItems() {
        var row = dialog.content.buttonsRow
        var items = []
        for (var i = 0; i < row.children.length; ++i) {
            var loader = row.children[i]
            if (loader.item)
                items.push(loader.item)
        }
        items.sort(function (a, b) { return a.mapToItem(null, 0, 0).x - b.mapToItem(null, 0, 0).x })
        return items
    }

    function test_buttonWidths_data() {
        return [
            { tag: "three", texts: ["Yes", "No", "Cancel"], widths: [147, 147, 147] },
            { tag: "two", texts: ["Yes", "No"], widths: [213, 213] },
            { tag: "a long text is wider", texts: ["Convert every file again from the start", "No", "Cancel"],
              wider: 0, widths: [0, 147, 147] },
        ]
    }

    function test_buttonWidths(data) {
        var buttons = []
        for (var i = 0; i < data.texts.length; ++i)
            buttons.push({ text: data.texts[i], role: i === 0 ? Gui.MessageDialog.AcceptButton
                                                              : Gui.MessageDialog.RejectButton })
        dialog.title = "Convert"
        dialog.buttons = buttons
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        var items = buttonItems()
        compare(items.length, data.texts.length)
        for (i = 0; i < items.length; ++i) {
            // Left to right here, in the order given.
            compare(items[i].text, data.texts[i])
            compare(items[i].height, 40)
            if (data.wider === i)
                verify(items[i].width > 147)
            else
                compare(items[i].width, data.widths[i])
        }
        verify(items[0].activeFocus)
    }

    function test_callbacks_data() {
        return [
            { tag: "ticked", checkbox: true, tick: true, expected: [true] },
            { tag: "not ticked", checkbox: true, tick: false, expected: [false] },
            { tag: "no check box", checkbox: false, tick: false, expected: [] },
        ]
    }

    function test_callbacks(data) {
        var calls = []
        dialog.showCheckbox = data.checkbox
        dialog.buttons = [{ text: "OK", role: Gui.MessageDialog.AcceptButton,
                            callback: function () { calls.push(Array.prototype.slice.call(arguments)) } }]
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        if (data.tick)
            dialog.content.checkbox.checked = true
        mouseClick(buttonItems()[0])
        compare(calls.length, 1)
        compare(calls[0], data.expected)
        tryVerify(function () { return !dialog.opened })
    }

    // Return presses the default button, Escape the cancelling one; after a
    // Tab, Return presses the button the focus went to, drawn with a ring.
    function test_keys_data() {
        return [
            { tag: "Return", keys: [Qt.Key_Return], pressed: "quit", ring: -1 },
            { tag: "Enter", keys: [Qt.Key_Enter], pressed: "quit", ring: -1 },
            { tag: "Escape", keys: [Qt.Key_Escape], pressed: "cancel", ring: -1 },
            { tag: "Tab, Return", keys: [Qt.Key_Tab, Qt.Key_Return], pressed: "cancel", ring: 1 },
        ]
    }

    function test_keys(data) {
        var calls = []
        dialog.buttons = [{ text: "Quit", role: Gui.MessageDialog.AcceptButton,
                            callback: function () { calls.push("quit") } },
                          { text: "Cancel", role: Gui.MessageDialog.RejectButton,
                            callback: function () { calls.push("cancel") } }]
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        var items = buttonItems()
        for (var i = 0; i < data.keys.length; ++i) {
            if (i === data.keys.length - 1 && data.ring >= 0) {
                verify(items[data.ring].activeFocus)
                verify(findChild(items[data.ring], "focusRing").visible)
                verify(!findChild(items[1 - data.ring], "focusRing").visible)
            }
            keyClick(data.keys[i])
        }
        compare(calls, [data.pressed])
        tryVerify(function () { return !dialog.opened })
    }

    function test_escapeClosesABoxWithoutCancel() {
        dialog.buttons = [{ text: "OK", role: Gui.MessageDialog.AcceptButton }]
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !dialog.opened })
    }

    function test_noCallbackOnlyCloses() {
        dialog.buttons = [{ text: "Close", role: Gui.MessageDialog.RejectButton }]
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        mouseClick(buttonItems()[0])
        tryVerify(function () { return !dialog.opened })
    }

    // The same number of buttons in the same roles: the rows stay, the texts
    // and callbacks are the new box's.
    function test_nextBoxWithAsManyButtonsShowsItsOwn() {
        var calls = []
        dialog.buttons = [{ text: "Skip", role: Gui.MessageDialog.AcceptButton,
                            callback: function () { calls.push("skip") } },
                          { text: "Stop", role: Gui.MessageDialog.RejectButton }]
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        dialog.closeDialog()
        tryVerify(function () { return !dialog.opened })
        dialog.buttons = [{ text: "Quit", role: Gui.MessageDialog.AcceptButton,
                            callback: function () { calls.push("quit") } },
                          { text: "Cancel", role: Gui.MessageDialog.RejectButton }]
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        var items = buttonItems()
        compare(items.map(function (item) { return item.text }), ["Quit", "Cancel"])
        // The new box still moves into place: the button's own signal, not a
        // click at where it is drawn at this moment.
        items[0].clicked()
        compare(calls, ["quit"])
    }

    function test_reopeningWithoutATitleShowsNone() {
        dialog.title = "Delete the file?"
        dialog.iconType = Singletones.MessageDialog.QuestionIcon
        dialog.openDialog()
        tryVerify(function () { return dialog.opened })
        compare(dialog.content.title, "Delete the file?")
        compare(dialog.content.iconSource, "qrc:/image/dialog_question_icon.png")
        dialog.openDialog()
        compare(dialog.content.title, "")
        compare(dialog.content.iconSource, "qrc:/image/dialog_info_icon.png")
    }
}
