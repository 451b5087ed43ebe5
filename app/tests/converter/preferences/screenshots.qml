import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui
import "qrc:/qml" as Views

// A picture of the preferences window in the main window's modal layer.
TestCase {
    id: testCase
    name: "PreferencesScreenshots"
    width: 900
    height: 800
    visible: true
    when: windowShown

    Rectangle {
        anchors.fill: parent
        color: Gui.Theme.palette.windowColor
    }

    Gui.ModalDialog { id: layer }

    Component {
        id: preferencesComponent
        Views.Settings { viewModel: fixture.settings }
    }

    function test_preferences() {
        fixture.settings.path = fixture.folder("Music/Audrel")
        layer.showDialog(preferencesComponent)
        tryCompare(layer, "fadeOpacity", 0.6, 60000)
        verify(layer.content.height > 0)
        compare(layer.content.height, layer.content.maxHeight)
        save("preferences.png")
        // A language switch with a quality chosen: the lists are worded anew
        // and keep the choice.
        fixture.settings.qualityList.index = 2
        verify(fixture.useJapanese(layer))
        tryCompare(fixture.settings.qualityList, "value", "中 · 256 kbps")
        save("preferences_ja.png")
        layer.closeDialog()
    }

    function save(name) {
        waitForRendering(layer.content)
        var saved = false
        // The window's content, with the overlay holding the popup.
        verify(testCase.Window.contentItem.grabToImage(function (result) {
            saved = result.saveToFile(fixture.screenshotsDir + "/" + name)
        }))
        tryVerify(function () { return saved }, 60000)
    }
}
