#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/CWStateSyncCmd.h"

namespace Lyn {

// Kinds of whiteboard objects (object_type).
enum BoardObjectType : qint8 {
    kBoardObjectTag = 0,       // BoardTagSyncEvent
    kBoardObjectText = 1,      // BoardTextSyncEvent
    kBoardObjectPicture = 2,   // BoardPictureSyncEvent
    kBoardObjectShape = 3,     // BoardShapeSyncEvent, a straight shape
    kBoardObjectPolyline = 4,  // BoardShapeSyncEvent, a polyline
    kBoardObjectAudio = 5,     // BoardAudioSyncEvent
    kBoardObjectVideo = 6,     // BoardVideoSyncEvent
    kBoardObjectPlayer = 7,    // BoardPlayerSyncEvent
    kBoardObjectSticker = 8,   // BoardStickerSyncEvent
};

// One whiteboard object (courseware state of sub-kind 1). Positions, sizes and points are in the board's
// standard space of 19200 x 10800 units.
class BoardSyncEvent : public CWStateSyncCmd {
public:
    explicit BoardSyncEvent(qint8 objectType = kBoardObjectTag) : CWStateSyncCmd(kCWCmdBoard), object_type(objectType) {}

    qint8 object_type = 0;   // BoardObjectType
    qint32 z = 0;            // stacking order
    qint16 page = 0;         // board page
    qint16 object_id = 0;    // the object's id on the board
    quint32 creator_id = 0;  // uid of the member who created it
    // Set by the receiving canvas for an entry that arrived live; never part of the JSON form.
    bool live = false;
};

}  // namespace Lyn
