#include "ClassroomWindow/Board/Manager/BoardViewManager.h"

#include "ClassroomWindow/Board/BoardView.h"

namespace Lyn {

void BoardViewManager::addBoard(BoardView* view) {
    if (!view) return;
    view->setAction(m_action);
    m_boards.insert(view->getId(), QPointer<BoardView>(view));
}

void BoardViewManager::removeBoard(BoardView* view) {
    if (!view) return;
    m_boards.remove(view->getId());
}

void BoardViewManager::setAction(BoardAction action) {
    m_action = action;
    for (const QPointer<BoardView>& view : qAsConst(m_boards)) {
        if (view) view->setAction(action);
    }
}

}  // namespace Lyn
