import QtQuick 2.15

// The root of a window's view.
Rectangle {
    SystemPalette { id: system; colorGroup: SystemPalette.Active }

    width: 320
    height: 240
    color: system.window
}
