import QtQuick 2.12
import UI.Controls 1.0

// One digit with its up and down buttons, shown while the pointer is over it.
MouseArea {
    id: unit

    property alias number: digit.number
    property alias minNumber: digit.minNumber
    property alias maxNumber: digit.maxNumber

    function countDown() { return digit.countDown() }
    function increase() { digit.increase() }
    function decrease() { digit.decrease() }
    function setNumber(n) { digit.setNumber(n) }

    width: 28
    height: 78
    hoverEnabled: true

    Column {
        anchors.centerIn: parent
        spacing: 4

        UIButton {
            objectName: "TimerUpButton"
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: unit.containsMouse ? 1 : 0
            defaultSource: "Image/UpButton.png"
            hoveredSource: "Image/UpButtonHovered.png"
            pressedSource: "Image/UpButtonPressed.png"
            onClicked: unit.increase()
        }
        Rectangle {
            width: 28
            height: 46
            radius: 5
            clip: true
            color: unit.containsMouse ? "#EAEAEA" : "#FFFFFF"
            TimerNumber {
                id: digit
                anchors.centerIn: parent
                operating: unit.containsMouse
            }
        }
        UIButton {
            objectName: "TimerDownButton"
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: unit.containsMouse ? 1 : 0
            defaultSource: "Image/DownButton.png"
            hoveredSource: "Image/DownButtonHovered.png"
            pressedSource: "Image/DownButtonPressed.png"
            onClicked: unit.decrease()
        }
    }
}
