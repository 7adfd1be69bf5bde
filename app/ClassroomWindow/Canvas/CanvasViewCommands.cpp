// The courseware commands of the room's key-value store, the slide triggers, and the local user's
// actions that open courseware.
#include <tuple>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "ClassroomWindow/Gadget/PK/PKObject.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceWidget.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/CWStateSyncCmd.h"
#include "Common/SyncTypeConvert/CWTotalStateSyncCmd.h"
#include "Common/SyncTypeConvert/PPTTriggerSyncCommand.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Statistic/Statistic.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {
// The top byte of a room key is the record's kind and the lower bits hold the courseware id: the
// meta record of courseware 5 has the key 0x01000005.
constexpr quint32 kMetaKeyBase = 0x01000000;
constexpr quint32 kTotalStateKey = 0x02000000;
constexpr int kToastMs = 3000;
constexpr int kOpenEvent = 10020;

// The file name and the converted address are not compared, so records that differ in these alone
// count as the same file and update the open view.
bool sameFile(const CoursewareInfo& a, const CoursewareInfo& b) {
    return a.type == b.type && a.net_path == b.net_path && a.original_file_url == b.original_file_url;
}

// Of two records of other files under one id, the one every member keeps: the lower opener uid, then, since
// an H5 page carries the class host's uid whoever opens it, the lower file address (and the rest of what
// sameFile compares), so that every member settles on the same record whatever order the two come in.
bool settlesBefore(const CoursewareInfo& a, const CoursewareInfo& b) {
    // The tuples compare field by field: uid 12 goes before uid 30 whatever the addresses are, and
    // the addresses count just for equal uids. The order is strict, so neither of two equal
    // records settles before the other.
    return std::tie(a.uid, a.original_file_url, a.net_path, a.type) <
           std::tie(b.uid, b.original_file_url, b.net_path, b.type);
}
}  // namespace

// Turns a meta record into the canvas's own description of a courseware. A command of another
// class, or null, gives a default info.
CoursewareInfo CanvasView::FillCWInfo(const std::shared_ptr<BaseCmd>& cmd) const {
    CoursewareInfo info;
    auto* meta = dynamic_cast<const CWMetaSyncCmd*>(cmd.get());
    if (!meta) return info;
    // The casts cut the values to 16 bits; HandleCWCmd checks the id's range before it calls this.
    info.id = static_cast<quint16>(meta->cw_id);
    info.zorder = static_cast<quint16>(meta->cw_zorder);
    // Both rights come from this canvas's present state and not from the record, since they belong
    // to the local member and not to the file.
    info.operable = m_operable;
    info.pen_operable = m_penOperable;
    info.flags = static_cast<quint32>(meta->cw_flags);
    info.uid = meta->uid;
    info.type = static_cast<CoursewareType>(meta->cw_type);
    info.file_name = meta->cw_name;
    info.net_path = meta->cw_netpath;
    info.original_file_url = meta->cw_ori_url;
    info.converted_file_url = meta->cw_conv_url;
    info.zip_file_url = meta->cw_package_url;
    info.bookmark_vec = meta->bookmark;
    return info;
}

