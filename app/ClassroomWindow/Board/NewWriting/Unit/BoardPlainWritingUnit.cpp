#include "ClassroomWindow/Board/NewWriting/Unit/BoardPlainWritingUnit.h"

namespace Lyn {

namespace {
constexpr double kDotLength = 1e-3;
}  // namespace

BoardPlainWritingUnit::BoardPlainWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                                             BoardWritingLayer* layer)
    : BoardAbstractWritingUnit(penWidth, color, unitId, userId, layer) {}

void BoardPlainWritingUnit::doAddPoints(const QPointF& p1, const QPointF& p2, bool update) {
    if (update) prepareOutlineChange();
    m_path.moveTo(p1);
    // A tap of the pen is a dot: the path drops a line to where it already is, so it gets a
    // vanishing length and the round cap draws the dot.
    const QPointF end = p1 == p2 ? p2 + QPointF(kDotLength, 0) : p2;
    m_path.lineTo(end);
    const QRectF piece = QRectF(p1, end).normalized();
    m_bounds = m_bounds.isNull() ? piece : m_bounds.united(piece);
    if (update) changed();
}

}  // namespace Lyn
