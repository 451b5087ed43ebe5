import QtQuick 2.15
import QtTest 1.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell.singletones 1.0 as Singletones
import quillmark.mvvm 1.0 as Mvvm
import "qrc:/qml" as Views

TestCase {
    id: testCase
    name: "Preferences"
    width: 800
    height: 900
    visible: true
    when: windowShown

    readonly property QtObject settings: fixture.settings
    readonly property QtObject messageDialog: Singletones.MessageDialog
    property int messagesOpened: 0

    Connections {
        target: testCase.messageDialog
        function onOpenedChanged() {
            if (testCase.messageDialog.opened)
                ++testCase.messagesOpened
        }
    }

    Component {
        id: windowHostComponent
        Mvvm.Dialog {}
    }

    Component {
        id: preferencesComponent
        Views.Settings { viewModel: testCase.settings }
    }

    function initTestCase() {
        messageDialog.parent = testCase
    }

    // Before the window exists, so that going back asks nothing.
    function init() {
        Gui.Translator.currentLanguage = ""
        messageDialog.closeDialog()
        tryVerify(function () { return !messageDialog.opened })
        messagesOpened = 0
    }

    function makePreferences() {
        var preferences = createTemporaryObject(preferencesComponent, testCase)
        verify(preferences)
        waitForRendering(preferences)
        return preferences
    }

    function part(preferences, name) {
        var item = findChild(preferences, name)
        verify(item, name)
        return item
    }

    function test_folderDialog_data() {
        return [
            { tag: "cancelled", chosen: "" },
            { tag: "chosen", chosen: "chosen folder" },
        ]
    }

    function test_folderDialog(data) {
        var start = fixture.folder("start")
        settings.path = start
        var preferences = makePreferences()
        var field = part(preferences, "folderField")
        compare(field.text, start)
        var chosen = data.chosen === "" ? "" : fixture.folder(data.chosen)
        var answered = fixture.fileDialogs.answeredCount
        fixture.fileDialogs.answerNext(chosen === "" ? [] : [chosen])
        field.buttonClicked()
        compare(fixture.fileDialogs.answeredCount, answered + 1)
        compare(fixture.fileDialogs.lastCaption, "Save To")
        compare(fixture.fileDialogs.lastDirectory, start)
        var expected = chosen === "" ? start : chosen
        compare(settings.path, expected)
        compare(field.text, expected)
    }

    // Linux lets the path be typed; it applies when the editing ends.
    function test_typedFolder() {
        var preferences = makePreferences()
        var field = part(preferences, "folderField")
        var typed = fixture.folder("typed")
        verify(!field.readOnly)
        field.text = typed
        verify(settings.path !== typed)
        field.editingFinished()
        compare(settings.path, typed)
    }

    function test_selectors_data() {
        return [
            { tag: "format", selector: "formatSelector", list: "formatList", row: 2 },
            { tag: "quality", selector: "qualitySelector", list: "qualityList", row: 3 },
        ]
    }

    function test_selectors(data) {
        settings[data.list].index = 0
        var preferences = makePreferences()
        chooseRow(part(preferences, data.selector), data.row)
        compare(settings[data.list].index, data.row)
    }

    function chooseRow(selector, row) {
        var comboBox = selector.comboBox
        mouseClick(comboBox)
        tryVerify(function () { return comboBox.popup.opened })
        var list = comboBox.popup.contentItem
        tryVerify(function () { return list.itemAtIndex(row) !== null })
        mouseClick(list.itemAtIndex(row))
        tryVerify(function () { return !comboBox.popup.visible })
    }

    function dialogButton(dialog, text) {
        var row = dialog.content.buttonsRow
        for (var i = 0; i < row.children.length; ++i) {
            var item = row.children[i].item
            if (item && item.text === text)
                return item
        }
        return null
    }

    // Every change while the window exists asks once for a relaunch; "Close"
    // keeps the application running with the language stored.
    function test_languageChange() {
        var preferences = makePreferences()
        var selector = part(preferences, "languageSelector")
        compare(selector.listModel.list, ["System", "English"])
        compare(selector.listModel.index, 0)

        chooseRow(selector, 1)
        tryVerify(function () { return messageDialog.opened })
        compare(messageDialog.content.title, "Language will be changed after the application relaunch.")
        compare(messageDialog.content.description, "Please quit and open the application again.")
        compare(String(messageDialog.content.iconSource), "qrc:/image/dialog_info_icon.png")
        compare(messagesOpened, 1)
        compare(Gui.Translator.currentLanguage, "en")
        compare(fixture.storedValue("locale"), "en")
        var close = dialogButton(messageDialog, "Close")
        verify(close)
        mouseClick(close)
        tryVerify(function () { return !messageDialog.opened })
        compare(Gui.Translator.currentLanguage, "en")

        chooseRow(selector, 0)
        tryVerify(function () { return messageDialog.opened })
        compare(messagesOpened, 2)
        messageDialog.closeDialog()
        tryVerify(function () { return !messageDialog.opened })

        // Without the window nobody asks.
        preferences.destroy()
        tryVerify(function () { return findChild(testCase, "languageSelector") === null })
        Gui.Translator.currentLanguage = "en"
        compare(messagesOpened, 2)
        verify(!messageDialog.opened)
    }

    function test_switches_data() {
        return [
            { tag: "sound", name: "soundSwitch", key: "Settings/notificationSoundEnabled" },
            { tag: "beta", name: "betaSwitch", key: "Settings/betaAccessEnabled" },
        ]
    }

    function test_switches(data) {
        var preferences = makePreferences()
        var toggle = part(preferences, data.name)
        var before = toggle.checked
        // The switch sits at the right end of the title's line.
        mouseClick(toggle, toggle.width - 16, 10)
        compare(toggle.checked, !before)
        compare(fixture.storedValue(data.key), !before)
        mouseClick(toggle, toggle.width - 16, 10)
        compare(toggle.checked, before)
        compare(fixture.storedValue(data.key), before)
    }

    // "Quit Now" quits through the window host, which asks the main window's
    // close check first; the one here asks and refuses.
    function test_quitNowAsksTheMainWindow() {
        var windowHost = createTemporaryObject(windowHostComponent, testCase)
        windowHost.showDialog(Qt.resolvedUrl("MainStandIn.qml"), settings, Mvvm.Dialog.MainWindow, null, false)
        var main = fixture.mainWindowRoot()
        verify(main)
        var box = main.messageDialog
        Gui.Translator.currentLanguage = "en"
        tryVerify(function () { return box.opened })
        var quit = dialogButton(box, "Quit Now")
        verify(quit)
        quit.clicked()
        tryCompare(main, "closeChecks", 1)
        tryVerify(function () { return box.opened && box.content.title === "Quit?" })
        fixture.removeMainWindow()
    }
}
