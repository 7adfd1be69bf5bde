#pragma once

#include <QPointF>

namespace Lyn {

// A board position independent of the view's size: the page (0 first) and the point within it,
// y from the page's top.
struct BoardOffset {
    qint16 page = 0;
    QPointF offset;
};

}  // namespace Lyn
