#pragma once

#include "ClassroomWindow/Board/Layer/BoardLayer.h"

namespace Lyn {

// The layer of the audio, video and player items.
class BoardMultimediaLayer : public BoardLayer {
    Q_OBJECT

public:
    explicit BoardMultimediaLayer(BoardScene* scene);

    void activate();
    void DoReplayPause(bool pause);
    void SetSpeed(float speed);
};

}  // namespace Lyn
