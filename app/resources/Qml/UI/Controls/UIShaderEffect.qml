import QtQuick 2.12

// A shader effect over a hidden copy of another item; takeover() shows the effect in that item's place.
ShaderEffect {
    id: effect

    property alias sourceItem: texture.sourceItem
    property alias sourceItemHidden: texture.hideSource
    property variant source: texture

    function takeover() {
        effect.visible = true
        texture.hideSource = true
    }

    ShaderEffectSource {
        id: texture
        anchors.fill: parent
        visible: false
        hideSource: false
    }
}
