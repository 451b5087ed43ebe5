import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as TrellGui
import quillmark.gui.trell.singletones 1.0 as TrellGui

// The rows of the main window and the four commands on them that the menu
// bar, the toolbar, the placeholder and the rows share. The rows reach the
// actions by their ids.
FocusScope {
    id: root

    property QtObject viewModel: null
    // The window's host object, which opens the file dialog.
    property QtObject dialog: null
    readonly property int itemsCount: listView.count
    readonly property alias addVideoAction: addVideoAction
    readonly property alias clearItemsAction: clearItemsAction
    readonly property alias pauseItemsAction: pauseItemsAction
    readonly property alias resumeItemsAction: resumeItemsAction

    readonly property string __fileFilters:
        "Video Files (*.avi *.mkv *.wmv *.mp4 *.m4v *.flv *.3gp *.mpg *.mpeg *.webm *.ts *.m2ts *.dv *.mov *.qt"
        + " *.divx *.xvid)\n"
        + "Music Files (*.mp3 *.m4a *.wma *.ogg *.wav *.flac *.ape *.aac *.ac3)\n"
        + "All Files (*.*)"

    // Adds paths[from..]; a refused file waits on the user before the rest.
    function __addPaths(paths, from) {
        for (var i = from; i < paths.length; ++i) {
            if (!root.viewModel.addItem(paths[i], i === paths.length - 1)) {
                __askAboutRefused(paths, i)
                return
            }
        }
    }

    function __askAboutRefused(paths, refused) {
        TrellGui.MessageDialog.ask(qsTr("File format unsupported due to licensing restrictions."), paths[refused],
                                   TrellGui.MessageDialog.InfoIcon, [
            // Later: the box closes after the callback, and the rest may
            // open it again.
            { text: qsTr("Skip"), role: Gui.MessageDialog.AcceptButton,
              callback: function () { Qt.callLater(root.__addPaths, paths, refused + 1) } },
            { text: qsTr("Stop"), role: Gui.MessageDialog.RejectButton }
        ])
    }

    Controls.Action {
        id: addVideoAction
        onTriggered: root.__addPaths(root.dialog.showOpenDialog(false, root.__fileFilters), 0)
    }

    Controls.Action {
        id: clearItemsAction
        enabled: !!root.viewModel && root.viewModel.clearItemsAction.enabled
        onTriggered: {
            TrellGui.MessageDialog.ask(qsTr("Are you sure that you want to remove all items from the list?"),
                                       qsTr("You can also delete files permanently."),
                                       TrellGui.MessageDialog.WarningIcon, [
                { text: qsTr("Remove"), role: Gui.MessageDialog.AcceptButton,
                  callback: function () { root.viewModel.clearItems() } },
                { text: qsTr("Delete Files"), role: Gui.MessageDialog.CriticalButton,
                  callback: function () { root.viewModel.clearItems(true) } },
                { text: qsTr("Cancel"), role: Gui.MessageDialog.RejectButton }
            ])
        }
    }

    Controls.Action {
        id: pauseItemsAction
        enabled: !!root.viewModel && root.viewModel.pauseItemsAction.enabled
        onTriggered: root.viewModel.pauseItemsAction.trigger()
    }

    Controls.Action {
        id: resumeItemsAction
        enabled: !!root.viewModel && root.viewModel.resumeItemsAction.enabled
        onTriggered: root.viewModel.resumeItemsAction.trigger()
    }

    Keys.onUpPressed: scrollBar.decrease()
    Keys.onDownPressed: scrollBar.increase()

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }

    ListView {
        id: listView
        objectName: "mediaListView"

        anchors.fill: parent
        model: root.viewModel ? root.viewModel.mediaItems : null
        clip: true
        interactive: contentHeight > height
        keyNavigationEnabled: false
        // The current row is the marked one: the outline shows it and the
        // keys act on it. Only a press marks a row, so the mark never moves
        // under the user's hand (as it would with the playing row); nothing
        // is marked before the first press.
        currentIndex: -1
        header: Item { height: 16 }
        footer: Item { height: 34 }
        Component.onCompleted: {
            if (Base.Platform.isMac())
                maximumFlickVelocity = 1000
        }

        Gui.PlainScrollHelper { flickable: listView }

        Controls.ScrollBar.vertical: TrellGui.ScrollBar { id: scrollBar }

        delegate: Item {
            id: row

            required property var model
            required property int index
            readonly property QtObject object: model.object

            width: listView.width
            height: item.height

            MediaItem {
                id: item

                x: (row.width - width) / 2 - scrollBar.neededOffset
                width: Math.min(1080, row.width - 34 - scrollBar.visibleWidth)
                viewModel: row.object
                isLastItem: row.index === listView.count - 1
                isCurrentItem: row.ListView.isCurrentItem
            }
        }
    }
}
