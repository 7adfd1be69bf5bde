/*
 * Hosts one courseware: it gets the file from the cache or by download, lays progress and
 * conversion panels over the view, and passes board, pen and slide commands to a board view that
 * may not exist yet. The shared state is cw_info_, which room commands update and CWMetaData turns
 * into the record sent back. Board commands that come too early wait in pending_board_cmds_ until
 * processPendingBoardCommands plays them. Two timers run the bottom bar, one hiding it after a
 * delay and the other watching the mouse to show it again.
 */
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"

#include <QCursor>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Handler/BoardSyncType.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/Base/ConvertingPanel.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h"
#include "ClassroomWindow/Canvas/Base/CoursewareFileStatusListener.h"
#include "ClassroomWindow/Canvas/Base/DownloadStatusView.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/CWStateSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Download/DownloadHelper.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {
constexpr int kMouseDetectMs = 300;
constexpr int kBottombarHideMs = 3000;
constexpr int kBottomBandExtra = 20;   // the hot band is the bar's height plus this
constexpr int kBottomBarMargin = 10;   // the bar sits this far above the bottom edge
// Joined with the courseware id by a bitwise or: id 5 gives 0x01000005, beside the plain key 5
// that ClearKey also deletes. The two keys stay apart as long as the id does not have this bit set
// itself.
constexpr quint32 kMetaKeyBase = 0x01000000;

QString slideTipText(int state) {
    // State 1 is the value that isSyncSlide reads as not synced, and it gets the CLOSE text; any
    // other value gets OPEN.
    return Locale::Text(state == 1 ? "IDS_SYNC_SLIDE_CLOSE" : "IDS_SYNC_SLIDE_OPEN");
}
}  // namespace

CoursewareBaseWidget::CoursewareBaseWidget(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : QFrame(parent), mode_(mode), cw_info_(info) {
    main_layout_ = new QVBoxLayout(this);
    mouse_detect_timer_ = new QTimer(this);
    bottombar_hide_timer_ = new QTimer(this);

    // A slide deck stored only as its package.
    if (cw_info_.type == CW_SLIDES && cw_info_.original_file_url.endsWith(QLatin1String("zip")) &&
        cw_info_.zip_file_url.isEmpty()) {
        cw_info_.zip_file_url = cw_info_.original_file_url;
    }
    // The solver gets the address of cw_info_, so the zip URL is filled in above before the solver
    // can read it.
    cache_solver_ = new CoursewareCacheSolver(&cw_info_, this);

    title_ = cw_info_.file_name;
    main_layout_->setContentsMargins(0, 0, 0, 0);
    mouse_detect_timer_->setInterval(kMouseDetectMs);
    bottombar_hide_timer_->setInterval(kBottombarHideMs);
    // This timer fires once per start, and its slot then hands over to the repeating mouse timer.
    bottombar_hide_timer_->setSingleShot(true);
    if (mode_ == ClassModeReplay) cache_solver_->closeMd5Checking();

    connect(bottombar_hide_timer_, &QTimer::timeout, this, &CoursewareBaseWidget::OnBottombarHideTimer);
    connect(mouse_detect_timer_, &QTimer::timeout, this, &CoursewareBaseWidget::OnMouseDetectTimer);
    connect(cache_solver_, &CoursewareCacheSolver::downloadProgressChanged, this, &CoursewareBaseWidget::OnDownloadProgress);
    connect(cache_solver_, &CoursewareCacheSolver::cacheDownloadFinished, this,
            [this](const QString& path) { OnDownloadSucceed(path); });
    connect(cache_solver_, &CoursewareCacheSolver::downloadStart, this, [this] { showDownloadView(); });
    connect(cache_solver_, &CoursewareCacheSolver::cacheMiss, this, [this] { OnCacheMiss(); });

    RUV_LOG_INFO(QStringLiteral("cw_info_=%1").arg(cw_info_.toLogString()));
}

CoursewareBaseWidget::~CoursewareBaseWidget() {
    mouse_detect_timer_->stop();
    bottombar_hide_timer_->stop();
    // Commands still waiting here were not played to a board; they are logged and dropped.
    if (!pending_board_cmds_.isEmpty()) {
        qDebug().noquote() << cw_info_.file_name + QStringLiteral(" : pending board sync event not processed!!");
        pending_board_cmds_.clear();
    }
}

// --- The canvas's interface.

void CoursewareBaseWidget::SetOperable(bool operable) {
    // The flag is stored even when there is no board view, because raiseZOrder reads it as well.
    cw_info_.operable = operable;
    if (board_view_) board_view_->setAllOperable(operable);
}

void CoursewareBaseWidget::SetPenOperable(bool operable) {
    cw_info_.pen_operable = operable;
    if (board_view_) board_view_->setPenOperable(operable);
}

void CoursewareBaseWidget::SetSlideOperable(bool operable) {
    // Nothing is stored here, unlike in the two setters above, so a call made before the board
    // view exists has no effect.
    if (board_view_) board_view_->SetSlideOperable(operable);
}

void CoursewareBaseWidget::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (PUserManager::getInstance()->IsSelfTeacher()) {
        // The teacher's own state: only where it stood.
        if (auto* state = dynamic_cast<const CWStateSyncCmd*>(cmd.get())) {
            cw_info_.zorder = static_cast<quint16>(state->cw_zorder);
            cw_info_.sync_type = state->cw_sync_type;
        }
        return;
    }
    // The true marks the first state after joining, which may change the slide sync but shows no
    // tip about it.
    HandleSyncCmdImp(cmd, true);
}

