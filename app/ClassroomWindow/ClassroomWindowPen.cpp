// Smart pens in the class window: the search when the window is first shown and on request, the pen list
// under the title bar's pen button, the connection and its outcome, and the pen's strokes to the canvas.
#include <QTimer>
#include <string>
#include <vector>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/Device/BlePenView.h"
#include "Common/Device/RobotPenMac.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
constexpr int kPenToastMs = 3000;
constexpr int kPenViewGap = 7;
}  // namespace

QTimer* ClassroomWindow::penSearchTimer() const { return m_penSearchTimer; }

void ClassroomWindow::InitPen() {
    m_robotPen = std::make_shared<RobotPenMac>();
    m_robotPen->SetEventCb(static_cast<IRobotPenEngineListener*>(this));
    m_blePenView = new BlePenView(this);
    connect(m_blePenView, &BlePenView::signal_itemClick, this, &ClassroomWindow::OnBlePenSelected,
            Qt::QueuedConnection);
    connect(m_blePenView, &BlePenView::signal_searchClick, this, &ClassroomWindow::OnBleViewSearchClick,
            Qt::QueuedConnection);
    m_blePenView->hide();
    connect(this, &ClassroomWindow::signal_spcdPenConnected, this, &ClassroomWindow::slotOnSPCDPenConnected);
    connect(this, &ClassroomWindow::signal_spcdPenDisconnected, this, &ClassroomWindow::slotOnSPCDPenDisconnected);
    connect(this, &ClassroomWindow::signal_robotPenFound, this, &ClassroomWindow::slotOnRobotPenFound);
    connect(this, &ClassroomWindow::signal_robotPenConnected, this, &ClassroomWindow::slotOnRobotPenConnected);
    connect(this, &ClassroomWindow::signal_robotPenConnectFailed, this, &ClassroomWindow::slotOnRobotPenConnectFailed);
    connect(this, &ClassroomWindow::signal_robotPenDisconnected, this, &ClassroomWindow::slotOnRobotPenDisconnected);
    connect(this, &ClassroomWindow::signal_robotPenChanged, this, &ClassroomWindow::slotOnRobotPenChanged);
}

void ClassroomWindow::SearchBlePen(bool auto_connect) {
    // An earlier search still running would end this one early (and connect from its list): it stops here.
    if (m_penSearchTimer) {
        m_penSearchTimer->stop();
        m_penSearchTimer->deleteLater();
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(auto_connect ? kAutoPenSearchMs : kPenSearchMs);
    connect(timer, &QTimer::timeout, this, [this, timer, auto_connect] { OnPenSearchEnd(timer, auto_connect); });
    m_penSearchTimer = timer;
    m_connectFirstFoundPen = false;
    m_blePenList.clear();
    if (m_blePenView) m_blePenView->Clear();
    timer->start();
    if (m_robotPen) m_robotPen->SearchDev();
    if (m_blePenView) m_blePenView->SetSearchState(true);
}

void ClassroomWindow::OnPenSearchEnd(QTimer* timer, bool auto_connect) {
    timer->deleteLater();
    if (m_penSearchTimer == timer) {
        m_penSearchTimer = nullptr;
        // A search after a lost pen that found none: a pen seen later is only listed.
        m_connectFirstFoundPen = false;
    }
    if (m_robotPen) m_robotPen->StopSearch();
    if (m_blePenView) m_blePenView->SetSearchState(false);
    RUV_LOG_INFO(
        QStringLiteral("pen search ended: %1 found, auto_connect=%2").arg(m_blePenList.size()).arg(auto_connect));
    if (auto_connect && !m_blePenList.isEmpty()) ConnectBlePen(0);
}

void ClassroomWindow::ConnectBlePen(int index) {
    for (int i = 0; i < m_blePenList.size(); ++i)
        m_blePenList[i].state = i == index ? BlePenConnecting : BlePenNotConnected;
    if (m_blePenView) m_blePenView->SetData(m_blePenList);
    if (!m_robotPen) return;
    m_robotPen->Disconnect();
    m_selectedBlePen = index;
    // The engine lists a pen again under another address; the window lists each name once, so the
    // engine's index is looked up by name.
    std::vector<std::string> names;
    m_robotPen->GetDevList(names);
    const std::string wanted = m_blePenList[index].name.toStdString();
    int engine_index = index;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) {
            engine_index = static_cast<int>(i);
            break;
        }
    }
    m_robotPen->ConnectDev(engine_index);
}

void ClassroomWindow::SetPenRowState(int index, BlePenState state) {
    if (!m_blePenView || index < 0 || index >= m_blePenList.size()) return;
    m_blePenList[index].state = state;
    m_blePenView->UpdateItem(index, m_blePenList[index]);
}

void ClassroomWindow::OnBleViewSearchClick() { SearchBlePen(false); }

void ClassroomWindow::OnBlePenSelected(int index) {
    if (index < 0 || index >= m_blePenList.size()) return;
    const BlePenState state = m_blePenList[index].state;
    if (state == BlePenConnecting || state == BlePenConnected) return;
    ConnectBlePen(index);
}