// Takes two kinds of record: a state for a view that is already open, and a meta that opens,
// updates or replaces one. Other commands are ignored.
void CanvasView::HandleCWCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    if (auto* state = dynamic_cast<const CWStateSyncCmd*>(cmd.get())) {
        // Ids are 16 bits: a larger one would land on another courseware (65537 on the main board).
        if (state->cw_id < 0 || state->cw_id > 0xFFFF) {
            RUV_LOG_WARNING(QStringLiteral("state with courseware id %1 out of range dropped").arg(state->cw_id));
            return;
        }
        const quint16 id = static_cast<quint16>(state->cw_id);
        CoursewareBaseWidget* view = m_cwWidgetMap.value(id);
        if (!view) {
            // A board record without a view may belong to the open answer sheet's board.
            if (m_answerSheetView && m_answerSheetView->getBoardId() == state->cw_id && state->cw_cmd_type == kCWCmdBoard) {
                m_answerSheetView->handleBoardSyncEvent(BoardSyncUpdate, 0, dynamic_cast<const BoardSyncEvent*>(state));
                return;
            }
            RUV_LOG_INFO(QStringLiteral("state for absent courseware %1 dropped").arg(state->cw_id));
            return;
        }
        // Board records return before the z-order is looked at, so drawing on a board does not
        // bring it to the front.
        if (state->cw_cmd_type == kCWCmdBoard) {
            view->HandleBoardSyncCmd(cmd);
            return;
        }
        view->HandleSyncCmd(cmd);
        const quint16 zorder = static_cast<quint16>(state->cw_zorder);
        // A z-order above the highest known one means that a member brought this courseware to the
        // front. With 7 as the highest, a state with 8 raises it to 8 and displays the view, while
        // a repeated 8 changes nothing more.
        if (zorder > GetCurrMaxZOrderId()) {
            SetMaxZOrderId(zorder);
            SetCurrDisplayWidget(view);
        }
        return;
    }
    auto* meta = dynamic_cast<const CWMetaSyncCmd*>(cmd.get());
    if (!meta) return;
    if (meta->cw_id < 0 || meta->cw_id > 0xFFFF) {
        RUV_LOG_WARNING(QStringLiteral("meta with courseware id %1 out of range dropped").arg(meta->cw_id));
        return;
    }
    const CoursewareInfo info = FillCWInfo(cmd);
    bool replacesDisplayed = false;
    bool rewrite = false;
    if (CoursewareBaseWidget* view = m_cwWidgetMap.value(info.id)) {
        const CoursewareInfo shown = view->GetCoursewareInfo();
        // The open view takes the new metadata and stays in place; the highest id and z-order and
        // the display are left as they are.
        if (sameFile(shown, info)) {
            view->UpdateMetaData(info);
            return;
        }
        // Another file under the id. A room without echo hands each opener only the other's record, so
        // "the last record received" would leave the two on each other's file: the record that settles
        // first (the lower opener uid) wins on every member alike, whatever order the records come in.
        if (settlesBefore(shown, info)) {
            RUV_LOG_INFO(
                QStringLiteral("meta for courseware %1 names another file of a later opener (%2 after %3): kept")
                    .arg(info.id)
                    .arg(info.uid)
                    .arg(shown.uid));
            return;
        }
        RUV_LOG_INFO(QStringLiteral("meta for courseware %1 names another file: view replaced").arg(info.id));
        // Both flags describe the view being replaced, so they are read before CreateCWWidget runs
        // for the new record.
        replacesDisplayed = view == m_currDisplayWidget;
        // This member's own write may be the room's last one: it is replaced by the winner's (the record
        // received, which settles first).
        rewrite = m_metaWrittenIds.contains(info.id);
    }
    if (rewrite) {
        RUV_LOG_INFO(
            QStringLiteral("own record of courseware %1 lost to opener %2: written again").arg(info.id).arg(info.uid));
        // The command goes out as received, with the winner's uid and addresses. A member that
        // already shows the winner's file finds the same file in it and just updates its metadata.
        ZoneFrameWrapper::GetInstance()->KVSet(kMetaKeyBase + info.id, cmd.get());
    }
    // The result can be null, so each use below checks it; the highest id and z-order are raised
    // either way.
    CoursewareBaseWidget* view = CreateCWWidget(info);
    // The highest id only grows here. An id at or below it, as with a replaced view or a record
    // that comes late, is logged: with 6 reached, a record for 5 leaves 6.
    if (info.id > GetCurrMaxCoursewareId()) {
        SetMaxCoursewareId(info.id);
    } else {
        RUV_LOG_WARNING(QStringLiteral("Handle cw meta data exception, cw id not max!!") +
                        QStringLiteral(" %1 %2").arg(info.id).arg(GetCurrMaxCoursewareId()));
    }
    // A record on top of all others is displayed at once. One with a lower z-order gets its view
    // but stays in the background, apart from the two cases in the else branch.
    if (info.zorder > GetCurrMaxZOrderId()) {
        SetMaxZOrderId(info.zorder);
        if (view) SetCurrDisplayWidget(view);
    } else {
        RUV_LOG_WARNING(QStringLiteral("Handle cw meta data exception, zorder id not max!!") +
                        QStringLiteral(" %1 %2").arg(info.zorder).arg(GetCurrMaxZOrderId()));
        // The replacement of the displayed view takes its place on the display.
        if (view && replacesDisplayed) {
            SetCurrDisplayWidget(view);
        } else if (view && !m_currDisplayWidget) {
            // With nothing on display, the topmost view is chosen, which need not be the one just
            // created.
            SetCurrDisplayWidget(GetTopCWWidget());
        }
    }
}

