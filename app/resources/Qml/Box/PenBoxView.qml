import QtQuick 2.12

// The pen box: writing width and colour.
BoxView {
    id: root

    signal widthChosen(int width)
    signal colorChosen(color chosen)

    onReseted: {
        widthGroup.currentName = 4
        colorGroup.currentColor = colorGroup.defaultColor
    }

    Column {
        spacing: 8

        BoxButtonGroup {
            id: widthGroup
            objectName: "widthGroup"
            rows: 1
            columnSpacing: 2
            $board: root.$boardColor
            currentName: 4
            items: [[2, "Width1Button"], [4, "Width2Button"], [8, "Width3Button"], [14, "Width4Button"]]
            onButtonClicked: root.widthChosen(currentName)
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
