import QtQuick 2.15

Rectangle {
    id: root
    width: 320
    height: 160
    color: "#e8eef4"

    property string dialogTitle: "Question"
    property int dialogResult: 0
    property bool allowClose: true
    property int showed: 0
    property int closed: 0
    property string log: ""

    signal dialogCloseRequested()

    function dialogCanClose() {
        root.log += "canClose;"
        return root.allowClose
    }
    function dialogShowed() { root.showed += 1 }
    function dialogClosed() { root.closed += 1 }
    function dialogMinimized() { root.log += "minimized;" }
    function dialogMaximized() { root.log += "maximized;" }
    function dialogRestored() { root.log += "restored;" }

    Text {
        anchors.centerIn: parent
        text: typeof dataContext !== "undefined" && dataContext ? dataContext.objectName : "no view model"
    }
}
