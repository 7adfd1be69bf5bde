/*
 * Builds a column of push buttons from a list of descriptions and puts it in the scene through a
 * proxy widget. The constructor hangs the bar in the bounding layer and passes clicks on to each
 * button's action. Placement is left to adjust(), which reads the item's position only when called
 * and so must run again after the item moves or changes size.
 */
#include "ClassroomWindow/Board/Standard/BoardToolBar.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

namespace {
constexpr int kButtonSize = 28;
constexpr double kGap = 10;
}  // namespace

BoardToolBar::BoardToolBar(BoardStandardObject* object, const QList<BoardToolButton>& buttons)
    : QGraphicsProxyWidget(), m_object(object) {
    if (object) {
        if (BoardScene* board = object->getBoardScene()) setParentItem(board->getBoundingLayer());
        // Clicking a button must not take the focus from the item.
        setFocusProxy(object);
    }
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("BoardToolBar"));
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const BoardToolButton& button : buttons) {
        auto* push = new QPushButton(frame);
        push->setFixedSize(kButtonSize, kButtonSize);
        push->setToolTip(button.toolTip);
        push->setObjectName(button.objectName);
        push->setCursor(Qt::PointingHandCursor);
        push->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        // The handler keeps its own copy of the action, and tests it because calling an empty
        // std::function throws.
        const std::function<void()> action = button.action;
        connect(push, &QPushButton::clicked, this, [action]() {
            if (action) action();
        });
        layout->addWidget(push);
    }
    // The frame gets its final height here because adjust() subtracts that height to line up the
    // bottoms.
    frame->resize(layout->sizeHint());
    setWidget(frame);
}

void BoardToolBar::adjust() {
    if (!m_object) return;
    // An item at (100, 50) with a rect of 200 by 80 from (0, 0) and two buttons (height 56) puts
    // the bar at x = 100 + 200 + 10 = 310, y = 50 + 80 - 56 = 74.
    const QPointF p = m_object->pos();
    const QRectF r = m_object->rect();
    const double h = widget() ? widget()->height() : 0;
    setPos(p.x() + r.x() + r.width() + kGap, p.y() + r.y() + r.height() - h);
}

}  // namespace Lyn
