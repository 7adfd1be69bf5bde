import QtQuick 2.12
import UI.Controls 1.0

// A soft mirror image of the reflection pictures: flipped upside down, four samples half a texel apart
// averaged.
UIShaderEffect {
    sourceItemHidden: true
    property size texel: Qt.size(0.5 / Math.max(1, width), 0.5 / Math.max(1, height))

    fragmentShader: "
        varying highp vec2 qt_TexCoord0;
        uniform sampler2D source;
        uniform lowp float qt_Opacity;
        uniform highp vec2 texel;
        void main() {
            highp vec2 tc = vec2(qt_TexCoord0.x, 1.0 - qt_TexCoord0.y);
            lowp vec4 c = texture2D(source, tc + vec2(texel.x, texel.y))
                        + texture2D(source, tc + vec2(-texel.x, -texel.y))
                        + texture2D(source, tc + vec2(texel.x, -texel.y))
                        + texture2D(source, tc + vec2(-texel.x, texel.y));
            gl_FragColor = c * 0.25 * qt_Opacity;
        }"
}
