import QtQuick 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui10
import quillmark.gui 1.1 as Gui

// Every framework control in each of its states, one row per control:
// normal, hovered, pressed, disabled, focused, loading, error. The test drives
// the hovered, pressed and focused cells one at a time.
Gui.Window {
    id: root

    readonly property string dialogTitle: "Controls"

    width: 1120
    height: 1000
    color: "#ffffff"

    Column {
        id: table
        x: 12
        y: 8
        spacing: 4

        Row {
            Item { width: 120; height: 24 }
            Repeater {
                model: ["normal", "hovered", "pressed", "disabled", "focused", "loading", "error"]
                Gui.Label {
                    width: 128
                    height: 24
                    text: modelData
                    font.pixelSize: 12
                    font.bold: true
                    color: "#555555"
                }
            }
        }

        Row {
            RowTitle { text: "Label" }
            Cell { Gui.Label { anchors.centerIn: parent; text: "Plain label"; font.pixelSize: 13 } }
            Cell {}
            Cell {}
            Cell { Gui.Label { anchors.centerIn: parent; text: "Plain label"; font.pixelSize: 13; enabled: false } }
        }

        Row {
            RowTitle { text: "ColoredImage" }
            Cell { Gui.ColoredImage { anchors.centerIn: parent; source: "images/disc.png" } }
            Cell {}
            Cell {}
            Cell { Gui.ColoredImage { anchors.centerIn: parent; source: "images/disc.png"; opacity: 0.4 } }
        }

        Row {
            RowTitle { text: "ColoredImage, tint" }
            Cell {
                Gui.ColoredImage {
                    objectName: "tintedSquare"
                    anchors.centerIn: parent
                    source: "images/square.png"
                    color: "#80ff0000"
                }
            }
            Cell {}
            Cell {}
            Cell { Gui.ColoredImage { anchors.centerIn: parent; source: "images/disc.png"; color: "#116cd6"; opacity: 0.4 } }
        }

        Row {
            RowTitle { text: "IconButton 1.0" }
            Cell { Gui10.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png" } }
            Cell { action: "hover"; Gui10.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png" } }
            Cell { action: "press"; Gui10.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png" } }
            Cell { Gui10.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png"; enabled: false } }
        }

        Row {
            RowTitle { text: "IconButton 1.1" }
            Cell { Gui.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png"; normalColor: "#116cd6" } }
            Cell { action: "hover"; Gui.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png"; normalColor: "#116cd6"; hoveredColor: "#0b4a94" } }
            Cell { action: "press"; Gui.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png"; normalColor: "#116cd6"; pressedColor: "#e0301e" } }
            Cell { Gui.IconButton { anchors.centerIn: parent; iconSource: "images/disc.png"; normalColor: "#116cd6"; enabled: false } }
            Cell {
                action: "focus"
                Gui.IconButton {
                    anchors.centerIn: parent
                    iconSource: "images/disc.png"
                    normalColor: "#116cd6"
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -3
                        color: "transparent"
                        border.color: Gui.Theme.palette.highlightColor
                        visible: parent.activeFocus
                    }
                }
            }
        }

        Row {
            RowTitle { text: "TextButton" }
            Cell { Gui.TextButton { anchors.centerIn: parent; text: "Convert"; iconSource: "images/disc.png" } }
            Cell { action: "hover"; Gui.TextButton { anchors.centerIn: parent; text: "Convert"; iconSource: "images/disc.png" } }
            Cell { action: "press"; Gui.TextButton { anchors.centerIn: parent; text: "Convert"; iconSource: "images/disc.png"; pressedColor: "#116cd6" } }
            Cell { Gui.TextButton { anchors.centerIn: parent; text: "Convert"; iconSource: "images/disc.png"; enabled: false } }
            Cell { action: "focus"; Gui.TextButton { anchors.centerIn: parent; text: "Show all"; uppercase: false } }
        }

        Row {
            RowTitle { text: "ComboBox" }
            Cell { Gui.ComboBox { width: 120; height: 32; anchors.centerIn: parent; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png" } }
            Cell { action: "hover"; Gui.ComboBox { width: 120; height: 32; anchors.centerIn: parent; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png" } }
            Cell { action: "press"; Gui.ComboBox { width: 120; height: 32; anchors.centerIn: parent; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png" } }
            Cell { Gui.ComboBox { width: 120; height: 32; anchors.centerIn: parent; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png"; enabled: false } }
            Cell { action: "focus"; Gui.ComboBox { width: 120; height: 32; anchors.centerIn: parent; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png"; editable: true } }
            Cell { Gui.ComboBox { width: 120; height: 32; anchors.centerIn: parent; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png"; contentState: Gui.TextFieldStates.LoadingState } }
            Cell { Gui.ComboBox { width: 120; height: 32; anchors.centerIn: parent; model: ["MP3", "M4A", "OGG"]; indicatorSource: "images/down.png"; contentState: Gui.TextFieldStates.ErrorState } }
        }

        Row {
            RowTitle { text: "TextField" }
            Cell { Gui.TextField { width: 120; height: 32; anchors.centerIn: parent; placeholderText: "Search" } }
            Cell { action: "hover"; Gui.TextField { width: 120; height: 32; anchors.centerIn: parent; text: "Concert" } }
            Cell { action: "press"; Gui.TextField { width: 120; height: 32; anchors.centerIn: parent; text: "Concert" } }
            Cell { Gui.TextField { width: 120; height: 32; anchors.centerIn: parent; text: "Concert"; enabled: false } }
            Cell { action: "focus"; Gui.TextField { width: 120; height: 32; anchors.centerIn: parent; text: "Concert" } }
            Cell {
                Gui.TextField {
                    width: 120; height: 32; anchors.centerIn: parent; text: "Concert"
                    contentState: Gui.TextFieldStates.LoadingState
                    rightPadding: 28
                    Gui.BusyIndicator {
                        anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter
                        width: 16; height: 16; source: "images/spinner.png"; color: "#116cd6"
                        running: parent.contentState === Gui.TextFieldStates.LoadingState
                    }
                }
            }
            Cell { Gui.TextField { width: 120; height: 32; anchors.centerIn: parent; text: "bad@@mail"; contentState: Gui.TextFieldStates.ErrorState } }
        }

        Row {
            RowTitle { text: "BusyIndicator" }
            Cell { Gui.BusyIndicator { anchors.centerIn: parent; source: "images/spinner.png"; color: "#116cd6" } }
            Cell {}
            Cell {}
            Cell { Gui.BusyIndicator { anchors.centerIn: parent; source: "images/spinner.png"; color: "#116cd6"; running: false } }
        }

        Row {
            RowTitle { text: "RoundImage" }
            Cell { Gui.RoundImage { anchors.centerIn: parent; width: 48; height: 48; source: "images/photo.png"; animationEnabled: false } }
            Cell {}
            Cell {}
            Cell { Gui.RoundImage { anchors.centerIn: parent; width: 48; height: 48; source: "images/photo.png"; animationEnabled: false; enabled: false; opacity: 0.4 } }
            Cell {}
            Cell { Gui.RoundImage { anchors.centerIn: parent; width: 48; height: 48; source: "images/never-there.png" } }
        }

        Row {
            RowTitle { text: "ToolBarSeparator" }
            Cell {
                Row {
                    anchors.centerIn: parent
                    height: 32
                    Gui.IconButton { iconSource: "images/disc.png"; normalColor: "#333333"; anchors.verticalCenter: parent.verticalCenter }
                    Gui.ToolBarSeparator { height: 32 }
                    Gui.IconButton { iconSource: "images/disc.png"; normalColor: "#333333"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }

        Row {
            RowTitle { text: "Popup, Tooltip" }
            Cell {
                width: 256
                Rectangle {
                    id: popupHost
                    anchors.fill: parent
                    color: "transparent"
                    Gui.TextButton { id: popupButton; text: "Format"; uppercase: false; y: 4 }
                    Gui.Popup {
                        id: popup
                        objectName: "popup"
                        x: 70
                        y: 0
                        width: 120
                        height: 52
                        closePolicy: Gui.Popup.CloseOnlyOnButton
                        Rectangle {
                            anchors.fill: parent
                            color: Gui.Theme.palette.baseColor
                            border.color: Gui.Theme.palette.borderColor
                            radius: 4
                            Gui.Label { anchors.centerIn: parent; text: "Popup content"; font.pixelSize: 12 }
                        }
                    }
                    Component.onCompleted: popup.open()
                }
            }
            Cell {
                width: 256
                Gui.Tooltip {
                    id: tooltip
                    anchors.centerIn: parent
                    width: 150
                    height: 30
                    opacity: 1
                    text: "Shows the converted file"
                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        color: "#36384A"
                        Text { anchors.centerIn: parent; text: tooltip.text; color: "white"; font.pixelSize: 11 }
                    }
                }
            }
        }
    }

    Flickable {
        id: list
        x: 12
        y: table.y + table.height + 16
        width: 300
        height: Math.max(120, root.height - y - 12)
        contentHeight: listColumn.height
        clip: true

        Column {
            id: listColumn
            Repeater {
                model: 30
                Gui.Label { width: 270; height: 22; text: "Row " + (index + 1) + " of the scrolled list"; font.pixelSize: 12 }
            }
        }

        Gui.PlainScrollHelper { flickable: list }
    }

    Gui.ScrollBar { flickable: list }

    Gui.DatePicker {
        x: 800
        y: 640
        width: 300
        height: 330
        contentMargins: 8
        delegateTextPizelSize: 12
        titleTextPixelSize: 14
        titleFontWeight: Font.DemiBold
        titleRowHeight: 28
        titleRowHorizontalMargins: 4
        titleRowVerticalMargins: 2
        arrowSource: "images/arrow.png"
        arrowWidth: 24
        arrowNormalColor: "#333333"
        arrowPreviousTooltip: "Previous month"
        arrowNextTooltip: "Next month"
        dayOfWeekHeight: 24
        dayOfWeekTextPixelSize: 11
        selectedDate: new Date(2050, 11, 24)
        border.color: Gui.Theme.palette.borderColor
    }
}