void CanvasView::HandleCWTotalStateCmd(const std::shared_ptr<BaseCmd>& cmd) {
    // A null command is caught here too, as dynamic_cast of a null pointer gives null.
    auto* total = dynamic_cast<const CWTotalStateSyncCmd*>(cmd.get());
    if (!total) return;
    if (total->max_id < 0 || total->max_id > 0xFFFF) {
        RUV_LOG_WARNING(QStringLiteral("total state max_id %1 out of range").arg(total->max_id));
        return;
    }
    // The highest id is never lowered by a record: with 9 reached, a record of 4 is dropped.
    if (total->max_id >= GetCurrMaxCoursewareId()) SetMaxCoursewareId(static_cast<quint16>(total->max_id));
}

// The top byte of the key chooses the branch and the lower 24 bits are read differently in each. A
// deleted meta key such as 0x01000005 has kind 1 and ends in the default branch: the view closes
// on the deletion of its state key, 0x00000005.
void CanvasView::HandleDeleteKey(unsigned int key) {
    const unsigned kind = key >> 24;
    switch (kind) {
        case 0: {
            // Ids are 16 bits: a state key names its courseware in the low 16 bits.
            bool wasGame = false;
            // The call reports through wasGame whether a game was closed; nothing here needs the
            // answer.
            CloseCWWidget(static_cast<unsigned short>(key & 0xFFFF), wasGame);
            return;
        }
        case 3: {
            // This kind packs two numbers of 12 bits: 0x03002005 goes to courseware 5 with the
            // value 2.
            if (CoursewareBaseWidget* view = m_cwWidgetMap.value(static_cast<quint16>(key & 0xFFF))) {
                view->HandleDeleteBoardKey((key >> 12) & 0xFFF);
            }
            return;
        }
        case 5:
            // Only the teacher's placement entry lays the tiles out; the room lets others write the kind's
            // other keys.
            if (key == kCameraSyncKey) raiseAllPeerView();
            return;
        case 7:
            // A window that is already hidden is not closed again.
            if (m_praiseRankingWidget && m_praiseRankingWidget->isVisible()) m_praiseRankingWidget->close();
            return;
        case 8:
            // Only the phase record's deletion ends the sheet; the other answer-sheet records stay.
            if ((key & 0xFFFFFF) == 0x3E9 && m_answerSheetView) m_answerSheetView->deleteLater();
            return;
        case 9:
            if (m_pkObject && m_pkObject->isPKAvailable()) {
                m_pkObject->closePK();
                if (m_pkObject->isPKAvailable()) {
                    delete m_pkObject;
                    // Later calls test this pointer before they use the contest, so it has to be
                    // cleared together with the delete.
                    m_pkObject = nullptr;
                }
            }
            // Runs without a contest object as well, so the button goes back to its idle state on
            // a member that never created one.
            setPKButtonState(false);
            return;
        case 100:
            // No courseware id is taken from this kind of key, so each open view is offered the
            // lower 24 bits. The answer sheet's board gets the whole key.
            for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) view->HandleDeleteBoardKey(key & 0xFFFFFF);
            if (m_answerSheetView) m_answerSheetView->handleBoardSyncEvent(BoardSyncDelete, key, nullptr);
            return;
        default: RUV_LOG_INFO(QStringLiteral("deleted key %1 ignored").arg(key, 0, 16)); return;
    }
}

void CanvasView::HandlePPTTriggerCmd(const std::shared_ptr<BaseCmd>& cmd) {
    auto* trigger = dynamic_cast<const PPTTriggerSyncCommand*>(cmd.get());
    if (!trigger) return;
    // The cast gives null both when no view has the id and when the view is not a slide view;
    // either way the trigger is dropped with a warning.
    auto* view = qobject_cast<PPTWebEngineView*>(m_cwWidgetMap.value(static_cast<quint16>(trigger->cw_id)));
    if (!view) {
        RUV_LOG_WARNING(QStringLiteral("Can't find the target ppt view for ppt trigger cmd: ") +
                        QString::number(trigger->cw_id));
        return;
    }
    view->HandleTriggerSyncCmd(trigger);
}

