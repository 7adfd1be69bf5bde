#pragma once
// What a driver reports of a tile's children (a friend of the tile).
#include <QJsonObject>
#include <QLabel>

#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Camera/PeerIconView.h"
#include "Common/Camera/PeerView.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "DriverPlainText.h"
#include "model/user/PUser.h"

namespace Lyn {
// What the driver reports of a tile's children.
class PeerViewTestAccess {
public:
    explicit PeerViewTestAccess(const PeerView* v) : v(v) {}
    static bool shown(const QWidget* w) { return w && !w->isHidden(); }
    QJsonObject icons() const {
        return QJsonObject{{"micOn", shown(v->m_micOnIcon)},   {"micOff", shown(v->m_micOffIcon)},
                           {"auth", shown(v->m_authorizeIcon)}, {"pen", shown(v->m_penIcon)},
                           {"video", shown(v->m_videoDisplay)}, {"avatar", shown(v->m_defaultAvatar)},
                           {"handup", shown(v->m_handupGif)},   {"away", shown(v->m_afkLabel)},
                           {"teacherLeave", shown(v->m_teacherLeave)}};
    }
    int level() const { return v->m_audioLevel ? v->m_audioLevel->value() : -1; }
    // The tile's fall, raise or move to a place is under way (its geometry still changes).
    bool moving() const { return v->animating(); }
    // A tile of the camera strip: its member, whether it is shown and in the room, where it is, the frames
    // it was handed, whether the picture shows, its icons, its sound level and the member's name as it shows
    // (whether as plain text).
    QJsonObject tile() const {
        const auto sink = v->frameSink();
        return QJsonObject{{"uid", v->getPUser() ? static_cast<qint64>(v->getPUser()->uid()) : -1},
                           {"shown", v->isVisible()},
                           {"inRoom", v->inRoomState() == PeerView::UserIn},
                           {"mode", v->GetMode() == PeerView::CanvasMode ? "canvas" : "strip"},
                           {"frames", sink ? static_cast<qint64>(sink->frames.load()) : 0},
                           {"video", sink && !sink->displayHidden.load()},
                           {"icons", icons()},
                           {"level", level()},
                           {"name", v->m_nameLabel ? v->m_nameLabel->text() : QString()},
                           {"nameAsWritten", ClassroomDriver::shownAsWritten(v->m_nameLabel)}};
    }
    const PeerView* v;
};
}  // namespace Lyn
