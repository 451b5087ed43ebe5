import QtQuick 2.15
import quillmark.gui 1.0 as Gui

// The main window's launcher entry: a progress bar over the icon while
// something converts, as the task bar shows it elsewhere; none at 0 or idle.
// The launcher object reads the per-cent text as the bar's value.
Item {
    id: root

    property QtObject viewModel: null
    readonly property int progress: viewModel && viewModel.convertProgress > 0 ? viewModel.convertProgress : -1

    visible: false
    onProgressChanged: Gui.MacExtras.setBadgeLabelText(progress === -1 ? "" : progress + "%")
    Component.onCompleted: if (progress !== -1) Gui.MacExtras.setBadgeLabelText(progress + "%")
}
