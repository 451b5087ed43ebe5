import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import quillmark.gui 1.0 as Gui

// The message popup's base. The completing view supplies the content, the
// icons by type and the buttons by role; every opening hands the content the
// current texts and then resets them to their defaults.
Item {
    id: root

    enum ButtonType {
        AcceptButton = 0,
        RejectButton = 1,
        CriticalButton = 2
    }

    property string defaultTitle: ""
    property string defaultText: ""
    property url defaultIconSource: ""
    property bool defaultShowCheckbox: false
    property string defaultCheckboxText: qsTr("Do not ask again")
    property var defaultButtons: null
    property int defaultIconType: -1
    property bool defaultClosable: true

    property string title: defaultTitle
    property string text: defaultText
    property url iconSource: defaultIconSource
    property bool showCheckbox: defaultShowCheckbox
    property string checkboxText: defaultCheckboxText
    property var buttons: defaultButtons
    property int iconType: defaultIconType
    property bool closable: defaultClosable

    readonly property alias opened: popup.opened
    readonly property alias content: contentLoader.item

    property real popupMinWidth: 490
    property real popupMinHeight: 168
    property real buttonMinWidth: 220
    property real iconWidth: 32
    property real iconHeight: 32
    property Component popupBackground: Rectangle {
        color: Theme.palette.mutedBaseColor
        radius: 4
    }
    // Dims the window under the box: the box is a question that waits.
    property Component popupOverlay: Rectangle {
        color: Qt.rgba(Theme.palette.fadeLightColor.r, Theme.palette.fadeLightColor.g,
                       Theme.palette.fadeLightColor.b, 0.4)
    }
    property Component closeButtonComponent: Gui.IconButton {}
    property url closeButtonSource
    readonly property bool closeButtonVisible: closeButtonLoader.visible
    readonly property real closeButtonWidth: closeButtonLoader.width
    property Component contentComponent: null

    function iconSourceByType(iconType) {
        throw "Not implemented"
    }

    function buttonComponentByRole(buttonRole) {
        throw "Not implemented"
    }

    function reset() {
        title = Qt.binding(function () { return defaultTitle })
        text = Qt.binding(function () { return defaultText })
        iconSource = Qt.binding(function () { return defaultIconSource })
        showCheckbox = Qt.binding(function () { return defaultShowCheckbox })
        checkboxText = Qt.binding(function () { return defaultCheckboxText })
        buttons = Qt.binding(function () { return defaultButtons })
        iconType = Qt.binding(function () { return defaultIconType })
        closable = Qt.binding(function () { return defaultClosable })
    }

    // Return presses the default button, Escape the cancelling one; a box
    // without one closes on Escape when it may be closed.
    function __pressButton(cancel) {
        var item = contentLoader.item
        if (item && item.pressButton !== undefined && item.pressButton(cancel))
            return
        if (cancel && closable)
            popup.close()
    }

    function openDialog() {
        // Escape is the content's key: it answers with the cancelling button.
        popup.closePolicy = closable ? T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose
        var item = contentLoader.item
        if (item) {
            item.title = title
            item.description = text
            item.iconSource = iconSource.toString() !== "" ? iconSource : iconSourceByType(iconType)
            item.dontAskRowVisible = showCheckbox
            item.dontAskText = checkboxText
            item.buttonsRowModel = buttons
        }
        closeButtonLoader.visible = closable
        reset()
        popup.open()
    }

    function closeDialog() {
        popup.close()
    }

    anchors.centerIn: parent
    width: popup.width
    height: popup.height

    T.Popup {
        id: popup

        modal: true
        focus: true
        padding: 0
        width: Math.max(root.popupMinWidth, contentLoader.item && contentLoader.item.buttonsRowWidth !== undefined
                                            ? contentLoader.item.buttonsRowWidth : 0)
        height: Math.max(root.popupMinHeight, contentLoader.item ? contentLoader.item.implicitHeight : 0)

        background: Loader { sourceComponent: root.popupBackground }
        T.Overlay.modal: root.popupOverlay

        contentItem: Item {
            focus: true
            Keys.onReturnPressed: root.__pressButton(false)
            Keys.onEnterPressed: root.__pressButton(false)
            Keys.onEscapePressed: root.__pressButton(true)

            Loader {
                id: contentLoader
                width: parent.width
                sourceComponent: root.contentComponent
            }

            Loader {
                id: closeButtonLoader
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 20
                sourceComponent: root.closeButtonComponent
                onLoaded: item.iconSource = Qt.binding(function () { return root.closeButtonSource })

                Connections {
                    target: closeButtonLoader.item
                    ignoreUnknownSignals: true
                    function onClicked() { popup.close() }
                }
            }
        }
    }
}
