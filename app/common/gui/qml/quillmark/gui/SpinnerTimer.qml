pragma Singleton
import QtQml 2.15

// One full turn a second for anything bound to its rotation.
Timer {
    property real rotation: 0

    interval: 50
    repeat: true
    running: true
    onTriggered: rotation += 18
}
