import QtQuick 2.12
import UI.Controls 1.0

// The content pulled into the point just outside its top-right corner: each vertex of a 20 x 20 grid
// moves towards that point, the lower rows later (mini) and all of them together (bend).
UIShaderEffect {
    property real bend: 0
    property real mini: 0
    property real sideX: 1.05
    property real sideY: -0.05

    mesh: GridMesh { resolution: Qt.size(20, 20) }

    vertexShader: "
        uniform highp mat4 qt_Matrix;
        uniform highp float bend;
        uniform highp float mini;
        uniform highp float sideX;
        uniform highp float sideY;
        uniform highp float width;
        uniform highp float height;
        attribute highp vec4 qt_Vertex;
        attribute highp vec2 qt_MultiTexCoord0;
        varying highp vec2 qt_TexCoord0;
        void main() {
            qt_TexCoord0 = qt_MultiTexCoord0;
            highp vec4 pos = qt_Vertex;
            highp float y1 = pos.y + (height - pos.y) * mini;
            highp float t = y1 / height;
            t = (3.0 - 2.0 * t) * t * t;
            pos.x = pos.x + (sideX * width - pos.x) * t * bend;
            pos.y = pos.y + (sideY * height - pos.y) * t * bend;
            gl_Position = qt_Matrix * pos;
        }"
}
