import QtQuick 2.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell

// The control library's fields and indicators in each state, in the product
// theme: normal, hovered, pressed, disabled, focused, loading, error.
Gui.Window {
    id: root

    readonly property string dialogTitle: "Control library: fields"

    width: 1080
    height: 900
    color: "#ffffff"

    Column {
        x: 12
        y: 8
        spacing: 2

        Row {
            Item { width: 120; height: 24 }
            Repeater {
                model: ["normal", "hovered", "pressed", "disabled", "focused", "loading", "error"]
                Gui.Label { width: 128; height: 24; text: modelData; font.pixelSize: 12; font.bold: true; color: "#555555" }
            }
        }

        Row {
            RowTitle { text: "TextField" }
            Cell { Trell.TextField { anchors.centerIn: parent; width: 120; placeholderText: "Title" } }
            Cell { action: "hover"; Trell.TextField { anchors.centerIn: parent; width: 120; text: "Concert" } }
            Cell {}
            Cell { Trell.TextField { anchors.centerIn: parent; width: 120; text: "Concert"; enabled: false } }
            Cell { action: "focus"; Trell.TextField { anchors.centerIn: parent; width: 120; placeholderText: "Title" } }
            Cell { Trell.TextField { anchors.centerIn: parent; width: 120; text: "Concert"; contentState: Gui.TextFieldStates.LoadingState } }
            Cell { Trell.TextField { anchors.centerIn: parent; width: 120; text: "Concert"; contentState: Gui.TextFieldStates.ErrorState } }
        }

        Row {
            RowTitle { text: "SearchBox" }
            Cell { Trell.SearchBox { anchors.centerIn: parent; width: 120; placeholderText: "Search" } }
            Cell { action: "hover"; Trell.SearchBox { anchors.centerIn: parent; width: 120; text: "jazz" } }
            Cell {}
            Cell { Trell.SearchBox { anchors.centerIn: parent; width: 120; text: "jazz"; enabled: false } }
            Cell { action: "focus"; Trell.SearchBox { anchors.centerIn: parent; width: 120; placeholderText: "Search" } }
            Cell { Trell.SearchBox { anchors.centerIn: parent; width: 120; text: "jazz"; contentState: Gui.TextFieldStates.LoadingState } }
        }

        Row {
            RowTitle { text: "DateTextField" }
            Cell { Trell.DateTextField { anchors.centerIn: parent; width: 124; leftPadding: 6 } }
            Cell { action: "hover"; Trell.DateTextField { anchors.centerIn: parent; width: 124; leftPadding: 6; text: "12.03.2024" } }
            Cell {}
            Cell { Trell.DateTextField { anchors.centerIn: parent; width: 124; leftPadding: 6; text: "12.03.2024"; enabled: false } }
            Cell { action: "focus"; Trell.DateTextField { anchors.centerIn: parent; width: 124; leftPadding: 6 } }
            Cell {}
            Cell { Trell.DateTextField { anchors.centerIn: parent; width: 124; leftPadding: 6; text: "31.02.2024"; contentState: Gui.TextFieldStates.ErrorState } }
        }

        Row {
            RowTitle { text: "TextFieldButton" }
            Cell { height: 72; width: 256; Trell.TextFieldButton { anchors.centerIn: parent; width: 250; title: "Folder"; text: "/music"; buttonText: "Browse" } }
            Cell { height: 72 }
            Cell { height: 72; width: 256; Trell.TextFieldButton { anchors.centerIn: parent; width: 250; title: "Folder"; text: "/music"; buttonText: "Browse"; enabled: false } }
        }

        Row {
            RowTitle { text: "Indicators" }
            Cell { height: 72; Trell.Spinner { anchors.centerIn: parent } }
            Cell { height: 72; Trell.StateHandler { anchors.centerIn: parent; contentState: Trell.StateHandler.LoadingState } }
            Cell { height: 72; Trell.SuccessIndicator { anchors.centerIn: parent } }
        }

        Row {
            spacing: 8
            RowTitle { text: "DatePicker,\nFlickableContent" }
            Trell.DatePicker {
                width: 300
                height: 320
                selectedDate: new Date(2024, 2, 12)
            }
            Trell.FlickableContent {
                width: 260
                height: 200
                Repeater {
                    model: 12
                    Gui.Label { text: "Line " + (index + 1); height: 28; font.pixelSize: 14 }
                }
            }
        }
    }
}
