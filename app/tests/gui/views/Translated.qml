import QtQuick 2.15

// A text bound to nothing but its translation.
Item {
    readonly property string greeting: qsTr("Good morning")
    width: 200
    height: 100
}
