// The room's shared state as the session library delivers it: key-value changes one by one and the
// whole store at join in a fixed order, live and join-time graph data for the boards, and id grants.
#include <QTimer>

#include <memory>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetSync.h"
#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/SyncTypeConvert/UserCameraStateCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "model/others/PStageManager.h"

namespace Lyn {

namespace {

constexpr uint kKVSet = 1;
constexpr uint kKVDelete = 2;
constexpr uint kAtomicObjectIdBlock = 0;
// The package number of a contest member package is the low 24 bits of its key.
constexpr uint kContestPackageMask = 0x00FFFFFFu;
// A board-object id block is written under the board-object key kind plus its base, which must leave
// the kind byte alone.
constexpr uint kBoardObjectIdMask = 0x00FFFFFFu;
// The id record's own object id is 16 bits wide.
constexpr uint kMaxTagObjectId = 0x7FFF;
// After a rebuild the reconnecting mask stays this long once the store is applied again.
constexpr int kRebuildMaskHideDelayMs = 1000;

// A teacher-only record counts only under the key the teacher's client writes it to: those are the keys the
// room refuses other members, who may write the same record under any other key. The answer sheet's
// participant of page p is under the participants' base plus p, below the sheet's board record. The other
// records are not the teacher's alone and count under any key.
bool fromItsOwnKey(const BaseCmd& cmd, uint key) {
    switch (cmd.type) {
        case kSyncCmdUserCameraState:
            return key == CanvasView::kCameraSyncKey;
        case kSyncCmdRotateStage:
            return key == ClassroomWindow::kStageRotationKey;
        case kSyncCmdPraiseRanking:
            return key == CanvasView::kPraiseRankingKey;
        case kSyncCmdAnswerSheetUser: {
            const auto* user = dynamic_cast<const AnswerSheetUserCmd*>(&cmd);
            return user && user->page >= 0 && key < kAnswerSheetBoardKey &&
                   key == kAnswerSheetUserKeyBase + static_cast<uint>(user->page);
        }
        case kSyncCmdAnswerSheetBoard:
            return key == kAnswerSheetBoardKey;
        case kSyncCmdAnswerSheetAction:
            return key == kAnswerSheetActionKey;
        case kSyncCmdPKMeta:
            return key == PKKVHandler::kMetaKey;
        default:
            return true;
    }
}

bool isContestPackageKey(uint key) { return (key >> 24) == ClassroomWindow::kContestPackageKind; }

void applyContestPackage(CanvasView* canvas, uint key, const QByteArray& package) {
    const int group = static_cast<int>(key & kContestPackageMask);
    RUV_LOG_INFO(QStringLiteral("contest member package group=%1,size=%2").arg(group).arg(package.size()));
    if (canvas) canvas->HandlePKUserInfoPackageData(group, package);
}

void applyRotateStage(const std::shared_ptr<BaseCmd>& cmd) {
    const auto* rotate = dynamic_cast<const RotateStageData*>(cmd.get());
    if (!rotate) return;
    RUV_LOG_INFO(QStringLiteral("rotate_stage_data->is_on=%1").arg(rotate->is_on) + QLatin1Char(',') +
                 QStringLiteral("rotate_stage_data->time_in_seconds=%1").arg(rotate->time));
    PStageManager::getInstance()->setIsRotatingStage(rotate->is_on, false);
}

// The calls of the class tools' receivers that the gadget and answer-sheet work adds; the window hands on
// through these so that each one is a single line to switch.
void handOnGadgetsInitialState(const GadgetsInitialState& state) {
    RUV_LOG_INFO(QStringLiteral("gadgets initial state fetched"));
    GadgetsManager::getInstance()->setInitialState(state);
}
void handOnAnswerCardStatus(CanvasView* canvas, const AnswerCardGadgetStatus& status) {
    RUV_LOG_INFO(QStringLiteral("answer card status fetched"));
    if (canvas) canvas->initAnswerCard(status);
}
void handOnAnswerSheetInit(CanvasView* canvas, const QVector<std::shared_ptr<BaseCmd>>& users,
                           const std::shared_ptr<BaseCmd>& board, const std::shared_ptr<BaseCmd>& action) {
    RUV_LOG_INFO(QStringLiteral("answer sheet join state users=%1,board=%2,action=%3")
                     .arg(users.size())
                     .arg(board != nullptr)
                     .arg(action != nullptr));
    if (canvas) canvas->handleAnswerSheetInitCommand(users, board, action);
}

}  // namespace

// The praise ranking, the answer sheet and the team contest (their entries and the contest's member
// packages), the tiles' placement on the canvas (CanvasView::kCameraSyncKey, 0x05000000) and the stage
// rotation (kStageRotationKey, 0x06000000) are the teacher's to write. A key-value change does not say who
// wrote it: the session library hands on the operation, the key and the value, and a joiner gets the whole
// store. The client relies on the room service refusing these keys to other members; since the room lets
// any member write the same records under another key, each of them is taken only from its own key
// (fromItsOwnKey), and the contest's member packages only from their kind.
void ClassroomWindow::OnKVOpNotify(uint op, uint key, const QByteArray& value) {
    if (IsClosingLatched()) return;
    if (op == kKVDelete) {
        if (m_canvasView) m_canvasView->HandleDeleteKey(key);
        if (key == kStageRotationKey) PStageManager::getInstance()->setIsRotatingStage(false, false);
        return;
    }
    if (op != kKVSet) return;
    if (isContestPackageKey(key)) {
        applyContestPackage(m_canvasView, key, value);
        return;
    }
    const std::shared_ptr<BaseCmd> cmd = ConvertJsonToSyncCmd(value);
    if (!cmd) {
        RUV_LOG_CRITICAL(QStringLiteral("parse kv json failed: ") + QString::fromUtf8(value));
        return;
    }
    if (!fromItsOwnKey(*cmd, key)) {
        RUV_LOG_WARNING(QStringLiteral("record of type %1 under a key not its own ignored: key=%2")
                            .arg(cmd->type)
                            .arg(key, 8, 16, QLatin1Char('0')));
        return;
    }
    switch (cmd->type) {
        case kSyncCmdCWMeta:
        case kSyncCmdCWState:
            if (m_canvasView) m_canvasView->HandleCWCmd(cmd);
            break;
        case kSyncCmdCWTotalState:
            if (m_canvasView) m_canvasView->HandleCWTotalStateCmd(cmd);
            break;
        case kSyncCmdUserCameraState:
            HandleCameraStateSyncCmd(cmd);
            break;
        case kSyncCmdRotateStage:
            applyRotateStage(cmd);
            break;
        case kSyncCmdPraiseRanking:
            if (m_canvasView) m_canvasView->HandlePraiseRankingState();
            break;
        case kSyncCmdAnswerSheetUser:
        case kSyncCmdAnswerSheetBoard:
        case kSyncCmdAnswerSheetAction:
            if (m_canvasView) m_canvasView->handleAnswerSheetCommand(cmd);
            break;
        case kSyncCmdPKMeta:
            if (m_canvasView) m_canvasView->HandlePKMetaData(cmd);
            break;
        default:
            break;
    }
}

void ClassroomWindow::OnKVSyncNotify(const QMap<unsigned int, QByteArray>& kv_data) {
    if (IsClosingLatched()) return;
    BoardEventHandler::setSynchronizationFinished(false);

    QVector<std::shared_ptr<BaseCmd>> metas;
    QVector<std::shared_ptr<BaseCmd>> states;
    QVector<std::shared_ptr<BaseCmd>> sheetUsers;
    // The command of each single-entry kind, by type: a teacher-only kind passes under its own key alone;
    // of the courseware total states the higher key replaces a lower one.
    QMap<qint32, std::shared_ptr<BaseCmd>> last;
    uint contestKey = 0;
    QByteArray contestPackage;

    // QMap walks its keys in ascending order.
    for (auto it = kv_data.cbegin(); it != kv_data.cend(); ++it) {
        if (isContestPackageKey(it.key())) {
            contestKey = it.key();
            contestPackage = it.value();
            continue;
        }
        std::shared_ptr<BaseCmd> cmd = ConvertJsonToSyncCmd(it.value());
        if (!cmd) {
            RUV_LOG_CRITICAL(QStringLiteral("parse kv sync json data failed: ") + QString::fromUtf8(it.value()));
            continue;
        }
        if (!fromItsOwnKey(*cmd, it.key())) {
            RUV_LOG_WARNING(QStringLiteral("stored record of type %1 under a key not its own skipped: key=%2")
                                .arg(cmd->type)
                                .arg(it.key(), 8, 16, QLatin1Char('0')));
            continue;
        }
        switch (cmd->type) {
            case kSyncCmdCWMeta:
                metas.append(std::move(cmd));
                break;
            case kSyncCmdCWState:
                states.append(std::move(cmd));
                break;
            case kSyncCmdAnswerSheetUser:
                sheetUsers.append(std::move(cmd));
                break;
            case kSyncCmdCWTotalState:
            case kSyncCmdUserCameraState:
            case kSyncCmdRotateStage:
            case kSyncCmdPraiseRanking:
            case kSyncCmdAnswerSheetBoard:
            case kSyncCmdAnswerSheetAction:
            case kSyncCmdPKMeta:
                last.insert(cmd->type, std::move(cmd));
                break;
            default:
                // The window state (3) is carried in the store but has no receiver; other kinds are not
                // the store's.
                break;
        }
    }

    RUV_LOG_INFO(QStringLiteral("kv sync entries=%1,metas=%2,states=%3,sheet users=%4,kept types=%5")
                     .arg(kv_data.size())
                     .arg(metas.size())
                     .arg(states.size())
                     .arg(sheetUsers.size())
                     .arg([&last] {
                         QStringList types;
                         for (const qint32 type : last.keys()) types << QString::number(type);
                         return types.join(QLatin1Char(' '));
                     }()));
    if (m_canvasView) {
        m_canvasView->HandleInitCWCmd(metas, states, last.value(kSyncCmdCWTotalState));
        handOnAnswerSheetInit(m_canvasView, sheetUsers, last.value(kSyncCmdAnswerSheetBoard),
                              last.value(kSyncCmdAnswerSheetAction));
    }
    if (const std::shared_ptr<BaseCmd> camera = last.value(kSyncCmdUserCameraState)) HandleCameraStateSyncCmd(camera);
    if (const std::shared_ptr<BaseCmd> rotate = last.value(kSyncCmdRotateStage)) applyRotateStage(rotate);
    if (m_canvasView && last.contains(kSyncCmdPraiseRanking)) m_canvasView->HandlePraiseRankingState();
    if (!contestPackage.isEmpty()) applyContestPackage(m_canvasView, contestKey, contestPackage);
    if (m_canvasView && last.contains(kSyncCmdPKMeta)) m_canvasView->HandlePKMetaData(last.value(kSyncCmdPKMeta));
    if (m_rebuildMask) QTimer::singleShot(kRebuildMaskHideDelayMs, this, [this] { HideRebuildMask(); });
    if (m_canvasView) m_canvasView->activateCurrentBoardView();
    BoardEventHandler::setSynchronizationFinished(true);
}

void ClassroomWindow::HandleCameraStateSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    std::shared_ptr<UserCameraStateCmd> camera = std::dynamic_pointer_cast<UserCameraStateCmd>(cmd);
    if (camera && m_canvasView) m_canvasView->HandlePeerViewSyncCmd(std::move(camera));
}

