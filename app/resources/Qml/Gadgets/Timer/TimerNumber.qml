import QtQuick 2.12
import UI.Controls 1.0
import "TimerFunction.js" as TimerFunction

// One rolling digit with its reflection.
Item {
    id: digit

    property int number: 0
    property int minNumber: 0
    property int maxNumber: 9
    property bool operating: false
    readonly property int spacing: 23
    readonly property int distance: height + spacing
    property int direction: 1
    readonly property bool animating: change.running
    property var currentImage: null
    property var currentShadow: null
    property var nextImage: null
    property var nextShadow: null
    property alias imageBox: imageBox
    property alias shadowBox: shadowBox

    function increaseNumber() { number = number >= maxNumber ? minNumber : number + 1 }
    function decreaseNumber() { number = number <= minNumber ? maxNumber : number - 1 }
    function increase() { TimerFunction.startAnimation(digit, 1) }
    function decrease() { TimerFunction.startAnimation(digit, -1) }
    // A count-down step never waits for the last roll: it lands it first, so no second is lost.
    function countDown() {
        if (change.running)
            change.complete()
        decrease()
        return number === maxNumber
    }
    function setNumber(n) {
        change.stop()
        TimerFunction.reset(digit, n)
    }
    function startChange() { change.restart() }

    width: 22
    height: 35

    Component.onCompleted: TimerFunction.reset(digit, number)

    Item {
        id: imageBox
        width: digit.width
        height: digit.height
    }

    // The reflection pictures, drawn only through the effect below.
    Item {
        id: shadowHolder
        y: digit.height - 2
        width: digit.width
        height: digit.height
        Item {
            id: shadowBox
            width: digit.width
            height: digit.height
        }
    }

    TimerNumberShadow {
        objectName: "TimerNumberShadow"
        y: digit.height - 2
        width: digit.width
        height: digit.height
        sourceItem: shadowHolder
        visible: !digit.operating
    }

    ParallelAnimation {
        id: change
        NumberAnimation { target: imageBox; property: "y"; from: 0; to: -digit.direction * digit.distance; duration: 350; easing.type: Easing.InOutCirc }
        NumberAnimation { target: shadowBox; property: "y"; from: 0; to: -digit.direction * digit.distance; duration: 350; easing.type: Easing.InOutCirc }
        NumberAnimation { target: digit.nextImage; property: "opacity"; from: 0; to: 1; duration: 350; easing.type: Easing.InQuad }
        NumberAnimation { target: digit.currentImage; property: "opacity"; from: 1; to: 0; duration: 350; easing.type: Easing.OutQuad }
        onRunningChanged: if (!running) TimerFunction.finish(digit)
    }
}
