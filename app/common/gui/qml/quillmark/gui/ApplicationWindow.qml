import QtQuick 2.15
import QtQml 2.15
import QtQuick.Window 2.15 as QW
import QtQuick.Controls.Styles 1.4 as ClassicStyles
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

    // A menu title with its Alt+letter: the letter underlined where the title
    // has it, else after it in brackets, as Japanese and Chinese titles show it.
    // The letter stays the same in every language.
    function mnemonic(title, letter) {
        var at = title.toUpperCase().indexOf(letter.toUpperCase())
        return at >= 0 ? title.slice(0, at) + "&" + title.slice(at) : title + "(&" + letter.toUpperCase() + ")"
    }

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

    // The desktop style learns a menu's frame only once the menu is drawn,
    // after its window has been sized, and cut off the last entry's bottom:
    // the menus of the bar are drawn in the theme's colours with a frame
    // known from the start.
    property Component __menuStyle: ClassicStyles.MenuStyle {
        padding { top: 4; bottom: 4; left: 1; right: 1 }
        font.pixelSize: Theme.textMetrics.h2PixelSize
        __backgroundColor: Theme.palette.lightBaseColor
        __borderColor: Theme.palette.delimiterColor
        __selectedBackgroundColor: Theme.palette.highlightColor
        __labelColor: Theme.palette.textColor
        __selectedLabelColor: Theme.palette.highlightedTextColor
        __disabledLabelColor: Qt.rgba(Theme.palette.textColor.r, Theme.palette.textColor.g, Theme.palette.textColor.b,
                                      Theme.palette.disabledOpacity)
    }

    function __styleMenus(container) {
        var menus = container.menus !== undefined ? container.menus : container.items
        if (!menus)
            return
        for (var i = 0; i < menus.length; ++i) {
            if (menus[i].__usingDefaultStyle === true) {
                // Else the bar gives each menu its own style when it opens.
                menus[i].__usingDefaultStyle = false
                menus[i].style = __menuStyle
                __styleMenus(menus[i])
            }
        }
    }

    function __setUpMenuBar() {
        if (!menuBar)
            return
        if (!converter.item)
            __styleMenus(menuBar)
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

    // Keys nothing else took reach the menu bar: Alt and a title's letter open its menu.
    focus: true
    Keys.forwardTo: __menuBarItem ? [__menuBarItem] : []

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
