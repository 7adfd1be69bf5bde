import QtQuick 2.12

// A disc of the given radius.
Rectangle {
    width: radius * 2
    height: radius * 2
}
