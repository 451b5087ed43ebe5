import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import quillmark.base 1.0 as Base
import quillmark.gui 1.1 as Gui
import quillmark.multimedia 1.0 as Multimedia

// The toolbar's previous, play/pause and next buttons with the position and
// title of what plays.
Row {
    id: root

    property QtObject playerViewModel: null
    readonly property QtObject player: playerViewModel ? playerViewModel.player : null
    readonly property bool playerHasSource: player !== null && player.maxTime > 0

    spacing: 0

    T.Action {
        id: playAction
        enabled: root.playerViewModel !== null && root.playerViewModel.playAction.enabled
        shortcut: "Media Play"
        onTriggered: root.playerViewModel.playAction.trigger()
    }

    T.Action {
        id: nextAction
        enabled: root.playerViewModel !== null && root.playerViewModel.nextAction.enabled
        shortcut: "Ctrl+Right"
        onTriggered: root.playerViewModel.nextAction.trigger()
    }

    T.Action {
        id: previousAction
        enabled: root.playerViewModel !== null && root.playerViewModel.previousAction.enabled
        shortcut: "Ctrl+Left"
        onTriggered: root.playerViewModel.previousAction.trigger()
    }

    component PlayerButton: Gui.IconButton {
        anchors.verticalCenter: parent.verticalCenter
        normalColor: Gui.Theme.palette.primaryColor
        hoveredColor: Gui.Theme.palette.primaryColor
        pressedColor: Gui.Theme.palette.primaryColor
        enabled: root.playerHasSource
    }

    PlayerButton {
        objectName: "previousButton"
        iconSource: "qrc:/image/previous.png"
        onClicked: previousAction.trigger()
    }

    Item { width: 12; height: 1 }

    PlayerButton {
        objectName: "playButton"
        iconSource: root.player && root.player.state === Multimedia.Player.PlayState ? "qrc:/image/pause.png"
                                                                                    : "qrc:/image/play.png"
        onClicked: playAction.trigger()
    }

    Item { width: 12; height: 1 }

    PlayerButton {
        objectName: "nextButton"
        iconSource: "qrc:/image/next.png"
        onClicked: nextAction.trigger()
    }

    Item { width: 16; height: 1 }

    Gui.Label {
        objectName: "label"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - x)
        font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
        color: Gui.Theme.palette.textColor
        elide: Text.ElideRight
        text: !root.playerHasSource ? ""
            : qsTr("%1 / %2   %3").arg(Base.Transform.countdownToString(Math.floor(root.player.time / 1000)))
                                  .arg(Base.Transform.countdownToString(Math.floor(root.player.maxTime / 1000)))
                                  .arg(root.playerViewModel.currentItem ? root.playerViewModel.currentItem.title : "")
    }
}
