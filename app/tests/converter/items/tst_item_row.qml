import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtTest 1.15
import quillmark.application 1.0 as App
import quillmark.base 1.0 as Base
import quillmark.gui.trell.singletones 1.0 as Singletones
import quillmark.vantor 1.0 as Vantor
import "qrc:/qml" as Views

TestCase {
    id: testCase
    name: "ItemRow"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property int patience: 60000
    readonly property QtObject dialog: Singletones.MessageDialog

    // The window's list-wide actions, as the list declares them.
    property int clearTriggered: 0
    property int addTriggered: 0
    T.Action { id: addVideoAction; onTriggered: ++testCase.addTriggered }
    T.Action { id: clearItemsAction; onTriggered: ++testCase.clearTriggered }
    T.Action { id: pauseItemsAction; enabled: false }
    T.Action { id: resumeItemsAction; enabled: false }

    Component {
        id: rowComponent
        Views.MediaItem {}
    }

    // What the row reads from an item, for the states and errors no real item
    // can be brought into on demand.
    Component {
        id: standInComponent
        QtObject {
            property string title: "concert"
            property double duration: 42000
            property string quality: "MP3 · 320k"
            property string thumbnail: ""
            property int state: App.MediaItemViewModel.DoneState
            property int error: App.MediaItemViewModel.NoError
            property int playerError: App.MediaItemViewModel.NoPlayerError
            property int converterCompleteness: 57
            property double converterTime: 0
            property double playerTime: 0
            property bool showOutputAvailable: false
            property bool playAvailable: false
            property bool pauseAvailable: false
        }
    }

    Component {
        id: listComponent
        ListView {
            width: 640
            height: 200
            model: fixture.main.mediaItems
            delegate: Item {
                id: delegate
                required property var object
                width: 640
                height: 64
                Views.MediaItem {
                    anchors.fill: parent
                    viewModel: delegate.object
                    isLastItem: false
                    isCurrentItem: delegate.ListView.isCurrentItem
                }
            }
        }
    }

    function init() {
        addVideoAction.enabled = true
        pauseItemsAction.enabled = false
        resumeItemsAction.enabled = false
        clearTriggered = 0
        addTriggered = 0
        dialog.parent = testCase
    }

    function cleanup() {
        dialog.closeDialog()
        tryVerify(function () { return !dialog.opened })
        fixture.clear()
    }

    function makeRow(item) {
        return createTemporaryObject(rowComponent, testCase,
                                     { viewModel: item, isLastItem: false, isCurrentItem: false, width: 640 })
    }

    function standIn(properties) {
        return createTemporaryObject(standInComponent, testCase, properties)
    }

    function settled(item) {
        tryVerify(function () {
            return item.state === App.MediaItemViewModel.DoneState || item.state === App.MediaItemViewModel.ErrorState
        }, patience)
    }

    // The control as drawn: "state fade opacity [ring] [icon] [!] enabled|disabled".
    function look(row) {
        var control = findChild(row, "control")
        var fade = findChild(control, "fade")
        var button = findChild(control, "button")
        var parts = [control.itemState]
        if (fade.visible)
            parts.push((Qt.colorEqual(fade.color, "#FC461E") ? "red " : "black ") + fade.opacity.toFixed(1))
        if (findChild(control, "ring").visible)
            parts.push("ring")
        if (button.visible)
            parts.push(button.iconSource.toString().replace("qrc:/image/", ""))
        if (findChild(control, "errorMark").visible)
            parts.push("!")
        parts.push(control.enabled ? "enabled" : "disabled")
        return parts.join(" ")
    }

    function description(row) {
        return findChild(row, "description").text
    }

    // The menu's shown entries in order; "-" a separator, "(off)" a disabled entry.
    function openMenu(row) {
        mouseClick(row, 300, 32, Qt.RightButton)
        // Open and laid out, so that a click lands on the entry aimed at.
        tryVerify(function () {
            var menu = row.__contextMenu
            return menu !== null && menu.opened && menu.contentItem.contentHeight > 0
                   && menu.height === menu.contentItem.contentHeight + menu.topPadding + menu.bottomPadding
        })
        return row.__contextMenu
    }

    function menuEntries(menu) {
        var entries = []
        for (var i = 0; i < menu.count; ++i) {
            var entry = menu.itemAt(i)
            if (!entry.visible)
                continue
            entries.push(entry.text === undefined ? "-" : entry.text + (entry.enabled ? "" : "(off)"))
        }
        return entries.join("|")
    }

    function menuEntry(menu, text) {
        for (var i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).text === text)
                return menu.itemAt(i)
        }
        return null
    }

    function test_description_data() {
        var s = App.MediaItemViewModel
        return [
            { tag: "paused conversion", state: s.PauseState, expected: "0:42 · MP3 · 320k · 57% converted · paused" },
            { tag: "opening", state: s.OpenState, expected: "0:42 · MP3 · 320k · loading..." },
            { tag: "opening, nothing known yet", state: s.OpenState, duration: 0, quality: "",
              expected: "0:00 · loading..." },
            { tag: "playing", state: s.PlayerPlayState, playerTime: 65400,
              expected: "0:42 · MP3 · 320k · 01:05 playing" },
            { tag: "player paused", state: s.PlayerPauseState, playerTime: 5999,
              expected: "0:42 · MP3 · 320k · 0:05 paused" },
            { tag: "done", state: s.DoneState, expected: "0:42 · MP3 · 320k" },
            { tag: "done, no sound output to play in", state: s.DoneState, playerError: s.NoSoundOutputError,
              expected: "0:42 · MP3 · 320k · Can't play: no sound output." },
            { tag: "done, output unplayable", state: s.DoneState, playerError: s.UnplayableOutputError,
              expected: "0:42 · MP3 · 320k · Can't access the output file." },
            { tag: "no state", state: s.NoState, expected: "0:42 · MP3 · 320k" },
            { tag: "an hour", state: s.DoneState, duration: 3600000, quality: "OGG", expected: "60:00 · OGG" },
            { tag: "input", state: s.ErrorState, error: s.InvalidInputError,
              expected: "0:42 · MP3 · 320k · Can't access the input file." },
            { tag: "input, failed before a format was chosen", state: s.ErrorState, error: s.InvalidInputError,
              quality: "", expected: "0:42 · Can't access the input file." },
            { tag: "output", state: s.ErrorState, error: s.InvalidOutputError,
              expected: "0:42 · MP3 · 320k · Can't access the output file." },
            { tag: "output folder", state: s.ErrorState, error: s.InvalidOutputFolderError,
              expected: "0:42 · MP3 · 320k · Can't access the output folder. Please check the Preferences." },
            { tag: "conversion", state: s.ErrorState, error: s.ConvertError,
              expected: "0:42 · MP3 · 320k · Can't extract audio." },
            { tag: "no error", state: s.ErrorState, error: s.NoError, expected: "0:42 · MP3 · 320k · Unknown error" },
            { tag: "unknown error", state: s.ErrorState, error: 9, expected: "0:42 · MP3 · 320k · Unknown error" },
        ]
    }

    function test_description(data) {
        var properties = { state: data.state, error: data.error || 0, playerError: data.playerError || 0,
                           playerTime: data.playerTime || 0 }
        if (data.duration !== undefined)
            properties.duration = data.duration
        if (data.quality !== undefined)
            properties.quality = data.quality
        var row = makeRow(standIn(properties))
        compare(description(row), data.expected)
        compare(findChild(row, "title").text, "concert")
    }

    // An unknown remaining time (-1: waiting for a worker, or at 0 %) shows nothing, never "0 seconds".
    function test_remainingTime_data() {
        return [
            { tag: "known", completeness: 57, time: 125000,
              expected: "0:42 · MP3 · 320k · 57% converted · " + Base.Transform.timeToString(125000, "remain") },
            { tag: "waiting", completeness: 0, time: -1, expected: "0:42 · MP3 · 320k · 0% converted" },
            { tag: "unknown", completeness: 57, time: -1, expected: "0:42 · MP3 · 320k · 57% converted" },
        ]
    }

    function test_remainingTime(data) {
        var row = makeRow(standIn({ state: App.MediaItemViewModel.ConvertState, converterCompleteness: data.completeness,
                                    converterTime: data.time }))
        compare(description(row), data.expected)
    }

    function test_controlByState_data() {
        var s = App.MediaItemViewModel
        var c = Vantor.MediaItemControl
        return [
            { tag: "open", state: s.OpenState, expected: c.BusyState + " black 0.6 ring cross.png disabled" },
            { tag: "convert", state: s.ConvertState, expected: c.BusyState + " black 0.6 ring cross.png enabled" },
            { tag: "pause", state: s.PauseState, expected: c.DownloadState + " black 0.6 download-minimal.png enabled" },
            { tag: "done", state: s.DoneState, expected: c.PausedState + " black 0.2 play.png enabled" },
            { tag: "playing", state: s.PlayerPlayState, expected: c.PlayingState + " black 0.4 pause.png enabled" },
            { tag: "player paused", state: s.PlayerPauseState, expected: c.PausedState + " black 0.2 play.png enabled" },
            { tag: "error", state: s.ErrorState, expected: c.ErrorState + " red 0.4 ! enabled" },
            { tag: "no state", state: s.NoState, expected: "-1 enabled" },
        ]
    }

    function test_controlByState(data) {
        compare(look(makeRow(standIn({ state: data.state }))), data.expected)
    }

    function test_withoutViewModel() {
        var row = makeRow(null)
        compare(look(row), "-1 enabled")
        compare(description(row), "")
        var menu = openMenu(row)
        compare(menuEntries(menu), "Add Video...|-|Remove(off)|Remove File(off)|Remove all")
        menu.close()
    }

    function test_restartIcon() {
        var control = findChild(makeRow(standIn({})), "control")
        control.itemState = Vantor.MediaItemControl.RestartState
        compare(findChild(control, "button").iconSource, "qrc:/image/restart.png")
        compare(findChild(control, "fade").opacity, 0.6)
    }

    // Real items: what each file makes of its row once settled.
    function test_settledRows_data() {
        return [
            { tag: "converted", file: "clip.mp4", state: App.MediaItemViewModel.DoneState, picture: true,
              description: "0:01 · MP3 · 320k", look: "5 black 0.2 play.png enabled" },
            { tag: "missing input", file: "missing.mp4", state: App.MediaItemViewModel.ErrorState, picture: false,
              description: "0:00 · Can't access the input file.", look: "3 red 0.4 ! enabled" },
            { tag: "random bytes", file: "noise.mp4", state: App.MediaItemViewModel.ErrorState, picture: false,
              description: "0:00 · Can't access the input file.", look: "3 red 0.4 ! enabled" },
            { tag: "no sound", file: "silent.mp4", state: App.MediaItemViewModel.ErrorState, picture: true,
              description: "0:01 · MP3 · 320k · Can't extract audio.", look: "3 red 0.4 ! enabled" },
            { tag: "unusable output folder", file: "clip.mp4", blocked: true, state: App.MediaItemViewModel.ErrorState,
              picture: true,
              description: "0:01 · MP3 · 320k · Can't access the output folder. Please check the Preferences.",
              look: "3 red 0.4 ! enabled" },
            { tag: "no picture in a sound file", file: "tone.m4a", state: App.MediaItemViewModel.DoneState,
              picture: false, description: "0:10 · MP3 · 320k", look: "5 black 0.2 play.png enabled" },
        ]
    }

    function test_settledRows(data) {
        var item = data.blocked ? fixture.addWithUnusableOutputFolder(data.file) : fixture.add(data.file)
        verify(item)
        var row = makeRow(item)
        if (!data.blocked) {
            // Opening: nothing known yet, the ring shows but the control is disabled.
            compare(item.state, App.MediaItemViewModel.OpenState)
            compare(description(row), "0:00 · loading...")
            compare(look(row), "0 black 0.6 ring cross.png disabled")
        }
        settled(item)
        compare(item.state, data.state)
        compare(description(row), data.description)
        compare(look(row), data.look)
        compare(findChild(row, "title").text, data.file.replace(/\.[^.]*$/, ""))
        // The thumbnail replaces the placeholder disc once loaded.
        var control = findChild(row, "control")
        // A URL's host is lower case, as are the engine's provider names.
        compare(control.imageSource.toString(), data.picture ? "image://thumbnailprovider/" + item.thumbnail : "")
        var placeholder = findChild(control, "placeholder")
        tryVerify(function () { return placeholder.visible !== data.picture }, patience)
    }

    // The cross of a converting row pauses it and keeps it; the download icon resumes it.
    function test_crossPausesAndDownloadResumes() {
        var item = fixture.add("long.mp3")
        var row = makeRow(item)
        tryCompare(item, "state", App.MediaItemViewModel.ConvertState, patience)
        verify(/^60:00 · MP3 · 320k · \d+% converted( · .+)?$/.test(description(row)), description(row))
        compare(look(row), "0 black 0.6 ring cross.png enabled")
        var control = findChild(row, "control")
        mouseClick(findChild(control, "button"))
        tryCompare(item, "state", App.MediaItemViewModel.PauseState, patience)
        verify(fixture.contains(item))
        compare(description(row), "60:00 · MP3 · 320k · " + item.converterCompleteness + "% converted · paused")
        compare(look(row), "1 black 0.6 download-minimal.png enabled")
        mouseClick(findChild(control, "button"))
        tryCompare(item, "state", App.MediaItemViewModel.ConvertState, patience)
        verify(fixture.contains(item))
    }

    function test_menuEntries_data() {
        var s = App.MediaItemViewModel
        var tail = "Add Video...|-|Remove|Remove File|Remove all"
        return [
            { tag: "done", file: "clip.mp4", state: s.DoneState, expected: "Show in Folder|-|" + tail },
            { tag: "converting, pause all", file: "long.mp3", state: s.ConvertState, pauseAll: true,
              expected: "Pause|-|Pause All|Resume All(off)|-|" + tail },
            { tag: "paused, resume all", file: "long.mp3", state: s.PauseState, resumeAll: true,
              expected: "Resume|-|Pause All(off)|Resume All|-|" + tail },
            { tag: "failed", file: "missing.mp4", state: s.ErrorState, expected: tail },
            { tag: "failed, both list actions", file: "missing.mp4", state: s.ErrorState, pauseAll: true,
              resumeAll: true, expected: "Pause All|Resume All|-|" + tail },
            { tag: "no adding", file: "missing.mp4", state: s.ErrorState, noAdd: true,
              expected: "Add Video...(off)|-|Remove|Remove File|Remove all" },
        ]
    }

    function test_menuEntries(data) {
        var item = fixture.add(data.file)
        var row = makeRow(item)
        tryCompare(item, "state", data.state === App.MediaItemViewModel.PauseState
                                  ? App.MediaItemViewModel.ConvertState : data.state, patience)
        if (data.state === App.MediaItemViewModel.PauseState) {
            item.pauseConverter()
            tryCompare(item, "state", data.state, patience)
        }
        pauseItemsAction.enabled = !!data.pauseAll
        resumeItemsAction.enabled = !!data.resumeAll
        addVideoAction.enabled = !data.noAdd
        var menu = openMenu(row)
        compare(menuEntries(menu), data.expected)
        menu.close()
        // Gone once hidden.
        tryVerify(function () { return row.__contextMenu === null })
    }

    // Each entry reaches its command once the menu has closed.
    function test_menuCommands() {
        var item = fixture.add("long.mp3")
        var row = makeRow(item)
        tryCompare(item, "state", App.MediaItemViewModel.ConvertState, patience)
        mouseClick(menuEntry(openMenu(row), "Pause"))
        tryCompare(item, "state", App.MediaItemViewModel.PauseState, patience)
        mouseClick(menuEntry(openMenu(row), "Resume"))
        tryCompare(item, "state", App.MediaItemViewModel.ConvertState, patience)
        mouseClick(menuEntry(openMenu(row), "Add Video..."))
        tryCompare(testCase, "addTriggered", 1)
        mouseClick(menuEntry(openMenu(row), "Remove all"))
        tryCompare(testCase, "clearTriggered", 1)
        verify(fixture.contains(item))
        mouseClick(menuEntry(openMenu(row), "Remove"))
        tryVerify(function () { return !fixture.contains(item) })
    }

    // The row of the list showing `item`.
    function rowOf(list, item) {
        for (var i = 0; i < list.count; ++i) {
            if (list.itemAtIndex(i).object === item)
                return list.itemAtIndex(i).children[0]
        }
        return null
    }

    function test_removeFile_data() {
        return [
            { tag: "from the menu", menu: true },
            { tag: "by Shift+Delete on the marked row", menu: false },
        ]
    }

    // Only "Remove" removes the item and its output; "Cancel" leaves both.
    function test_removeFile(data) {
        var item = fixture.add("clip.mp4")
        settled(item)
        var output = fixture.outputPath(item)
        verify(fixture.exists(output))
        var list = createTemporaryObject(listComponent, testCase)
        waitForRendering(list)
        var ask = function () {
            if (data.menu) {
                mouseClick(menuEntry(openMenu(rowOf(list, item)), "Remove File"))
            } else {
                mouseClick(rowOf(list, item), 300, 32)
                compare(list.currentIndex, 0)
                keyClick(Qt.Key_Delete, Qt.ShiftModifier)
            }
            // Laid out, and without the buttons of an earlier opening, which go
            // on the next event.
            tryVerify(function () {
                var buttons = buttonItems()
                return dialog.opened && buttons.length === 2
                       && buttons[0].mapToItem(null, 0, 0).x !== buttons[1].mapToItem(null, 0, 0).x
            })
        }
        ask()
        compare(dialog.content.title, "Are you sure that you want to permanently remove this file?")
        compare(dialog.content.description, output + "\nYou can't undo this action.")
        compare(dialog.content.iconSource, "qrc:/image/dialog_warning_icon.png")
        var buttons = buttonItems()
        compare(buttons.map(function (button) { return button.text }), ["Remove", "Cancel"])
        mouseClick(buttons[1])
        tryVerify(function () { return !dialog.opened })
        verify(fixture.contains(item))
        verify(fixture.exists(output))

        ask()
        mouseClick(buttonItems()[0])
        tryVerify(function () { return !fixture.contains(item) })
        verify(!fixture.exists(output))
    }

    function buttonItems() {
        var row = dialog.content.buttonsRow
        var items = []
        for (var i = 0; i < row.children.length; ++i) {
            if (row.children[i].item)
                items.push(row.children[i].item)
        }
        items.sort(function (a, b) { return a.mapToItem(null, 0, 0).x - b.mapToItem(null, 0, 0).x })
        return items
    }

    function test_deleteRemovesTheCurrentRow_data() {
        return [{ tag: "first added", current: 0 }, { tag: "second added", current: 1 }]
    }

    // Delete removes the list's current row only: a shortcut held by every row
    // would go to whichever row Qt picks.
    function test_deleteRemovesTheCurrentRow(data) {
        var items = [fixture.add("missing.mp4"), fixture.add("missing.mp4")]
        var list = createTemporaryObject(listComponent, testCase)
        waitForRendering(list)
        compare(list.count, 2)
        mouseClick(rowOf(list, items[data.current]), 300, 32)
        compare(list.currentItem.object, items[data.current])
        keyClick(Qt.Key_Delete)
        tryVerify(function () { return !fixture.contains(items[data.current]) })
        verify(fixture.contains(items[1 - data.current]))
    }

    function test_hoverButtons() {
        var item = fixture.add("clip.mp4")
        settled(item)
        var row = makeRow(item)
        var remove = findChild(row, "removeButton")
        var show = findChild(row, "showButton")
        verify(!remove.visible)
        mouseMove(row, 300, 32)
        tryVerify(function () { return remove.visible && show.visible })
        compare(remove.tooltipText, "Remove")
        compare(show.tooltipText, "Show in folder")
        // The bin removes the item, the file stays.
        var output = fixture.outputPath(item)
        mouseClick(remove)
        tryVerify(function () { return !fixture.contains(item) })
        verify(fixture.exists(output))
    }

    function test_currentItemFrame_data() {
        return [
            { tag: "plain", current: false, last: false, delimiter: true, border: 0 },
            { tag: "last", current: false, last: true, delimiter: false, border: 0 },
            { tag: "current", current: true, last: false, delimiter: false, border: 1 },
        ]
    }

    function test_currentItemFrame(data) {
        var row = createTemporaryObject(rowComponent, testCase, { viewModel: standIn({}), isLastItem: data.last,
                                                                  isCurrentItem: data.current, width: 640 })
        compare(row.implicitWidth, 640)
        compare(row.implicitHeight, 64)
        var delimiter = findChild(row, "delimiter")
        compare(delimiter.visible, data.delimiter)
        compare(delimiter.x, 68)
        compare(delimiter.width, 640 - 68 - 12)
        compare(findChild(row, "background").border.width, data.border)
    }
}
