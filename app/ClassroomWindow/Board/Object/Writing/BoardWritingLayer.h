#pragma once

#include "ClassroomWindow/Board/IBoardPenEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardLayer.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"

namespace Lyn {

// The layer of freehand strokes.
class BoardWritingLayer : public BoardLayer, public IBoardPenEventHandler {
    Q_OBJECT

public:
    explicit BoardWritingLayer(BoardScene* scene);

    // The writing tool was chosen, or left.
    void prepare();
    void unprepare();
    bool isPrepared() const { return m_prepared; }

    void handlePenEvent(const PenEvent* event) override;

signals:
    void erased(qint64 uniqueId, bool isGroup);
    void writed(const Lyn::BoardWritingData& data);
    void sigWriteFinished(qint64 uniqueId, bool isGroup);

private:
    bool m_prepared = false;
};

}  // namespace Lyn
