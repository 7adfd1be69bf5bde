import QtQuick 2.12
import UI.Controls 1.0

// The clock face: minutes and seconds on four rolling digits (at most 59:59), counting down once a step.
UIImage2X {
    id: box

    // Whether the teacher may set the digits now.
    property bool editable: false
    // One count-down step.
    property int tickInterval: 1000
    property alias indicator: indicator
    readonly property int currentMinutes: unit1.number * 10 + unit2.number
    readonly property int currentSeconds: unit3.number * 10 + unit4.number
    readonly property int currentTime: currentMinutes * 60 + currentSeconds
    readonly property bool valid: currentTime !== 0
    readonly property bool countingDown: ticker.running
    readonly property int maxTime: 59 * 60 + 59
    property bool restarting: false

    signal countDownStarted()
    signal countDownFinished()

    // Whole seconds onto the digits (a value outside 0 to 59:59 is held at its end).
    function setValue(time) {
        var t = Math.max(0, Math.min(maxTime, Math.floor(Number(time) || 0)))
        var minutes = Math.floor(t / 60)
        var seconds = t % 60
        unit1.setNumber(Math.floor(minutes / 10))
        unit2.setNumber(minutes % 10)
        unit3.setNumber(Math.floor(seconds / 10))
        unit4.setNumber(seconds % 10)
    }
    // A count-down started again while one runs starts over without passing through "finished".
    function startCountingDown() {
        restarting = true
        ticker.stop()
        restarting = false
        ticker.start()
    }
    // One second less: the units from the last, each borrowing from the one before when it wraps.
    function countDown() {
        if (!unit4.countDown()) return
        if (!unit3.countDown()) return
        if (!unit2.countDown()) return
        unit1.countDown()
    }

    source: "Image/Box.png"

    UIDragArea {
        id: drag
        objectName: "drag"
    }

    Item {
        id: digits
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        anchors.bottomMargin: 10
        clip: true
        enabled: box.editable

        Row {
            anchors.centerIn: parent
            TimerUnit { id: unit1; objectName: "unit1"; maxNumber: 5 }
            UISpacer { spacing: 4 }
            TimerUnit { id: unit2; objectName: "unit2"; maxNumber: 9 }
            UISpacer { spacing: 17 }
            TimerUnit { id: unit3; objectName: "unit3"; maxNumber: 5 }
            UISpacer { spacing: 4 }
            TimerUnit { id: unit4; objectName: "unit4"; maxNumber: 9 }
        }
    }

    TimerIndicator {
        id: indicator
        objectName: "indicator"
        x: 152
        y: 14
    }

    Timer {
        id: ticker
        interval: box.tickInterval
        repeat: true
        onTriggered: {
            if (box.currentTime !== 0)
                box.countDown()
            else
                stop()
        }
        onRunningChanged: {
            if (running)
                box.countDownStarted()
            else if (!box.restarting)
                box.countDownFinished()
        }
    }
}
