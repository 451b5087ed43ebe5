import QtQuick 2.15
import QtQuick.Controls 1.4 as Classic
import Qt.labs.platform 1.1 as Platform

// Turns a classic menu bar into the native one, keeping every native entry
// bound to its classic twin.
QtObject {
    id: converter

    property Classic.Menu __menuProbe: null
    property Classic.MenuItem __itemProbe: null
    property Classic.MenuSeparator __separatorProbe: null

    readonly property var __roles: ({
        "ApplicationSpecificRole": Platform.MenuItem.ApplicationSpecificRole,
        "AboutRole": Platform.MenuItem.AboutRole,
        "PreferencesRole": Platform.MenuItem.PreferencesRole,
        "QuitRole": Platform.MenuItem.QuitRole
    })

    property Component __menuBarComponent: Component { Platform.MenuBar {} }
    property Component __menuComponent: Component { Platform.Menu {} }
    property Component __itemComponent: Component { Platform.MenuItem {} }
    property Component __separatorComponent: Component { Platform.MenuSeparator {} }

    // Whether `item` can stand in a property of the probed kind.
    function __is(probe, item) {
        try {
            converter[probe] = item
            var fits = converter[probe] === item
            converter[probe] = null
            return fits
        } catch (error) {
            return false
        }
    }

    function __convertMenu(classic, parent) {
        var menu = __menuComponent.createObject(parent)
        menu.title = Qt.binding(function () { return classic.title })
        menu.enabled = Qt.binding(function () { return classic.enabled })
        menu.visible = Qt.binding(function () { return classic.visible })
        menu.icon.source = Qt.binding(function () { return classic.iconSource })
        menu.aboutToShow.connect(function () { classic.aboutToShow() })
        menu.aboutToHide.connect(function () { classic.aboutToHide() })
        for (var i = 0; i < classic.items.length; ++i)
            __addEntry(classic.items[i], menu)
        return menu
    }

    function __convertItem(classic, parent) {
        var item = __itemComponent.createObject(parent)
        item.text = Qt.binding(function () { return classic.text })
        item.enabled = Qt.binding(function () { return classic.enabled })
        item.visible = Qt.binding(function () { return classic.visible })
        item.checkable = Qt.binding(function () { return classic.checkable })
        item.checked = Qt.binding(function () { return classic.checked })
        item.icon.source = Qt.binding(function () { return classic.iconSource })
        if (classic.nativeShortcut !== undefined)
            item.shortcut = Qt.binding(function () { return classic.nativeShortcut })
        if (classic.role !== undefined && __roles[classic.role] !== undefined)
            item.role = __roles[classic.role]
        item.triggered.connect(function () { classic.trigger() })
        return item
    }

    function __addEntry(classic, menu) {
        if (__is("__menuProbe", classic)) {
            menu.addMenu(__convertMenu(classic, menu))
        } else if (__is("__itemProbe", classic)) {
            menu.addItem(__convertItem(classic, menu))
        } else if (__is("__separatorProbe", classic)) {
            var separator = __separatorComponent.createObject(menu)
            separator.visible = Qt.binding(function () { return classic.visible })
            menu.addItem(separator)
        }
    }

    function createPlatfromMenuBar(defaultMenuBar, parent) {
        var menuBar = __menuBarComponent.createObject(parent)
        for (var i = 0; i < defaultMenuBar.menus.length; ++i)
            menuBar.addMenu(__convertMenu(defaultMenuBar.menus[i], menuBar))
        return menuBar
    }
}
