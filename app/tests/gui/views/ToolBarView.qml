import QtQuick 2.15

Item {
    width: 200
    height: 100

    property alias firstText: first.text
    property list<Item> dialogToolBar: [
        Item { id: first; property string text: "Add"; property string tooltip: "Add files"; function trigger() {} },
        Item { property string text: "|" },
        Item { property string text: "-" },
        Item { property string nothing: "skipped" },
        Item { property string text: "Remove" }
    ]
}
