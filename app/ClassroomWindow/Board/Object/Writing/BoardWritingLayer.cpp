#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"

namespace Lyn {

BoardWritingLayer::BoardWritingLayer(BoardScene* scene) : BoardLayer(true, scene) {}

void BoardWritingLayer::prepare() { m_prepared = true; }

void BoardWritingLayer::unprepare() { m_prepared = false; }

}  // namespace Lyn

namespace Lyn {

// Strokes are not built from pen samples yet.
void BoardWritingLayer::handlePenEvent(const PenEvent*) {}

}  // namespace Lyn
