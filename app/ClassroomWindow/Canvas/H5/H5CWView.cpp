/*
 * Joins a web page player, a board and a page bar, and keeps their page in step with the room. A
 * page step only sends a script to the page; the page answers with a bridge request, which runs
 * through OnUrlRequest and OnStateChange to the bar and, by Sync, to the room. A received state
 * goes the other way, through HandleH5CWSyncCmd to GotoPage, and is held until the player is
 * ready. is_applying_ and awaited_page_ keep the player's opening page from being published over
 * the room's page.
 */
#include "ClassroomWindow/Canvas/H5/H5CWView.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEngineSettings>

#include "ClassroomWindow/Board/Core/Layer/MultiplePageBoardView.h"
#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"
#include "ClassroomWindow/Canvas/H5/H5CWSchemeHandler.h"
#include "ClassroomWindow/Canvas/H5/H5CWToolbar.h"
#include "ClassroomWindow/Canvas/H5/H5CWUrlInterceptor.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/H5CWSyncCommand.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

namespace {
// Both messages report the total, the active page and the slide id; only the first also marks the
// player ready.
const char* const kPlayerInit = "SEND_PLAYER_INIT";
const char* const kPlayerPage = "SEND_PLAYER_PAGE";

// A missing, unreadable or overflowing number gives 0, which OnStateChange accepts; "-3" gives -3,
// which it refuses.
int pageNumber(const QMap<QString, QString>& params, const char* key) {
    bool ok = false;
    const int value = params.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : 0;
}
}  // namespace

H5CWView::H5CWView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent) {
    scheme_handler_ = new H5CWSchemeHandler(this);
    url_interceptor_ = new H5CWUrlInterceptor(this);
    web_view_ = new CustomWebEngineView(this);
    // Has to be in place before the first load, or the page's early bridge requests would be
    // neither caught nor blocked.
    web_view_->page()->setUrlRequestInterceptor(url_interceptor_);
    SetContentWidget(web_view_);
    page_toolbar_ = new H5CWToolbar(this);
    page_toolbar_->setEnabled(cw_info_.operable);
    SetBottomBar(page_toolbar_);

    // A transparent input layer whose keys and clicks go to eventFilter. It is made after
    // SetContentWidget because it takes the parent the web view has by then.
    proxy_widget_ = new QWidget(web_view_->parentWidget());
    proxy_widget_->setObjectName(QStringLiteral("H5CWViewProxyWidget"));
    proxy_widget_->setAttribute(Qt::WA_NoSystemBackground);
    proxy_widget_->setFocusPolicy(Qt::StrongFocus);
    proxy_widget_->installEventFilter(this);
    proxy_widget_->show();

    auto* board = new MultiplePageBoardView(this);
    board_view_ = board;
    board->setId(static_cast<short>(cw_info_.id));
    board->show();
    board->setProxyWidget(proxy_widget_);
    connect(board, &BoardView::ready, this, &CoursewareBaseWidget::processPendingBoardCommands);

    connect(page_toolbar_, &H5CWToolbar::signal_nextClicked, this, &H5CWView::OnNextClicked);
    connect(page_toolbar_, &H5CWToolbar::signal_preClicked, this, &H5CWView::OnPrevClicked);
    connect(page_toolbar_, &H5CWToolbar::signal_pageChanged, this, &H5CWView::OnPageChanged);
    // Queued explicitly, so OnUrlRequest, which can run scripts in the page, never runs inside
    // interceptRequest, whichever thread that is called on.
    connect(url_interceptor_, &H5CWUrlInterceptor::signal_urlRequestInfo, this, &H5CWView::OnUrlRequest,
            Qt::QueuedConnection);

    // Page steps arrive as scripts, which are no user gesture; without this, media on a page could
    // wait for a click.
    web_view_->page()->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    page_toolbar_->raise();

    // Limits the wait for an awaited page. Without it, a player that never reports that page would
    // keep Sync silent for good.
    awaited_page_timer_ = new QTimer(this);
    awaited_page_timer_->setSingleShot(true);
    awaited_page_timer_->setInterval(kAwaitedPageMs);
    connect(awaited_page_timer_, &QTimer::timeout, this, [this] { stopAwaitingPage("not reported in time"); });
}

