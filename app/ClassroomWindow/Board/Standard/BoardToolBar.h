#pragma once

#include <QGraphicsProxyWidget>
#include <QList>
#include <QPointer>

#include "ClassroomWindow/Board/Standard/BoardToolButton.h"

namespace Lyn {

class BoardStandardObject;

// The column of buttons beside a selected item, in the bounding layer so that it stands above every
// item. The item deletes it; the guarded pointer keeps a bar that outlived its item inert.
class BoardToolBar : public QGraphicsProxyWidget {
    Q_OBJECT

public:
    BoardToolBar(BoardStandardObject* object, const QList<BoardToolButton>& buttons);

    // 10 units right of the item, its bottom level with the item's bottom.
    void adjust();

private:
    QPointer<BoardStandardObject> m_object;
};

}  // namespace Lyn
