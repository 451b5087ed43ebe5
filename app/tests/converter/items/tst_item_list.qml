import QtQuick 2.15
import QtTest 1.15
import quillmark.application 1.0 as App
import quillmark.gui.trell.singletones 1.0 as Singletones
import "qrc:/qml" as Views

// The list of the main window over the real view model: which row is marked,
// and that the removal keys act on that row and on no other.
TestCase {
    id: testCase
    name: "ItemList"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property int patience: 60000
    readonly property QtObject dialog: Singletones.MessageDialog

    Component {
        id: listComponent
        Views.MediaList { width: 700; height: 400 }
    }

    function init() {
        dialog.parent = testCase
    }

    function cleanup() {
        dialog.closeDialog()
        tryVerify(function () { return !dialog.opened })
        fixture.clear()
    }

    function settled(item) {
        tryVerify(function () {
            return item.state === App.MediaItemViewModel.DoneState || item.state === App.MediaItemViewModel.ErrorState
        }, patience)
    }

    // The row view of `item`, or null.
    function rowOf(list, item) {
        var view = findChild(list, "mediaListView")
        for (var i = 0; i < view.count; ++i) {
            var delegate = view.itemAtIndex(i)
            if (delegate && delegate.object === item)
                return delegate.children[0]
        }
        return null
    }

    // The titles of the outlined rows, as drawn.
    function outlined(list, items) {
        var titles = []
        for (var item of items) {
            var row = rowOf(list, item)
            if (row && findChild(row, "background").border.width > 0)
                titles.push(item.title)
        }
        return titles.join(",")
    }

    function askedToRemove() {
        // Laid out, so that a click lands on the button aimed at.
        tryVerify(function () {
            var remove = dialogButton("Remove")
            var cancel = dialogButton("Cancel")
            return dialog.opened && remove !== null && cancel !== null
                   && remove.mapToItem(null, 0, 0).x !== cancel.mapToItem(null, 0, 0).x
        })
        return dialog.content.description
    }

    function dialogButton(text) {
        var row = dialog.content.buttonsRow
        for (var i = 0; i < row.children.length; ++i) {
            var button = row.children[i].item
            if (button && button.text === text)
                return button
        }
        return null
    }

    function test_keysActOnTheMarkedRow() {
        var first = fixture.add("clip.mp4")
        settled(first)
        var second = fixture.add("tone.m4a")
        settled(second)
        var items = [first, second]
        var list = createTemporaryObject(listComponent, testCase, { viewModel: fixture.main })
        waitForRendering(list)

        // Nothing marked yet: no outline, and the keys remove nothing.
        compare(outlined(list, items), "")
        keyClick(Qt.Key_Delete, Qt.ShiftModifier)
        keyClick(Qt.Key_Delete)
        wait(200)
        verify(!dialog.opened)
        verify(fixture.contains(first) && fixture.contains(second))

        // A click marks the row: the outline follows it.
        mouseClick(rowOf(list, first), 300, 32)
        compare(outlined(list, items), "clip")
        mouseClick(rowOf(list, second), 300, 32)
        compare(outlined(list, items), "tone")
        mouseClick(rowOf(list, first), 300, 32)
        compare(outlined(list, items), "clip")

        // The question names the marked row's file; "Remove" deletes that file alone.
        var firstOutput = fixture.outputPath(first)
        var secondOutput = fixture.outputPath(second)
        keyClick(Qt.Key_Delete, Qt.ShiftModifier)
        compare(askedToRemove(), firstOutput + "\nYou can't undo this action.")
        mouseClick(dialogButton("Remove"))
        tryVerify(function () { return !fixture.contains(first) })
        verify(!fixture.exists(firstOutput))
        verify(fixture.exists(secondOutput))
        verify(fixture.contains(second))
    }

    // The row that plays takes no mark: the mark stays where the user put it.
    function test_markStaysWhilePlaying() {
        var first = fixture.add("clip.mp4")
        settled(first)
        var second = fixture.add("tone.m4a")
        settled(second)
        var items = [first, second]
        var list = createTemporaryObject(listComponent, testCase, { viewModel: fixture.main })
        waitForRendering(list)
        mouseClick(rowOf(list, first), 300, 32)
        second.play()
        tryCompare(second, "state", App.MediaItemViewModel.PlayerPlayState, patience)
        compare(fixture.playerViewModel.currentItem, second)
        waitForRendering(list)
        compare(outlined(list, items), "clip")
        keyClick(Qt.Key_Delete)
        tryVerify(function () { return !fixture.contains(first) })
        verify(fixture.contains(second))
        second.pause()
    }
}
