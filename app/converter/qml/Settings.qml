import QtQuick 2.15
import QtQuick.Window 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as TrellGui
import quillmark.gui.trell.singletones 1.0 as Singletones
import quillmark.mvvm 1.0 as Mvvm
import quillmark.notification 1.0 as Notification

// The preferences: output folder, format and quality, the interface language,
// the completion sound and the beta switch.
TrellGui.ModalWindow {
    id: root

    property QtObject viewModel: null
    readonly property real preferredHeight: Window.height - 90
    readonly property real maximumHeight: headerHeight + headerLine.height + content.implicitHeight
    // The modal layer sizes its popup by it.
    readonly property real maxHeight: Math.min(preferredHeight, maximumHeight)

    function chooseFolder() {
        if (!viewModel)
            return
        var folder = windowHost.showDirectoryDialog(viewModel.path, qsTr("Save To"))
        // The field follows the path.
        if (folder !== "")
            viewModel.path = folder
    }

    // The language applies at the next start.
    function showRelaunchMessage() {
        Singletones.MessageDialog.ask(qsTr("Language will be changed after the application relaunch."),
                                      qsTr("Please quit and open the application again."),
                                      Singletones.MessageDialog.InfoIcon, [
            { text: qsTr("Quit Now"), role: Gui.MessageDialog.AcceptButton,
              // After the box has closed: the main window's close check may
              // ask through this same box.
              callback: function () { Qt.callLater(windowHost.quitApplication) } },
            { text: qsTr("Close"), role: Gui.MessageDialog.RejectButton },
        ])
    }

    title: qsTr("Preferences")
    backButtonVisible: false
    implicitWidth: content.implicitWidth
    width: implicitWidth
    height: maxHeight

    Mvvm.Dialog {
        id: windowHost
    }

    Connections {
        target: Gui.Translator
        function onLanguageChanged() { root.showRelaunchMessage() }
    }

    Rectangle {
        id: headerLine
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        height: 1
        color: Gui.Theme.palette.borderColor
    }

    TrellGui.FlickableContent {
        id: content
        anchors.top: headerLine.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitWidth: 24 + selectorRow.implicitWidth + 24
        focus: true

        Column {
            x: 24
            width: parent.width - 48
            spacing: 0

            Item { width: 1; height: 30 }

            TrellGui.TextFieldButton {
                id: folderField
                objectName: "folderField"
                width: parent.width
                title: qsTr("Output Folder")
                buttonText: qsTr("Browse")
                text: root.viewModel ? root.viewModel.path : ""
                readOnly: Base.Platform.isMac()
                onEditingFinished: if (root.viewModel) root.viewModel.path = text
                onButtonClicked: root.chooseFolder()
            }

            Item { width: 1; height: 30 }

            Row {
                id: selectorRow
                spacing: 16

                TrellGui.TitledComboBox {
                    id: formatSelector
                    objectName: "formatSelector"
                    width: 268
                    title: qsTr("Audio Format")
                    listModel: root.viewModel ? root.viewModel.formatList : null
                }

                TrellGui.TitledComboBox {
                    id: qualitySelector
                    objectName: "qualitySelector"
                    width: 268
                    title: qsTr("Audio Quality")
                    listModel: root.viewModel ? root.viewModel.qualityList : null
                }
            }

            Item { width: 1; height: 30 }

            TrellGui.TitledComboBox {
                id: languageSelector
                objectName: "languageSelector"
                width: 268
                title: qsTr("Language")
                listModel: Gui.Translator ? Gui.Translator.languageList : null
            }

            Item { width: 1; height: 24 }

            Rectangle {
                width: parent.width
                height: 1
                color: Gui.Theme.palette.borderColor
            }

            Item { width: 1; height: 26 }

            Column {
                width: parent.width
                spacing: 20

                TrellGui.TitledSwitch {
                    id: soundSwitch
                    objectName: "soundSwitch"
                    width: parent.width
                    title: qsTr("Play sound when conversion is completed")
                    checked: Notification.UserNotificationCenterViewModel.notificationSoundEnabled
                    onCheckedChanged: Notification.UserNotificationCenterViewModel.notificationSoundEnabled = checked
                }

                TrellGui.TitledSwitch {
                    id: betaSwitch
                    objectName: "betaSwitch"
                    width: parent.width
                    title: qsTr("Install Beta versions")
                    checked: root.viewModel ? root.viewModel.betaAccessEnabled : false
                    onCheckedChanged: if (root.viewModel) root.viewModel.betaAccessEnabled = checked
                    descriptionItem: Component {
                        Gui.Label {
                            width: 420
                            color: Gui.Theme.palette.textSecondaryColor
                            font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
                            wrapMode: Text.Wrap
                            text: qsTr("Beta versions may be less stable than official ones, though provide access to "
                                       + "using new features before their initial release. Please report bugs and "
                                       + "other issues, your feedback helps improving the application.")
                        }
                    }
                }
            }

            Item { width: 1; height: 26 }
        }
    }
}
