import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.14 as T
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell
import quillmark.notification 1.0 as Notification

// One in-app notification: icon, title, description, up to two action buttons
// and a close button. The description may come from the feed, so it is drawn
// in its restricted form and only web links are opened.
Rectangle {
    id: root

    property QtObject viewModel
    // Copies taken once: the notification may be gone while the view fades out.
    property int __type: -1
    property QtObject __firstAction: null
    property QtObject __secondAction: null

    component ActionButton: T.Button {
        id: button

        property QtObject notificationAction

        visible: notificationAction !== null
        text: notificationAction ? notificationAction.title : ""
        hoverEnabled: true
        padding: 0
        opacity: 0.8
        implicitWidth: contentItem.implicitWidth
        implicitHeight: contentItem.implicitHeight
        font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
        font.letterSpacing: 0.8
        font.underline: true
        font.capitalization: Font.MixedCase

        contentItem: Gui.Label {
            text: button.text
            font: button.font
            lineHeight: Gui.Theme.textMetrics.h4LineHeight
            lineHeightMode: Text.FixedHeight
            color: button.pressed ? Gui.Theme.palette.buttonPressedColor
                 : button.hovered ? Gui.Theme.palette.buttonHoveredColor : Gui.Theme.palette.primaryColor
        }
        background: null

        onClicked: {
            if (notificationAction && notificationAction.action)
                notificationAction.action.trigger()
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.PointingHandCursor
        }
    }

    function __iconSource(type) {
        switch (type) {
        case Notification.NotificationType.Error: return "qrc:/image/notification-error.png"
        case Notification.NotificationType.Web: return "qrc:/image/notification-web.png"
        case Notification.NotificationType.Information: return "qrc:/image/notification-info.png"
        case Notification.NotificationType.Done: return "qrc:/image/notification-done.png"
        }
        return ""
    }

    function __openLink(link) {
        var address = String(link).trim()
        if (/^https?:/i.test(address))
            Qt.openUrlExternally(address)
    }

    onViewModelChanged: {
        if (!viewModel)
            return
        __type = viewModel.type
        title.text = viewModel.title
        description.text = viewModel.restrictedDescription
        __firstAction = viewModel.firstAction
        __secondAction = viewModel.secondAction
    }

    color: Gui.Theme.palette.popupBackgroundColor
    radius: 2
    implicitHeight: content.implicitHeight + 36

    // Beneath the panel (negative z), blurred once on the processor.
    Gui.BoxShadow {
        z: -1
        x: -blur
        y: -blur + 4
        width: parent.width + 2 * blur
        height: parent.height + 2 * blur
        radius: root.radius
        blur: 7
        color: Qt.rgba(0, 0, 0, 0.1)
    }

    // Nothing reaches the window below a notification.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 16
        spacing: 0

        RowLayout {
            Layout.leftMargin: 16
            Layout.rightMargin: 40
            spacing: 16

            Gui.ColoredImage {
                objectName: "typeIcon"
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Layout.alignment: Qt.AlignTop
                sourceSize: Qt.size(20, 20)
                source: root.__iconSource(root.__type)
                color: Gui.Theme.palette.textColor
            }

            Gui.Label {
                id: title
                objectName: "title"
                Layout.preferredWidth: 230
                font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
                font.letterSpacing: 0.5
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Item { Layout.fillWidth: true }
        }

        Flickable {
            id: descriptionArea
            objectName: "descriptionArea"
            Layout.topMargin: 10
            Layout.leftMargin: 52
            Layout.rightMargin: 44
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(description.height, 150)
            clip: true
            contentWidth: width
            contentHeight: description.height
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: Trell.ScrollBar {}

            Gui.Label {
                id: description
                objectName: "description"
                // From the view's width, not the layout's: the layout's height depends on this height.
                width: root.width - 52 - 44
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                font.pixelSize: Gui.Theme.textMetrics.h4PixelSize
                lineHeight: Gui.Theme.textMetrics.h4LineHeight
                lineHeightMode: Text.FixedHeight
                color: Gui.Theme.palette.popupTextColor
                onLinkActivated: root.__openLink(link)

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }

        RowLayout {
            Layout.topMargin: 16
            Layout.leftMargin: 52
            Layout.rightMargin: 44
            spacing: 0
            visible: root.__firstAction !== null || root.__secondAction !== null

            ActionButton {
                objectName: "firstActionButton"
                notificationAction: root.__firstAction
            }

            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 16
            }

            ActionButton {
                objectName: "secondActionButton"
                notificationAction: root.__secondAction
            }
        }
    }

    Trell.IconButton {
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        iconSource: "qrc:/image/cross.png"
        tooltipText: qsTr("Close")
        tooltipAlign: Qt.AlignRight
        onClicked: {
            if (root.viewModel)
                root.viewModel.close()
        }
    }
}
