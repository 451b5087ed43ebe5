import QtQuick 2.15

// The context menu of a text field; each action gives the field its focus back.
Menu {
    id: root

    property Item textField: null
    readonly property bool __hasSelection: textField !== null && textField.selectedText !== ""

    function __done() {
        if (textField)
            textField.forceActiveFocus()
    }

    MenuItem {
        text: qsTr("Undo")
        enabled: root.textField !== null && root.textField.canUndo
        onTriggered: { root.textField.undo(); root.__done() }
    }
    MenuItem {
        text: qsTr("Redo")
        enabled: root.textField !== null && root.textField.canRedo
        onTriggered: { root.textField.redo(); root.__done() }
    }
    MenuSeparator {}
    MenuItem {
        text: qsTr("Cut")
        enabled: root.__hasSelection && !root.textField.readOnly
        onTriggered: { root.textField.cut(); root.__done() }
    }
    MenuItem {
        text: qsTr("Copy")
        enabled: root.__hasSelection
        onTriggered: { root.textField.copy(); root.__done() }
    }
    MenuItem {
        text: qsTr("Paste")
        enabled: root.textField !== null && root.textField.canPaste
        onTriggered: { root.textField.paste(); root.__done() }
    }
    MenuSeparator {}
    MenuItem {
        text: qsTr("Select All")
        onTriggered: {
            root.__done()
            // The menu closing would otherwise take the selection with it.
            Qt.callLater(function () { if (root.textField) root.textField.selectAll() })
        }
    }
}