void H5CWView::setAwaitedPageMs(int ms) { awaited_page_timer_->setInterval(ms); }

// Gives up the wait so that Sync may publish again. It publishes nothing itself: the room gets the
// player's page at the next Sync. Only negative values mean "no wait", as page 0 passes the range
// checks.
void H5CWView::stopAwaitingPage(const char* why) {
    if (awaited_page_ < 0) return;
    RUV_LOG_WARNING(
        QStringLiteral("H5 page %1 of the room not reached: %2").arg(awaited_page_).arg(QLatin1String(why)));
    awaited_page_ = -1;
    awaited_page_timer_->stop();
}

H5CWView::~H5CWView() {
    pending_sync_cmd_.reset();
    slide_uuid_.clear();
}

LayerBoardView* H5CWView::boardOverlay() const { return qobject_cast<LayerBoardView*>(board_view_); }

void H5CWView::SetOperable(bool operable) {
    if (page_toolbar_) page_toolbar_->setEnabled(operable);
    CoursewareBaseWidget::SetOperable(operable);
}

bool H5CWView::toolBarShouldFaded() const { return true; }

void H5CWView::loadCourseware() {
    RUV_LOG_INFO(QStringLiteral("web view load url") + QStringLiteral(":") +
                 QStringLiteral("cw_info_.original_file_url=%1")
                     .arg(CustomWebEnginePage::loggableUrl(cw_info_.original_file_url)));
    loadCoursewareUrl(QUrl(cw_info_.original_file_url));
}

// True means that the load was started, not that it succeeded. A refused address leaves the web
// view's present page as it is.
bool H5CWView::loadCoursewareUrl(const QUrl& url) {
    // The page may run scripts and media without a gesture: only from our service's and sources' hosts.
    if (!CoursewareSourceUrlMaker::mayLoadCourseware(url)) {
        RUV_LOG_WARNING(QStringLiteral("H5 page address refused (not a courseware host): ") +
                        CustomWebEnginePage::loggableUrl(url.toString()));
        showLoadFail();
        return false;
    }
    // After a refusal the panel still covers the view when its reload signal leads here.
    if (load_fail_panel_) load_fail_panel_->hide();
    web_view_->load(url);
    return true;
}

void H5CWView::showLoadFail() {
    if (!load_fail_panel_) {
        // Made on the first refusal and kept for later ones. Reload goes through the virtual
        // loadCourseware, so a subclass's own way of loading also serves the retry.
        load_fail_panel_ = new LoadFailPanel(this);
        connect(load_fail_panel_, &LoadFailPanel::signal_reload, this, [this] { loadCourseware(); });
    }
    load_fail_panel_->resize(size());
    load_fail_panel_->show();
    load_fail_panel_->raise();
}

void H5CWView::CloseContext() {
    RUV_LOG_INFO(QStringLiteral("H5CWView::CloseContext"));
    // Replacing the document ends the lesson's scripts and media while the web view itself lives
    // on. This goes directly to the web view, past the host check.
    web_view_->load(QUrl(QStringLiteral("about:blank")));
}

// --- Scripts into the page.

void H5CWView::runScript(const QString& script) { web_view_->page()->runJavaScript(script); }

// Puts the page into the script as a plain integer: 5 ends the call with 'goto', 5. curr_page_
// does not change here; it follows when the page reports its new state.
void H5CWView::GotoPage(int page) {
    runScript(QStringLiteral("window.qor_bridge.sendMessage('HANDLE_CHANGE_PAGE','goto', %1)").arg(page));
}

void H5CWView::GotoNext() {
    runScript(QStringLiteral("window.qor_bridge.sendMessage('HANDLE_CHANGE_PAGE','nextstep')"));
}

void H5CWView::GotoPrev() {
    runScript(QStringLiteral("window.qor_bridge.sendMessage('HANDLE_CHANGE_PAGE','prestep')"));
}

void H5CWView::CreateNew() { runScript(QStringLiteral("window.qor_bridge.sendMessage('HANDLE_NEW_SLIDE')")); }

void H5CWView::CopyCurrent() { runScript(QStringLiteral("window.qor_bridge.sendMessage('HANDLE_COPY_SLIDE')")); }

