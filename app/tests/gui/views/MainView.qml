import QtQuick 2.15

Rectangle {
    width: 640
    height: 480
    color: "#fafafa"

    property string dialogTitle: "Main"
    property int dialogMinWidth: 700
    property bool allowClose: true
    property int asked: 0

    function dialogCanClose() {
        asked += 1
        return allowClose
    }

    Text {
        anchors.centerIn: parent
        text: "Main window"
    }
}
