import QtQuick 2.15
import QtTest 1.15
import quillmark.gui.trell 1.0 as TrellGui
import "qrc:/qml" as Views

TestCase {
    id: testCase
    name: "ToolBar"
    width: 1000
    height: 400
    visible: true
    when: windowShown

    readonly property QtObject main: fixture.main

    // The window's tool tip, as the main window offers it.
    TrellGui.Tooltip { id: windowTooltip }

    Component {
        id: toolBarComponent
        Views.ToolBar {
            width: 900
            viewModel: testCase.main
        }
    }

    Component {
        id: panelComponent
        TrellGui.ModalWindow { y: 100; width: 400; height: 200 }
    }

    SignalSpy { id: spy }

    function init() {
        windowTooltip.text = ""
    }

    function cleanup() {
        tryVerify(function () { return fixture.releaseItems() }, 60000)
    }

    function watch(target, signalName) {
        spy.target = null
        spy.signalName = signalName
        spy.target = target
        spy.clear()
    }

    function part(toolBar, name) {
        var item = findChild(toolBar, name)
        verify(item, name)
        return item
    }

    // A click on the bar itself, once the row is laid out again.
    function clickBar(toolBar) {
        waitForRendering(toolBar)
        mouseClick(toolBar, toolBar.width / 2, 4)
    }

    function makeToolBar(failing, opening) {
        for (var i = 0; i < failing; ++i)
            verify(fixture.addFailingItem())
        for (i = 0; i < opening; ++i)
            verify(fixture.addOpeningItem())
        tryCompare(main, "convertCount", opening, 60000)
        var toolBar = createTemporaryObject(toolBarComponent, testCase)
        verify(toolBar)
        // Clicks find the buttons where the laid out row puts them.
        waitForRendering(toolBar)
        return toolBar
    }

    function test_counter_data() {
        return [
            { tag: "one failed", failing: 1, opening: 0, text: "1 item" },
            { tag: "one of two converting", failing: 1, opening: 1, text: "2 items \u2219 1 converting" },
            { tag: "two of three converting", failing: 1, opening: 2, text: "3 items \u2219 2 converting" },
            { tag: "two converting", failing: 0, opening: 2, text: "2 items \u2219 2 converting" },
        ]
    }

    function test_counter(data) {
        var toolBar = makeToolBar(data.failing, data.opening)
        var counter = part(toolBar, "counter")
        compare(counter.text, data.text)
        verify(counter.visible)
        verify(part(toolBar, "filterButton").visible)
        verify(!part(toolBar, "searchBox").visible)
    }

    function test_findShortcut_data() {
        return [
            { tag: "empty list", items: 0, opens: false },
            { tag: "with an item", items: 1, opens: true },
        ]
    }

    function test_findShortcut(data) {
        var toolBar = makeToolBar(data.items, 0)
        var searchBox = part(toolBar, "searchBox")
        compare(part(toolBar, "counter").visible, data.opens)
        compare(part(toolBar, "filterButton").visible, data.opens)
        verify(!searchBox.visible)
        keySequence(StandardKey.Find)
        compare(searchBox.visible, data.opens)
        compare(searchBox.activeFocus, data.opens)
        verify(!part(toolBar, "counter").visible)
        verify(!part(toolBar, "filterButton").visible)
        if (!data.opens)
            return
        keySequence(StandardKey.Find)
        verify(!searchBox.visible)
        verify(part(toolBar, "counter").visible)
    }

    function test_addButton_data() {
        return [
            { tag: "narrow", width: 799, text: "", tooltip: "Add Video" },
            { tag: "wide", width: 800, text: "Add Video", tooltip: "" },
        ]
    }

    function test_addButton(data) {
        var toolBar = makeToolBar(0, 0)
        toolBar.width = data.width
        var button = part(toolBar, "addButton")
        compare(button.text, data.text)
        waitForRendering(toolBar)
        // Qt Quick hovers what lies under the pointer from the second move on.
        mouseMove(button)
        mouseMove(button, 5, 5)
        tryVerify(function () { return button.hovered })
        compare(windowTooltip.text, data.tooltip)
        if (data.tooltip !== "")
            compare(windowTooltip.alignment, Qt.AlignLeft)
        watch(toolBar, "addVideoRequested")
        mouseClick(button)
        compare(spy.count, 1)
    }

    function test_preferencesButton() {
        var toolBar = makeToolBar(0, 0)
        watch(toolBar, "preferencesRequested")
        mouseClick(part(toolBar, "preferencesButton"))
        compare(spy.count, 1)
    }

    // However the box is closed, its text and the filter stay.
    function test_typingFilters_data() {
        return [
            { tag: "find", close: function (toolBar) { keySequence(StandardKey.Find) } },
            { tag: "cancel", close: function (toolBar) { keySequence(StandardKey.Cancel) } },
        ]
    }

    function test_typingFilters(data) {
        var toolBar = makeToolBar(1, 0)
        var searchBox = part(toolBar, "searchBox")
        mouseClick(part(toolBar, "filterButton"))
        verify(searchBox.visible)
        verify(searchBox.activeFocus)
        keyClick(Qt.Key_M)
        keyClick(Qt.Key_P)
        compare(main.mediaItems.filterPhrase, "mp")
        // Losing the focus with a text keeps the box open.
        clickBar(toolBar)
        verify(!searchBox.activeFocus)
        verify(searchBox.visible)
        searchBox.forceActiveFocus()
        data.close(toolBar)
        verify(!searchBox.visible)
        compare(searchBox.text, "mp")
        compare(main.mediaItems.filterPhrase, "mp")
        verify(part(toolBar, "counter").visible)
    }

    // The list emptied under the open box hides it, keys and Find reaching
    // it no more, and the player controls stay hidden while it is open,
    // nothing taking their place; the next item brings it back with its phrase.
    function test_emptyListHidesOpenBox() {
        var toolBar = makeToolBar(1, 0)
        var searchBox = part(toolBar, "searchBox")
        mouseClick(part(toolBar, "filterButton"))
        keyClick(Qt.Key_M)
        keyClick(Qt.Key_P)
        verify(searchBox.activeFocus)
        var preferencesButton = part(toolBar, "preferencesButton")
        var preferencesX = preferencesButton.mapToItem(toolBar, 0, 0).x
        main.clearItems()
        compare(main.itemsCount, 0)
        verify(!searchBox.visible)
        verify(!searchBox.activeFocus)
        verify(!part(toolBar, "filterButton").visible)
        verify(!part(toolBar, "counter").visible)
        verify(!part(toolBar, "playerControls").visible)
        // The row keeps the preferences button at its right end.
        waitForRendering(toolBar)
        compare(preferencesButton.mapToItem(toolBar, 0, 0).x, preferencesX)
        keyClick(Qt.Key_S)
        keySequence(StandardKey.Find)
        verify(!searchBox.visible)
        compare(searchBox.text, "mp")
        compare(main.mediaItems.filterPhrase, "mp")
        verify(fixture.addFailingItem())
        verify(searchBox.visible)
        compare(searchBox.text, "mp")
        verify(!part(toolBar, "filterButton").visible)
        verify(!part(toolBar, "counter").visible)
        verify(!part(toolBar, "playerControls").visible)
    }

    function test_clearingCloses() {
        var toolBar = makeToolBar(1, 0)
        var searchBox = part(toolBar, "searchBox")
        toolBar.setSearchActive(true)
        keyClick(Qt.Key_X)
        compare(main.mediaItems.filterPhrase, "x")
        var clearButton = null
        for (var i = 0; i < searchBox.children.length && !clearButton; ++i)
            if (String(searchBox.children[i].iconSource) === "qrc:/image/cross.png")
                clearButton = searchBox.children[i]
        verify(clearButton)
        waitForRendering(toolBar)
        mouseClick(clearButton)
        compare(main.mediaItems.filterPhrase, "")
        verify(!searchBox.visible)
    }

    function test_emptyBoxClosesOnFocusLoss() {
        var toolBar = makeToolBar(1, 0)
        var searchBox = part(toolBar, "searchBox")
        mouseClick(part(toolBar, "filterButton"))
        verify(searchBox.activeFocus)
        clickBar(toolBar)
        verify(!searchBox.visible)
    }

    // A focused modal panel elsewhere in the window still closes on Escape.
    function test_cancelLeavesFocusedPanel() {
        var toolBar = makeToolBar(1, 0)
        var searchBox = part(toolBar, "searchBox")
        toolBar.setSearchActive(true)
        keyClick(Qt.Key_Q)
        var panel = createTemporaryObject(panelComponent, testCase)
        panel.forceActiveFocus()
        watch(panel, "closeRequested")
        keyClick(Qt.Key_Escape)
        compare(spy.count, 1)
        verify(searchBox.visible)
    }
}