void CoursewareBaseWidget::HandleInitBoardSyncCmd(const QVector<std::shared_ptr<BaseCmd>>& events) {
    if (board_view_ && board_view_->isReady()) {
        HandleInitBoardSyncEventImpl(events);
        return;
    }
    // The initial list replaces the queue, while HandleBoardSyncCmd appends to it. Commands that
    // arrive after the list are therefore played after it, in order of arrival.
    pending_board_cmds_ = events;
}

void CoursewareBaseWidget::HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) { HandleSyncCmdImp(cmd, false); }

void CoursewareBaseWidget::HandleBoardSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    if (!board_view_ || !board_view_->isReady()) {
        pending_board_cmds_.append(cmd);
        return;
    }
    auto* event = dynamic_cast<BoardSyncEvent*>(cmd.get());
    if (!event) return;
    // Events handed straight to a ready board are marked live, while those played later from the
    // queue are marked not live.
    event->live = true;
    board_view_->handleBoardSyncEvent(BoardSyncUpdate, 0, event);
}

// Does nothing at this level; raiseZOrder calls it after taking a new order number, so that is the
// moment to send state out.
void CoursewareBaseWidget::Sync() {}

void CoursewareBaseWidget::OnCWConverted(const QString& url) {
    // Both callers in this class pass cw_info_.converted_file_url itself, so url can be the very
    // string assigned here. QString handles assignment to itself without change.
    cw_info_.converted_file_url = url;
    if (convert_panel_) convert_panel_->hide();
}

void CoursewareBaseWidget::Pause() {}

void CoursewareBaseWidget::Resume() {}

void CoursewareBaseWidget::SetSpeed(float speed) {
    if (!board_view_) {
        RUV_LOG_INFO(QStringLiteral("no board view for speed %1").arg(speed));
        return;
    }
    board_view_->SetSpeed(speed);
}

void CoursewareBaseWidget::OnBringToFront() {
    if (!board_view_) return;
    board_view_->unsqueeze();
    // A courseware can come to the front many times. The unique connection keeps one snapshot from
    // being handled once for each of those times.
    connect(board_view_, &BoardView::snapshotToBeUploaded, this, &CoursewareBaseWidget::onBoardViewSnapshotToBeUploaded,
            Qt::UniqueConnection);
}

void CoursewareBaseWidget::OnBringToBackground() {
    RUV_LOG_INFO(QStringLiteral("mode_=%1").arg(static_cast<int>(mode_)) + QStringLiteral(",") +
                 QStringLiteral("board_view_=%1").arg(board_view_ ? QStringLiteral("yes") : QStringLiteral("none")));
    // Only a live class pauses a courseware that goes to the back; in other modes just the board
    // view is squeezed.
    if (mode_ == ClassModeLive) Pause();
    if (board_view_) board_view_->squeeze();
}

void CoursewareBaseWidget::CloseContext() {}

