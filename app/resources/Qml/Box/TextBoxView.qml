import QtQuick 2.12

// The text box: text size and colour.
BoxView {
    id: root

    signal sizeChosen(int size)
    signal colorChosen(color chosen)

    onReseted: {
        sizeGroup.currentName = 50
        colorGroup.currentColor = colorGroup.defaultColor
    }

    Column {
        spacing: 8

        BoxButtonGroup {
            id: sizeGroup
            objectName: "sizeGroup"
            rows: 1
            columnSpacing: 2
            $board: root.$boardColor
            currentName: 50
            items: [[40, "Size1Button"], [50, "Size2Button"], [60, "Size3Button"], [70, "Size4Button"]]
            onButtonClicked: root.sizeChosen(currentName)
        }
        BoxSeparator { length: 70; $board: root.$boardColor }
        BoxDefaultColorGroup {
            id: colorGroup
            objectName: "colorGroup"
            $board: root.$boardColor
            onColorClicked: root.colorChosen(currentColor)
        }
    }
}