bool CanvasView::HandleCWOpen(CoursewareInfo info) {
    RUV_LOG_INFO(QStringLiteral("open_cw_info.file_name=%1").arg(info.file_name));
    // The kind is judged from the file name and decides the route: pictures and media go onto the
    // current tab's view, other supported files get a view of their own. The info's own type field
    // is passed on unchanged.
    const CoursewareType type = GetCWTypeByFileName(info.file_name);
    bool result = true;
    switch (type) {
        case CW_NONE:
            showToast(Locale::Text("IDS_UNSUPPORTED_FILE_TYPE"));
            result = false;
            break;
        case CW_PICTURE: OpenImageCW(info); break;
        case CW_AUDIO:
        case CW_VIDEO: openMultimediaCourseware(type, info); break;
        default: result = OpenTabbarCW(info); break;
    }
    // The event is posted after failed opens as well.
    postStatistic(kOpenEvent, info.original_file_url);
    return result;
}

bool CanvasView::OpenTabbarCW(CoursewareInfo info) {
    RUV_LOG_INFO(QStringLiteral("open_cw_info.file_name=%1").arg(info.file_name));
    // An open file is recognised by its net path. The same path with the same address brings the
    // existing view to the front; with another address the old view is closed and the file is
    // opened anew below.
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) {
        const CoursewareInfo open = view->GetCoursewareInfo();
        if (open.net_path != info.net_path) continue;
        if (open.original_file_url != info.original_file_url) {
            CloseCW(static_cast<short>(open.id));
            // CloseCW may change the map being walked, so the loop has to end here.
            break;
        }
        // A file that is already on display needs no switch and still counts as opened.
        if (view != m_currDisplayWidget) {
            view->SetTopWidget();
            SetCurrDisplayWidget(view);
        }
        return true;
    }
    if ((info.type == CW_AUDIO || info.type == CW_VIDEO) && !info.converted_file_url.isEmpty()) {
        // The converted address takes the place of the original one, so it is also what
        // SyncCreateCWCmd writes to the room as cw_ori_url.
        info.original_file_url = info.converted_file_url;
    }
    if (OpenAndSyncCW(info)) return true;
    showToast(Locale::Text("IDS_COURSEWARE_COUNT_LIMIT"));
    return false;
}

// Puts the picture onto the view of the current tab, so it takes no courseware id and writes no
// meta record. Outside a live class nothing happens.
void CanvasView::OpenImageCW(const CoursewareInfo& info) {
    if (m_classMode != ClassModeLive || !m_tabbarView || !m_toolbarView) return;
    CoursewareBaseWidget* target = m_cwWidgetMap.value(static_cast<quint16>(m_tabbarView->getCurrentTab()));
    if (!target) return;
    if (!target->canAddPicture()) {
        showToast(Locale::Text("IDS_CANNOT_ADD_PICTURE_ON_CURRENT_CW"));
        return;
    }
    target->AddCloudPicture(info.original_file_url);
    m_toolbarView->clickBoardButton(MainToolbarView::ToolSelectButton);
}

void CanvasView::openMultimediaCourseware(CoursewareType type, const CoursewareInfo& info) {
    if (m_classMode != ClassModeLive || !m_tabbarView) return;
    CoursewareBaseWidget* target = m_cwWidgetMap.value(static_cast<quint16>(m_tabbarView->getCurrentTab()));
    if (!target) return;
    // The board's kinds are 1 for audio and 2 for video. HandleCWOpen calls this with one of these
    // two types, so 0 is left for other callers.
    const BoardMultimedia kind = type == CW_AUDIO ? BoardMultimedia(1) : type == CW_VIDEO ? BoardMultimedia(2) : BoardMultimedia(0);
    if ((type == CW_AUDIO || type == CW_VIDEO) && m_toolbarView) {
        m_toolbarView->clickBoardButton(MainToolbarView::ToolSelectButton);
    }
    // The converted file is preferred; the original address serves while there is no converted
    // one.
    const QString url = info.converted_file_url.isEmpty() ? info.original_file_url : info.converted_file_url;
    target->addMultimedia(kind, url, info.file_name);
}

