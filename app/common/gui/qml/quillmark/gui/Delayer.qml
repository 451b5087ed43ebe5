import QtQml 2.15

// Runs only the last function handed to trigger(), 50 ms after it.
Timer {
    property var __pending: null

    function trigger(callback) {
        __pending = callback
        restart()
    }

    interval: 50
    repeat: false
    onTriggered: {
        var callback = __pending
        __pending = null
        if (callback)
            callback()
    }
}