bool CoursewareBaseWidget::toolBarShouldFaded() const { return false; }

void CoursewareBaseWidget::OnDownloadSucceed(const QString& path) {
    RUV_LOG_INFO(QStringLiteral("path=%1").arg(path));
    if (download_view_) {
        // The panel is finished and hidden before the file is opened, so it does not lie over the
        // content that appears.
        download_view_->SetStatus(DownloadStatusView::DownloadSucceeded);
        download_view_->hide();
    }
    OpenFileOnDownloadSucceed(path);
}

void CoursewareBaseWidget::OnCacheMiss() {}

void CoursewareBaseWidget::OpenFileOnDownloadSucceed(const QString& path) {
    Q_UNUSED(path);
    // There is nothing to open at this level, so the courseware reports ready at once.
    emit sigCWReady();
}

// Builds a new record from cw_info_ at each call, so a change must be stored in cw_info_ before
// SyncMetaDataToServer is called or it will not be sent.
std::shared_ptr<CWMetaSyncCmd> CoursewareBaseWidget::CWMetaData() const {
    auto meta = std::make_shared<CWMetaSyncCmd>();
    meta->to_uid = 0;
    meta->ver = 1;
    meta->cw_id = cw_info_.id;
    meta->cw_zorder = cw_info_.zorder;
    meta->cw_type = cw_info_.type;
    meta->cw_flags = static_cast<qint32>(cw_info_.flags);
    meta->uid = cw_info_.uid;
    meta->bookmark = cw_info_.bookmark_vec;
    meta->cw_name = cw_info_.file_name;
    meta->cw_netpath = cw_info_.net_path;
    meta->cw_ori_url = cw_info_.original_file_url;
    meta->cw_conv_url = cw_info_.converted_file_url;
    return meta;
}

void CoursewareBaseWidget::tryOpenCacheFile() { fetchCache(); }

// The outcome comes back through the solver's signals connected in the constructor: a started
// download shows the panel, a finished one goes to OnDownloadSucceed and a miss to OnCacheMiss.
void CoursewareBaseWidget::fetchCache() { cache_solver_->fetchCache(); }

// --- Non-virtual operations.

void CoursewareBaseWidget::SetContentWidget(QWidget* widget) {
    content_widget_ = widget;
    main_layout_->addWidget(widget, 0);
    // A content made after the bar (a board once its file is read) would otherwise cover it until the bar
    // next hides and comes back.
    if (bottom_bar_) bottom_bar_->raise();
}

void CoursewareBaseWidget::SetBottomBar(QWidget* bar) {
    // A null bar is allowed and switches the bar handling off, since both timer slots and
    // resizeEvent test for it. In a replay the bar is hidden and no timer is started here, so
    // nothing in this call will bring it back.
    bottom_bar_ = bar;
    if (!bar) return;
    if (mode_ == ClassModeReplay) {
        bar->hide();
        return;
    }
    bottombar_hide_timer_->start();
}

void CoursewareBaseWidget::setBottomBarIntervals(int detectMs, int hideMs) {
    // QTimer restarts a running timer when its interval is set, so the new time counts from this
    // call.
    mouse_detect_timer_->setInterval(detectMs);
    bottombar_hide_timer_->setInterval(hideMs);
}

void CoursewareBaseWidget::raiseZOrder() {
    // With a highest order of 7, a courseware at 7 stops here and one at 4 goes on. Repeated
    // presses on the front courseware thus use up no numbers and send nothing.
    if (cw_info_.zorder >= GetCurrMaxZOrderId()) return;
    // The room's order is the operators': a member who may not operate only looks.
    if (!cw_info_.operable && !ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) return;
    // The new number must be stored before Sync, which takes no argument and can only find it in
    // cw_info_.
    cw_info_.zorder = GenerateZOrderId();
    Sync();
}

void CoursewareBaseWidget::SetTopWidget() { raiseZOrder(); }

void CoursewareBaseWidget::adjust(const QSize& size) {
    setGeometry(0, 0, size.width(), size.height());
    if (board_view_) board_view_->adjustSize(size);
}

