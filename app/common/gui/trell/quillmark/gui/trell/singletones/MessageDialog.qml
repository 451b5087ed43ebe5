pragma Singleton
import QtQuick 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell

// The one message dialog of an engine: views set the texts, the buttons
// ({text, role, callback}) and the icon type, then call openDialog().
Gui.MessageDialog {
    id: root

    enum IconType {
        NoIcon,
        AppIcon,
        InfoIcon,
        SuccessIcon,
        QuestionIcon,
        WarningIcon,
        ErrorIcon
    }

    // Opens the box with these texts, icon and buttons ({text, role, callback}).
    function ask(title, text, iconType, buttons) {
        root.title = title
        root.text = text
        root.iconType = iconType
        root.buttons = buttons
        openDialog()
    }

    function iconSourceByType(iconType) {
        switch (iconType) {
        case MessageDialog.AppIcon: return "qrc:/image/logo.png"
        case MessageDialog.InfoIcon: return "qrc:/image/dialog_info_icon.png"
        case MessageDialog.WarningIcon: return "qrc:/image/dialog_warning_icon.png"
        case MessageDialog.ErrorIcon: return "qrc:/image/dialog_error_icon.png"
        case MessageDialog.QuestionIcon: return "qrc:/image/dialog_question_icon.png"
        case MessageDialog.SuccessIcon: return "qrc:/image/dialog_success_icon.png"
        default: return ""
        }
    }

    function buttonComponentByRole(buttonRole) {
        switch (buttonRole) {
        case Gui.MessageDialog.AcceptButton: return acceptButton
        case Gui.MessageDialog.CriticalButton: return criticalButton
        default: return secondaryButton
        }
    }

    defaultIconType: MessageDialog.InfoIcon
    // Every opening starts with the box unticked.
    onOpenedChanged: if (!opened && content) content.checkbox.checked = false
    closeButtonSource: "qrc:/image/cross.png"
    closeButtonComponent: Trell.IconButton {}
    popupBackground: Rectangle {
        color: Gui.Theme.palette.popupBackgroundColor
        radius: 2
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.04)

        Gui.BoxShadow {
            z: -1
            x: -blur
            y: -blur + 3
            width: parent.width + 2 * blur
            height: parent.height + 2 * blur
            radius: parent.radius
            blur: 12
            color: "#40000000"
        }
    }

    Component { id: acceptButton; Trell.PrimaryButton {} }
    Component { id: criticalButton; Trell.CriticalButton {} }
    Component { id: secondaryButton; Trell.SecondaryButton { textColor: Gui.Theme.palette.textColor } }

    contentComponent: Item {
        id: content

        property string title
        property string description
        property url iconSource
        property bool dontAskRowVisible: false
        property string dontAskText
        property var buttonsRowModel: null
        readonly property real buttonsRowWidth: buttonsRow.visible ? buttonsRow.width + 48 : 0
        readonly property alias checkbox: checkbox
        readonly property alias buttonsRow: buttonsRow
        readonly property bool __hasIcon: iconSource.toString() !== ""
        readonly property int __count: buttonsRowModel ? buttonsRowModel.length : 0
        readonly property real __defaultButtonWidth: __count >= 3 ? 147 : 213

        // Presses the box's accepting (or, for cancel, rejecting) button;
        // false when it has none.
        function pressButton(cancel) {
            var role = cancel ? Gui.MessageDialog.RejectButton : Gui.MessageDialog.AcceptButton
            for (var i = 0; i < buttonsRow.children.length; ++i) {
                var loader = buttonsRow.children[i]
                if (loader.item && loader.description && loader.description.role === role) {
                    loader.item.clicked()
                    return true
                }
            }
            return false
        }

        implicitHeight: 16 + Math.max(icon.visible ? icon.height : 0, texts.implicitHeight) + 28
                        + (buttonsRow.visible ? buttonsRow.height + 24 : 0)

        Image {
            id: icon
            x: 24
            y: 16
            width: root.iconWidth
            height: root.iconHeight
            source: content.iconSource
            visible: content.__hasIcon
        }

        Column {
            id: texts
            anchors.left: icon.visible ? icon.right : parent.left
            anchors.leftMargin: icon.visible ? 16 : 24
            anchors.right: parent.right
            anchors.rightMargin: content.__hasIcon ? 24 + root.closeButtonWidth + 8 : 47
            y: 16 + 4

            Gui.Label {
                id: titleLabel
                width: parent.width
                text: content.title
                color: Gui.Theme.palette.textColor
                font.pixelSize: Gui.Theme.textMetrics.h1PixelSize
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: Gui.Theme.textMetrics.h1LineHeight
            }

            Item { width: 1; height: descriptionLabel.visible ? 12 : 0 }

            Gui.Label {
                id: descriptionLabel
                width: parent.width
                text: content.description
                // Descriptions carry file names, which may look like markup.
                textFormat: Text.PlainText
                color: Gui.Theme.palette.textSecondaryColor
                font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
                wrapMode: Text.Wrap
                visible: text !== ""
            }

            Item { width: 1; height: dontAskRow.visible ? 8 : 0 }

            Row {
                id: dontAskRow
                spacing: 8
                visible: content.dontAskRowVisible

                Trell.Checkbox { id: checkbox }

                Gui.Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: content.dontAskText
                    color: Gui.Theme.palette.textColor
                    opacity: Gui.Theme.palette.disabledOpacity
                    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize

                    MouseArea {
                        anchors.fill: parent
                        onClicked: checkbox.checked = !checkbox.checked
                    }
                }
            }
        }

        Row {
            id: buttonsRow
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            spacing: 16
            layoutDirection: Base.Platform.isMac() ? Qt.RightToLeft : Qt.LeftToRight
            visible: content.__count > 0

            Repeater {
                // By position: a model of objects would lose their callbacks.
                model: content.__count

                Loader {
                    id: buttonLoader
                    readonly property var description: content.buttonsRowModel[index]
                    sourceComponent: root.buttonComponentByRole(description.role)
                    onLoaded: {
                        // Bound: a later box with as many buttons of the same
                        // roles keeps these loaders and must show its own texts.
                        item.text = Qt.binding(function () {
                            return buttonLoader.description ? buttonLoader.description.text : ""
                        })
                        item.height = 40
                        item.activeFocusOnTab = true
                        item.width = Qt.binding(function () {
                            return Math.max(content.__defaultButtonWidth, item.implicitWidth)
                        })
                        if (description.role === Gui.MessageDialog.AcceptButton)
                            item.forceActiveFocus()
                    }

                    Connections {
                        target: buttonLoader.item
                        function onClicked() {
                            var callback = buttonLoader.description.callback
                            if (callback) {
                                if (content.dontAskRowVisible)
                                    callback(checkbox.checked)
                                else
                                    callback()
                            }
                            root.closeDialog()
                        }
                    }
                }
            }
        }
    }
}
