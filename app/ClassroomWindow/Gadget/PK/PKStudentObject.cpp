/*
 * Keeps a badge with the local student's team colour beside the contest panel. The handler's
 * signal creates or recolours it, and an event filter on the panel moves it along.
 */
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"

#include <QMoveEvent>
#include <QStyle>

#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"

namespace Lyn {

namespace {
const char* const kRedBadge = "PKRedTeamLabel";
const char* const kBlueBadge = "PKBlueTeamLabel";
constexpr int kBadgeSide = 34;
constexpr int kBadgeGap = 10;
}  // namespace

PKStudentObject::PKStudentObject(CanvasView* canvas) : PKObject(canvas) {
    if (m_panel) m_panel->installEventFilter(this);
    connect(m_handler, &PKKVHandler::localUserInfoUpdated, this, &PKStudentObject::onLocalUserInfoUpdated);
}

PKStudentObject::~PKStudentObject() {
    // The badge belongs to the canvas, so it would outlive this object.
    if (m_badge) m_badge->deleteLater();
}

void PKStudentObject::onLocalUserInfoUpdated(PKUserInfo info) {
    const QLatin1String name(info.group == 0 ? kRedBadge : kBlueBadge);
    if (m_badge) {
        m_badge->setObjectName(name);
        m_badge->style()->unpolish(m_badge);
        m_badge->style()->polish(m_badge);
        m_badge->update();
    } else if (QWidget* canvas = canvasWidget()) {
        m_badge = new QLabel(canvas);
        m_badge->setObjectName(name);
        m_badge->setFixedSize(kBadgeSide, kBadgeSide);
    }
    if (!m_badge) return;
    if (!m_panel || m_panel->isHidden()) {
        m_badge->hide();
        return;
    }
    moveTeamLabel(m_panel->pos(), m_panel->width());
    m_panel->updateTeamMessage(info.signedGroup());
}

// The badge's object name tells the side. For a panel at x 500 and 800 wide, red goes to 500 - 34
// - 10 = 456 and blue to 500 + 800 + 10 = 1310.
void PKStudentObject::moveTeamLabel(QPoint panelPos, int panelWidth) {
    if (!m_badge) return;
    const QString name = m_badge->objectName();
    int x;
    if (name == QLatin1String(kRedBadge)) {
        x = panelPos.x() - m_badge->width() - kBadgeGap;
    } else if (name == QLatin1String(kBlueBadge)) {
        x = panelPos.x() + panelWidth + kBadgeGap;
    } else {
        m_badge->hide();
        return;
    }
    m_badge->move(x, panelPos.y());
    m_badge->show();
}

bool PKStudentObject::eventFilter(QObject* watched, QEvent* event) {
    if (m_badge && m_panel && watched == m_panel && event->type() == QEvent::Move)
        moveTeamLabel(static_cast<QMoveEvent*>(event)->pos(), m_panel->width());
    // The event is not held back, so the panel handles its own move as usual.
    return false;
}

}  // namespace Lyn
