import QtQuick 2.12
import UI.Controls 1.0

// One digit's picture.
UIImage2X {
    property int number: 0
    source: "Image/Number" + number + ".png"
}
