/*
 * Runs one contest for a canvas: entries from the room go to the handler, the handler's signals
 * feed the panel, and closing turns the two team scores into a result window. The canvas is the
 * parent of both this object and the panel, so either may be destroyed first; the methods
 * therefore test the panel and the canvas before using them.
 */
#include "ClassroomWindow/Gadget/PK/PKObject.h"

#include <QApplication>
#include <QDesktopWidget>

#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "ClassroomWindow/Gadget/PK/PKResultWidget.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"

namespace Lyn {

PKObject::PKObject(CanvasView* canvas) : QObject(canvas) {
    m_handler = new PKKVHandler(this);
    m_panel = new PKMainWidget(canvas);
    m_panel->hide();
    connect(m_handler, &PKKVHandler::newPackageAdded, m_panel.data(), &PKMainWidget::addUserInfo);
    connect(m_handler, &PKKVHandler::userInfoUpdated, m_panel.data(), &PKMainWidget::udpateUserPraise);
}

PKObject::~PKObject() {
    // Deferred to the event loop, so a panel handler that is still running can finish.
    if (m_panel) m_panel->deleteLater();
}

QWidget* PKObject::canvasWidget() const {
    QObject* owner = parent();
    // Once the canvas's destructor has got down to its base classes, the class name no longer
    // matches and callers get null.
    if (!owner || !owner->inherits("Lyn::CanvasView")) return nullptr;
    return static_cast<QWidget*>(static_cast<CanvasView*>(owner));
}

bool PKObject::isPKAvailable() const { return m_handler->isPKAvailable(); }

void PKObject::onUserInfoPackageUpdated(int number, const QByteArray& value) {
    if (!takesRoomEntries() || !m_handler->isPKAvailable()) return;
    m_handler->readUserInfo(number, value);
}

void PKObject::onMetaUpdated(const PKMetaSyncCmd& cmd) {
    if (!takesRoomEntries()) return;
    // Read before the availability test, so a record that ends the contest is stored too; the
    // panel is then left as it is.
    m_handler->readMetaData(cmd);
    if (!m_handler->isPKAvailable()) return;
    if (!m_panel) return;
    m_panel->updateUI(cmd);
    if (canvasWidget()) {
        movePKWidget();
        m_panel->show();
    }
}

void PKObject::showPKProgressWidget() {
    if (!m_panel || !canvasWidget()) return;
    movePKWidget();
    m_panel->show();
}

void PKObject::onCanvasResize() {
    // A hidden panel is skipped, because the methods here that show it move it first.
    if (m_panel && canvasWidget() && m_panel->isVisible()) movePKWidget();
}

void PKObject::movePKWidget() {
    QWidget* canvas = canvasWidget();
    if (!m_panel || !canvas) return;
    const int x = canvas->width() / 2 - m_panel->width() / 2;
    // A tucked-up panel keeps its y, so a resize doesn't pull it into view. A 596-pixel panel on a
    // 1000-pixel canvas gets x = 500 - 298 = 202.
    const int y = m_panel->isToggleInState() ? m_panel->y() : PKMainWidget::kOutY;
    m_panel->move(x, y);
}

void PKObject::startupPK() {}

void PKObject::closePK() {
    if (QWidget* canvas = canvasWidget()) {
        // Group 0 is red and group 1 blue; equal scores, 0 to 0 included, are a tie.
        const int red = m_handler->getTeamScore(0);
        const int blue = m_handler->getTeamScore(1);
        PKResultWidget::Result result = PKResultWidget::RedTeamVictory;
        if (red < blue) {
            result = PKResultWidget::BlueTeamVictory;
        } else if (red == blue) {
            result = PKResultWidget::Tied;
        }
        auto* window = new PKResultWidget(result, red, blue, canvas);
        const int screenWidth = QApplication::desktop()->screenGeometry(canvas).width();
        window->move(canvas->width() / 2 - window->width() / 2, resultTop(screenWidth));
        window->show();
    }
    // Runs even without a canvas, when no result window is made.
    PKGroupMember::get()->clear();
}

void PKObject::onUserPraised(uint) {}

}  // namespace Lyn