void CoursewareBaseWidget::UpdateMetaData(const CoursewareInfo& info) {
    RUV_LOG_INFO(QStringLiteral("file_name=%1").arg(info.file_name));
    // Read before the assignment below overwrites it. OnCWConverted runs only when the URL goes
    // from empty to filled, so a second record with the same URL, or with a changed one, does not
    // trigger it.
    const QString oldConverted = cw_info_.converted_file_url;
    // The room's record does not carry these: a record of the same file (the opener's own write coming
    // back from the room included) leaves them as this member has them.
    const bool isPublic = cw_info_.is_public;
    const GameType gameType = cw_info_.game_type;
    const qint32 syncType = cw_info_.sync_type;
    // Assigned in place rather than replaced by a new object, because the cache solver was given
    // the address of cw_info_.
    cw_info_ = info;
    cw_info_.is_public = isPublic;
    cw_info_.game_type = gameType;
    cw_info_.sync_type = syncType;
    if (oldConverted.isEmpty() && !cw_info_.converted_file_url.isEmpty()) OnCWConverted(cw_info_.converted_file_url);
}

void CoursewareBaseWidget::SyncMetaDataToServer() {
    const std::shared_ptr<CWMetaSyncCmd> meta = CWMetaData();
    ZoneFrameWrapper::GetInstance()->KVSet(kMetaKeyBase | cw_info_.id, meta.get());
}

void CoursewareBaseWidget::ClearKey() {
    ZoneFrameWrapper::GetInstance()->KVDelete(cw_info_.id);
    ZoneFrameWrapper::GetInstance()->KVDelete(kMetaKeyBase | cw_info_.id);
    // Deleting the room keys does not empty the board on this side, so the board view is told to
    // clear as well; a clear carries no event, hence the null.
    if (board_view_) board_view_->handleBoardSyncEvent(BoardSyncClear, 0, nullptr);
}

void CoursewareBaseWidget::HandleDeleteBoardKey(unsigned key) {
    if (board_view_) board_view_->handleBoardSyncEvent(BoardSyncDelete, key, nullptr);
}

void CoursewareBaseWidget::DoReplayPause(bool pause) {
    if (!board_view_) {
        RUV_LOG_INFO(QStringLiteral("no board view to pause=%1").arg(pause));
        return;
    }
    board_view_->DoReplayPause(pause);
}

void CoursewareBaseWidget::HandlePenEvent(const PenEvent* event) {
    if (!board_view_ || !event) return;
    // An event that is not in use is passed on as it came. The others carry standard coordinates
    // and are mapped to real ones first.
    if (!event->isUsing()) {
        board_view_->handlePenEvent(event);
        return;
    }
    const PenEvent mapped = event->transformed(&TransformXFromStandardReal, &TransformYFromStandardReal);
    // The mapped event lives on this function's stack, so the board view may use the pointer only
    // during the call.
    board_view_->handlePenEvent(&mapped);
}

void CoursewareBaseWidget::AddCloudPicture(const QString& url) {
    if (board_view_) board_view_->addPicture(url);
}

int CoursewareBaseWidget::AddLocalPicture(const QString& path) {
    // With no board view the result is -1, so a caller must test for it before using the value as
    // an id.
    return board_view_ ? board_view_->addPicture(path) : -1;
}

void CoursewareBaseWidget::UpdateLocalPicture(int id, const QString& path) {
    if (board_view_) board_view_->updateLocalPicture(id, path);
}

bool CoursewareBaseWidget::canAddPicture() const {
    return cw_info_.type != CW_AUDIO && cw_info_.type != CW_VIDEO && cw_info_.type != CW_H5;
}

void CoursewareBaseWidget::addMultimedia(BoardMultimedia kind, const QString& path, const QString& name) {
    if (board_view_) board_view_->addMultimedia(kind, path, name);
}

bool CoursewareBaseWidget::isSyncSlide() {
    // A replay counts as synced whatever sync_type says.
    if (PCourseManager::getInstance()->isReplay()) return true;
    return cw_info_.sync_type != 1;
}

void CoursewareBaseWidget::setSyncSlideByTeacher(int state) {
    // Stored and announced without comparing to the old value, so setting the same state twice
    // shows the tip twice. HandleSyncCmdImp, by contrast, stays quiet when nothing changed.
    cw_info_.sync_type = state;
    emit sigSyncSlideChangedTip(slideTipText(state));
}

