/*
 * Takes a registered item out of the scene's upload table when it is destroyed.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Picture/IBoardUploadNotifier.h"

#include "ClassroomWindow/Board/BoardScene.h"

namespace Lyn {

IBoardUploadNotifier::~IBoardUploadNotifier() {
    if (m_notifierId != -1) BoardScene::withdrawUploadNotifier(m_notifierId, this);
}

}  // namespace Lyn
