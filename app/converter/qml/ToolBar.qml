import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
import QtQuick.Layouts 1.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as TrellGui
import quillmark.vantor 1.0 as Vantor

// The main window's toolbar: adding files, the preview player, the item
// counter, the title filter's search box and the way to the preferences.
FocusScope {
    id: root

    property QtObject viewModel: null
    readonly property int itemsCount: viewModel ? viewModel.itemsCount : 0
    readonly property int convertCount: viewModel ? viewModel.convertCount : 0
    readonly property bool hasItems: itemsCount > 0
    readonly property bool narrow: width < 800
    property bool searchActive: false
    // Over an empty list an active box hides, keeping its text and with it the
    // filter, and shows again with the next item.
    readonly property bool searchShown: searchActive && hasItems

    signal addVideoRequested()
    signal preferencesRequested()

    // Leaves the search box's text, and with it the filter, as it is.
    function setSearchActive(active) {
        searchActive = active
        if (active)
            searchBox.forceActiveFocus()
        else
            focusArea.forceActiveFocus()
    }

    implicitHeight: 64
    Keys.forwardTo: [searchBox]

    // A hidden box would go on taking the keys typed.
    onSearchShownChanged: {
        if (!searchShown && searchBox.activeFocus)
            focusArea.forceActiveFocus()
    }

    Gui.BoxShadow {
        x: -blur
        y: -blur + 4
        width: parent.width + 2 * blur
        height: parent.height + 2 * blur
        radius: 2
        blur: 6
        color: Qt.rgba(0, 0, 0, 0.1)
        visible: root.hasItems
    }

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: Gui.Theme.palette.baseColor
        visible: root.hasItems
    }

    MouseArea {
        id: focusArea
        anchors.fill: parent
        onClicked: forceActiveFocus()
    }

    Controls.Action {
        id: filterAction
        enabled: root.hasItems
        shortcut: StandardKey.Find
        onTriggered: root.setSearchActive(!root.searchActive)
    }

    // Only while the focus is in the toolbar: a window's modal panel closes on
    // the same key, and two enabled shortcuts on one key both stay silent.
    Shortcut {
        sequence: StandardKey.Cancel
        enabled: root.searchActive && root.visible && root.activeFocus
        onActivated: root.setSearchActive(false)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 20
        spacing: 0

        TrellGui.PrimaryButton {
            id: addButton
            objectName: "addButton"
            Layout.preferredHeight: 40
            iconSource: "qrc:/image/plus.png"
            text: root.narrow ? "" : qsTr("Add Video")
            tooltipText: root.narrow ? qsTr("Add Video") : ""
            tooltipAlign: Qt.AlignLeft
            onClicked: root.addVideoRequested()
        }

        Vantor.MediaPlayerControls {
            id: playerControls
            objectName: "playerControls"
            Layout.leftMargin: 20
            Layout.fillWidth: true
            playerViewModel: root.viewModel ? root.viewModel.playerViewModel : null
            visible: !root.searchActive
        }

        Gui.Label {
            id: counter
            objectName: "counter"
            Layout.leftMargin: 20
            font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
            lineHeightMode: Text.FixedHeight
            lineHeight: Gui.Theme.textMetrics.h2LineHeight
            color: Gui.Theme.palette.textSecondaryColor
            visible: root.hasItems && !root.searchActive
            text: {
                var counted = qsTr("%n item(s)", "", root.itemsCount)
                if (root.convertCount > 0)
                    counted += " \u2219 " + qsTr("%n converting(s)", "", root.convertCount)
                return counted
            }
        }

        TrellGui.SearchBox {
            id: searchBox
            objectName: "searchBox"
            Layout.leftMargin: 14
            Layout.preferredHeight: 40
            Layout.fillWidth: true
            backgroundColor: Gui.Theme.palette.lightBaseColor
            iconVisible: false
            placeholderText: qsTr("Search among your conversions")
            leftPadding: 10 + filterButton.width + 4
            visible: root.searchShown

            onTextChanged: if (root.viewModel) root.viewModel.mediaItems.filterPhrase = text
            onCleared: filterAction.trigger()
            // Losing the focus with a text or an open menu keeps the box as it
            // is, so that closing it on purpose is not undone.
            onActiveFocusChanged: {
                if (activeFocus)
                    root.searchActive = true
                else if (!contextMenuVisible && text === "")
                    root.searchActive = false
            }

            Gui.ColoredImage {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/image/list-search.png"
                color: Gui.Theme.palette.textColor
            }
        }

        TrellGui.IconButton {
            id: filterButton
            objectName: "filterButton"
            Layout.leftMargin: 16
            iconSource: "qrc:/image/list-search.png"
            tooltipText: qsTr("Show filter box")
            tooltipAlign: Qt.AlignRight
            visible: root.hasItems && !root.searchActive
            onClicked: filterAction.trigger()
        }

        TrellGui.IconButton {
            id: preferencesButton
            objectName: "preferencesButton"
            Layout.leftMargin: 16
            // At the right end even when nothing before it fills the row.
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            iconSource: "qrc:/image/settings.png"
            tooltipText: qsTr("Preferences")
            tooltipAlign: Qt.AlignRight
            onClicked: root.preferencesRequested()
        }
    }

    Vantor.MediaPlayerTimeLine {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        playerViewModel: root.viewModel ? root.viewModel.playerViewModel : null
    }
}
