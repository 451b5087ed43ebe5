import QtQuick 2.15

PrimaryButton {
    radius: height / 2
}
