import QtQuick 2.15
import QtTest 1.15
import quillmark.multimedia 1.0

TestCase {
    id: testCase
    name: "Module"

    Component { id: surfaceComponent; VideoSurface {} }

    function test_playerStates() {
        compare(Player.StopState, 0)
        compare(Player.PlayState, 1)
        compare(Player.PauseState, 2)
    }

    function test_playerIsNotCreatable() {
        var message = ""
        try {
            Qt.createQmlObject("import quillmark.multimedia 1.0; Player {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Can't create Player!")
    }

    // Picture lines are whole multiples of 64 bytes: decoding 90-pixel-wide
    // pictures into unpadded lines corrupted the heap now and then.
    function test_letterbox_data() {
        return [
            { tag: "no picture", picture: "", width: 120, height: 80, bars: [80, 80, 120, 120] },
            { tag: "wide picture, square item", picture: "128x72", width: 200, height: 200, bars: [44, 44, 0, 0] },
            { tag: "tall picture, square item", picture: "64x128", width: 200, height: 200, bars: [0, 0, 50, 50] },
            { tag: "odd space left", picture: "128x72", width: 201, height: 150, bars: [18, 19, 0, 0] },
            { tag: "same shape", picture: "128x72", width: 256, height: 144, bars: [0, 0, 0, 0] }
        ]
    }

    function test_letterbox(data) {
        var surface = createTemporaryObject(surfaceComponent, testCase, { width: data.width, height: data.height })
        verify(surface)
        if (data.picture !== "") {
            var size = data.picture.split("x")
            verify(surfaceProbe.show(surface, surfaceProbe.pictureFile(data.picture), Number(size[0]),
                                     Number(size[1])))
        }
        var bars = surfaceProbe.bars(surface)
        compare(bars, data.bars)
        verify(Math.abs(bars[0] - bars[1]) <= 1)
        verify(Math.abs(bars[2] - bars[3]) <= 1)
    }
}
