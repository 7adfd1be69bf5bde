#include "PeersCanvas.h"

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerView.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/SyncTypeConvert/UserCameraStateCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DriverCanvas.h"
#include "PeersClassroom.h"
#include "PeersWindow.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"

namespace PeersDriver {

namespace {
constexpr uint kKVSet = 1;
constexpr uint kKVDelete = 2;
constexpr int kTriggerType = 30;
using Lyn::ZoneFrameWrapper;
using Cmd = std::shared_ptr<Lyn::BaseCmd>;
}  // namespace

PeersCanvas::PeersCanvas(PeersScript& script, PeersWindow& window, QObject* parent) : QObject(parent), m_window(window) {
    new ClassroomDriver::DriverCanvas(script, [this] { return m_canvas; }, this);
    script.add(QStringLiteral("canvas"), [this](const QStringList&) {
        attach();
        out(QStringLiteral("OK canvas"));
    });
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    connect(bridge, &ZoneFrameWrapper::signal_on_kv_sync_notify, this, [this](const QMap<unsigned, QByteArray>& entries) {
        if (!m_canvas) return;
        QVector<Cmd> metas;
        QVector<Cmd> states;
        Cmd total;
        QVector<Cmd> tools;
        Cmd layout;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const Cmd cmd = Lyn::ConvertJsonToSyncCmd(it.value());
            if (!cmd) continue;
            if (cmd->type == Lyn::kSyncCmdCWMeta) metas.append(cmd);
            if (cmd->type == Lyn::kSyncCmdCWState) states.append(cmd);
            if (cmd->type == Lyn::kSyncCmdCWTotalState) total = cmd;
            if (cmd->type == Lyn::kSyncCmdPraiseRanking || cmd->type == Lyn::kSyncCmdPKMeta) tools.append(cmd);
            if (cmd->type == Lyn::kSyncCmdUserCameraState) layout = cmd;
        }
        applyRights();
        Lyn::BoardEventHandler::setSynchronizationFinished(false);
        m_canvas->HandleInitCWCmd(metas, states, total);
        for (const Cmd& cmd : qAsConst(tools)) applyTool(cmd);
        Lyn::BoardEventHandler::setSynchronizationFinished(true);
        m_canvas->activateCurrentBoardView();
        if (layout) m_canvas->HandlePeerViewSyncCmd(std::dynamic_pointer_cast<Lyn::UserCameraStateCmd>(layout));
        out(QStringLiteral("cwjoin %1 %2").arg(metas.size()).arg(states.size()));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_kv_op_notify, this, [this](uint op, uint key, const QByteArray& data) {
        if (!m_canvas) return;
        if (op == kKVDelete) {
            m_canvas->HandleDeleteKey(key);
            return;
        }
        if (op != kKVSet) return;
        const Cmd cmd = Lyn::ConvertJsonToSyncCmd(data);
        if (!cmd) return;
        if (cmd->type == Lyn::kSyncCmdCWMeta || cmd->type == Lyn::kSyncCmdCWState) m_canvas->HandleCWCmd(cmd);
        if (cmd->type == Lyn::kSyncCmdCWTotalState) m_canvas->HandleCWTotalStateCmd(cmd);
        applyTool(cmd);
        if (cmd->type == Lyn::kSyncCmdUserCameraState)
            m_canvas->HandlePeerViewSyncCmd(std::dynamic_pointer_cast<Lyn::UserCameraStateCmd>(cmd));
    });
    // The class window's part of a shared screen: its player runs while the sharer publishes.
    connect(bridge, &ZoneFrameWrapper::signal_on_vch_start_play, this, [](uint uid, uchar pic) {
        Parlo::IZoneFrame* z = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
        if (pic == 1 && z) out(QStringLiteral("shareplay %1 %2").arg(uid).arg(z->start_video_player(uid, 1)));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_vch_stop_play, this, [](uint uid, uchar pic) {
        Parlo::IZoneFrame* z = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
        if (pic != 1 || !z) return;
        z->stop_video_player(uid, 1);
        out(QStringLiteral("sharestop %1").arg(uid));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_ctrl_message, this, [this](uint, uint, uchar, const QByteArray& text) {
        const Cmd cmd = Lyn::ConvertJsonToSyncCmd(text);
        if (m_canvas && cmd && cmd->type == kTriggerType) m_canvas->HandlePPTTriggerCmd(cmd);
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_graph_data, this, [](uint uid, const QByteArray& data) {
        if (!Lyn::isCompleteGraphEvent(data)) return;
        Lyn::BoardViewManager* manager = Lyn::BoardViewManager::getInstance();
        if (static_cast<quint8>(data.at(0)) == Lyn::GraphEvent::TypeWritingWrite) {
            Lyn::GraphWritingWriteEvent widened;
            if (Lyn::widenGraphWritingWriteEvent(data, uid, &widened)) manager->dispatchGraphEvent(&widened.header, uid);
            return;
        }
        QByteArray copy = data.left(Lyn::graphEventSize(data));
        manager->dispatchGraphEvent(reinterpret_cast<const Lyn::GraphEvent*>(copy.constData()), uid);
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_graph_sync_data, this, [](const QMultiMap<qint32, QByteArray>& data) {
        Lyn::BoardViewManager::getInstance()->synchronizeGraphEvent(data);
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_atomic_id_notify, this, [](uint type, uint base, uint limit) {
        if (type == 1) Lyn::BoardGlobalData::getInstance()->updatePendingZObject(static_cast<int>(base));
        if (type == 0) Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(static_cast<int>(base), static_cast<int>(limit));
    });
}


PeersCanvas::~PeersCanvas() { detach(); }

void PeersCanvas::attach() {
    if (m_background) return;
    QWidget* area = m_window.canvas();
    m_background = new Lyn::CanvasBGView(Lyn::ClassModeLive, area);
    m_background->setGeometry(0, 0, area->width(), area->height());
    m_canvas = m_background->GetCanvasView();
    m_canvas->SetCourseInfo(PeersClassroom::launchedCourse());
    m_background->show();
    m_background->lower();
}

void PeersCanvas::wireStrip() {
    Lyn::CameraView* strip = m_window.cameraView();
    if (!strip || !m_canvas) return;
    Lyn::CanvasView* canvas = m_canvas;
    connect(strip, &Lyn::CameraView::signal_peerViewForward, canvas, [canvas](QPointer<Lyn::PeerView> v) {
        if (v) canvas->reservePeerView(v, false);
    });
    connect(
        strip, &Lyn::CameraView::signal_peerViewDirectMove, canvas,
        [canvas](QPointer<Lyn::PeerView> v, const QRect& r) {
            if (v) canvas->onPeerViewDirectMove(v, r);
        },
        Qt::DirectConnection);
}

void PeersCanvas::detach() {
    delete m_background;
    m_background = nullptr;
    m_canvas = nullptr;
}

void PeersCanvas::applyRights() {
    if (!m_canvas) return;
    const auto user = PUserManager::getInstance()->getLocalUser();
    const auto info = user->getInfo();
    m_canvas->SetOperable(static_cast<int>(info.state_bits), ZoneFrameWrapper::GetInstance()->IsSelfTeacher());
}

void PeersCanvas::applyTool(const Cmd& cmd) {
    if (cmd->type == Lyn::kSyncCmdPraiseRanking) m_canvas->HandlePraiseRankingState();
    if (cmd->type == Lyn::kSyncCmdPKMeta) m_canvas->HandlePKMetaData(cmd);
    if (cmd->type >= Lyn::kSyncCmdAnswerSheetUser && cmd->type <= Lyn::kSyncCmdAnswerSheetAction) {
        m_canvas->handleAnswerSheetCommand(cmd);
    }
}

}  // namespace PeersDriver
