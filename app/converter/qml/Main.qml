import QtQuick 2.15
import QtQuick.Controls 1.4 as Classic
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as TrellGui
import quillmark.gui.trell.singletones 1.0 as TrellGui
import quillmark.mvvm 1.0 as Mvvm
import quillmark.notification 1.0 as Notification
import quillmark.vantor 1.0 as Vantor

// The main window: toolbar, rows, drop target, placeholder, ad banner,
// notifications and the preferences layer, under the menu bar.
Gui.ApplicationWindow {
    id: root

    property QtObject viewModel: dataContext
    property QtObject window: windowContext
    readonly property alias windowTooltip: windowTooltip
    // The one message box, for tests to answer.
    readonly property QtObject messageDialog: TrellGui.MessageDialog
    readonly property string dialogTitle: "Audrel"
    readonly property bool dialogMinimizeButton: true
    readonly property bool dialogMaximizeButton: true
    readonly property int dialogMinWidth: 700
    readonly property int dialogMinHeight: 620
    readonly property alias dialog: dialog

    property bool __quitConfirmed: false
    readonly property bool __mac: Base.Platform.isMac()

    signal dialogCloseRequested()

    function dialogCanClose() {
        if (viewModel.convertCount <= 0 || __quitConfirmed)
            return true
        TrellGui.MessageDialog.ask(qsTr("Are you sure that you want to quit?"),
                                   qsTr("Some conversions are not finished yet."),
                                   TrellGui.MessageDialog.InfoIcon, [
            { text: qsTr("Quit"), role: Gui.MessageDialog.AcceptButton,
              callback: function () {
                  root.__quitConfirmed = true
                  dialog.quitApplication()
              } },
            { text: qsTr("Cancel"), role: Gui.MessageDialog.RejectButton }
        ])
        return false
    }

    function showPreferences() {
        modalDialog.showDialog(settingsComponent)
    }

    function showAbout() {
        dialog.showDialog("qrc:/gui/qml/quillmark/gui/About.qml", viewModel.about,
                          Mvvm.Dialog.ApplicationModalDialog, root.window)
    }

    width: 550
    height: 750

    Component.onCompleted: TrellGui.MessageDialog.parent = root

    Mvvm.Dialog { id: dialog }

    Connections {
        target: root.viewModel
        function onAlertTriggered() { root.window.alert(5000) }
    }

    Connections {
        target: root.viewModel.adReceiver
        function onAdvertisementReceived(url, text, banner) {
            advertisement.show(url, text, banner !== "" ? "image://bannerProvider/" + banner : "")
        }
    }

    // Every entry acts once its menu has closed.
    menuBar: Classic.MenuBar {
        Classic.Menu {
            title: root.mnemonic(qsTr("File"), "F")

            Classic.MenuItem {
                property var nativeShortcut: StandardKey.Open
                text: qsTr("Add Video") + "..."
                enabled: mediaList.addVideoAction.enabled
                onTriggered: Qt.callLater(mediaList.addVideoAction.trigger)
            }
            Classic.MenuSeparator { visible: !root.__mac }
            Classic.MenuItem {
                property var nativeShortcut: StandardKey.Quit
                property string role: "QuitRole"
                text: root.__mac ? "Quit" : qsTr("Quit")
                onTriggered: Qt.callLater(root.dialogCloseRequested)
            }
        }

        Classic.Menu {
            title: root.mnemonic(qsTr("Edit"), "E")

            Classic.MenuItem {
                text: qsTr("Pause All")
                enabled: mediaList.pauseItemsAction.enabled
                onTriggered: Qt.callLater(mediaList.pauseItemsAction.trigger)
            }
            Classic.MenuItem {
                text: qsTr("Resume All")
                enabled: mediaList.resumeItemsAction.enabled
                onTriggered: Qt.callLater(mediaList.resumeItemsAction.trigger)
            }
            Classic.MenuSeparator {}
            Classic.MenuItem {
                text: qsTr("Remove All")
                enabled: mediaList.clearItemsAction.enabled
                onTriggered: Qt.callLater(mediaList.clearItemsAction.trigger)
            }
        }

        Classic.Menu {
            title: root.mnemonic(qsTr("Tools"), "T")
            visible: !root.__mac

            Classic.MenuItem {
                property string role: "ApplicationSpecificRole"
                text: qsTr("Check For Updates") + "..."
                enabled: root.viewModel.checkUpdatesAvailable
                onTriggered: Qt.callLater(root.viewModel.checkUpdates)
            }
            Classic.MenuItem {
                property var nativeShortcut: StandardKey.Preferences
                property string role: "PreferencesRole"
                text: root.__mac ? "Preferences..." : qsTr("Preferences") + "..."
                onTriggered: Qt.callLater(root.showPreferences)
            }
        }

        Classic.Menu {
            title: root.mnemonic(qsTr("Help"), "H")

            Classic.MenuItem {
                property var nativeShortcut: StandardKey.HelpContents
                text: qsTr("Help Center")
                onTriggered: Qt.callLater(root.viewModel.showHelpCenter)
            }
            Classic.MenuItem {
                text: qsTr("Video Tutorials")
                onTriggered: Qt.callLater(root.viewModel.showVideoTutorial)
            }
            Classic.MenuSeparator {}
            Classic.MenuItem {
                text: qsTr("Feedback")
                onTriggered: Qt.callLater(root.viewModel.showFeedback)
            }
            Classic.MenuItem {
                text: qsTr("Support")
                onTriggered: Qt.callLater(root.viewModel.showSupport)
            }
            Classic.MenuSeparator {}
            Classic.MenuItem {
                text: "Facebook"
                onTriggered: Qt.callLater(root.viewModel.showFacebook)
            }
            Classic.MenuItem {
                text: "Twitter"
                onTriggered: Qt.callLater(root.viewModel.showTwitter)
            }
            Classic.MenuItem {
                text: "Reddit"
                onTriggered: Qt.callLater(root.viewModel.showReddit)
            }
            Classic.MenuItem {
                text: "Youtube"
                onTriggered: Qt.callLater(root.viewModel.showYoutube)
            }
            Classic.MenuItem {
                text: "Instagram"
                onTriggered: Qt.callLater(root.viewModel.showInstagram)
            }
            Classic.MenuSeparator { visible: !root.__mac }
            Classic.MenuItem {
                property string role: "AboutRole"
                text: root.__mac ? "About " + root.viewModel.about.name : qsTr("About")
                onTriggered: Qt.callLater(root.showAbout)
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: forceActiveFocus()
    }

    ToolBar {
        id: toolBar
        objectName: "toolBar"

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        viewModel: root.viewModel
        onAddVideoRequested: mediaList.addVideoAction.trigger()
        onPreferencesRequested: root.showPreferences()
    }

    MediaList {
        id: mediaList

        anchors.top: toolBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        viewModel: root.viewModel
        dialog: dialog
    }

    DropArea {
        anchors.fill: parent
        onEntered: {
            if (drag.hasUrls && !drag.accepted)
                drag.accept(Qt.CopyAction)
        }
        onDropped: {
            // Links that name no local file (a browser's) are left out.
            var paths = []
            for (var i = 0; i < drop.urls.length; ++i) {
                var path = Base.FileSystem.toLocalFile(drop.urls[i])
                if (path !== "")
                    paths.push(path)
            }
            for (var j = 0; j < paths.length; ++j)
                root.viewModel.addItem(paths[j], j === paths.length - 1)
            drop.accept(drop.proposedAction)
        }
    }

    Column {
        id: placeholder
        objectName: "placeholder"

        readonly property bool listEmpty: root.viewModel.itemsCount === 0

        // In the room above the banner while one shows.
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: advertisement.visible
                                      ? -(advertisement.height + advertisement.anchors.bottomMargin) / 2 : 0
        visible: mediaList.itemsCount === 0

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/image/details-content-placeholder.png"
        }

        Item { width: 1; height: 20 }

        Gui.Label {
            objectName: "placeholderText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 320)
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Gui.Theme.textMetrics.h3PixelSize
            lineHeightMode: Text.FixedHeight
            lineHeight: Gui.Theme.textMetrics.h2LineHeight
            color: Gui.Theme.palette.textSecondaryColor
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            text: placeholder.listEmpty
                  ? qsTr("Click \"Add Video\" or drop video files here and the conversion will start instantly.")
                  : qsTr("No items match the search query")
        }

        Item { width: 1; height: addButton.visible ? 40 : 0 }

        TrellGui.PrimaryButton {
            id: addButton
            objectName: "placeholderAddButton"

            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(144, implicitWidth)
            height: 40
            horizontalPadding: 0
            visible: placeholder.listEmpty
            iconSource: "qrc:/image/plus.png"
            text: qsTr("Add Video")
            onClicked: mediaList.addVideoAction.trigger()
        }
    }

    TrellGui.Advertisement {
        id: advertisement
        objectName: "advertisement"

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        // Clear of the window's sides by its bottom margin, and a list still
        // usable above it.
        maximumWidth: parent.width - 2 * anchors.bottomMargin
        maximumHeight: root.height / 3
        onAdvertisementClosed: root.viewModel.adReceiver.advertisementEnabled = false
        onAdvertisementClicked: root.viewModel.adReceiver.showAdvertisement()
    }

    Notification.UserNotificationCenter {
        id: notificationCenter
        objectName: "notificationCenter"

        readonly property bool __besideBanner: advertisement.visible
            && parent.width - (advertisement.x + advertisement.width) < width + 16 + anchors.rightMargin

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: __besideBanner ? advertisement.top : parent.bottom
        anchors.bottomMargin: __besideBanner ? 6 : 14
        width: defaultNotificationWidth
        defaultNotificationWidth: 348
        delegate: Component { Vantor.UserNotificationView {} }
    }

    Gui.ModalDialog {
        id: modalDialog
        objectName: "modalDialog"
    }

    Component {
        id: settingsComponent
        Settings { viewModel: root.viewModel.settingsViewModel }
    }

    Loader {
        source: root.__mac ? "qrc:/qml/MacExtras.qml"
                           : Base.Platform.isWindows() ? "qrc:/qml/WinExtras.qml"
                           : Base.Platform.isLinux() ? "qrc:/qml/LinuxExtras.qml" : ""
        onLoaded: item.viewModel = Qt.binding(function () { return root.viewModel })
    }

    TrellGui.Tooltip {
        id: windowTooltip
        z: 1000
    }
}
