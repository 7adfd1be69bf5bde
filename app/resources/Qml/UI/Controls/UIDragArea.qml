import QtQuick 2.12

// Reports a drag of its window: the press point, the pointer's movement from it while the left button is
// held (the area moves with the window, so that is the movement since the window last moved), and the
// release, followed by MouseArea's own clicked.
UIMouseArea {
    id: area

    property point pressPoint: Qt.point(0, 0)

    signal dragging(int x, int y)
    signal dragBegun(int x, int y)
    signal dragFinished(int x, int y)

    onPressed: {
        pressPoint = Qt.point(mouse.x, mouse.y)
        area.dragBegun(mouse.x, mouse.y)
    }
    onPositionChanged: {
        if (mouse.buttons & Qt.LeftButton)
            area.dragging(mouse.x - pressPoint.x, mouse.y - pressPoint.y)
    }
    onReleased: area.dragFinished(mouse.x, mouse.y)
}
