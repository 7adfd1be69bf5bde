import QtQuick 2.12
import UI.Controls 1.0

// The red dot of a finished count-down: it flashes twice, then stays lit.
UICircle {
    id: indicator

    signal shown()
    signal hidden()

    function reset() {
        indicator.hidden()
        flashing.stop()
        opacity = 0
    }
    function flash() {
        indicator.shown()
        flashing.restart()
    }

    radius: 5
    color: "#E7122C"
    opacity: 0
    Behavior on opacity { enabled: !flashing.running; NumberAnimation { duration: 250 } }

    SequentialAnimation {
        id: flashing
        SequentialAnimation {
            loops: 2
            NumberAnimation { target: indicator; property: "opacity"; from: 0; to: 1; duration: 400 }
            PauseAnimation { duration: 400 }
            NumberAnimation { target: indicator; property: "opacity"; from: 1; to: 0; duration: 400 }
        }
        NumberAnimation { target: indicator; property: "opacity"; from: 0; to: 1; duration: 400 }
    }
}
