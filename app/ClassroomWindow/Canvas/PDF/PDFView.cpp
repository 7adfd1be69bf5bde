/*
 * Takes a courseware from its cached or downloaded file to a scrollable board and shares the
 * scroll position as a page and an offset within it. Opening the file builds the board and its
 * connections once. The scroll bar is the centre: the page toolbar and received commands move it,
 * and its valueChanged() updates the page number and, for an operator, leads to Sync(). Commands
 * that come before the board is ready wait in pending_sync_cmd_. is_applying_ keeps a received
 * position from being sent out again.
 */
#include "ClassroomWindow/Canvas/PDF/PDFView.h"

#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <limits>

#include "ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h"
#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/PDFSyncCommand.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "LynPdfReader.h"

namespace Lyn {

PDFView::PDFView(ClassMode mode, const CoursewareInfo& info, QWidget* parent) : CoursewareBaseWidget(mode, info, parent) {
    pdf_reader_ = new LynPdfReader();
    page_toolbar_ = new PageToolbarView(this);
    SetBottomBar(page_toolbar_);
    cache_solver_->setAutoDownloadCache(true);
    tryOpenCacheFile();
}

PDFView::~PDFView() {
    // The board is a child widget and outlives this destructor's body, so its scroll bar must no
    // longer reach the slots of a half destroyed view.
    if (PDFBoardView* board = pdfBoard()) board->verticalScrollBar()->disconnect(this);
    delete pdf_reader_;
    pdf_reader_ = nullptr;
    if (pending_sync_cmd_) {
        RUV_LOG_WARNING(cw_info_.file_name + QStringLiteral(" : pending sync event not processed!!"));
        pending_sync_cmd_.reset();
    }
}

PDFBoardView* PDFView::pdfBoard() const { return qobject_cast<PDFBoardView*>(board_view_); }

int PDFView::pageHeight() const {
    PDFBoardView* board = pdfBoard();
    return board ? board->getPageHeight() : 0;
}

// A CW_DOCUMENT can only be shown once it is converted; without that URL there is nothing to fetch
// and the convert panel takes the place of the file.
void PDFView::tryOpenCacheFile() {
    if (cw_info_.type == CW_DOCUMENT && cw_info_.converted_file_url.isEmpty()) {
        CreateConvertPanel();
        return;
    }
    fetchCache();
}

void PDFView::OnCacheMiss() { OpenFile(); }

void PDFView::OpenFile() {
    const QString url = cw_info_.type == CW_DOCUMENT ? cw_info_.converted_file_url : cw_info_.original_file_url;
    if (cw_info_.type == CW_DOCUMENT && url.isEmpty()) {
        CreateConvertPanel();
        return;
    }
    if (url.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("no file to open for cw id=%1").arg(cw_info_.id));
        return;
    }
    RUV_LOG_INFO(QStringLiteral("file_url=%1").arg(url));
    DownloadFile(url);
}

void PDFView::OnCWConverted(const QString& url) {
    RUV_LOG_INFO(QStringLiteral("convert_url=%1").arg(url));
    CoursewareBaseWidget::OnCWConverted(url);
    cache_solver_->onCoursewareUpdated(&cw_info_);
}

void PDFView::OpenFileOnDownloadSucceed(const QString& path) {
    if (OpenPDFFile(path)) {
        // Kept only after a successful open, because showEvent() reopens the reader from this
        // path.
        file_path_ = path;
        if (PDFBoardView* board = pdfBoard()) board->refresh();
    }
    CoursewareBaseWidget::OpenFileOnDownloadSucceed(path);
}

bool PDFView::OpenPDFFile(const QString& path) {
    RUV_LOG_INFO(QStringLiteral("file=%1").arg(path));
    // A second file for the same view (a newer meta record) gets a board of its own.
    if (is_opened_ && path != file_path_) {
        RUV_LOG_WARNING(QStringLiteral("already open: file=%1").arg(file_path_));
        return false;
    }
    if (!pdf_reader_ || !pdf_reader_->open(path)) {
        RUV_LOG_INFO(QStringLiteral("pdf open failed:") + QStringLiteral(":") + QStringLiteral("file=%1").arg(path));
        return false;
    }
    // The same file again: only the reader was reopened. Building the board and its connections a
    // second time would handle every scroll twice.
    if (is_opened_) return true;
    // The board comes first, since InitEvents() connects to its scroll bar.
    InitBoardView();
    InitEvents();
    SetOperable(cw_info_.operable);
    SetPenOperable(cw_info_.pen_operable);
    SetSlideOperable(cw_info_.sync_type == 1);
    page_count_ = pdf_reader_->getPageCount();
    page_toolbar_->setTotalPage(page_count_);
    // The toolbar counts pages from 1, current_page_ from 0.
    page_toolbar_->setCurrentPage(current_page_ + 1);
    is_opened_ = true;
    return true;
}

