// Joining a room: the room's whole courseware part in one call, then the main board and courseware.
#include <QFileInfo>
#include <QMap>
#include <algorithm>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/BoardTagSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/CWTotalStateSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {
// Both main items are created under these fixed ids. The third constant is a lower bound: board
// records under an id of 1000 or more that has no widget are kept for the answer sheet instead of
// dropped.
constexpr quint16 kMainBoardId = 1;
constexpr quint16 kMainCoursewareId = 2;
constexpr quint16 kAnswerSheetBoardBase = 1000;

// Yields 0 when there is no current course, which CreateMainBoard labels as the white board.
int currentBoardSetting() {
    const QSharedPointer<PCourse> course = PCourseManager::getInstance()->getCurrentCourse();
    return course ? course->getInfo().board : 0;
}
}  // namespace

// The order matters. Metas create the widgets that the states look up, AdjustZOrder picks the view
// to display among them, and the total raises the highest id in use. The main board and courseware
// come last, when the highest z-order of the existing views has been recorded.
void CanvasView::HandleInitCWCmd(const QVector<std::shared_ptr<BaseCmd>>& metas,
                                 const QVector<std::shared_ptr<BaseCmd>>& states, const std::shared_ptr<BaseCmd>& total) {
    // Opens the gate in ShowUserInOutMsg, which drops member toasts until this is true.
    m_initSyncDone = true;
    HandleInitCWMetaCmds(metas);
    HandleInitCWStateCmds(states);
    AdjustZOrder();
    HandleInitCWTotalStateCmd(total);
    // Outside a live class the canvas keeps just what the metas produced.
    if (m_classMode == ClassModeLive) InitMainBoardAndCW(metas);
}

void CanvasView::HandleInitCWMetaCmds(const QVector<std::shared_ptr<BaseCmd>>& metas) {
    QVector<std::shared_ptr<BaseCmd>> sorted;
    for (const std::shared_ptr<BaseCmd>& cmd : metas) {
        // A null pointer or another command type fails the cast and is left out, which is what
        // allows the unchecked static_casts in the sort and the loop below.
        if (dynamic_cast<const CWMetaSyncCmd*>(cmd.get())) sorted.append(cmd);
    }
    // Ascending by id, with equal ids kept in arrival order: 5, 2, 5 becomes 2, then the first 5,
    // then the second.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::shared_ptr<BaseCmd>& a, const std::shared_ptr<BaseCmd>& b) {
        return static_cast<const CWMetaSyncCmd*>(a.get())->cw_id < static_cast<const CWMetaSyncCmd*>(b.get())->cw_id;
    });
    for (const std::shared_ptr<BaseCmd>& cmd : qAsConst(sorted)) {
        const auto* meta = static_cast<const CWMetaSyncCmd*>(cmd.get());
        // Widgets are keyed by 16-bit ids. Narrowed to 16 bits, 65537 would become 1, the id of
        // the main board.
        if (meta->cw_id < 0 || meta->cw_id > 0xFFFF) {
            RUV_LOG_WARNING(QStringLiteral("meta with courseware id %1 out of range skipped").arg(meta->cw_id));
            continue;
        }
        // The view may come back null and is then skipped. Views shown here are hidden again by
        // AdjustZOrder, which then displays a single one.
        if (CoursewareBaseWidget* view = CreateCWWidget(FillCWInfo(cmd))) view->show();
    }
}

