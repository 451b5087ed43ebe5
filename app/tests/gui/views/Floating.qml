import QtQuick 2.15

Rectangle {
    width: 240
    height: 120
    color: "#f4f1ea"

    property string dialogTitle: "Floating"
    property int dialogResult: 7
    property int dialogMinWidth: 200
    property int dialogMaxHeight: 500
    property bool hasDataContext: typeof dataContext !== "undefined"
    property var shownWindow: windowContext

    Text {
        anchors.centerIn: parent
        text: parent.dialogTitle
    }
}
