import QtQuick 2.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell

// Every button, switch and box of the control library in each state, in the
// product theme: normal, hovered, pressed, disabled, focused, checked.
Gui.Window {
    id: root

    readonly property string dialogTitle: "Control library: buttons"
    readonly property QtObject selector: QtObject {
        property int index: 1
        property var list: ["MP3", "AAC", "FLAC"]
    }

    width: 920
    height: 860
    color: "#ffffff"

    Column {
        x: 12
        y: 8
        spacing: 2

        Row {
            Item { width: 120; height: 24 }
            Repeater {
                model: ["normal", "hovered", "pressed", "disabled", "focused", "checked"]
                Gui.Label { width: 128; height: 24; text: modelData; font.pixelSize: 12; font.bold: true; color: "#555555" }
            }
        }

        Row {
            RowTitle { text: "PrimaryButton" }
            Cell { Trell.PrimaryButton { anchors.centerIn: parent; text: "Convert" } }
            Cell { action: "hover"; Trell.PrimaryButton { anchors.centerIn: parent; text: "Convert" } }
            Cell { action: "press"; Trell.PrimaryButton { anchors.centerIn: parent; text: "Convert" } }
            Cell { Trell.PrimaryButton { anchors.centerIn: parent; text: "Convert"; enabled: false } }
            Cell { action: "focus"; Trell.PrimaryButton { anchors.centerIn: parent; text: "Convert"; iconSource: "qrc:/image/plus.png" } }
        }

        Row {
            RowTitle { text: "SecondaryButton" }
            Cell { Trell.SecondaryButton { anchors.centerIn: parent; text: "Cancel" } }
            Cell { action: "hover"; Trell.SecondaryButton { anchors.centerIn: parent; text: "Cancel" } }
            Cell { action: "press"; Trell.SecondaryButton { anchors.centerIn: parent; text: "Cancel" } }
            Cell { Trell.SecondaryButton { anchors.centerIn: parent; text: "Cancel"; enabled: false } }
        }

        Row {
            RowTitle { text: "CriticalButton" }
            Cell { Trell.CriticalButton { anchors.centerIn: parent; text: "Delete" } }
            Cell { action: "hover"; Trell.CriticalButton { anchors.centerIn: parent; text: "Delete" } }
            Cell { action: "press"; Trell.CriticalButton { anchors.centerIn: parent; text: "Delete" } }
            Cell { Trell.CriticalButton { anchors.centerIn: parent; text: "Delete"; enabled: false } }
        }

        Row {
            RowTitle { text: "RoundedButton" }
            Cell { Trell.RoundedButton { anchors.centerIn: parent; text: "Start" } }
            Cell { action: "hover"; Trell.RoundedButton { anchors.centerIn: parent; text: "Start" } }
            Cell { action: "press"; Trell.RoundedButton { anchors.centerIn: parent; text: "Start" } }
            Cell { Trell.RoundedButton { anchors.centerIn: parent; text: "Start"; enabled: false } }
        }

        Row {
            RowTitle { text: "IconButton" }
            Cell { Trell.IconButton { anchors.centerIn: parent; iconSource: "qrc:/image/settings.png" } }
            Cell { action: "hover"; Trell.IconButton { anchors.centerIn: parent; iconSource: "qrc:/image/settings.png" } }
            Cell { action: "press"; Trell.IconButton { anchors.centerIn: parent; iconSource: "qrc:/image/settings.png" } }
            Cell { Trell.IconButton { anchors.centerIn: parent; iconSource: "qrc:/image/settings.png"; enabled: false; opacity: 0.4 } }
        }

        Row {
            RowTitle { text: "LinkButton" }
            Cell { Trell.LinkButton { anchors.centerIn: parent; text: "Learn more" } }
            Cell { action: "hover"; Trell.LinkButton { anchors.centerIn: parent; text: "Learn more" } }
            Cell { action: "press"; Trell.LinkButton { anchors.centerIn: parent; text: "Learn more" } }
            Cell { Trell.LinkButton { anchors.centerIn: parent; text: "Learn more"; enabled: false } }
        }

        Row {
            RowTitle { text: "TabLink" }
            Cell { Trell.TabLink { anchors.centerIn: parent; text: "Audio" } }
            Cell { action: "hover"; Trell.TabLink { anchors.centerIn: parent; text: "Audio" } }
            Cell { action: "press"; Trell.TabLink { anchors.centerIn: parent; text: "Audio" } }
            Cell { Trell.TabLink { anchors.centerIn: parent; text: "Audio"; enabled: false } }
            Cell { action: "focus"; Trell.TabLink { anchors.centerIn: parent; text: "Audio" } }
            Cell { Trell.TabLink { anchors.centerIn: parent; text: "Audio"; selected: true } }
        }

        Row {
            RowTitle { text: "Switch" }
            Cell { Trell.Switch { anchors.centerIn: parent } }
            Cell { action: "hover"; Trell.Switch { anchors.centerIn: parent } }
            Cell { action: "press"; Trell.Switch { anchors.centerIn: parent } }
            Cell { Trell.Switch { anchors.centerIn: parent; enabled: false } }
            Cell {}
            Cell { Trell.Switch { anchors.centerIn: parent; checked: true } }
        }

        Row {
            RowTitle { text: "TitledSwitch" }
            Cell { Trell.TitledSwitch { anchors.centerIn: parent; width: 120; title: "Normalise" } }
            Cell {}
            Cell {}
            Cell { Trell.TitledSwitch { anchors.centerIn: parent; width: 120; title: "Normalise"; enabled: false } }
            Cell {}
            Cell { Trell.TitledSwitch { anchors.centerIn: parent; width: 120; title: "Normalise"; checked: true } }
        }

        Row {
            RowTitle { text: "Checkbox" }
            Cell { Trell.Checkbox { anchors.centerIn: parent } }
            Cell {}
            Cell {}
            Cell { Trell.Checkbox { anchors.centerIn: parent; enabled: false } }
            Cell {}
            Cell { Trell.Checkbox { anchors.centerIn: parent; checked: true } }
        }

        Row {
            RowTitle { text: "ComboBox" }
            Cell { Trell.ComboBox { anchors.centerIn: parent; width: 120; model: ["MP3", "AAC", "FLAC"] } }
            Cell { action: "hover"; Trell.ComboBox { anchors.centerIn: parent; width: 120; model: ["MP3", "AAC", "FLAC"] } }
            Cell { action: "press"; Trell.ComboBox { anchors.centerIn: parent; width: 120; model: ["MP3", "AAC", "FLAC"] } }
            Cell { Trell.ComboBox { anchors.centerIn: parent; width: 120; model: ["MP3", "AAC", "FLAC"]; enabled: false } }
            Cell { action: "focus"; Trell.ComboBox { anchors.centerIn: parent; width: 120; model: ["MP3", "AAC", "FLAC"] } }
        }

        Row {
            RowTitle { text: "TitledComboBox" }
            Cell { height: 84; Trell.TitledComboBox { anchors.centerIn: parent; width: 120; title: "Format"; listModel: root.selector } }
            Cell { height: 84 }
            Cell { height: 84 }
            Cell { height: 84; Trell.TitledComboBox { anchors.centerIn: parent; width: 120; title: "Format"; listModel: root.selector; enabled: false } }
        }

        Row {
            RowTitle { text: "DropdownButton" }
            Cell { Trell.DropdownButton { anchors.centerIn: parent; width: 120; model: ["Add files", "Add folder"] } }
            Cell { action: "hover"; Trell.DropdownButton { anchors.centerIn: parent; width: 120; model: ["Add files", "Add folder"] } }
            Cell { action: "press"; Trell.DropdownButton { anchors.centerIn: parent; width: 120; model: ["Add files", "Add folder"] } }
            Cell { Trell.DropdownButton { anchors.centerIn: parent; width: 120; model: ["Add files", "Add folder"]; enabled: false } }
        }
    }
}