QString CoursewareBaseWidget::directDownloadPath(const QString& url) {
    const QUrl parsed(url);
    // The name is taken decoded and the URL encoded: a last part of a%20b.pdf gives the file name
    // "a b.pdf". An entry that fails the check gives an empty path, which DownloadFile treats as a
    // refusal.
    const CoursewareCacheNecessaryInfo entry(parsed.fileName(QUrl::FullyDecoded),
                                             QString::fromLatin1(parsed.toEncoded(QUrl::FullyEncoded)));
    if (!entry.checkValid()) return QString();
    return mkLocalDownloadPath(entry);
}

void CoursewareBaseWidget::DownloadFile(const QString& url) {
    // Kept before any check, because OnRetryDownloadClicked starts again from this member.
    download_url_ = url;
    const QString path = directDownloadPath(url);
    RUV_LOG_INFO(QStringLiteral("file_url=%1").arg(url) + QStringLiteral(",") +
                 QStringLiteral("download_file_path=%1").arg(path));
    // Shown before the path is tested, so that a refusal has a panel on which to appear; this call
    // also guarantees that download_view_ is not null below.
    showDownloadView();
    if (path.isEmpty()) {
        // The URL names no file that may live in the cache folder.
        RUV_LOG_WARNING(QStringLiteral("refused download of an unsafe file name"));
        download_view_->SetStatus(DownloadStatusView::DownloadFailed);
        return;
    }
    ensureDownloadHelper()->DownloadFile(download_url_, path);
}

// Most coursewares of a class never download anything (boards, cached files): the panel and the
// downloader are made on first use, which keeps a join of many coursewares cheap.
DownloadStatusView* CoursewareBaseWidget::ensureDownloadView() {
    if (!download_view_) {
        download_view_ = new DownloadStatusView(this);
        // Sized here because resizeEvent adjusts the panel only once it exists.
        download_view_->setGeometry(rect());
        download_view_->hide();
        connect(download_view_, &DownloadStatusView::signal_retryClicked, this,
                &CoursewareBaseWidget::OnRetryDownloadClicked);
    }
    return download_view_;
}

DownloadHelper* CoursewareBaseWidget::ensureDownloadHelper() {
    if (!download_helper_) {
        // Made and connected once, then used again for retries; connecting on each download would
        // run the slots several times for one result.
        download_helper_ = new DownloadHelper(this);
        connect(download_helper_, &DownloadHelper::signal_downloadFileProgress, this,
                &CoursewareBaseWidget::OnDownloadProgress);
        connect(download_helper_, &DownloadHelper::signal_downloadFileNetError, this,
                &CoursewareBaseWidget::OnDownloadNetError);
        connect(download_helper_, &DownloadHelper::signal_downloadFileSucceed, this,
                [this](const QString& path) { OnDownloadSucceed(path); });
    }
    return download_helper_;
}

void CoursewareBaseWidget::showDownloadView() {
    ensureDownloadView();
    download_view_->show();
    download_view_->raise();
    download_view_->SetFilename(title_);
    // The same panel serves each attempt, so name, progress and status are set afresh to remove
    // what a failed one left.
    download_view_->SetProgress(0, 0);
    download_view_->SetStatus(DownloadStatusView::Downloading);
}

QString CoursewareBaseWidget::GetUrlEncodePath(const QString& url) {
    const int slash = url.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return url;
    // Only the part after the last slash is encoded: dir/a b.png becomes dir/a%20b.png. The name
    // must not be encoded yet, since a%20b.png would become a%2520b.png. A string without a slash
    // comes back unchanged.
    return url.left(slash + 1) + QString::fromLatin1(url.mid(slash + 1).toUtf8().toPercentEncoding());
}

