#pragma once

// The board the board benchmarks draw on: one page the size of the view, positions as they are.
#include <QResizeEvent>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"

namespace BoardBench {

class OnePageView : public Lyn::BoardView {
public:
    OnePageView() : Lyn::BoardView(false, Qt::white, nullptr) {}
    QPointF convertOffsetToPosition(const Lyn::BoardOffset& o) const override { return o.offset; }
    Lyn::BoardOffset convertPositionToOffset(const QPointF& p, int) const override {
        Lyn::BoardOffset o;
        o.page = 0;
        o.offset = p;
        return o;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        Lyn::BoardView::resizeEvent(event);
        getScene()->setSceneRect(0, 0, width(), height());
    }
};

}  // namespace BoardBench
