import QtQuick 2.15
import quillmark.gui 1.0 as Gui

// The main window's dock badge: the conversion progress in per cent, none
// while nothing converts.
Item {
    id: root

    property QtObject viewModel: null
    readonly property int progress: viewModel ? viewModel.convertProgress : -1

    visible: false
    onProgressChanged: Gui.MacExtras.setBadgeLabelText(progress === -1 ? "" : progress + "%")
    Component.onCompleted: if (progress !== -1) Gui.MacExtras.setBadgeLabelText(progress + "%")
}
