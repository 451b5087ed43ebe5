import QtQuick 2.15
import quillmark.gui.trell.singletones 1.0 as Singletones
import "qrc:/qml" as Views

// A main window for the window host: the preferences inside it, and a close
// check that asks through the engine's one message box and refuses.
Item {
    id: root

    property int closeChecks: 0
    readonly property QtObject messageDialog: Singletones.MessageDialog

    function dialogCanClose() {
        ++closeChecks
        messageDialog.title = "Quit?"
        messageDialog.openDialog()
        return false
    }

    objectName: "mainStandIn"
    width: 900
    height: 800
    Component.onCompleted: messageDialog.parent = root

    Views.Settings { viewModel: dataContext }
}
