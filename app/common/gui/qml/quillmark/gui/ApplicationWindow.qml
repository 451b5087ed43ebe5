import QtQuick 2.15
import QtQml 2.15
import QtQuick.Window 2.15 as QW
import quillmark.base 1.0 as Base

// The main window's root: a classic menu bar drawn in the window (or, on
// macOS when asked for, converted into the native one), a tool-bar area, the
// content and a status-bar area.
Window {
    id: root

    property bool enablePlatformMenuBar: false
    property var menuBar: null
    property Item toolBar: null
    property Item statusBar: null
    default property alias data: contentArea.data

    property bool __converted: false
    property var __platformMenuBar: null
    readonly property bool __menuBarInWindow: !!menuBar && !menuBar.__isNative && !__converted
    readonly property Item __menuBarItem: __menuBarInWindow ? menuBar.__contentItem : null

    // Gives every item with a nativeShortcut that shortcut.
    function __bindNativeShortcuts(container) {
        var children = container.menus !== undefined ? container.menus : container.items
        if (!children)
            return
        for (var i = 0; i < children.length; ++i) {
            var item = children[i]
            if (item.nativeShortcut !== undefined && item.shortcut !== undefined)
                item.shortcut = Qt.binding(function (bound) {
                    return function () { return bound.nativeShortcut }
                }(item))
            __bindNativeShortcuts(item)
        }
    }

    function __setUpMenuBar() {
        if (!menuBar)
            return
        if (converter.item) {
            menuBar.__isNative = false
            menuBar.__parentWindow = null
            __platformMenuBar = converter.item.createPlatfromMenuBar(menuBar, root)
            __converted = !!__platformMenuBar
        } else {
            __bindNativeShortcuts(menuBar)
        }
    }

    Component.onCompleted: Qt.callLater(__setUpMenuBar)

    Item {
        id: menuBarArea
        objectName: "menuBarArea"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: root.__menuBarItem ? root.__menuBarItem.height : 0
    }

    Binding {
        target: root.__menuBarItem
        property: "parent"
        value: menuBarArea
        when: root.__menuBarItem !== null
        restoreMode: Binding.RestoreBinding
    }

    Binding {
        target: root.__menuBarItem
        property: "width"
        value: menuBarArea.width
        when: root.__menuBarItem !== null
        restoreMode: Binding.RestoreBinding
    }

    // Menus open as popups of the window they are drawn in.
    Binding {
        target: root.menuBar
        property: "__parentWindow"
        value: root.QW.Window.window
        when: root.__menuBarInWindow && !!root.QW.Window.window && root.QW.Window.window.visible
        restoreMode: Binding.RestoreBinding
    }

    Item {
        id: toolBarArea
        objectName: "toolBarArea"
        anchors.top: root.__menuBarInWindow ? menuBarArea.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: childrenRect.height
    }

    Binding {
        target: root.toolBar
        property: "parent"
        value: toolBarArea
        restoreMode: Binding.RestoreBinding
    }

    Item {
        id: contentArea
        objectName: "contentArea"
        anchors.top: toolBarArea.bottom
        anchors.bottom: statusBarArea.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Item {
        id: statusBarArea
        objectName: "statusBarArea"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: childrenRect.height
    }

    Binding {
        target: root.statusBar
        property: "parent"
        value: statusBarArea
        restoreMode: Binding.RestoreBinding
    }

    Loader {
        id: converter
        source: root.enablePlatformMenuBar && Base.Platform.isMac()
                ? "qrc:/gui/qml/quillmark/gui/ApplicationWindow-PlatformMenuBar.qml" : ""
    }
}
