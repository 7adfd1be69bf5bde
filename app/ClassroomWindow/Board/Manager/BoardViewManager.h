#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "ClassroomWindow/Board/BoardAction.h"
#include "ClassroomWindow/Board/Global/Singleton.h"

namespace Lyn {

class BoardView;

// The process-wide registry of the classroom's boards by board id, and the tool they all share.
class BoardViewManager : public QObject, public Utility::Singleton<BoardViewManager> {
    Q_OBJECT
    friend class Utility::Singleton<BoardViewManager>;

public:
    // Gives the view the current tool and holds it under its id (replacing an earlier one).
    void addBoard(BoardView* view);
    // Forgets whatever board is held under the view's id.
    void removeBoard(BoardView* view);
    void setAction(BoardAction action);

private:
    BoardViewManager() = default;

    BoardAction m_action = ActionNone;
    QHash<short, QPointer<BoardView>> m_boards;
};

}  // namespace Lyn
