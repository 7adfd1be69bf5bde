/*
 * Keeps one contest's state and a panel created as a child of the canvas. Meta records switch
 * m_available, which gates the counting of group packages. showPanel brings the panel up, and
 * onCanvasResize keeps it centred at the top while it is visible.
 */
#include "ClassroomWindow/ClassTools/PK/PKObject.h"

#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassTools/PK/PKMainWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"

namespace Lyn {

PKObject::PKObject(CanvasView* canvas) : QObject(canvas), m_canvas(canvas) {
    m_panel = new PKMainWidget(canvas);
}

PKObject::~PKObject() {
    // The panel belongs to the canvas's widget tree; it goes with its contest, at once: the next
    // contest's object looks its panel up among the canvas's children.
    delete m_panel;
}

CanvasView* PKObject::canvas() const { return m_canvas; }

void PKObject::startupPK() {}

// Leaves m_available as it is: only a meta record changes it.
void PKObject::closePK() {
    RUV_LOG_INFO(QStringLiteral("contest closed available=%1").arg(m_available));
    if (m_panel) m_panel->hide();
}

void PKObject::onUserPraised(unsigned int uid) { RUV_LOG_INFO(QStringLiteral("contest praise uid=%1").arg(uid)); }

void PKObject::onCanvasResize() {
    if (m_panel && m_canvas && m_panel->isVisible()) m_panel->move((m_canvas->width() - m_panel->width()) / 2, 0);
}

void PKObject::onMetaUpdated(const PKMetaSyncCmd& cmd) {
    m_available = cmd.available;
    RUV_LOG_INFO(QStringLiteral("contest meta available=%1,groups=%2").arg(cmd.available).arg(cmd.groups.size()));
}

void PKObject::onUserInfoPackageUpdated(int group, const QByteArray& data) {
    if (!m_available) return;
    ++m_packages;
    RUV_LOG_INFO(QStringLiteral("contest package group=%1,bytes=%2").arg(group).arg(data.size()));
}

void PKObject::showPanel() {
    if (!m_panel || !m_canvas) return;
    // Sized and shown before onCanvasResize, which centres by the panel's width and skips a hidden
    // panel: a canvas 1000 wide gives a panel 500 wide at x = 250.
    m_panel->resize(m_canvas->width() / 2, 60);
    m_panel->show();
    onCanvasResize();
}

}  // namespace Lyn
