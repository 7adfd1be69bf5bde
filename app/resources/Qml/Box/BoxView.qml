import QtQuick 2.12

// The frame of every toolbar box: a rounded panel around the box's own items and the arrow that points
// at the box's button (right of the panel beside a vertical toolbar, above it below a horizontal one).
// The view class writes the "$" properties; reset() returns every group to its default.
Item {
    id: box
    objectName: "box"

    property bool $minimal: false
    property bool $vertical: false
    property int $boardColor: 0
    property bool $saveDataEnable: true
    readonly property bool black: $boardColor !== 0
    default property alias content: body.data

    signal reseted()
    function reset() { reseted() }

    readonly property int arrowWidth: arrow.width
    readonly property int arrowHeight: arrow.height

    width: $vertical ? Math.max(panel.width, arrowHeight) : panel.width + arrowWidth - 1
    height: $vertical ? panel.height + arrowWidth - 2 : Math.max(panel.height, arrowHeight)

    Rectangle {
        id: panel
        objectName: "panel"
        x: box.$vertical ? (box.width - width) / 2 : 0
        y: box.$vertical ? box.arrowWidth - 2 : (box.height - height) / 2
        width: body.childrenRect.width + 14
        height: body.childrenRect.height + 14
        radius: 7
        border.width: 1
        color: box.black ? "#555555" : "#FFFFFF"
        border.color: box.black ? "#666666" : "#E5E5E5"

        Item {
            id: body
            x: 7
            y: 7
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Image {
        id: arrow
        objectName: "arrow"
        z: 1
        source: box.black ? "qrc:/Image/ColorBlack/NewArrow.png" : "qrc:/Image/Color/NewArrow.png"
        width: sourceSize.width / 2
        height: sourceSize.height / 2
        rotation: box.$vertical ? -90 : 0
        // Rotation turns the picture about its centre: place the centre where the turned arrow belongs.
        x: box.$vertical ? box.width / 2 - width / 2 : panel.width - 1
        y: box.$vertical ? box.arrowWidth / 2 - height / 2 : (box.height - height) / 2
    }
}
