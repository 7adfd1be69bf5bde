import QtQuick 2.12

// A tile with an icon over a caption. Each state (pressed before hovered before default) picks its icon,
// its two background colours (a left-to-right gradient) and its text colour; unset colours fall back to
// the previous state's.
Rectangle {
    id: tool

    property url defaultSource
    property url hoveredSource: defaultSource
    property url pressedSource: hoveredSource
    property color defaultBgColor: "transparent"
    property color hoveredBgColor: defaultBgColor
    property color pressedBgColor: hoveredBgColor
    property color defaultBgColor2: defaultBgColor
    property color hoveredBgColor2: hoveredBgColor
    property color pressedBgColor2: pressedBgColor
    property color defaultTextColor: "#000000"
    property color hoveredTextColor: defaultTextColor
    property color pressedTextColor: hoveredTextColor
    property int btn_id: 0
    property string text: ""

    readonly property int state_: area.pressed ? 2 : (area.containsMouse ? 1 : 0)

    signal buttonClicked(int btn_id)

    width: 60
    height: 60
    color: "transparent"

    Rectangle {
        objectName: "background"
        // A vertical gradient turned a quarter left runs from the left edge to the right one.
        width: parent.height
        height: parent.width
        anchors.centerIn: parent
        rotation: -90
        radius: 6
        gradient: Gradient {
            GradientStop {
                position: 0
                color: tool.state_ === 2 ? tool.pressedBgColor : (tool.state_ === 1 ? tool.hoveredBgColor : tool.defaultBgColor)
            }
            GradientStop {
                position: 1
                color: tool.state_ === 2 ? tool.pressedBgColor2 : (tool.state_ === 1 ? tool.hoveredBgColor2 : tool.defaultBgColor2)
            }
        }
    }

    Image {
        objectName: "icon"
        width: 26
        height: 26
        sourceSize: Qt.size(52, 52)
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        source: tool.state_ === 2 ? tool.pressedSource : (tool.state_ === 1 ? tool.hoveredSource : tool.defaultSource)
    }

    Text {
        objectName: "caption"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        font.pixelSize: 12
        text: tool.text
        color: tool.state_ === 2 ? tool.pressedTextColor : (tool.state_ === 1 ? tool.hoveredTextColor : tool.defaultTextColor)
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tool.buttonClicked(tool.btn_id)
    }
}
