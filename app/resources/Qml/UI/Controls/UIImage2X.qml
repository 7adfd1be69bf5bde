import QtQuick 2.12

// A picture drawn at double density: it takes half the source's pixel size.
Image {
    width: sourceSize.width / 2
    height: sourceSize.height / 2
    smooth: true
    mipmap: true
}