void CoursewareBaseWidget::CreateConvertPanel() {
    // One panel per view: a second one stacked under the first would stay over the view after success.
    if (!convert_panel_) convert_panel_ = new ConvertingPanel(this);
    // A panel kept from an earlier attempt may still show the failed look, so the state is set
    // again each time.
    convert_panel_->SetConvertState(ConvertingPanel::Converting);
    convert_panel_->resize(size());
    convert_panel_->show();
    convert_panel_->raise();

    if (!file_status_listener_) {
        file_status_listener_ = new CoursewareFileStatusListener(this);
        connect(file_status_listener_, &CoursewareFileStatusListener::fileTransSucceed, this,
                &CoursewareBaseWidget::onFileTransSucceed);
        connect(file_status_listener_, &CoursewareFileStatusListener::fileTransFailed, this, [this] {
            RUV_LOG_WARNING(QStringLiteral("conversion failed: net_path=%1").arg(cw_info_.net_path));
            if (convert_panel_) convert_panel_->SetConvertState(ConvertingPanel::ConvertFailed);
        });
    }
    // This runs on each call, even when the listener already exists; only its creation and
    // connections happen once.
    if (ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        file_status_listener_->attemptListenFileStatus();
    } else {
        file_status_listener_->startListen(true);
    }
}

void CoursewareBaseWidget::onFileTransSucceed(const Lyn::FileStatusInfo& status) {
    // A status for some other file is ignored; net_path decides whether it concerns this
    // courseware.
    if (status.filepath != cw_info_.net_path) return;
    RUV_LOG_INFO(QStringLiteral("converted: net_path=%1 trans_url=%2").arg(cw_info_.net_path, status.trans_url));
    // Both URLs are stored before the two calls below, because OnCWConverted may open the file and
    // the synced record is read from cw_info_.
    cw_info_.converted_file_url = status.trans_url;
    cw_info_.zip_file_url = status.trans_zip_url;
    if (convert_panel_) convert_panel_->hide();
    OnCWConverted(cw_info_.converted_file_url);
    SyncMetaDataToServer();
}

// --- Slots.

void CoursewareBaseWidget::OnMouseDetectTimer() {
    // While the download panel is visible the bar is left as it is, so it does not rise over the
    // panel.
    if ((download_view_ && download_view_->isVisible()) || !bottom_bar_) return;
    const QPoint pos = mapFromGlobal(QCursor::pos());
    // In a view 600 high with a bar of 40, the band starts at 600 - 40 - 20 = 540 and reaches the
    // bottom edge. The bar itself sits at 550, so the band covers it and 10 pixels above.
    const QRect band(0, height() - bottom_bar_->height() - kBottomBandExtra, width(),
                     bottom_bar_->height() + kBottomBandExtra);
    const bool inside = band.contains(pos);
    if (inside && bottom_bar_->isHidden()) {
        bottom_bar_->raise();
        bottom_bar_->show();
    } else if (!inside && bottom_bar_->isVisible()) {
        bottom_bar_->hide();
    }
}

void CoursewareBaseWidget::OnBottombarHideTimer() {
    if (!bottom_bar_) return;
    bottom_bar_->hide();
    // The mouse timer repeats, so from the first hiding on the cursor position alone decides
    // whether the bar shows.
    mouse_detect_timer_->start();
}

void CoursewareBaseWidget::OnRetryDownloadClicked() { DownloadFile(download_url_); }

void CoursewareBaseWidget::OnDownloadProgress(const QString& file_path, qint64 bytes_sent, qint64 bytes_total) {
    Q_UNUSED(file_path);
    // Progress can come from the cache solver as well as from the downloader, so the panel is made
    // if needed; it is not shown by this call.
    ensureDownloadView()->SetProgress(bytes_sent, bytes_total);
}

void CoursewareBaseWidget::OnDownloadNetError(const QString& file_path, int code, const QString& msg) {
    RUV_LOG_INFO(QStringLiteral("file_path=%1").arg(file_path) + QStringLiteral(",") + QStringLiteral("code=%1").arg(code) +
                 QStringLiteral(",") + QStringLiteral("msg=%1").arg(msg));
    ensureDownloadView()->SetStatus(DownloadStatusView::DownloadFailed);
}

void CoursewareBaseWidget::processPendingBoardCommands() {
    if (pending_board_cmds_.isEmpty()) return;
    // The caller must wait until the board view is ready, since only its existence is tested here.
    // Without a board view the queue is emptied unplayed.
    if (board_view_) {
        for (const std::shared_ptr<BaseCmd>& cmd : qAsConst(pending_board_cmds_)) {
            auto* event = dynamic_cast<BoardSyncEvent*>(cmd.get());
            if (!event) continue;
            // Even commands that arrived as live ones while waiting are played as not live.
            event->live = false;
            board_view_->handleBoardSyncEvent(BoardSyncUpdate, 0, event);
        }
    }
    pending_board_cmds_.clear();
}

