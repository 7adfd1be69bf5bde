#pragma once

namespace Lyn {

// The shape kinds that can be dragged out; the same codes travel in the shape sync events, beside
// 51 (closed polyline) and 52 (open polyline).
enum BoardShape : int {
    BoardShapeLine = 1,
    BoardShapeArrow = 2,
    BoardShapeCircle = 3,
    BoardShapeRectangle = 4,
    BoardShapeTriangle = 5,
    BoardShapeDiamond = 6,
};

constexpr int kBoardShapeClosedPolyline = 51;
constexpr int kBoardShapeOpenPolyline = 52;

}  // namespace Lyn
