import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtTest 1.15
import quillmark.application 1.0 as App
import quillmark.gui 1.0 as Gui
import "qrc:/qml" as Views

// A column of rows in every state, saved for a look: real items, but for the
// opening and waiting rows and the paused player, states too brief or exclusive to hold.
TestCase {
    id: testCase
    name: "RowScreenshot"
    width: 700
    height: 840
    visible: true
    when: windowShown

    readonly property int patience: 60000

    T.Action { id: addVideoAction }
    T.Action { id: clearItemsAction }
    T.Action { id: pauseItemsAction; enabled: false }
    T.Action { id: resumeItemsAction; enabled: false }

    Rectangle {
        id: sheet
        width: 672
        height: column.height + 32
        color: Gui.Theme.palette.windowColor

        Column {
            id: column
            x: 16
            y: 16
            spacing: 4
        }
    }

    Component {
        id: rowComponent
        Views.MediaItem { width: 640 }
    }

    Component {
        id: standInComponent
        QtObject {
            property string title
            property double duration
            property string quality
            property string thumbnail: ""
            property int state
            property int error: App.MediaItemViewModel.NoError
            property int playerError: App.MediaItemViewModel.NoError
            property int converterCompleteness: 0
            property double converterTime: 0
            property double playerTime: 0
            property bool showOutputAvailable: state === App.MediaItemViewModel.PlayerPauseState
            property bool playAvailable: state === App.MediaItemViewModel.PlayerPauseState
            property bool pauseAvailable: false
        }
    }

    function cleanup() {
        fixture.clear()
    }

    function addRow(item, current) {
        return rowComponent.createObject(column, { viewModel: item, isLastItem: false, isCurrentItem: !!current })
    }

    function settle(item, state) {
        tryCompare(item, "state", state, patience)
        return item
    }

    function save(name) {
        waitForRendering(sheet)
        var saved = false
        verify(sheet.grabToImage(function (result) {
            saved = result.saveToFile(fixture.screenshotsDir + "/" + name)
        }))
        tryVerify(function () { return saved }, patience)
    }

    function test_rowsInEveryState() {
        if (!fixture.screenshotsWanted)
            skip("no pictures in sanitizer builds")
        var s = App.MediaItemViewModel
        var opening = createTemporaryObject(standInComponent, testCase, { title: "opening", state: s.OpenState })
        // Converting in name, but still waiting for a worker: nothing known of the time left.
        var waiting = createTemporaryObject(standInComponent, testCase, {
            title: "waiting", duration: 95000, quality: "MP3 · 320k", state: s.ConvertState, converterTime: -1 })
        var playerPaused = createTemporaryObject(standInComponent, testCase, {
            title: "interview", duration: 754000, quality: "M4A", state: s.PlayerPauseState, playerTime: 321000 })
        var soundless = createTemporaryObject(standInComponent, testCase, {
            title: "no sound output", duration: 61000, quality: "MP3 · 320k", state: s.DoneState,
            playerError: s.NoSoundOutputError })
        var converting = settle(fixture.add("long.mp3"), s.ConvertState)
        var paused = settle(fixture.add("long.mp3"), s.ConvertState)
        paused.pauseConverter()
        settle(paused, s.PauseState)
        var done = settle(fixture.add("clip.mp4"), s.DoneState)
        var playing = settle(fixture.add("tone.m4a"), s.DoneState)
        playing.play()
        settle(playing, s.PlayerPlayState)
        var missing = settle(fixture.add("missing.mp4"), s.ErrorState)
        var blocked = fixture.addWithUnusableOutputFolder("clip.mp4")
        var silent = settle(fixture.add("silent.mp4"), s.ErrorState)
        var current = settle(fixture.add("clip.mp4"), s.DoneState)
        tryVerify(function () { return converting.converterCompleteness >= 3 }, patience)

        var rows = [addRow(opening), addRow(waiting), addRow(converting), addRow(paused), addRow(done), addRow(playing),
                    addRow(playerPaused), addRow(soundless), addRow(missing), addRow(blocked), addRow(silent),
                    addRow(current, true)]
        rows[rows.length - 2].isLastItem = true
        // The pictures of the video rows in, and the pointer over the current row.
        var last = rows[rows.length - 1]
        for (var i of [4, rows.length - 1])
            tryVerify(function () { return !findChild(findChild(rows[i], "control"), "placeholder").visible }, patience)
        mouseMove(last, 300, 32)
        tryVerify(function () { return findChild(last, "removeButton").visible })
        save("item_rows.png")
        // The same rows in the longer texts of another script.
        verify(fixture.useJapanese(sheet))
        tryVerify(function () { return findChild(rows[8], "description").text.indexOf("入力") >= 0 })
        save("item_rows_ja.png")
        playing.pause()
        paused.deleteItem()
        for (i = 0; i < rows.length; ++i)
            rows[i].destroy()
    }
}
