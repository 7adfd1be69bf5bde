#include "ClassroomWindow/Board/NewWriting/Unit/BoardPlainWritingUnit.h"

namespace Lyn {

BoardPlainWritingUnit::BoardPlainWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                                             BoardWritingLayer* layer)
    : BoardAbstractWritingUnit(penWidth, color, unitId, userId, layer) {}

void BoardPlainWritingUnit::doAddPoints(const QPointF& p1, const QPointF& p2, bool update) {
    if (update) prepareGeometryChange();
    m_path.moveTo(p1);
    m_path.lineTo(p2);
    if (update) this->update();
}

}  // namespace Lyn
