import QtQuick 2.12
import UI.Controls 1.0
import ".."

// The dice window: a round button with the die in its middle; the owner's click rolls it.
GadgetView {
    id: root

    Item {
        id: main
        objectName: "main"

        signal diceClicked()

        function playDice(number) { dice.play(number) }
        function modifyDice(number) { dice.modify(number) }

        width: button.width
        height: button.height

        UIButton {
            id: button
            objectName: "DiceButton"
            enabled: root.$owner
            disabled: dice.playing
            forceHovered: root.$owner && drag.hovered
            forcePressed: root.$owner && drag.pressed
            defaultSource: "Image/CircleButton.png"
            hoveredSource: "Image/CircleButtonHovered.png"
            pressedSource: "Image/CircleButtonPressed.png"
        }

        DiceContent {
            id: dice
            objectName: "DiceContent"
            anchors.centerIn: parent
        }

        UIDragArea {
            id: drag
            objectName: "drag"
            cursorShape: root.$owner ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (root.$owner) main.diceClicked()
        }
    }
}
