import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtTest 1.15
import quillmark.application 1.0 as App
import quillmark.gui.trell 1.0 as Trell
import quillmark.multimedia 1.0 as Multimedia
import quillmark.vantor 1.0 as Vantor
import "qrc:/qml" as Views

TestCase {
    id: testCase
    name: "PlayerViews"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property int patience: 60000
    property Item windowTooltip: tooltip

    T.Action { id: addVideoAction }
    T.Action { id: clearItemsAction }
    T.Action { id: pauseItemsAction; enabled: false }
    T.Action { id: resumeItemsAction; enabled: false }

    Trell.Tooltip { id: tooltip }

    Component {
        id: controlsComponent
        Vantor.MediaPlayerControls { width: 500; height: 40 }
    }

    Component {
        id: timeLineComponent
        Vantor.MediaPlayerTimeLine { y: 100; width: 400 }
    }

    Component {
        id: rowComponent
        Views.MediaItem { y: 200; width: 640 }
    }

    function cleanup() {
        fixture.clear()
    }

    // "previous play next" as enabled (+) or not (-), the play icon and the label.
    function controlsLook(controls) {
        var parts = []
        for (var name of ["previousButton", "playButton", "nextButton"])
            parts.push((findChild(controls, name).enabled ? "+" : "-") + name.replace("Button", ""))
        parts.push(findChild(controls, "playButton").iconSource.toString().replace("qrc:/image/", ""))
        parts.push("[" + findChild(controls, "label").text + "]")
        return parts.join(" ")
    }

    function test_withoutViewModel() {
        var controls = createTemporaryObject(controlsComponent, testCase, { playerViewModel: null })
        var timeLine = createTemporaryObject(timeLineComponent, testCase, { playerViewModel: null })
        compare(controlsLook(controls), "-previous -play -next play.png []")
        compare(timeLine.implicitHeight, 12)
        verify(!timeLine.visible)
        verify(!controls.playerHasSource)
    }

    // Without a source, then playing a converted row, pausing, seeking with a
    // click, the time under the pointer, and the shortcuts.
    function test_followsThePlayer() {
        var viewModel = fixture.playerViewModel
        var player = viewModel.player
        var controls = createTemporaryObject(controlsComponent, testCase, { playerViewModel: viewModel })
        var timeLine = createTemporaryObject(timeLineComponent, testCase, { playerViewModel: viewModel })
        compare(player.maxTime, 0)
        compare(controlsLook(controls), "-previous -play -next play.png []")
        verify(!timeLine.visible)

        var item = fixture.add("tone.m4a")
        tryCompare(item, "state", App.MediaItemViewModel.DoneState, patience)
        var row = createTemporaryObject(rowComponent, testCase, { viewModel: item, isLastItem: true,
                                                                  isCurrentItem: false })
        mouseDoubleClickSequence(row, 300, 32)
        tryCompare(item, "state", App.MediaItemViewModel.PlayerPlayState, patience)
        compare(player.state, Multimedia.Player.PlayState)
        verify(/^0:10 · MP3 · 320k · 0:0\d playing$/.test(findChild(row, "description").text))
        compare(findChild(row, "control").itemState, Vantor.MediaItemControl.PlayingState)
        verify(timeLine.visible)
        verify(/^\+previous \+play \+next pause\.png \[0:0\d \/ 0:10   tone\]$/.test(controlsLook(controls)),
               controlsLook(controls))

        mouseClick(findChild(controls, "playButton"))
        tryCompare(item, "state", App.MediaItemViewModel.PlayerPauseState, patience)
        compare(player.state, Multimedia.Player.PauseState)
        compare(findChild(row, "control").itemState, Vantor.MediaItemControl.PausedState)

        mouseClick(timeLine, 100, 6)
        fuzzyCompare(player.time, 100 / 400 * player.maxTime, 30)
        fuzzyCompare(findChild(timeLine, "bar").width, 100, 2)
        compare(controlsLook(controls), "+previous +play +next play.png [0:02 / 0:10   tone]")
        compare(findChild(row, "description").text, "0:10 · MP3 · 320k · 0:02 paused")
        // The bar spans whole pixels: a move of less than one draws nothing new.
        player.time = 1234
        verify(player.time > 0)
        compare(findChild(timeLine, "bar").width, Math.round(400 * player.time / player.maxTime))
        // On a bar that grows by under two pixels a second, it moves with the
        // whole seconds the clock shows: 8.9 s of 10 on 15 pixels is 12, not 13.
        timeLine.width = 15
        player.time = 8900
        compare(Math.floor(player.time / 1000), 8)
        compare(findChild(timeLine, "bar").width, 12)
        timeLine.width = 400

        // The time under the pointer follows it and goes with it.
        mouseMove(timeLine, 200, 6)
        tryCompare(tooltip, "text", "0:05")
        tryCompare(tooltip, "opacity", 1)
        mouseMove(timeLine, 370, 6)
        tryCompare(tooltip, "text", "0:09")
        var point = timeLine.mapToItem(testCase, 370, timeLine.height - 4)
        fuzzyCompare(tooltip.x + tooltip.width / 2, point.x, 1)
        verify(tooltip.y + tooltip.height < point.y)
        mouseMove(testCase, 10, 500)
        tryCompare(tooltip, "opacity", 0)

        // The only playable row is its own neighbour: next plays it on.
        keyClick(Qt.Key_Right, Qt.ControlModifier)
        tryCompare(item, "state", App.MediaItemViewModel.PlayerPlayState, patience)
        keyClick(Qt.Key_MediaPlay)
        tryCompare(item, "state", App.MediaItemViewModel.PlayerPauseState, patience)
    }
}
