import QtQuick 2.15
import quillmark.base 1.0 as Base
import quillmark.gui 1.0 as Gui

// A "dd.mm.yyyy" entry that completes zeros, dots and the century as one types.
TextField {
    id: root

    readonly property string dateFormat: "dd.MM.yyyy"
    readonly property date date: Date.fromLocaleString(Qt.locale(), text, dateFormat)
    readonly property bool valid: Base.DateUtils.isValid(date)
    property string previousText
    property bool textWasSelected: false

    function isDigitAbove(character, limit) {
        return character >= "0" && character <= "9" && Number(character) > limit
    }

    maximumLength: 10
    validator: RegularExpressionValidator {
        regularExpression: /(3[01]?|[12][0-9]?|0?[1-9]?)?\.?(1[012]?|0?[1-9]?)?\.?(20\d{2})?$/
    }
    //: date placeholder
    placeholderText: qsTr("dd.mm.yyyy")
    rightPadding: 10 + calendar.width + 10

    onSelectedTextChanged: if (selectedText !== "") textWasSelected = true
    onTextChanged: {
        var needsCompleting = text.length > previousText.length && cursorPosition >= text.length - 1
        previousText = text
        if (!needsCompleting && !textWasSelected)
            return
        textWasSelected = false
        if (isDigitAbove(text.charAt(0), 3)) {
            text = "0" + text
        } else if (text.length === 2) {
            text = text.charAt(1) === "." ? "0" + text : text + "."
        } else if (text.length > 2 && text.charAt(2) !== ".") {
            text = text.slice(0, 2) + "." + text.slice(2)
        } else if (text.length > 3 && isDigitAbove(text.charAt(3), 1)) {
            text = text.slice(0, 3) + "0" + text.slice(3)
        } else if (text.length === 5) {
            text = text.charAt(4) === "." ? text.slice(0, 3) + "0" + text.slice(3, 4) + ".20" : text + ".20"
        } else if (text.length > 5 && text.charAt(5) !== ".") {
            text = text.slice(0, 5) + "." + text.slice(5)
        }
        cursorPosition = text.length
    }

    Gui.ColoredImage {
        id: calendar
        width: 20
        height: 20
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/image/calendar.png"

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
        }
    }
}
