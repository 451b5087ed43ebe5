import QtQuick 2.15
import QtTest 1.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell

TestCase {
    id: testCase
    name: "Controls"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: dateFieldComponent
        Trell.DateTextField {}
    }

    Component {
        id: titledComboComponent
        Trell.TitledComboBox {
            width: 300
            title: "Format"
            listModel: QtObject {
                property int index: 2
                property var list: ["MP3", "AAC", "FLAC", "OGG"]
                property int writes: 0
                onIndexChanged: ++writes
            }
        }
    }

    Component {
        id: buttonComponent
        Trell.PrimaryButton { text: "Convert" }
    }

    Component {
        id: flickableComponent
        Flickable {
            width: 200
            height: 200
            contentWidth: 200
            T.ScrollBar.vertical: Trell.ScrollBar {}
        }
    }

    Component {
        id: extrasComponent
        Loader {
            property QtObject model: QtObject { property double convertProgress: 42 }
            onLoaded: item.viewModel = model
        }
    }

    Component {
        id: tabChainComponent
        Column {
            property alias first: first
            property alias second: second
            property alias toggle: toggle
            property int clicks: 0
            spacing: 10
            Trell.PrimaryButton { id: first; text: "Convert"; onClicked: parent.clicks += 1 }
            Trell.SecondaryButton { id: second; text: "Cancel"; onClicked: parent.clicks += 10 }
            Trell.Switch { id: toggle }
        }
    }

    // Tab moves a ring along the controls; Return presses the button it is on.
    function test_focusRingFollowsTab() {
        var chain = createTemporaryObject(tabChainComponent, testCase)
        var controls = [chain.first, chain.second, chain.toggle]
        chain.first.forceActiveFocus()
        verify(!findChild(chain.first, "focusRing").visible)
        for (var i = 1; i < controls.length; ++i) {
            keyClick(Qt.Key_Tab)
            verify(controls[i].activeFocus)
            for (var j = 0; j < controls.length; ++j)
                compare(findChild(controls[j], "focusRing").visible, i === j, "control " + j + " after " + i + " tabs")
        }
        keyClick(Qt.Key_Backtab)
        keyClick(Qt.Key_Return)
        compare(chain.clicks, 10)
    }

    function test_dateCompletion_data() {
        return [
            { tag: "5", keys: [Qt.Key_5], expected: "05." },
            { tag: "1 2 3", keys: [Qt.Key_1, Qt.Key_2, Qt.Key_3], expected: "12.03.20" },
            { tag: "1 2 1 .", keys: [Qt.Key_1, Qt.Key_2, Qt.Key_1, Qt.Key_Period], expected: "12.01.20" },
            // The century comes by itself: the year's last two digits finish the date.
            { tag: "full date", keys: [Qt.Key_3, Qt.Key_1, Qt.Key_1, Qt.Key_2, Qt.Key_2, Qt.Key_4],
              expected: "31.12.2024" },
            { tag: "at most 10", keys: [Qt.Key_3, Qt.Key_1, Qt.Key_1, Qt.Key_2, Qt.Key_2, Qt.Key_4, Qt.Key_5, Qt.Key_6],
              expected: "31.12.2024" },
        ]
    }

    function test_dateCompletion(data) {
        var field = createTemporaryObject(dateFieldComponent, testCase)
        field.forceActiveFocus()
        for (var key of data.keys)
            keyClick(key)
        compare(field.text, data.expected)
        verify(field.text.length <= 10)
    }

    function test_dateParsing() {
        var field = createTemporaryObject(dateFieldComponent, testCase)
        field.text = "31.12.2024"
        verify(field.valid)
        compare(field.date.getFullYear(), 2024)
        field.text = "31.02.2024"
        verify(!field.valid)
    }

    function test_titledComboBoxFollowsAndWritesTheModel() {
        var box = createTemporaryObject(titledComboComponent, testCase)
        compare(box.comboBox.currentIndex, 2)
        compare(box.comboBox.displayText, "FLAC")
        mouseClick(box.comboBox)
        tryVerify(function () { return box.comboBox.popup.opened })
        var list = box.comboBox.popup.contentItem
        tryVerify(function () { return list.itemAtIndex(0) !== null })
        mouseClick(list.itemAtIndex(0))
        compare(box.listModel.index, 0)
        compare(box.listModel.writes, 1)
        compare(box.comboBox.currentIndex, 0)
        box.listModel.index = 3
        compare(box.comboBox.currentIndex, 3)
    }

    function test_unclickableButtonStaysPlain_data() {
        return [ { tag: "clickable", clickable: true }, { tag: "not clickable", clickable: false } ]
    }

    function test_unclickableButtonStaysPlain(data) {
        var button = createTemporaryObject(buttonComponent, testCase, { clickable: data.clickable })
        mouseMove(button)
        tryVerify(function () { return button.hovered })
        verify(Qt.colorEqual(button.background.color,
                             data.clickable ? button.buttonHoveredColor : button.backgroundColor))
        mousePress(button)
        verify(Qt.colorEqual(button.background.color,
                             data.clickable ? button.buttonPressedColor : button.backgroundColor))
        mouseRelease(button)
    }

    function test_scrollBarOnlyWhenContentDoesNotFit_data() {
        return [ { tag: "fits", contentHeight: 150, visible: false }, { tag: "taller", contentHeight: 900, visible: true } ]
    }

    function test_scrollBarOnlyWhenContentDoesNotFit(data) {
        var flickable = createTemporaryObject(flickableComponent, testCase, { contentHeight: data.contentHeight })
        compare(flickable.T.ScrollBar.vertical.visible, data.visible)
        compare(flickable.T.ScrollBar.vertical.opacity, 1)
    }

    // The dock badge shows every progress; the launcher's bar only a started one.
    function test_badge_data() {
        return [
            { tag: "dock", source: "qrc:/qml/MacExtras.qml",
              steps: [[42, "42%"], [0, "0%"], [57.8, "57%"], [-1, ""]] },
            { tag: "launcher", source: "qrc:/qml/LinuxExtras.qml",
              steps: [[42, "42%"], [0, ""], [57.8, "57%"], [100, "100%"], [-1, ""]] }
        ]
    }

    function test_badge(data) {
        var loader = createTemporaryObject(extrasComponent, testCase, { source: data.source })
        tryVerify(function () { return loader.item !== null })
        for (var i = 0; i < data.steps.length; ++i) {
            loader.model.convertProgress = data.steps[i][0]
            compare(Gui.MacExtras.badgeLabelText(), data.steps[i][1], "progress " + data.steps[i][0])
        }
    }
}
