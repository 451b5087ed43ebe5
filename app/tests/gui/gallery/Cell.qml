import QtQuick 2.15

// One cell of the gallery's table. `action` tells the test what to do to the
// control inside before it takes this cell's picture: "hover", "press" or
// "focus"; the control is the cell's first child.
Item {
    property string action
    readonly property Item control: children.length > 0 ? children[0] : null

    width: 128
    height: 56
}