// --- Controls.

void H5CWView::OnNextClicked() { GotoNext(); }

void H5CWView::OnPrevClicked() { GotoPrev(); }

void H5CWView::OnPageChanged(int page_num) { GotoPage(page_num); }

// Publishes the last reported page and total under the courseware id. The flag is 0 for a plain
// state, 1 for a new slide and 2 for a copy, the bits that HandleH5CWSyncCmd tests on the
// receiving side. Callers check is_applying_ and operable first.
void H5CWView::writeState(int flag) {
    H5CWSyncCommand cmd;
    cmd.to_uid = 0;
    cmd.ver = 1;
    cmd.cw_id = cw_info_.id;
    cmd.cw_zorder = cw_info_.zorder;
    cmd.cw_sync_type = 0;
    cmd.total_page = total_pages_;
    cmd.curr_page = curr_page_;
    cmd.flag = flag;
    ZoneFrameWrapper::GetInstance()->KVSet(cw_info_.id, &cmd);
}

void H5CWView::OnCreateNewClicked() {
    // Written before the page is told, so the state carries the page and total from before the new
    // slide; the page's own report follows later.
    if (!is_applying_ && cw_info_.operable) writeState(1);
    CreateNew();
}

void H5CWView::OnCopyClicked() {
    if (!is_applying_ && cw_info_.operable) writeState(2);
    CopyCurrent();
}

void H5CWView::Sync() {
    // A state being applied came from the room and must not be sent back to it; a member who may
    // not operate publishes nothing.
    if (is_applying_ || !cw_info_.operable) return;
    // curr_page_ is still where the player was before the move. If the room is on page 7 and the
    // player opened on 1, publishing now would pull the others back to 1.
    if (awaited_page_ >= 0) {
        RUV_LOG_INFO(QStringLiteral("H5 state not published: waiting for page %1").arg(awaited_page_));
        return;
    }
    writeState(0);
}

// --- The page's requests.

void H5CWView::OnUrlRequest(QString type, QMap<QString, QString> param_map) {
    QString shown;
    // The temporary QDebug flushes into the string when it is destroyed at the end of this
    // statement, so the text is complete for the log line.
    QDebug(&shown) << param_map;
    RUV_LOG_INFO(QStringLiteral("type=%1").arg(type) + QStringLiteral(",") + QStringLiteral("param_map=%1").arg(shown));
    const bool init = type == QLatin1String(kPlayerInit);
    // The held state is applied before this report is handled. With the room on page 7 and a
    // report of page 1 of 12, awaited_page_ becomes 7 first, so OnStateChange updates the bar but
    // Sync stays silent. A later report of page 7 ends the wait and is published.
    if (init) {
        is_player_ready_ = true;
        ApplyPendingSyncCmd();
    }
    if (init || type == QLatin1String(kPlayerPage)) {
        OnStateChange(pageNumber(param_map, "totalPage"), pageNumber(param_map, "activePage"),
                      param_map.value(QStringLiteral("slideId")));
    }
}

// Marks the player ready without a page report. After SEND_PLAYER_INIT it changes nothing, as the
// held state is already used up.
void H5CWView::OnLoadFinished() {
    is_player_ready_ = true;
    ApplyPendingSyncCmd();
}

void H5CWView::OnStateChange(int total_pages, int curr_page, QString slide_uuid) {
    const int cap = CoursewarePageMessage::kMaxH5Pages;
    // One number out of range drops the whole report: the stored state, the bar and a running wait
    // stay as they were.
    if (total_pages < 0 || total_pages > cap || curr_page < 0 || curr_page > cap) {
        RUV_LOG_WARNING(QStringLiteral("H5 page state refused: total=%1, current=%2").arg(total_pages).arg(curr_page));
        return;
    }
    total_pages_ = total_pages;
    curr_page_ = curr_page;
    slide_uuid_ = slide_uuid;
    page_toolbar_->SetTotalPages(total_pages);
    page_toolbar_->SetCurrentPage(curr_page);
    // The wait ends before the Sync below, so the report that reaches the awaited page is itself
    // published.
    if (awaited_page_ >= 0 && curr_page == awaited_page_) {
        awaited_page_ = -1;
        awaited_page_timer_->stop();
    } else if (awaited_page_ >= 0 && total_pages > 0 && awaited_page_ > total_pages) {
        // The player's own count says the page does not exist: where it is now is where it stays.
        stopAwaitingPage("beyond the player's pages");
    }
    Sync();
}

