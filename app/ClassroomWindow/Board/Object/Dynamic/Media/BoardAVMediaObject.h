#pragma once

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaObject.h"

namespace Lyn {

// An audio or video item: its widget draws it, and its media id is its own object id.
class BoardAVMediaObject : public BoardMediaObject {
    Q_OBJECT

public:
    BoardAVMediaObject(bool squeezable, BoardMediaWidget* widget, BoardMultimediaLayer* layer);

    QRectF rect() const override;
    void draw(QPainter* painter) override;
    quint16 getMediaId() const override { return getObjectId(); }

protected:
    BoardBoundingBox* createBoundingBox() override;
};

}  // namespace Lyn
