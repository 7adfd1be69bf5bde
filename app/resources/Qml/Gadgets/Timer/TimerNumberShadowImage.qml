import QtQuick 2.12
import UI.Controls 1.0

// One digit's reflection picture (drawn upside down by the reflection effect).
UIImage2X {
    property int number: 0
    source: "Image/Shadow" + number + ".png"
}
