#pragma once

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAVMediaObject.h"

namespace Lyn {

// The 522 x 104 audio card on a board.
class BoardAudioMediaObject : public BoardAVMediaObject {
    Q_OBJECT

public:
    explicit BoardAudioMediaObject(BoardMultimediaLayer* layer);
};

}  // namespace Lyn