void ClassroomWindow::OnGraphData(uint uid, const QByteArray& data) {
    if (IsClosingLatched()) return;
    if (!isCompleteGraphEvent(data)) {
        RUV_LOG_WARNING(QStringLiteral("graph record too short or of an unknown type dropped: uid=%1,size=%2,type=%3")
                            .arg(uid)
                            .arg(data.size())
                            .arg(data.isEmpty() ? -1 : static_cast<int>(static_cast<quint8>(data.at(0)))));
        return;
    }
    BoardViewManager* manager = BoardViewManager::getInstance();
    if (static_cast<quint8>(data.at(0)) != GraphEvent::TypeWritingWrite) {
        // Aligned storage of the record's own size.
        const QByteArray record = data.left(graphEventSize(data));
        manager->dispatchGraphEvent(reinterpret_cast<const GraphEvent*>(record.constData()), uid);
        return;
    }
    // A segment of no known version carries no stroke: applying it would draw a made-up segment.
    const auto version = static_cast<qint8>(data.at(1));
    if (version <= 0) {
        RUV_LOG_WARNING(QStringLiteral("writing segment of version %1 dropped: uid=%2").arg(version).arg(uid));
        return;
    }
    GraphWritingWriteEvent segment;
    if (!widenGraphWritingWriteEvent(data, uid, &segment)) return;
    manager->dispatchGraphEvent(&segment.header, uid);
}

