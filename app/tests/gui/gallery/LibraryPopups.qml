import QtQuick 2.15
import quillmark.gui 1.0 as Gui
import quillmark.gui.trell 1.0 as Trell
import quillmark.gui.trell.singletones 1.0 as Singletones

// The floating parts of the control library, opened one at a time by the
// test: a menu with a submenu, the text-field menu, the anchored pop-up, the
// tool tip, the message dialog with and without its check box, the modal
// window and the advertisement panel.
Gui.Window {
    id: root

    readonly property string dialogTitle: "Control library: pop-ups"
    property Item windowTooltip: tooltip
    // What the test waits for after each opening.
    readonly property bool menuOpen: menu.opened
    readonly property bool fieldMenuOpen: fieldMenu.opened
    readonly property bool popupOpen: popup.visible && popup.opacity === 1
    readonly property bool tooltipOpen: tooltip.opacity === 1
    readonly property bool dialogOpen: Singletones.MessageDialog.opened
    readonly property bool modalOpen: modal.visible
    readonly property bool advertisementOpen: advertisement.visible && advertisement.width > 100
    readonly property bool anyOpen: menuOpen || fieldMenuOpen || popup.visible || tooltip.visible || dialogOpen
                                    || modalOpen || advertisement.visible

    function openMenu() { menu.popup(menuAnchor, 0, menuAnchor.height) }
    function openFieldMenu() { field.selectAll(); fieldMenu.popup(field, 20, field.height) }
    function openPopup() { popup.showPopup(popupAnchor, Qt.AlignBottom) }
    function openTooltip() { tooltip.show("Removes the finished files from the list and keeps them on disk", tooltipAnchor, Qt.AlignHCenter, Qt.AlignBottom, true) }
    function openQuestion() {
        Singletones.MessageDialog.parent = root
        Singletones.MessageDialog.title = "Stop the conversion?"
        Singletones.MessageDialog.text = "Three files are still converting. Their partly written copies will be removed."
        Singletones.MessageDialog.iconType = Singletones.MessageDialog.QuestionIcon
        Singletones.MessageDialog.showCheckbox = true
        Singletones.MessageDialog.buttons = [
            { text: "Stop", role: Gui.MessageDialog.CriticalButton },
            { text: "Keep converting", role: Gui.MessageDialog.AcceptButton },
            { text: "Cancel", role: Gui.MessageDialog.RejectButton }]
        Singletones.MessageDialog.openDialog()
    }
    function openError() {
        Singletones.MessageDialog.parent = root
        Singletones.MessageDialog.title = "The file could not be read"
        Singletones.MessageDialog.text = "concert.flac is damaged."
        Singletones.MessageDialog.iconType = Singletones.MessageDialog.ErrorIcon
        Singletones.MessageDialog.buttons = [{ text: "OK", role: Gui.MessageDialog.AcceptButton }]
        Singletones.MessageDialog.openDialog()
    }
    function openModal() { modal.visible = true; modal.forceActiveFocus() }
    function openAdvertisement() { advertisement.show("", "", "qrc:/image/details-content-placeholder.png") }
    function closeAll() {
        menu.close(); fieldMenu.close(); popup.close(); tooltip.hideTooltip()
        Singletones.MessageDialog.closeDialog(); modal.visible = false; advertisement.visible = false
    }

    width: 1000
    height: 640
    color: "#ffffff"

    Trell.PrimaryButton { id: menuAnchor; x: 20; y: 20; text: "Menu" }
    Trell.Menu {
        id: menu
        Trell.MenuItem { text: "Add files…"; icon.source: "qrc:/image/plus.png" }
        Trell.MenuItem { text: "Add folder…"; icon.source: "qrc:/image/folder.png" }
        Trell.MenuSeparator {}
        Trell.MenuItem { text: "Show in folder"; checkable: true; checked: true }
        Trell.MenuItem { text: "Sort by name"; radioSelectable: true; checked: true }
        Trell.MenuItem { text: "Remove"; enabled: false }
        Trell.Menu {
            title: "Recent"
            Trell.MenuItem { text: "concert.flac" }
        }
    }

    Trell.TextField { id: field; x: 20; y: 80; width: 240; text: "Selected words" }
    Trell.TextFieldMenu { id: fieldMenu; textField: field }

    Trell.SecondaryButton { id: popupAnchor; x: 320; y: 20; text: "Pop-up" }
    Trell.Popup {
        id: popup
        closePolicy: Gui.Popup.CloseOnlyOnButton
        contentItem: Component {
            Gui.Label { text: "Output folder\n/home/user/Music"; font.pixelSize: 14; padding: 8 }
        }
    }

    Trell.SecondaryButton { id: tooltipAnchor; x: 520; y: 20; text: "Tool tip" }
    Trell.Tooltip { id: tooltip }

    Trell.ModalWindow {
        id: modal
        anchors.centerIn: parent
        visible: false
        title: "Settings"
        backButtonVisible: true
        Gui.Label { x: 24; y: 8; text: "Output format and quality"; font.pixelSize: 14 }
    }

    Trell.Advertisement { id: advertisement; x: 620; y: 300 }
}
