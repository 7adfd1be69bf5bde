/*
 * Sets up a squeezable item around a new audio widget and gives it a faint shadow, offset 3
 * downwards.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaWidget.h"

namespace Lyn {

BoardAudioMediaObject::BoardAudioMediaObject(BoardMultimediaLayer* layer)
    : BoardAVMediaObject(true, new BoardAudioMediaWidget(nullptr), layer) {
    setupDropShadow(0, 3, 16, QColor(0, 0, 0, 0x2B));
}

}  // namespace Lyn