void CoursewareBaseWidget::onBoardViewSnapshotToBeUploaded(int id, const QString& icon) {
    RUV_LOG_INFO(QStringLiteral("snapshot id=%1").arg(id) + QStringLiteral(",") + QStringLiteral("cw id=%1").arg(cw_info_.id) +
                 QStringLiteral(",") + QStringLiteral("icon=%1").arg(icon));
    // The canvas that hosts this view uploads it (the views live below the canvas, which this library
    // cannot name; it is found by its class name among the ancestors).
    QWidget* canvas = parentWidget();
    while (canvas && !canvas->inherits("Lyn::CanvasView")) canvas = canvas->parentWidget();
    if (!canvas) {
        RUV_LOG_WARNING(QStringLiteral("snapshot of a courseware outside a canvas not uploaded"));
        return;
    }
    // The slot is found by name at run time, so it must stay invokable with exactly int, int and
    // QString; the compiler will not notice a mismatch. The direct connection runs it before this
    // function returns.
    QMetaObject::invokeMethod(canvas, "uploadSnapshot", Qt::DirectConnection, Q_ARG(int, id), Q_ARG(int, static_cast<int>(cw_info_.id)),
                              Q_ARG(QString, icon));
}

// --- Events.

void CoursewareBaseWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::OtherFocusReason);
    // A press on the courseware also asks for the front place, which raiseZOrder grants only to a
    // teacher or a member who may operate.
    raiseZOrder();
    QFrame::mousePressEvent(event);
}

void CoursewareBaseWidget::resizeEvent(QResizeEvent* event) {
    // The panels and the bar are not in main_layout_, so they have to follow the size by hand.
    if (download_view_) download_view_->setGeometry(rect());
    if (board_view_) {
        board_view_->move(0, 0);
        board_view_->resize(size());
    }
    if (bottom_bar_) {
        bottom_bar_->raise();
        // Centered across and a little above the edge: in a view of 800 by 600, a bar of 300 by 40
        // goes to x 250 and y 550.
        bottom_bar_->move((width() - bottom_bar_->width()) / 2, height() - bottom_bar_->height() - kBottomBarMargin);
    }
    if (convert_panel_) convert_panel_->resize(size());
    QFrame::resizeEvent(event);
}

// --- Internal.

void CoursewareBaseWidget::HandleSyncCmdImp(const std::shared_ptr<BaseCmd>& cmd, bool init) {
    auto* state = dynamic_cast<const CWStateSyncCmd*>(cmd.get());
    if (!state) return;
    // The order is taken from any state command, before the command type and the role are looked
    // at; the slide sync below is taken only for two types, and not by a teacher.
    cw_info_.zorder = static_cast<quint16>(state->cw_zorder);
    if (state->cw_cmd_type != kCWCmdPDF && state->cw_cmd_type != kCWCmdMainView) return;
    if (PUserManager::getInstance()->IsSelfTeacher()) return;
    // The old value is kept to compare, so a repeated state neither touches the board nor shows a
    // tip.
    const int previous = cw_info_.sync_type;
    cw_info_.sync_type = state->cw_sync_type;
    if (previous == cw_info_.sync_type) return;
    // With sync_type 1 the slides no longer follow the room, so this member may turn them; any
    // other value takes that away.
    SetSlideOperable(cw_info_.sync_type == 1);
    const QString tip = slideTipText(cw_info_.sync_type);
    if (!init) emit sigSyncSlideChangedTip(tip);
}

bool CoursewareBaseWidget::HandleInitBoardSyncEventImpl(const QVector<std::shared_ptr<BaseCmd>>& events) {
    if (!board_view_) return false;
    for (const std::shared_ptr<BaseCmd>& cmd : events) {
        auto* event = dynamic_cast<BoardSyncEvent*>(cmd.get());
        // A command that is not a board event is skipped and the rest still go through, with the
        // live flag left as it came.
        if (event) board_view_->handleBoardSyncEvent(BoardSyncUpdate, 0, event);
    }
    return true;
}

}  // namespace Lyn
