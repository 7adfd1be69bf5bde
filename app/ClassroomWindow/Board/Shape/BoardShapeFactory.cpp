/*
 * Creates the shape object for the tool's current kind and gives it the current border. Kind,
 * width, style and colour are static, so a change made anywhere applies to the next shape created
 * and leaves existing ones alone. Both reset paths return to a solid line of width 2 and differ in
 * the colour they pick.
 */
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"

#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Shape/BoardArrowShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardCircleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardDiamondShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardLineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardTriangleShapeObject.h"

namespace Lyn {

namespace {
const QColor kDefaultColor(QStringLiteral("#FF1919"));
}  // namespace

int BoardShapeFactory::width = 2;
int BoardShapeFactory::shape = BoardShapeLine;
int BoardShapeFactory::style = 1;
QColor BoardShapeFactory::color = QColor(QStringLiteral("#FF1919"));

BoardShapeObject* BoardShapeFactory::createShape(BoardObjectLayer* layer) {
    BoardShapeObject* object = nullptr;
    switch (shape) {
        case BoardShapeLine:
            object = new BoardLineShapeObject(layer);
            break;
        case BoardShapeArrow:
            object = new BoardArrowShapeObject(layer);
            break;
        case BoardShapeCircle:
            object = new BoardCircleShapeObject(layer);
            break;
        case BoardShapeRectangle:
            object = new BoardRectangleShapeObject(layer);
            break;
        case BoardShapeTriangle:
            object = new BoardTriangleShapeObject(layer);
            break;
        case BoardShapeDiamond:
            object = new BoardDiamondShapeObject(layer);
            break;
        default:
            // The polyline codes 51 and 52 land here too, so callers must expect null.
            return nullptr;
    }
    object->setType(shape);
    // Has to follow construction, because it calls the virtual prepareBorderPen of the concrete
    // shape.
    object->setBorderProperties(width, style, color);
    return object;
}

// Colour code 1 is used when the flag is set and 2 when it is not.
void BoardShapeFactory::switchToMode(bool flag) {
    width = 2;
    shape = BoardShapeLine;
    style = 1;
    color = castToColor(static_cast<BoardColor>(2 - (flag ? 1 : 0)));
}

void BoardShapeFactory::reset() {
    width = 2;
    color = kDefaultColor;
    shape = BoardShapeLine;
    style = 1;
}

}  // namespace Lyn