// Board records are collected per courseware and delivered as one batch at the end, because the
// object id base has to be set from the whole list first. Other states go to their widget at once,
// in list order.
void CanvasView::HandleInitCWStateCmds(const QVector<std::shared_ptr<BaseCmd>>& states) {
    const quint32 self = PLoginManager::getInstance()->getInfo().uid;
    // Both stay at -1 when the room holds no board record made by this user, and -1 is then what
    // the global data receives.
    int highestObjectId = -1;
    int highestLimit = -1;
    QMap<quint16, QVector<std::shared_ptr<BaseCmd>>> boards;
    for (const std::shared_ptr<BaseCmd>& cmd : states) {
        auto* state = dynamic_cast<const CWStateSyncCmd*>(cmd.get());
        if (!state) continue;
        if (state->cw_id < 0 || state->cw_id > 0xFFFF) {
            RUV_LOG_WARNING(QStringLiteral("state with courseware id %1 out of range skipped").arg(state->cw_id));
            continue;
        }
        const quint16 id = static_cast<quint16>(state->cw_id);
        if (state->cw_cmd_type == kCWCmdBoard) {
            auto* event = dynamic_cast<const BoardSyncEvent*>(state);
            if (!event) continue;
            boards[id].append(cmd);
            // Records of other members do not count. With own objects 4 and 9 and someone else's
            // 50, the base becomes 9.
            if (event->creator_id == self) {
                highestObjectId = std::max(highestObjectId, static_cast<int>(event->object_id));
                if (event->object_type == kBoardObjectTag) {
                    if (auto* tag = dynamic_cast<const BoardTagSyncEvent*>(event)) highestLimit = std::max(highestLimit, tag->limit);
                }
            }
            continue;
        }
        // QMap::value gives null for an absent id and, unlike operator[], inserts nothing.
        if (CoursewareBaseWidget* view = m_cwWidgetMap.value(id)) {
            view->HandleInitSyncCmd(cmd);
        } else {
            RUV_LOG_INFO(QStringLiteral("state for absent courseware %1 dropped").arg(state->cw_id));
        }
    }
    // Runs even for an empty state list, and before any board receives its records.
    BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(highestObjectId, highestLimit);
    // Asks for a block of object ids when the room's records gave no valid base and limit; other
    // roles do not ask.
    if (ZoneFrameWrapper::GetInstance()->IsSelfTeacher() && !BoardGlobalData::getInstance()->isObjectIdBaseLimitValid()) {
        ZoneFrameWrapper::GetInstance()->RequestBoardObjectIdBlock();
    }
    for (auto it = boards.cbegin(); it != boards.cend(); ++it) {
        // The widget lookup comes before the answer-sheet range, so a courseware that does exist
        // under an id of 1000 or more still gets its own records.
        if (CoursewareBaseWidget* view = m_cwWidgetMap.value(it.key())) {
            view->HandleInitBoardSyncCmd(it.value());
        } else if (it.key() >= kAnswerSheetBoardBase) {
            m_answerSheetBoardEvents = it.value();
        } else {
            RUV_LOG_INFO(QStringLiteral("board records of absent courseware %1 dropped").arg(it.key()));
        }
    }
}

// Hides all views and displays the one with the highest z-order. The comparison is strict and the
// map runs in ascending id, so a tie goes to the lowest id: z-orders 3, 7, 7 pick the first 7. The
// early return guarantees that top is not null further down.
void CanvasView::AdjustZOrder() {
    if (m_cwWidgetMap.isEmpty()) return;
    CoursewareBaseWidget* top = nullptr;
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) {
        view->hide();
        if (!top || view->GetZOrder() > top->GetZOrder()) top = view;
    }
    // Everything was hidden: the kept view is shown anew, even when it was displayed before.
    m_currDisplayWidget = nullptr;
    SetCurrDisplayWidget(top);
    SetMaxZOrderId(top->GetZOrder());
}

// Takes the largest of the current maximum, the highest widget id and the room's total, so the
// value is not lowered here. With 2, 7 and 5 the result is 7.
void CanvasView::HandleInitCWTotalStateCmd(const std::shared_ptr<BaseCmd>& total) {
    // A stale or missing total would hand out an id that a meta already holds.
    int highest = GetCurrMaxCoursewareId();
    // lastKey() must not be called on an empty map.
    if (!m_cwWidgetMap.isEmpty()) highest = std::max(highest, static_cast<int>(m_cwWidgetMap.lastKey()));
    if (auto* state = dynamic_cast<const CWTotalStateSyncCmd*>(total.get())) {
        // A total outside 16 bits is ignored, since the cast below would wrap it to a small id
        // that may be taken. A null total fails the cast above and leaves the two local sources.
        if (state->max_id >= 0 && state->max_id <= 0xFFFF) highest = std::max(highest, static_cast<int>(state->max_id));
    }
    SetMaxCoursewareId(static_cast<quint16>(highest));
}

