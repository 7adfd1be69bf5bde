/*
 * Makes the rubber bands of a scaling layer and remembers the latest, so that a new band schedules
 * the old one for deletion.
 */
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"

#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"

namespace Lyn {

BoardBoundingLayer::BoardBoundingLayer(BoardScene* scene) : BoardLayer(true, scene) {}

BoardSelectionIndicator* BoardBoundingLayer::createAdjustSelection() {
    return createSelection(BoardSelectionIndicator::Adjust);
}

BoardSelectionIndicator* BoardBoundingLayer::createRemoveSelection() {
    return createSelection(BoardSelectionIndicator::Remove);
}

BoardSelectionIndicator* BoardBoundingLayer::createSelection(int type) {
    // The guarded pointer turns null once a released band has deleted itself, so no dead band is
    // touched here.
    if (m_selection) m_selection->deleteLater();
    m_selection = new BoardSelectionIndicator(static_cast<BoardSelectionIndicator::Type>(type), this);
    return m_selection;
}

}  // namespace Lyn
