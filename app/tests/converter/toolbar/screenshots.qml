import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml" as Views

// Pictures of the toolbar with two items, one converting, with its search box
// open, and with the box open over a list emptied under it.
TestCase {
    id: testCase
    name: "ToolBarScreenshots"
    width: 940
    height: 104
    visible: true
    when: windowShown

    Rectangle {
        anchors.fill: parent
        color: "#f0f0f0"
    }

    Component {
        id: toolBarComponent
        Views.ToolBar {
            x: 20
            y: 20
            width: 900
            viewModel: fixture.main
        }
    }

    function saveScreenshot(name) {
        var saved = false
        verify(testCase.grabToImage(function (result) {
            saved = result.saveToFile(fixture.screenshotsDir + "/" + name)
        }))
        tryVerify(function () { return saved }, 60000)
    }

    function cleanup() {
        tryVerify(function () { return fixture.releaseItems() }, 60000)
    }

    function test_toolBar() {
        verify(fixture.addFailingItem())
        verify(fixture.addOpeningItem())
        tryCompare(fixture.main, "convertCount", 1, 60000)
        var toolBar = createTemporaryObject(toolBarComponent, testCase)
        waitForRendering(toolBar)
        saveScreenshot("toolbar.png")
        toolBar.setSearchActive(true)
        keyClick(Qt.Key_C)
        keyClick(Qt.Key_L)
        saveScreenshot("toolbar_search.png")
    }

    // The list emptied under the open box: the box hides, and so do the
    // player controls.
    function test_searchOverEmptyList() {
        verify(fixture.addFailingItem())
        var toolBar = createTemporaryObject(toolBarComponent, testCase)
        toolBar.setSearchActive(true)
        keyClick(Qt.Key_C)
        fixture.main.clearItems()
        waitForRendering(toolBar)
        saveScreenshot("toolbar_search_empty_list.png")
    }
}