void ClassroomWindow::OnBlePenClicked(const QPoint& btn_pos, const QSize& size) {
    if (!m_blePenView) return;
    if (m_blePenView->isVisible()) {
        m_blePenView->hide();
        return;
    }
    const QPoint g = mapToGlobal(btn_pos);
    m_blePenView->move(g.x() + size.width() / 2 - m_blePenView->width() / 2, g.y() + size.height() + kPenViewGap);
    m_blePenView->show();
}

// --- The engine's reports, on the GUI thread (the pen bridge hands the kit's reports over to it).

void ClassroomWindow::OnSPCDPenConnected(const std::string&, int, unsigned long long, const std::string&,
                                         unsigned short) {
    emit signal_spcdPenConnected();
}

void ClassroomWindow::OnSPCDPenDisconnected(const std::string&, int, unsigned long long) {
    emit signal_spcdPenDisconnected();
}

void ClassroomWindow::OnSPCDPenData(const PenData& data) { OnRobotPenData(data); }

void ClassroomWindow::OnSPCDPenUp() { OnRobotPenUp(0, 0); }

void ClassroomWindow::OnSPCDPenDown() { OnRobotPenDown(0, 0); }

void ClassroomWindow::OnRobotPenFound(const std::string& name) {
    emit signal_robotPenFound(QString::fromStdString(name));
}

void ClassroomWindow::OnRobotPenConnected(const std::string&) { emit signal_robotPenConnected(); }

void ClassroomWindow::OnRobotPenConnectFailed() { emit signal_robotPenConnectFailed(); }

void ClassroomWindow::OnRobotPenDisConnected() { emit signal_robotPenDisconnected(); }

void ClassroomWindow::OnRobotPenUpdateProgress(int) {}

// The canvas posts the samples to itself as pen events.
void ClassroomWindow::OnRobotPenDown(int, int) {
    if (m_canvasView) m_canvasView->OnPenDown();
}

void ClassroomWindow::OnRobotPenUp(int, int) {
    if (m_canvasView) m_canvasView->OnPenUp();
}

void ClassroomWindow::OnRobotPenData(const PenData& data) {
    if (m_canvasView) m_canvasView->OnPenData(data);
}

void ClassroomWindow::OnRobotPenChanged(DeviceStatus status) { emit signal_robotPenChanged(static_cast<int>(status)); }

// --- On the GUI thread.

void ClassroomWindow::slotOnSPCDPenConnected() {
    showToastWidget(Locale::Text("IDS_PEN_CONNECTED"), kPenToastMs);
    if (m_titleBar) m_titleBar->SetPenStatus(true);
}

void ClassroomWindow::slotOnSPCDPenDisconnected() {
    showToastWidget(Locale::Text("IDS_PEN_LOST"), kPenToastMs);
    if (m_titleBar) m_titleBar->SetPenStatus(false);
}

void ClassroomWindow::slotOnRobotPenFound(const QString& dev_name) {
    // A pen is reported on every sighting; it is listed once a search, so rows and engine entries agree.
    for (const BleItemData& pen : qAsConst(m_blePenList)) {
        if (pen.name == dev_name) return;
    }
    m_blePenList.append(BleItemData{dev_name, BlePenNotConnected});
    if (m_blePenView) m_blePenView->AddItem(m_blePenList.last());
    if (m_connectFirstFoundPen) {
        m_connectFirstFoundPen = false;
        ConnectBlePen(m_blePenList.size() - 1);
    }
}

void ClassroomWindow::slotOnRobotPenConnected() {
    showToastWidget(Locale::Text("IDS_PEN_CONNECTED"), kPenToastMs);
    if (m_titleBar) m_titleBar->SetPenStatus(true);
    SetPenRowState(m_selectedBlePen, BlePenConnected);
}

void ClassroomWindow::slotOnRobotPenConnectFailed() {
    showToastWidget(Locale::Text("IDS_PEN_CONNECT_FAILED"), kPenToastMs);
    if (m_titleBar) m_titleBar->SetPenStatus(false);
    SetPenRowState(m_selectedBlePen, BlePenNotConnected);
}

void ClassroomWindow::slotOnRobotPenDisconnected() {
    showToastWidget(Locale::Text("IDS_PEN_LOST"), kPenToastMs);
    if (m_titleBar) m_titleBar->SetPenStatus(false);
    SetPenRowState(m_selectedBlePen, BlePenNotConnected);
}

void ClassroomWindow::slotOnRobotPenChanged(int status) {
    if (status == 1) {
        // The engine empties its list when it searches, so connecting entry 0 at once would find nothing:
        // the first pen the new search reports is connected instead. The window's list starts again with it.
        // It is a timed search of the asked-for length, shown in the list and ended (with the kit's scan)
        // by its timer or by a search the user asks for; a lost pen never leaves the kit scanning for good.
        if (!m_robotPen) return;
        SearchBlePen(false);
        m_connectFirstFoundPen = true;
        return;
    }
    if (status == 2) {
        showToastWidget(Locale::Text("IDS_PEN_LOST"), kPenToastMs);
        if (m_titleBar) m_titleBar->SetPenStatus(false);
    }
}

}  // namespace Lyn
