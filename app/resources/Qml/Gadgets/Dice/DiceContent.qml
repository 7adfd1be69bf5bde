import QtQuick 2.12
import UI.Controls 1.0

// The die: a face, or the roll that ends on one. The face is read when the roll reaches it, so a second
// roll asked for meanwhile ends the running one on the newer face.
UIImage2X {
    id: dice

    readonly property bool playing: roll.running
    property int face: 1

    function play(no) {
        face = no
        if (!roll.running)
            roll.start()
    }

    function modify(no) {
        roll.stop()
        scale = 1
        face = no
        source = "Image/" + no + ".png"
    }

    source: "Image/1.png"

    SequentialAnimation {
        id: roll
        SequentialAnimation {
            loops: 4
            PropertyAction { target: dice; property: "source"; value: "Image/Animation1.png" }
            PauseAnimation { duration: 80 }
            PropertyAction { target: dice; property: "source"; value: "Image/Animation2.png" }
            PauseAnimation { duration: 80 }
            PropertyAction { target: dice; property: "source"; value: "Image/Animation3.png" }
            PauseAnimation { duration: 80 }
        }
        ScriptAction { script: dice.source = "Image/" + dice.face + ".png" }
        NumberAnimation { target: dice; property: "scale"; from: 1.0; to: 1.2; duration: 200; easing.type: Easing.OutQuad }
        NumberAnimation { target: dice; property: "scale"; from: 1.2; to: 1.0; duration: 150; easing.type: Easing.OutQuad }
    }
}
