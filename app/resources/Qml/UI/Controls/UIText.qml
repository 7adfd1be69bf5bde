import QtQuick 2.12

// A text by family, pixel size and caption, centred on request. The caption shows as written: captions
// include members' names, which are their own text and never markup.
Text {
    property string face: ""
    property int size: 14
    property string caption: ""
    property bool hCenter: false
    property bool vCenter: false

    font.family: face
    font.pixelSize: size
    text: caption
    textFormat: Text.PlainText
    horizontalAlignment: hCenter ? Text.AlignHCenter : Text.AlignLeft
    verticalAlignment: vCenter ? Text.AlignVCenter : Text.AlignTop
}
