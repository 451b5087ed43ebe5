import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui
import quillmark.vantor.gui 1.0 as Family

TestCase {
    id: testCase
    name: "Family"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: fieldComponent
        TextInput { width: 200; height: 30; text: "selected words" }
    }

    Component {
        id: menuComponent
        Family.TextFieldMenu {}
    }

    Component {
        id: adComponent
        Family.Advertisement {}
    }

    Component {
        id: buttonComponent
        Family.SystemButton { text: "Open" }
    }

    function menuStates(menu) {
        var states = {}
        for (var i = 0; i < menu.items.length; ++i) {
            var item = menu.items[i]
            if (item.text)
                states[item.text] = item.enabled
        }
        return states
    }

    function test_textFieldMenu_data() {
        return [
            { tag: "read-only with a selection", field: true, readOnly: true,
              expected: { "Undo": false, "Redo": false, "Cut": false, "Copy": true, "Paste": false, "Select All": true } },
            { tag: "editable with a selection", field: true, readOnly: false,
              expected: { "Undo": false, "Redo": false, "Cut": true, "Copy": true, "Paste": true, "Select All": true } },
            { tag: "no field", field: false,
              expected: { "Undo": false, "Redo": false, "Cut": false, "Copy": false, "Paste": false, "Select All": true } },
        ]
    }

    function test_textFieldMenu(data) {
        var field = data.field ? createTemporaryObject(fieldComponent, testCase, { readOnly: data.readOnly }) : null
        var menu = createTemporaryObject(menuComponent, testCase, { textField: field })
        if (field) {
            field.selectAll()
            field.copy()
            field.select(0, 8)
        }
        var states = menuStates(menu)
        for (var name in data.expected)
            compare(states[name], data.expected[name], name)
    }

    function test_advertisement_data() {
        return [
            { tag: "text", banner: "", textShown: true },
            { tag: "banner", banner: Qt.resolvedUrl("../quick/images/square.png"), textShown: false },
        ]
    }

    function test_advertisement(data) {
        var ad = createTemporaryObject(adComponent, testCase)
        compare(ad.visible, false)
        compare(ad.height, 0)
        compare(ad.width, 400)
        ad.show("https://example.invalid/", "<b>Try</b> the new version", data.banner)
        verify(ad.visible)
        compare(ad.text, "<b>Try</b> the new version")
        tryVerify(function () { return ad.height > 0 })
    }

    function test_systemButtonSize() {
        var button = createTemporaryObject(buttonComponent, testCase)
        verify(button.implicitWidth > 12)
        compare(button.normalOpacity, 0.25)
        compare(button.Accessible.name, "Open")
    }

    function test_palette() {
        verify(Qt.colorEqual(Gui.Theme.palette.linkColor, "#4090db"))
        verify(Qt.colorEqual(Gui.Theme.palette.statusTextShadeColor, "#F6F6F6"))
        verify(Gui.Theme.textMetrics.titlePixelSize === Gui.Theme.textMetrics.pixelSize + 2
               + Gui.Theme.textMetrics.pixelSizeCorrection)
    }
}
