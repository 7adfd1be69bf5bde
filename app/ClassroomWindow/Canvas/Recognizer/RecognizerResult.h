#pragma once

#include <QPointF>
#include <QVector>

namespace Lyn {

// What a stroke was taken for: a shape type code (1, 2, 3, 4, 51, 52) or -1, and the shape's points in
// the coordinates of the stroke's path.
struct RecognizerResult {
    int type = -1;
    QVector<QPointF> points;
};

}  // namespace Lyn