void PDFView::InitBoardView() {
    auto* board = new PDFBoardView(pdf_reader_, this);
    board_view_ = board;
    board->setId(static_cast<short>(cw_info_.id));
    const QSizeF size = pdf_reader_->getDefaultPageSize();
    RUV_LOG_INFO(QStringLiteral("pageCount=%1").arg(pdf_reader_->getPageCount()) + QStringLiteral(",") +
                 QStringLiteral("pageDefaultSize=%1x%2").arg(size.width()).arg(size.height()));
    // Width over height, or 0 when the height is not positive, which avoids the division by zero.
    board->setPageDetail(pdf_reader_->getPageCount(), size.height() > 0 ? size.width() / size.height() : 0);
    // The board emits ready() once, on its first layout or show, so both connections are made
    // before it is placed. The pending position is applied ahead of the pending board commands, in
    // the order of these lines.
    connect(board, &BoardView::ready, this, &PDFView::ApplyPendingSyncCmd);
    connect(board, &BoardView::ready, this, &CoursewareBaseWidget::processPendingBoardCommands);
    SetContentWidget(board);
}

void PDFView::InitEvents() {
    connect(this, &PDFView::scrolled, this, &PDFView::OnScroll);
    connect(page_toolbar_, &PageToolbarView::currentPageChanged, this, [this](int page) { SetCurrentPage(page - 1); });
    connect(page_toolbar_, &PageToolbarView::sigSyncSlideChanged, this, [this](int syncType) {
        setSyncSlideByTeacher(syncType);
        Sync();
    });
    if (PDFBoardView* board = pdfBoard()) {
        connect(board->verticalScrollBar(), &QScrollBar::valueChanged, this, &PDFView::onScrollValueChanged);
    }
}

// Takes a page counted from 0 and ignores one outside the document. It only moves the scroll bar;
// the page number and the sync follow from valueChanged().
void PDFView::SetCurrentPage(int page) {
    RUV_LOG_INFO(QStringLiteral("page=%1").arg(page));
    PDFBoardView* board = pdfBoard();
    if (page < 0 || page >= page_count_ || !board || !board->verticalScrollBar()) return;
    // The same page rule as reading and applying: the bar then shows exactly the page asked for.
    const qint64 target = static_cast<qint64>(page) * pageHeight();
    const int clamped = static_cast<int>(qMin<qint64>(target, std::numeric_limits<int>::max()));
    if (board->verticalScrollBar()->value() != clamped) board->verticalScrollBar()->setValue(clamped);
}

int PDFView::GetPDFPosition() const {
    PDFBoardView* board = pdfBoard();
    return board ? board->getBookPosition() : 0;
}

void PDFView::SetPDFPosition(int position) {
    PDFBoardView* board = pdfBoard();
    if (board && board->getBookPosition() != position) board->setBookPosition(position);
}

void PDFView::onScrollValueChanged(int value) {
    const int height = pageHeight();
    // With pages 1000 high, a value of 2500 gives page 2 and the toolbar shows 3. Before the first
    // layout the height is 0 and the page stays 0.
    current_page_ = height > 0 ? value / height : 0;
    page_toolbar_->setCurrentPage(current_page_ + 1);
    // A position being applied came from outside; sending it again would echo it back.
    if (cw_info_.operable && !is_applying_) emit scrolled();
}

void PDFView::OnScroll() { Sync(); }

void PDFView::Sync() {
    PDFSyncCommand state;
    state.to_uid = 0;
    state.ver = 1;
    state.cw_id = cw_info_.id;
    state.cw_zorder = cw_info_.zorder;
    state.cw_sync_type = cw_info_.sync_type;
    PDFBoardView* board = pdfBoard();
    // During an apply the board may not have reached its place yet, so the position is taken from
    // the waiting command, if there is one, and not from the board.
    if (is_applying_) {
        if (auto* pending = dynamic_cast<const PDFSyncCommand*>(pending_sync_cmd_.get())) {
            state.page = pending->page;
            state.offset = pending->offset;
        }
    } else if (board) {
        state.page = board->getPage();
        // The offset is shared in the standard space, not in this view's pixels, because its page
        // height depends on its width.
        state.offset = TransformYToStandard(board->getPageOffset());
    }
    ZoneFrameWrapper::GetInstance()->KVSet(cw_info_.id, &state);
}