// --- Received states.

// Only the page part waits for the player: the z-order and sync type are the canvas's and count at once
// (a late member's display and z-order counter are chosen from them while the page still loads).
void H5CWView::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    if (is_player_ready_) {
        // Another command type casts to null, which HandleH5CWSyncCmd ignores; the base class
        // still gets the command.
        HandleH5CWSyncCmd(dynamic_cast<H5CWSyncCommand*>(cmd.get()));
    } else {
        // Replaces any state held earlier: only the newest one counts once the player is ready.
        pending_sync_cmd_ = cmd;
    }
    CoursewareBaseWidget::HandleInitSyncCmd(cmd);
}

void H5CWView::HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    if (is_player_ready_) {
        HandleH5CWSyncCmd(dynamic_cast<H5CWSyncCommand*>(cmd.get()));
    } else {
        pending_sync_cmd_ = cmd;
    }
    CoursewareBaseWidget::HandleSyncCmd(cmd);
}

void H5CWView::HandleH5CWSyncCmd(H5CWSyncCommand* h5cw_sync_cmd) {
    if (!h5cw_sync_cmd) return;
    const int cap = CoursewarePageMessage::kMaxH5Pages;
    if (h5cw_sync_cmd->curr_page < 0 || h5cw_sync_cmd->curr_page > cap) {
        RUV_LOG_WARNING(QStringLiteral("received H5 page refused: %1").arg(h5cw_sync_cmd->curr_page));
        return;
    }
    // Compared with the last reported page, so a state for the page already shown sends no script.
    if (h5cw_sync_cmd->curr_page != curr_page_) {
        GotoPage(h5cw_sync_cmd->curr_page);
        // A page beyond the player's count is never reported: nothing to wait for.
        const bool known = total_pages_ <= 0 || h5cw_sync_cmd->curr_page <= total_pages_;
        // Only a state that was held for the player starts a wait; one received later just moves
        // the page. With 12 pages known, page 15 is still sent to the player but not awaited.
        if (is_applying_ && known) {
            awaited_page_ = h5cw_sync_cmd->curr_page;
            awaited_page_timer_->start();
        }
    }
    // The bits are independent, so 3 does both. They come after the page script, so that the
    // player gets the move first.
    if (h5cw_sync_cmd->flag & 1) CreateNew();
    if (h5cw_sync_cmd->flag & 2) CopyCurrent();
}

// is_applying_ covers only this call. The script runs asynchronously and the page reports after
// the flag is cleared, so from then on awaited_page_ is what holds Sync back.
void H5CWView::ApplyPendingSyncCmd() {
    if (!pending_sync_cmd_) return;
    is_applying_ = true;
    HandleH5CWSyncCmd(dynamic_cast<H5CWSyncCommand*>(pending_sync_cmd_.get()));
    is_applying_ = false;
    pending_sync_cmd_.reset();
}

// --- Input and geometry.

bool H5CWView::eventFilter(QObject* watched, QEvent* event) {
    // Only an operable member's input on the proxy steps the page. Returning true ends the event
    // there, so one release makes one step; other events go on to the base class.
    if (watched == proxy_widget_ && cw_info_.operable) {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Right || key == Qt::Key_Down) {
                GotoNext();
                return true;
            }
            if (key == Qt::Key_Left || key == Qt::Key_Up) {
                GotoPrev();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::LeftButton) {
                GotoNext();
                return true;
            }
            if (button == Qt::RightButton) {
                GotoPrev();
                return true;
            }
        }
    }
    return CoursewareBaseWidget::eventFilter(watched, event);
}

void H5CWView::resizeEvent(QResizeEvent* event) {
    // Sized by hand to the whole view, as is the panel below, which does not exist until a load
    // has been refused.
    proxy_widget_->setGeometry(0, 0, event->size().width(), event->size().height());
    if (load_fail_panel_) load_fail_panel_->resize(event->size());
    CoursewareBaseWidget::resizeEvent(event);
}

}  // namespace Lyn
