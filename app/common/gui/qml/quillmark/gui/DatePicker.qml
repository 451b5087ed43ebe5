import QtQuick 2.15
import Qt.labs.calendar 1.0 as Calendar
import quillmark.base 1.0 as Base
import quillmark.gui 1.1 as Gui

Rectangle {
    id: root

    property date minimumDate: new Date(2000, 0, 1)
    property date maximumDate: new Date(2050, 11, 31)
    property date selectedDate: new Date()
    property int selectedMonth: selectedDate.getMonth()
    property int selectedYear: selectedDate.getFullYear()
    property var daysOrderLocale: Qt.locale()
    property real timeZoneOffset: 0
    readonly property real monthGridWidth: grid.width

    property real contentMargins
    property int delegateTextPizelSize
    property int titleTextPixelSize
    property int titleFontWeight: Font.Normal
    property real titleRowHeight
    property real titleRowVerticalMargins
    property real titleRowHorizontalMargins
    property real titleLabelVerticalMargins
    property real titleLabelHorizontalMargins
    property url arrowSource
    property real arrowWidth
    property color arrowNormalColor
    property string arrowPreviousTooltip
    property string arrowNextTooltip
    property real dayOfWeekMargins
    property real dayOfWeekHeight
    property int dayOfWeekCapitalization: Font.MixedCase
    property int dayOfWeekTextPixelSize
    property real monthGridPaddings

    readonly property bool previousEnabled: new Date(selectedYear, selectedMonth, 0) >= minimumDate
    readonly property bool nextEnabled: new Date(selectedYear, selectedMonth + 1, 1) < maximumDate

    signal dateClicked()

    function previousMonth() {
        if (selectedMonth === 0) {
            selectedMonth = 11
            selectedYear -= 1
        } else {
            selectedMonth -= 1
        }
    }

    function nextMonth() {
        if (selectedMonth === 11) {
            selectedMonth = 0
            selectedYear += 1
        } else {
            selectedMonth += 1
        }
    }

    function localDate(gridDate) {
        return new Date(gridDate.getTime() - timeZoneOffset)
    }

    function outOfRange(date) {
        return date < minimumDate || date >= maximumDate
    }

    implicitWidth: column.implicitWidth + 2 * contentMargins
    implicitHeight: column.implicitHeight + 2 * contentMargins
    color: Theme.palette.baseColor

    // Clicks that miss every control stop here.
    MouseArea {
        anchors.fill: parent
    }

    Base.Screen {
        id: screen
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: root.contentMargins

        Item {
            width: parent.width
            height: root.titleRowHeight + 2 * root.titleRowVerticalMargins

            Label {
                id: title
                anchors.left: parent.left
                anchors.leftMargin: root.titleRowHorizontalMargins + root.titleLabelHorizontalMargins
                anchors.verticalCenter: parent.verticalCenter
                text: Base.Transform.standaloneMonthName(root.selectedMonth + 1) + " " + root.selectedYear
                font.pixelSize: root.titleTextPixelSize
                font.weight: root.titleFontWeight
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: root.titleRowHorizontalMargins
                anchors.verticalCenter: parent.verticalCenter

                Gui.IconButton {
                    objectName: "previousMonth"
                    width: root.arrowWidth
                    height: 20
                    iconSource: root.arrowSource
                    iconRotation: 180
                    normalColor: root.arrowNormalColor
                    tooltipText: root.arrowPreviousTooltip
                    enabled: root.previousEnabled
                    onClicked: root.previousMonth()
                }

                Gui.IconButton {
                    objectName: "nextMonth"
                    width: root.arrowWidth
                    height: 20
                    iconSource: root.arrowSource
                    normalColor: root.arrowNormalColor
                    tooltipText: root.arrowNextTooltip
                    enabled: root.nextEnabled
                    onClicked: root.nextMonth()
                }
            }
        }

        Calendar.DayOfWeekRow {
            width: grid.width
            height: root.dayOfWeekHeight
            topPadding: root.dayOfWeekMargins
            bottomPadding: root.dayOfWeekMargins
            locale: root.daysOrderLocale
            delegate: Label {
                text: model.shortName
                opacity: Theme.palette.disabledOpacity
                font.pixelSize: root.dayOfWeekTextPixelSize
                font.capitalization: root.dayOfWeekCapitalization
                font.letterSpacing: screen.devicePixelRatio > 1.5 ? -0.5 : 0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        Rectangle {
            width: grid.width
            height: 1
            color: Theme.palette.borderColor
            opacity: Theme.palette.disabledOpacity
        }

        Calendar.MonthGrid {
            id: grid
            objectName: "monthGrid"
            month: root.selectedMonth
            year: root.selectedYear
            locale: root.daysOrderLocale
            padding: root.monthGridPaddings
            spacing: 0

            delegate: Item {
                id: cell

                readonly property date cellDate: root.localDate(model.date)
                readonly property bool inRange: !root.outOfRange(cellDate)
                readonly property bool valid: model.month === grid.month && inRange
                readonly property bool selected: cellDate.getTime() === root.selectedDate.getTime()

                implicitWidth: 37
                implicitHeight: 37

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 1
                    radius: width / 2
                    visible: cell.valid && (cell.selected || cellArea.pressed || cellArea.containsMouse)
                    color: cell.selected ? Theme.palette.primaryColor
                         : cellArea.pressed ? Theme.palette.listPressedColor : Theme.palette.listHoveredColor
                }

                Label {
                    anchors.centerIn: parent
                    text: Base.Transform.dateTimeToString(model.date, "d")
                    color: cell.valid && cell.selected ? Theme.palette.textSelectionColor : Theme.palette.textColor
                    opacity: cell.valid ? 1 : Theme.palette.disabledOpacity
                    font.pixelSize: root.delegateTextPizelSize
                    font.letterSpacing: 0.5
                }

                MouseArea {
                    id: cellArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: cell.valid ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: {
                        if (!cell.valid || model.month !== root.selectedMonth)
                            return
                        root.selectedDate = cell.cellDate
                        root.dateClicked()
                    }
                }
            }
        }
    }
}
