import QtQuick 2.12

// The shape box: shape kind and line style, and (outside the minimal form) line width and colour.
BoxView {
    id: root

    signal shapeChosen(int shape)
    signal widthChosen(int width)
    signal styleChosen(int style)
    signal colorChosen(color chosen)

    onReseted: {
        shapeGroup.currentName = 1
        styleGroup.currentName = 1
        widthGroup.currentName = 2
        colorGroup.currentColor = colorGroup.defaultColor
    }

    Column {
        spacing: 8

        BoxButtonGroup {
            id: shapeGroup
            objectName: "shapeGroup"
            columns: 2
            rowSpacing: 8
            columnSpacing: 13
            $board: root.$boardColor
            currentName: 1
            items: [[1, "Shape1Button"], [2, "Shape2Button"], [3, "Shape3Button"],
                    [4, "Shape4Button"], [5, "Shape5Button"], [6, "Shape6Button"]]
            onButtonClicked: root.shapeChosen(currentName)
        }
        BoxSeparator { length: 70; $board: root.$boardColor }
        BoxButtonGroup {
            id: styleGroup
            objectName: "styleGroup"
            rows: 1
            columnSpacing: 6
            $board: root.$boardColor
            currentName: 1
            items: [[1, "Style1Button"], [2, "Style2Button"]]
            onButtonClicked: root.styleChosen(currentName)
        }
        BoxSeparator { objectName: "widthSeparator"; visible: !root.$minimal; length: 70; $board: root.$boardColor }
        BoxButtonGroup {
            id: widthGroup
            objectName: "widthGroup"
            visible: !root.$minimal
            rows: 1
            columnSpacing: 2
            $board: root.$boardColor
            currentName: 2
            items: [[2, "Width1Button"], [4, "Width2Button"], [8, "Width3Button"], [14, "Width4Button"]]
            onButtonClicked: root.widthChosen(currentName)
        }
        BoxSeparator { objectName: "colorSeparator"; visible: !root.$minimal; length: 70; $board: root.$boardColor }
        BoxDefaultColorGroup {
            id: colorGroup
            objectName: "colorGroup"
            visible: !root.$minimal
            $board: root.$boardColor
            onColorClicked: root.colorChosen(currentColor)
        }
    }
}