void PDFView::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    CoursewareBaseWidget::HandleInitSyncCmd(cmd);
    receiveSyncCmd(cmd);
    page_toolbar_->setSyncSlide(isSyncSlide());
}

void PDFView::HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    CoursewareBaseWidget::HandleSyncCmd(cmd);
    receiveSyncCmd(cmd);
}

void PDFView::receiveSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    if (is_opened_ && pdfBoard() && pdfBoard()->isReady()) {
        ApplySyncCmdImp(cmd);
    } else {
        // One command is enough: it holds a whole position, so a newer one simply replaces it.
        pending_sync_cmd_ = cmd;
    }
}

void PDFView::ApplySyncCmdImp(const std::shared_ptr<BaseCmd>& cmd) {
    // Set around the scroll bar change, whose valueChanged() runs before setValue() returns. There
    // must be no early return below, or the view would stop sending its scrolling.
    is_applying_ = true;
    auto* state = dynamic_cast<const PDFSyncCommand*>(cmd.get());
    PDFBoardView* board = pdfBoard();
    if (state && board && isSyncSlide() && board->verticalScrollBar()) {
        // A received position is outside data: kept within the document.
        const int height = pageHeight();
        // The inner qMax() keeps the upper bound at 0 or more for a document without pages.
        const qint64 page = qBound<qint64>(0, state->page, qMax(0, page_count_ - 1));
        // Rounded: the standard space is finer than the view, truncating would drift a pixel up per hop.
        const double offset = qBound(0.0, TransformYFromStandardReal(state->offset), static_cast<double>(height));
        // For five pages 1000 high, a received page 9 becomes 4, and an offset that converts to
        // 250.4 becomes 250, so the target is 4250.
        const qint64 target = qBound<qint64>(0, std::llround(offset) + page * height, board->getBookHeight());
        QScrollBar* bar = board->verticalScrollBar();
        if (bar->value() != target) bar->setValue(static_cast<int>(target));
    }
    is_applying_ = false;
}

void PDFView::ApplyPendingSyncCmd() {
    if (!pending_sync_cmd_) return;
    const std::shared_ptr<BaseCmd> pending = pending_sync_cmd_;
    ApplySyncCmdImp(pending);
    // Cleared only after the apply, since Sync() reads it while is_applying_ is set.
    pending_sync_cmd_.reset();
}

// Either right is enough to enable the toolbar: the one that changes comes as the argument, the
// other from cw_info_. SetSlideOperable() is the counterpart and must keep the same rule.
void PDFView::SetOperable(bool operable) {
    page_toolbar_->setEnabled(operable || cw_info_.sync_type == 1);
    page_toolbar_->setSyncSlideVisible(operable);
    CoursewareBaseWidget::SetOperable(operable);
}

void PDFView::SetSlideOperable(bool operable) {
    page_toolbar_->setEnabled(operable || cw_info_.operable);
    CoursewareBaseWidget::SetSlideOperable(operable);
}

void PDFView::SetPenOperable(bool operable) { CoursewareBaseWidget::SetPenOperable(operable); }

void PDFView::paintEvent(QPaintEvent* event) {
    CoursewareBaseWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(QStringLiteral("#4f5058")));
    painter.setBrush(QColor(QStringLiteral("#3c3c3c")));
    // A one pixel outline reaches one pixel past the given size, so it is reduced by 1 to keep the
    // right and bottom edges inside the widget.
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

// hideEvent() closes the reader, so the file is opened again before the base class handles the
// show. The path is empty until a first open has succeeded.
void PDFView::showEvent(QShowEvent* event) {
    if (pdf_reader_ && !file_path_.isEmpty()) pdf_reader_->open(file_path_);
    CoursewareBaseWidget::showEvent(event);
}

void PDFView::hideEvent(QHideEvent* event) {
    if (pdf_reader_) pdf_reader_->close();
    CoursewareBaseWidget::hideEvent(event);
}

}  // namespace Lyn
