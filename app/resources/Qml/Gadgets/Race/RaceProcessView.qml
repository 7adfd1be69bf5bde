import QtQuick 2.12
import UI.Controls 1.0

// Racing stage: the teacher's counter and the ring running down, the students' waiting dots.
Item {
    id: view
    objectName: "RaceProcessView"

    signal processFinished()

    Component.onCompleted: {
        main.disabled = !root.$owner
        main.interactive = false
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.$owner ? ownerView : otherView
    }

    Component {
        id: ownerView
        Item {
            Column {
                anchors.centerIn: parent
                spacing: 1
                UIText {
                    objectName: "RaceCounter"
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 20
                    face: main.font
                    color: "#FF6A00"
                    caption: root.$raceCurrentPeople + "/" + root.$raceTotalPeople
                }
                UIText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 14
                    color: "#7F899A"
                    caption: main.text("IDS_RACE_RACING")
                }
            }
            Canvas {
                id: ring
                objectName: "RaceRing"
                anchors.centerIn: parent
                width: 114
                height: 114

                property int progress: 0
                readonly property int interval: root.$raceTotalTime * 1000 / 360
                readonly property bool finished: !ticker.running

                onProgressChanged: requestPaint()
                onFinishedChanged: if (finished) view.processFinished()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    if (progress >= 360)
                        return
                    ctx.lineWidth = 3
                    ctx.strokeStyle = "#FF6A00"
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, width / 2 - 1.5, -Math.PI / 2, (progress - 90) * Math.PI / 180, true)
                    ctx.stroke()
                }

                Timer {
                    id: ticker
                    interval: Math.max(1, ring.interval)
                    repeat: true
                    running: true
                    onTriggered: {
                        if (ring.progress < 360)
                            ring.progress += 1
                        else
                            stop()
                    }
                }
            }
        }
    }

    Component {
        id: otherView
        Item {
            UIText {
                anchors.centerIn: parent
                size: 24
                color: "#7F899A"
                hCenter: true
                vCenter: true
                caption: main.text("IDS_RACE_RACING")
            }
            Row {
                id: dots
                y: 96
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                UICircle { id: dot1; radius: 3; color: "#7F899A"; opacity: 0 }
                UICircle { id: dot2; radius: 3; color: "#7F899A"; opacity: 0 }
                UICircle { id: dot3; radius: 3; color: "#7F899A"; opacity: 0 }
            }
            SequentialAnimation {
                running: true
                loops: Animation.Infinite
                NumberAnimation { target: dot1; property: "opacity"; from: 0; to: 1; duration: 500 }
                NumberAnimation { target: dot2; property: "opacity"; from: 0; to: 1; duration: 500 }
                NumberAnimation { target: dot3; property: "opacity"; from: 0; to: 1; duration: 500 }
                ParallelAnimation {
                    NumberAnimation { target: dot1; property: "opacity"; to: 0; duration: 500 }
                    NumberAnimation { target: dot2; property: "opacity"; to: 0; duration: 500 }
                    NumberAnimation { target: dot3; property: "opacity"; to: 0; duration: 500 }
                }
            }
        }
    }
}
