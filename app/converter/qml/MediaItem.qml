import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Window 2.15
import quillmark.application 1.0 as App
import quillmark.base 1.0 as Base
import quillmark.gui 1.1 as Gui
import quillmark.gui.trell 1.0 as Trell
import quillmark.gui.trell.singletones 1.0 as Singletones
import quillmark.vantor 1.0 as Vantor

// One row of the item list: the item's round control, its title and what it
// is doing, and the commands of its context menu. The window's list-wide
// actions (addVideoAction, clearItemsAction, pauseItemsAction,
// resumeItemsAction) are reached by id from the list that creates the row.
Item {
    id: root

    required property QtObject viewModel
    required property bool isLastItem
    required property bool isCurrentItem

    readonly property int __state: viewModel ? viewModel.state : App.MediaItemViewModel.NoState
    // The list holding the row, when there is one.
    property Item __view: null
    property T.Menu __contextMenu: null

    function errorText(error) {
        switch (error) {
        case App.MediaItemViewModel.InvalidInputError: return qsTr("Can't access the input file.")
        case App.MediaItemViewModel.InvalidOutputError: return qsTr("Can't access the output file.")
        case App.MediaItemViewModel.InvalidOutputFolderError:
            return qsTr("Can't access the output folder. Please check the Preferences.")
        case App.MediaItemViewModel.ConvertError: return qsTr("Can't extract audio.")
        default: return qsTr("Unknown error")
        }
    }

    // Why a play did not start, or nothing.
    function playerErrorText(error) {
        switch (error) {
        case App.MediaItemViewModel.UnplayableOutputError: return qsTr("Can't access the output file.")
        case App.MediaItemViewModel.NoSoundOutputError: return qsTr("Can't play: no sound output.")
        default: return ""
        }
    }

    // The fields that have text, between separators: an item that failed
    // before its format was chosen has no quality to show.
    function joinFields(fields) {
        return fields.filter(function (field) { return field !== "" }).join(" · ")
    }

    function description(item) {
        if (!item)
            return ""
        var fields = [Base.Transform.countdownToString(Math.floor(item.duration / 1000)), item.quality]
        var converted = qsTr("%1% converted").arg(item.converterCompleteness)
        switch (item.state) {
        case App.MediaItemViewModel.OpenState:
            fields.push(qsTr("loading..."))
            break
        case App.MediaItemViewModel.PlayerPlayState:
            fields.push(qsTr("%1 playing").arg(Base.Transform.countdownToString(Math.floor(item.playerTime / 1000))))
            break
        case App.MediaItemViewModel.PlayerPauseState:
            fields.push(qsTr("%1 paused").arg(Base.Transform.countdownToString(Math.floor(item.playerTime / 1000))))
            break
        case App.MediaItemViewModel.ConvertState:
            fields.push(converted)
            // Unknown while the job waits for a worker and at 0 %: no "0 seconds".
            if (item.converterTime >= 0)
                fields.push(Base.Transform.timeToString(item.converterTime, "remain"))
            break
        case App.MediaItemViewModel.PauseState:
            fields.push(converted, qsTr("paused"))
            break
        case App.MediaItemViewModel.ErrorState:
            fields.push(errorText(item.error))
            break
        case App.MediaItemViewModel.DoneState:
            fields.push(playerErrorText(item.playerError))
            break
        }
        return joinFields(fields)
    }

    function controlState(state) {
        switch (state) {
        case App.MediaItemViewModel.DoneState:
        case App.MediaItemViewModel.PlayerPauseState:
            return Vantor.MediaItemControl.PausedState
        case App.MediaItemViewModel.OpenState:
        case App.MediaItemViewModel.ConvertState:
            return Vantor.MediaItemControl.BusyState
        case App.MediaItemViewModel.PlayerPlayState:
            return Vantor.MediaItemControl.PlayingState
        case App.MediaItemViewModel.PauseState:
            return Vantor.MediaItemControl.DownloadState
        case App.MediaItemViewModel.ErrorState:
            return Vantor.MediaItemControl.ErrorState
        default:
            return -1
        }
    }

    function askToRemoveFile() {
        var item = root.viewModel
        var dialog = Singletones.MessageDialog
        if (!dialog.parent)
            dialog.parent = root.Window.contentItem
        // Named, so that the user sees which file goes before it does.
        var file = item && item.outputPath ? item.outputPath + "\n" : ""
        dialog.ask(qsTr("Are you sure that you want to permanently remove this file?"),
                   file + qsTr("You can't undo this action."), Singletones.MessageDialog.WarningIcon, [
            { text: qsTr("Remove"), role: Gui.MessageDialog.AcceptButton,
              callback: function () { if (item && item.deleteItem) item.deleteItem(true) } },
            { text: qsTr("Cancel"), role: Gui.MessageDialog.RejectButton }])
    }

    function openContextMenu(x, y) {
        if (__contextMenu)
            __contextMenu.close()
        __contextMenu = contextMenuComponent.createObject(root)
        __contextMenu.popup(root, x, y)
    }

    // The row may be the list's delegate or lie inside it.
    function __findList() {
        for (var delegate = root; delegate && delegate.parent; delegate = delegate.parent) {
            var view = delegate.parent.parent
            if (view && view.contentItem === delegate.parent && view.currentIndex !== undefined
                    && view.indexAt !== undefined) {
                __view = view
                return
            }
        }
        __view = null
    }

    // Called through Qt.callLater, which drops calls of a destroyed context:
    // the menu's own functions would die with it.
    function __triggerLater(action) {
        action.trigger()
    }

    function __makeCurrent() {
        if (!__view)
            __findList()
        if (!__view)
            return
        var at = root.mapToItem(__view.contentItem, root.width / 2, root.height / 2)
        var index = __view.indexAt(at.x, at.y)
        if (index >= 0)
            __view.currentIndex = index
    }

    implicitWidth: 640
    implicitHeight: 64

    onParentChanged: __findList()
    Component.onCompleted: __findList()

    T.Action {
        id: showAction
        enabled: root.viewModel !== null && root.viewModel.showOutputAvailable
        onTriggered: root.viewModel.showOutput()
    }

    T.Action {
        id: togglePlayerAction
        enabled: root.viewModel !== null && (root.viewModel.playAvailable || root.viewModel.pauseAvailable)
        onTriggered: root.viewModel.togglePlay()
    }

    // A shortcut held by every row would be ambiguous, and one held by a row
    // the user cannot see chosen would remove the wrong file: only the marked
    // row takes the keys.
    T.Action {
        id: removeItemAction
        enabled: root.viewModel !== null
        shortcut: root.isCurrentItem ? StandardKey.Delete : ""
        onTriggered: root.viewModel.deleteItem()
    }

    T.Action {
        id: pauseConversionAction
        enabled: root.__state === App.MediaItemViewModel.ConvertState
        onTriggered: root.viewModel.pauseConverter()
    }

    T.Action {
        id: resumeConversionAction
        enabled: root.__state === App.MediaItemViewModel.PauseState
        onTriggered: root.viewModel.resumeConverter()
    }

    T.Action {
        id: removeFileAction
        enabled: root.viewModel !== null
        shortcut: root.isCurrentItem ? "Shift+Delete" : ""
        onTriggered: root.askToRemoveFile()
    }

    T.Action {
        id: playAction
        enabled: root.viewModel !== null && root.viewModel.playAvailable
        onTriggered: root.viewModel.play()
    }

    T.Action {
        id: pauseAction
        enabled: root.viewModel !== null && root.viewModel.pauseAvailable
        onTriggered: root.viewModel.pause()
    }

    Rectangle {
        id: background
        objectName: "background"
        anchors.fill: parent
        color: Gui.Theme.palette.lightBaseColor
        radius: root.isCurrentItem ? 2 : 0
        border.width: root.isCurrentItem ? 1 : 0
        border.color: Gui.Theme.palette.primaryColor
    }

    Rectangle {
        objectName: "delimiter"
        x: 68
        width: parent.width - 68 - 12
        height: 1
        anchors.bottom: parent.bottom
        color: Gui.Theme.palette.borderColor
        visible: !root.isLastItem && !root.isCurrentItem
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true

        onPressed: root.__makeCurrent()
        onClicked: {
            if (mouse.button === Qt.RightButton)
                root.openContextMenu(mouse.x, mouse.y)
        }
        onDoubleClicked: {
            if (mouse.button === Qt.LeftButton)
                togglePlayerAction.trigger()
        }

        Vantor.MediaItemControl {
            id: control
            objectName: "control"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            imageSource: root.viewModel && root.viewModel.thumbnail !== ""
                         ? "image://thumbnailProvider/" + root.viewModel.thumbnail : ""
            progress: root.viewModel ? root.viewModel.converterCompleteness : 0
            enabled: root.__state !== App.MediaItemViewModel.OpenState
            itemState: root.viewModel ? root.controlState(root.__state) : -1
            cancelAction: pauseConversionAction
            downloadAction: resumeConversionAction
            restartAction: resumeConversionAction
            pauseAction: pauseAction
            playAction: playAction
        }

        Column {
            anchors.left: control.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            Gui.Label {
                id: titleLabel
                objectName: "title"
                width: parent.width
                text: root.viewModel ? root.viewModel.title : ""
                color: Gui.Theme.palette.textColor
                font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
                lineHeightMode: Text.FixedHeight
                lineHeight: Gui.Theme.textMetrics.h2LineHeight
                elide: Text.ElideRight
            }

            Gui.Label {
                id: descriptionLabel
                objectName: "description"
                width: parent.width
                text: root.description(root.viewModel)
                color: Gui.Theme.palette.textSecondaryColor
                font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
                lineHeightMode: Text.FixedHeight
                lineHeight: Gui.Theme.textMetrics.h2LineHeight
                elide: Text.ElideRight
            }
        }

        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: background.border.width
            width: 241
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.6; color: Gui.Theme.palette.lightBaseColor }
                GradientStop { position: 1.0; color: Gui.Theme.palette.lightBaseColor }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 20
            layoutDirection: Qt.RightToLeft
            visible: mouseArea.containsMouse

            Gui.IconButton {
                objectName: "removeButton"
                iconSource: "qrc:/image/bin.png"
                normalColor: Gui.Theme.palette.redColor
                hoveredColor: Gui.Theme.palette.redColor
                pressedColor: Gui.Theme.palette.redColor
                tooltipText: qsTr("Remove")
                enabled: removeItemAction.enabled
                onClicked: removeItemAction.trigger()
            }

            Gui.IconButton {
                objectName: "showButton"
                iconSource: "qrc:/image/folder.png"
                tooltipText: qsTr("Show in folder")
                visible: showAction.enabled
                onClicked: showAction.trigger()
            }
        }
    }

    Component {
        id: contextMenuComponent

        Trell.Menu {
            id: menu

            readonly property bool __rowActions: resumeConversionAction.enabled || pauseConversionAction.enabled
                                                 || showAction.enabled
            readonly property bool __listActions: pauseItemsAction.enabled || resumeItemsAction.enabled

            onClosed: menu.destroy()

            Trell.MenuItem {
                text: qsTr("Resume")
                hidden: !resumeConversionAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, resumeConversionAction)
            }
            Trell.MenuItem {
                text: qsTr("Pause")
                hidden: !pauseConversionAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, pauseConversionAction)
            }
            Trell.MenuItem {
                text: Base.Platform.isMac() ? qsTr("Show in Finder") : qsTr("Show in Folder")
                hidden: !showAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, showAction)
            }
            Trell.MenuSeparator { visible: menu.__rowActions }
            Trell.MenuItem {
                text: qsTr("Pause All")
                hidden: !menu.__listActions
                enabled: pauseItemsAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, pauseItemsAction)
            }
            Trell.MenuItem {
                text: qsTr("Resume All")
                hidden: !menu.__listActions
                enabled: resumeItemsAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, resumeItemsAction)
            }
            Trell.MenuSeparator { visible: menu.__listActions }
            Trell.MenuItem {
                text: qsTr("Add Video") + "..."
                enabled: addVideoAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, addVideoAction)
            }
            Trell.MenuSeparator {}
            Trell.MenuItem {
                text: qsTr("Remove")
                enabled: removeItemAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, removeItemAction)
            }
            Trell.MenuItem {
                text: qsTr("Remove File")
                enabled: removeFileAction.enabled
                onTriggered: Qt.callLater(root.__triggerLater, removeFileAction)
            }
            Trell.MenuItem {
                text: qsTr("Remove all")
                onTriggered: Qt.callLater(root.__triggerLater, clearItemsAction)
            }
        }
    }
}
