import QtQuick 2.15
import QtQuick.Controls 1.4 as Controls

// The context menu of a text field.
Controls.Menu {
    id: root

    property Item textField: null
    readonly property bool __hasSelection: textField !== null && textField.selectedText !== ""

    Controls.MenuItem {
        text: qsTr("Undo")
        enabled: root.textField !== null && root.textField.canUndo
        onTriggered: root.textField.undo()
    }
    Controls.MenuItem {
        text: qsTr("Redo")
        enabled: root.textField !== null && root.textField.canRedo
        onTriggered: root.textField.redo()
    }
    Controls.MenuSeparator {}
    Controls.MenuItem {
        text: qsTr("Cut")
        enabled: root.__hasSelection && !root.textField.readOnly
        onTriggered: root.textField.cut()
    }
    Controls.MenuItem {
        text: qsTr("Copy")
        enabled: root.__hasSelection
        onTriggered: root.textField.copy()
    }
    Controls.MenuItem {
        text: qsTr("Paste")
        enabled: root.textField !== null && root.textField.canPaste
        onTriggered: root.textField.paste()
    }
    Controls.MenuSeparator {}
    Controls.MenuItem {
        text: qsTr("Select All")
        onTriggered: if (root.textField) root.textField.selectAll()
    }
}