void ClassroomWindow::OnGraphSyncData(const QMultiMap<qint32, QByteArray>& data) {
    if (IsClosingLatched()) return;
    BoardViewManager::getInstance()->synchronizeGraphEvent(data);
    if (m_classMode == ClassModeLive) InitGadgetsView();
}

void ClassroomWindow::InitGadgetsView() {
    if (!m_gadgetHttpHelper) {
        m_gadgetHttpHelper = new GadgetHttpHelper(m_courseInfo.course_id, this);
        // Connected once, with the client: every later join-time sync fetches again through the same
        // connections, so each reply is applied once.
        connect(m_gadgetHttpHelper, &GadgetHttpHelper::gadgetsStatePrepared, this,
                [](const GadgetsInitialState& state) { handOnGadgetsInitialState(state); });
        connect(m_gadgetHttpHelper, &GadgetHttpHelper::answercardStatusUpdated, this,
                [this](const AnswerCardGadgetStatus& status) { handOnAnswerCardStatus(m_canvasView, status); });
    }
    m_gadgetHttpHelper->fetchAllGadgetStatus();
}

void ClassroomWindow::OnAtomicIdNotify(uint kind, uint base, uint limit) {
    if (IsClosingLatched()) return;
    if (kind != kAtomicObjectIdBlock) {
        BoardGlobalData::getInstance()->updatePendingZObject(static_cast<int>(base));
        return;
    }
    if (base > kBoardObjectIdMask) {
        RUV_LOG_WARNING(QStringLiteral("board object id block beyond the board-object keys ignored: base=%1,limit=%2")
                            .arg(base)
                            .arg(limit));
        return;
    }
    BoardTagSyncEvent event;
    event.to_uid = 0;
    event.ver = 1;
    event.cw_cmd_type = kCWCmdBoard;
    event.cw_id = 0;
    event.cw_zorder = 0;
    event.cw_sync_type = 0;
    event.object_type = kBoardObjectTag;
    event.z = 0;
    event.page = 0;
    if (base <= kMaxTagObjectId) {
        event.object_id = static_cast<qint16>(base);
    } else {
        RUV_LOG_WARNING(QStringLiteral("id block base %1 does not fit the record's object id; 0 written").arg(base));
        event.object_id = 0;
    }
    event.creator_id = static_cast<quint32>(PLoginManager::getInstance()->getInfo().uid);
    event.base = static_cast<qint32>(base);
    event.limit = static_cast<qint32>(limit);
    if (m_zoneFrameWrapper) m_zoneFrameWrapper->KVSet(kBoardObjectKeyBase | base, &event);
    BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(static_cast<int>(base), static_cast<int>(limit));
}

}  // namespace Lyn
