/*
 * Builds the QPen for a border from its colour, style and width; the radius is no part of a pen
 * and stays with the caller.
 */
#include "Common/ui/PUDefines.h"

namespace PUDefines {

QPen BorderInfo::createPen() const {
    QPen pen(color);
    pen.setStyle(style);
    pen.setWidth(width);
    return pen;
}

}  // namespace PUDefines
