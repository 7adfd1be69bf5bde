#pragma once

#include <QColor>

#include "ClassroomWindow/Board/Shape/BoardShape.h"

namespace Lyn {

class BoardObjectLayer;
class BoardShapeObject;

// The shape tool's current kind and border; the toolbar writes width, style and colour directly.
class BoardShapeFactory {
public:
    static int width;
    static int shape;
    static int style;
    static QColor color;

    // A new shape of the current kind with the current border, owned by the caller; none for an
    // unknown kind.
    static BoardShapeObject* createShape(BoardObjectLayer* layer);
    static void setCurrentShape(BoardShape kind) { shape = kind; }
    static void switchToMode(bool flag);
    static void reset();
};

}  // namespace Lyn
