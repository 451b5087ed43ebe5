import QtQuick 2.15
import QtQuick.Controls 1.4 as Classic
import QtQuick.Window 2.15
import Qt.labs.platform 1.1 as Platform
import QtTest 1.15
import quillmark.gui 1.1 as Gui

TestCase {
    id: testCase
    name: "Views"
    width: 640
    height: 480
    visible: true
    when: windowShown

    Component {
        id: applicationWindowComponent
        Gui.ApplicationWindow {
            id: appWindow
            width: 640
            height: 480
            property int opened: 0
            property alias openItem: openItem
            menuBar: Classic.MenuBar {
                Classic.Menu {
                    title: appWindow.mnemonic("File", "F")
                    Classic.MenuItem {
                        id: openItem
                        text: "Open"
                        property string nativeShortcut: "Ctrl+Shift+O"
                        shortcut: "Ctrl+K"
                        onTriggered: opened++
                    }
                }
            }
            toolBar: Rectangle { objectName: "toolBar"; height: 30; color: "steelblue" }
            statusBar: Rectangle { height: 20; color: "gray" }
            Rectangle { objectName: "content"; anchors.fill: parent; color: "white" }
        }
    }

    Classic.MenuBar {
        id: classicBar
        Classic.Menu {
            id: fileMenu
            title: "&File"
            Classic.MenuItem {
                id: preferences
                text: "Preferences…"
                property string nativeShortcut: "Ctrl+,"
                property string role: "PreferencesRole"
                property int triggers: 0
                onTriggered: triggers++
            }
            Classic.MenuSeparator {}
            Classic.MenuItem {
                id: quit
                text: "Quit"
                enabled: false
                property string role: "QuitRole"
            }
            Classic.Menu {
                title: "Recent"
                Classic.MenuItem { text: "one.mp4" }
            }
        }
    }

    Component {
        id: modalComponent
        Item {
            width: 600
            height: 400
            property alias modal: modal
            Gui.ModalDialog { id: modal }
        }
    }

    Component {
        id: pageComponent
        Rectangle {
            signal closeRequested()
            implicitWidth: 300
            property real maxHeight: 200
            color: "white"
        }
    }

    Component {
        id: messageComponent
        Item {
            width: 800
            height: 600
            property alias dialog: dialog
            Gui.MessageDialog {
                id: dialog
                property real rowWidth: 300
                function iconSourceByType(iconType) { return "qrc:/icons/type" + iconType + ".png" }
                contentComponent: Item {
                    property string title
                    property string description
                    property url iconSource
                    property bool dontAskRowVisible
                    property string dontAskText
                    property var buttonsRowModel
                    property real buttonsRowWidth: dialog.rowWidth
                    implicitHeight: 120
                }
            }
        }
    }

    Component {
        id: bareMessageComponent
        Gui.MessageDialog {}
    }

    function test_menuBarAboveToolBarAndNativeShortcut() {
        var appWindow = createTemporaryObject(applicationWindowComponent, testCase)
        tryCompare(appWindow.openItem, "shortcut", "Ctrl+Shift+O")
        var menuBarItem = appWindow.menuBar.__contentItem
        verify(!appWindow.menuBar.__isNative)
        compare(menuBarItem.y, 0)
        compare(menuBarItem.width, appWindow.width)
        verify(menuBarItem.height > 0)
        var toolBarArea = findChild(appWindow, "toolBarArea")
        compare(toolBarArea.y, menuBarItem.height)
        compare(toolBarArea.height, 30)
        compare(findChild(appWindow, "contentArea").y, menuBarItem.height + 30)

        testCase.Window.window.requestActivate()
        tryVerify(function () { return testCase.Window.window.active }, 60000)
        keySequence("Ctrl+Shift+O")
        compare(appWindow.opened, 1)
        keySequence("Ctrl+K")
        compare(appWindow.opened, 1)
    }

    function test_mnemonic_data() {
        return [
            { tag: "the letter in the title", title: "File", letter: "F", expected: "&File" },
            { tag: "in another case", title: "Tools", letter: "t", expected: "&Tools" },
            { tag: "within the title", title: "Bearbeiten", letter: "E", expected: "B&earbeiten" },
            { tag: "not in the title", title: "Datei", letter: "F", expected: "Datei(&F)" },
            { tag: "a Japanese title", title: "ファイル", letter: "F", expected: "ファイル(&F)" },
        ]
    }

    function test_mnemonic(data) {
        var appWindow = createTemporaryObject(applicationWindowComponent, testCase)
        compare(appWindow.mnemonic(data.title, data.letter), data.expected)
    }

    // Alt and the title's letter open the menu, whatever has the focus.
    function test_altAndATitlesLetterOpenItsMenu() {
        var appWindow = createTemporaryObject(applicationWindowComponent, testCase)
        var menu = appWindow.menuBar.menus[0]
        tryVerify(function () { return menu.style !== null && !menu.__usingDefaultStyle })
        testCase.Window.window.requestActivate()
        tryVerify(function () { return testCase.Window.window.active }, 60000)
        findChild(appWindow, "content").forceActiveFocus()
        keyPress(Qt.Key_Alt, Qt.AltModifier)
        keyClick(Qt.Key_F, Qt.AltModifier)
        keyRelease(Qt.Key_Alt)
        tryVerify(function () { return menu.__popupVisible })
        menu.__dismissAndDestroy()
        tryVerify(function () { return !menu.__popupVisible })
    }

    function test_converterMirrorsTheClassicMenuBar() {
        var component = Qt.createComponent("qrc:/gui/qml/quillmark/gui/ApplicationWindow-PlatformMenuBar.qml")
        compare(component.status, Component.Ready, component.errorString())
        var converter = createTemporaryObject(component, testCase)
        var nativeBar = converter.createPlatfromMenuBar(classicBar, testCase)
        compare(nativeBar.menus.length, 1)
        var menu = nativeBar.menus[0]
        compare(menu.title, "&File")
        compare(menu.items.length, 4)
        var nativePreferences = menu.items[0]
        compare(nativePreferences.text, "Preferences…")
        compare(nativePreferences.shortcut, "Ctrl+,")
        compare(nativePreferences.role, Platform.MenuItem.PreferencesRole)
        compare(nativePreferences.enabled, true)
        verify(menu.items[1].separator)
        var nativeQuit = menu.items[2]
        compare(nativeQuit.enabled, false)
        compare(nativeQuit.role, Platform.MenuItem.QuitRole)
        compare(menu.items[3].subMenu.title, "Recent")
        compare(menu.items[3].subMenu.items[0].text, "one.mp4")

        quit.enabled = true
        compare(nativeQuit.enabled, true)
        fileMenu.title = "File"
        compare(menu.title, "File")
        nativePreferences.triggered()
        compare(preferences.triggers, 1)
        nativeBar.destroy()
    }

    function test_modalDialogOpensAndUnloads() {
        var root = createTemporaryObject(modalComponent, testCase)
        var modal = root.modal
        modal.showDialog(pageComponent)
        tryCompare(modal, "opened", true, 60000)
        tryCompare(modal, "fadeOpacity", 0.6, 60000)
        verify(modal.content)
        compare(modal.content.activeFocus, true)

        modal.closeDialog()
        tryCompare(modal, "opened", false, 60000)
        tryCompare(modal, "content", null, 60000)
        compare(modal.fadeOpacity, 0)
        verify(!findChild(root, "fade").visible)

        // The content's own request closes it too.
        modal.showDialog(pageComponent)
        tryCompare(modal, "opened", true, 60000)
        modal.content.closeRequested()
        tryCompare(modal, "content", null, 60000)
    }

    function test_messageDialogHandsOverAndResets() {
        var root = createTemporaryObject(messageComponent, testCase)
        var dialog = root.dialog
        dialog.title = "Remove files?"
        dialog.text = "They cannot be restored."
        dialog.iconType = 2
        dialog.showCheckbox = true
        dialog.buttons = [{ text: "Remove", role: 2 }]
        dialog.openDialog()
        tryCompare(dialog, "opened", true, 60000)
        var content = dialog.content
        compare(content.title, "Remove files?")
        compare(content.description, "They cannot be restored.")
        compare(content.iconSource, "qrc:/icons/type2.png")
        compare(content.dontAskRowVisible, true)
        compare(content.dontAskText, "Do not ask again")
        compare(content.buttonsRowModel.length, 1)
        compare(dialog.closeButtonVisible, true)

        compare(dialog.title, "")
        compare(dialog.text, "")
        compare(dialog.iconType, -1)
        compare(dialog.showCheckbox, false)
        compare(dialog.buttons, null)
        compare(dialog.closable, true)

        compare(dialog.width, 490)
        dialog.rowWidth = 640
        compare(dialog.width, 640)
        compare(dialog.height, 168)
        dialog.closeDialog()
        tryCompare(dialog, "opened", false, 60000)

        dialog.closable = false
        dialog.iconSource = "qrc:/icons/own.png"
        dialog.openDialog()
        compare(dialog.content.iconSource, "qrc:/icons/own.png")
        compare(dialog.closeButtonVisible, false)
        compare(dialog.closable, true)
        dialog.closeDialog()
    }

    function test_messageDialogBaseFunctionsThrow_data() {
        return [{ tag: "icon by type", name: "iconSourceByType" }, { tag: "button by role", name: "buttonComponentByRole" }]
    }

    function test_messageDialogBaseFunctionsThrow(data) {
        var dialog = createTemporaryObject(bareMessageComponent, testCase)
        var thrown = null
        try {
            dialog[data.name](0)
        } catch (error) {
            thrown = error
        }
        compare(thrown, "Not implemented")
    }
}