// Looks at the flags in the metas, not at the fixed ids, to decide whether the room already has
// its main items. The board is handled first, so when both are created the courseware ends up as
// the displayed view.
void CanvasView::InitMainBoardAndCW(const QVector<std::shared_ptr<BaseCmd>>& metas) {
    bool hasBoard = false;
    bool hasCourseware = false;
    for (const std::shared_ptr<BaseCmd>& cmd : metas) {
        auto* meta = dynamic_cast<const CWMetaSyncCmd*>(cmd.get());
        if (!meta) continue;
        hasBoard = hasBoard || (meta->cw_flags & kCWFlagMainBoard);
        hasCourseware = hasCourseware || (meta->cw_flags & kCWFlagMainCourseware);
    }
    if (!hasBoard) CreateMainBoard();
    if (hasCourseware) {
        UpdateMainCW();
    } else {
        CreateMainCW();
    }
}

void CanvasView::CreateMainBoard() {
    CoursewareInfo info;
    info.id = kMainBoardId;
    info.zorder = GenerateZOrderId();
    info.operable = m_operable;
    info.pen_operable = m_penOperable;
    info.uid = m_courseInfo.host_uid;
    info.type = CW_BOARD;
    info.flags = kCWFlagMainBoard;
    info.file_name = Locale::Text(currentBoardSetting() != 0 ? "IDS_BLACK_BOARD" : "IDS_WHITE_BOARD");
    if (CoursewareBaseWidget* view = CreateCWWidget(info)) SetCurrDisplayWidget(view);
    SyncCreateCWCmd(info);
}

// Does nothing when the course has no material path. The room is told about the courseware after
// the local widget exists, so a type that cannot be opened here is not announced.
void CanvasView::CreateMainCW() {
    const MateInfo& mate = m_courseInfo.mate_info;
    if (mate.net_path.isEmpty()) return;
    const QString fileName = QFileInfo(mate.net_path).fileName();
    const CoursewareType type = GetCWTypeByFileName(fileName);
    // A picture is refused as main courseware: it is logged and nothing is created.
    if (type == CW_PICTURE) {
        RUV_LOG_CRITICAL(QStringLiteral("main cw is picture"));
        return;
    }
    CoursewareInfo info;
    info.id = kMainCoursewareId;
    info.zorder = GenerateZOrderId();
    info.operable = m_operable;
    info.pen_operable = m_penOperable;
    info.uid = m_courseInfo.host_uid;
    info.type = type;
    info.flags = kCWFlagMainCourseware;
    info.file_name = fileName;
    info.net_path = mate.net_path;
    info.original_file_url = mate.origin_url;
    info.converted_file_url = mate.trans_url;
    info.zip_file_url = mate.trans_zip_url;
    // Audio and video play from the converted address when there is one; other types keep the
    // original address.
    if ((type == CW_AUDIO || type == CW_VIDEO) && !info.converted_file_url.isEmpty()) {
        info.original_file_url = info.converted_file_url;
    }
    CoursewareBaseWidget* view = CreateCWWidget(info);
    if (!view) return;
    SetCurrDisplayWidget(view);
    SyncCreateCWCmd(info);
}

// Replaces the main courseware when the course material has changed. The same path leaves the open
// view untouched. If the course no longer has a path, the old view is closed and CreateMainCW
// returns without making a new one.
void CanvasView::UpdateMainCW() {
    if (!ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) return;
    CoursewareBaseWidget* view = m_cwWidgetMap.value(kMainCoursewareId);
    if (view && view->GetCoursewareInfo().net_path == m_courseInfo.mate_info.net_path) return;
    if (view) {
        view->ClearKey();
        bool wasGame = false;
        // The old view has to go first because its successor takes the same id. The out-parameter
        // is required by the call and its value is not used.
        CloseCWWidget(kMainCoursewareId, wasGame);
    }
    CreateMainCW();
}

}  // namespace Lyn
