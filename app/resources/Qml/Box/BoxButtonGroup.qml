import QtQuick 2.12
import Qml.Controls 1.0

// A grid of picture buttons of which one, currentName, shows pressed. items holds [name, image] pairs.
Grid {
    id: group

    property int currentName: 0
    property int $board: 0
    property var items: []

    signal buttonClicked()

    Repeater {
        model: group.items
        UIButton {
            readonly property int name: modelData[0]
            readonly property string base: "qrc:/Image/" + (group.$board !== 0 ? "ShapeBlack/" : "Shape/") + modelData[1]
            objectName: "button" + name
            defaultSource: base + ".png"
            hoveredSource: base + "Hovered.png"
            pressedSource: base + "Pressed.png"
            forcePressed: group.currentName === name
            onClicked: {
                group.currentName = name
                group.buttonClicked()
            }
        }
    }
}
