import QtQuick 2.15

Item {
    width: 300
    height: 200
    property bool dialogResizable: false
    property bool dialogFullScreenButton: true
    property bool dialogMinimizeButton: false
    property string dialogWindowFlags: "Qt::Tool"
}