void CanvasView::OpenH5CW(const QString& url, const QString& courseName, int gameType) {
    // The cast gives null when there is no such panel, so each report to it is checked.
    auto* panel = qobject_cast<CoursewareSourceWidget*>(getCoursewareWidget());
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) {
        const CoursewareInfo open = view->GetCoursewareInfo();
        // One H5 page can be open at a time: a second is refused even when its address differs.
        // The check comes before an id is taken, so a refusal uses none up.
        if (open.original_file_url == url || open.type == CW_H5) {
            if (panel) panel->onOpenCoursewareFailed();
            return;
        }
    }
    CoursewareInfo info;
    // The id is taken here, so OpenAndSyncCW finds it set and skips its own filling in; z-order
    // and rights must therefore be set here as well. An id of 0 means that none is left.
    info.id = GenerateCoursewareId();
    if (info.id == 0) {
        if (panel) panel->onOpenCoursewareFailed();
        return;
    }
    info.zorder = GenerateZOrderId();
    info.operable = m_operable;
    info.pen_operable = m_penOperable;
    info.uid = m_courseInfo.host_uid;
    info.type = CW_H5;
    info.file_name = courseName;
    info.original_file_url = url;
    info.game_type = static_cast<GameType>(gameType);
    // The result needs no check: OpenAndSyncCW returns false just when it has to take an id itself
    // and finds none.
    OpenAndSyncCW(info);
    if (panel) panel->onOpenCoursewareSucceed();
}

bool CanvasView::OpenAndSyncCW(const CoursewareInfo& given) {
    RUV_LOG_INFO(QStringLiteral("cw_info.file_name=%1").arg(given.file_name));
    CoursewareInfo info = given;
    if (info.id == 0) {
        // A file from the cloud space or an upload: it takes the next id and the top z-order here.
        info.id = GenerateCoursewareId();
        if (info.id == 0) {
            RUV_LOG_WARNING(QStringLiteral("no courseware id left: %1 not opened").arg(info.file_name));
            return false;
        }
        info.zorder = GenerateZOrderId();
        info.operable = m_operable;
        info.pen_operable = m_penOperable;
    }
    // The view is created here first and the room is told afterwards. The records are written even
    // when no view came of it.
    if (CoursewareBaseWidget* view = CreateCWWidget(info)) SetCurrDisplayWidget(view);
    SyncCreateCWCmd(info);
    // The total follows the meta record. For a new courseware 6, another member's highest id goes
    // from 5 to 6 with the meta and the total changes nothing; in the other order the meta would
    // find 6 already reached and log a warning.
    SyncCWTotalStateData();
    addGameEventData(info.game_type, true);
    return true;
}

void CanvasView::SyncCreateCWCmd(const CoursewareInfo& info) {
    // Remembers that this member wrote the record. HandleCWCmd looks here when another opener's
    // record wins the id, to know whether the winner has to be written again.
    m_metaWrittenIds.insert(info.id);
    CWMetaSyncCmd meta;
    meta.to_uid = 0;
    meta.ver = 1;
    meta.cw_id = info.id;
    meta.cw_zorder = info.zorder;
    meta.cw_type = info.type;
    meta.cw_flags = static_cast<qint32>(info.flags);
    meta.uid = info.uid;
    meta.cw_name = info.file_name;
    meta.cw_netpath = info.net_path;
    meta.cw_ori_url = info.original_file_url;
    meta.cw_conv_url = info.converted_file_url;
    // The package address goes out for slides alone; for other types the command keeps its default
    // there.
    if (info.type == CW_SLIDES) meta.cw_package_url = info.zip_file_url;
    meta.bookmark = info.bookmark_vec;
    ZoneFrameWrapper::GetInstance()->KVSet(kMetaKeyBase + info.id, &meta);
}

// Shares the highest courseware id, which HandleCWTotalStateCmd takes over on the other members.
// The highest z-order is not part of it: members follow that from the meta and state records.
void CanvasView::SyncCWTotalStateData() {
    CWTotalStateSyncCmd total;
    total.to_uid = 0;
    total.ver = 1;
    total.max_id = GetCurrMaxCoursewareId();
    ZoneFrameWrapper::GetInstance()->KVSet(kTotalStateKey, &total);
}

void CanvasView::postStatistic(int id, const QString& param1) const {
    Statistic::EventData event;
    event.id = id;
    event.uid = PLoginManager::getInstance()->getInfo().uid;
    event.param1 = param1;
    Statistic::GetInstance()->PostEvent(event);
}

void CanvasView::showToast(const QString& text) const {
    // The toast needs a non-const parent widget, while this method is const so that const methods
    // can call it.
    ToastWidget::Display(const_cast<CanvasView*>(this), text, kToastMs);
}

}  // namespace Lyn
