/*
 * Publishes the contest as a meta record under kMetaKey on start, then shows the panel; closing
 * hides the panel first and then deletes the record.
 */
#include "ClassroomWindow/ClassTools/PK/PKTeacherObject.h"

#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

PKTeacherObject::PKTeacherObject(CanvasView* canvas) : PKObject(canvas) {}

void PKTeacherObject::startupPK() {
    PKMetaSyncCmd meta;
    meta.available = true;
    ZoneFrameWrapper::GetInstance()->KVSet(kMetaKey, &meta);
    showPanel();
}

void PKTeacherObject::closePK() {
    PKObject::closePK();
    ZoneFrameWrapper::GetInstance()->KVDelete(kMetaKey);
}

}  // namespace Lyn
