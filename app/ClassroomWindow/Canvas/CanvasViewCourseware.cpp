// The courseware set of the canvas: which view a record gets, the registry by id, the displayed view,
// the tabs, closing, the local user's rights and the rebuild.
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceWidget.h"
#include "ClassroomWindow/CoursewareSource/H5OperableCourseware.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

#include <QPushButton>

namespace Lyn {

namespace {
constexpr int kToastMs = 3000;
constexpr int kTipTop = 20;
constexpr int kCloseEvent = 10021;
}  // namespace

// Builds the view for a record, registers it under info.id and returns it hidden; nothing here
// displays it, so the caller passes the result to SetCurrDisplayWidget. Returns nullptr for a type
// that has no view.
CoursewareBaseWidget* CanvasView::CreateCWWidget(const CoursewareInfo& info) {
    RUV_LOG_INFO(QStringLiteral("cw_info.id=%1").arg(info.id) + QStringLiteral(",") +
                 QStringLiteral("cw_info.type=%1").arg(static_cast<int>(info.type)));
    // The type is checked before the registry is touched: a record of an unsupported type returns
    // here, and a view already registered under its id stays as it was.
    switch (info.type) {
        case CW_BOARD:
        case CW_PDF:
        case CW_DOCUMENT:
        case CW_SLIDES:
        case CW_AUDIO:
        case CW_VIDEO:
        case CW_H5: break;
        default:
            RUV_LOG_INFO(QStringLiteral("no view for courseware type %1").arg(static_cast<int>(info.type)));
            return nullptr;
    }
    // A view already under the id would stay on the layer, unowned: the new record replaces it. The old
    // view goes quietly (no hand-on of the display, no z-order taken, no close reported): the caller puts
    // the replacement in its place, and nobody closed anything.
    if (CoursewareBaseWidget* replaced = m_cwWidgetMap.take(info.id)) {
        replaced->close();
        // Cleared before the delete, since SetCurrDisplayWidget would otherwise call hide() on
        // freed memory when the replacement is displayed.
        if (replaced == m_currDisplayWidget) m_currDisplayWidget = nullptr;
        delete replaced;
        if (m_tabbarView) m_tabbarView->removeTab(static_cast<short>(info.id));
    }
    CoursewareBaseWidget* view = nullptr;
    switch (info.type) {
        case CW_BOARD: view = new BoardCWView(m_classMode, info, m_cwLayer); break;
        case CW_PDF:
        case CW_DOCUMENT: view = new PDFView(m_classMode, info, m_cwLayer); break;
        case CW_SLIDES: view = new PPTWebEngineView(m_classMode, info, m_cwLayer); break;
        case CW_AUDIO:
        case CW_VIDEO: view = new MMVideoPlayerQtAVView(m_classMode, info, m_cwLayer); break;
        case CW_H5: {
            auto* page = new H5OperableCourseware(m_classMode, info, m_cwLayer);
            page->loadCourseware();
            view = page;
            break;
        }
        default: return nullptr;
    }
    // An explicit hide keeps the view hidden even when its parent layer is shown later;
    // SetCurrDisplayWidget is what shows it.
    view->hide();
    view->adjust(m_cwLayer->size());
    // From here the map entry is the handle to the view: CloseCWWidget and Rebuild find it there
    // and delete it.
    m_cwWidgetMap.insert(info.id, view);
    if (m_tabbarView) m_tabbarView->insertTab(static_cast<short>(info.id), view->GetTitle(), info.flags);

    // Queued: a web page asks to close from inside its own channel call, and the close deletes the view,
    // its page and that channel.
    connect(view, &CoursewareBaseWidget::shouldClose, this, &CanvasView::onCoursewareShouldClose, Qt::QueuedConnection);
    if (m_toolbarView) connect(view, &CoursewareBaseWidget::changeToolBarFaded, m_toolbarView, &MainToolbarView::setFaded);
    connect(view, &CoursewareBaseWidget::sigSyncSlideChangedTip, this, [this](const QString& tip) {
        if (PCourseManager::getInstance()->isReplay()) return;
        ToastWidget::Display2(this, tip, y() + kTipTop, kToastMs);
    });
    // A view may have no board yet when it is created, so this runs once now and again on each
    // sigCWReady. Qt::UniqueConnection keeps the repeated runs from connecting the same board
    // twice; it works only with member function slots, so these must not become lambdas.
    auto wireBoard = [this, view] {
        BoardView* board = view->GetBoardView();
        if (!board) return;
        connect(board, &BoardView::sigCanUndoChanged, this, &CanvasView::slotCanUndoChanged, Qt::UniqueConnection);
        connect(board, &BoardView::sigCanRedoChanged, this, &CanvasView::slotCanRedoChanged, Qt::UniqueConnection);
        if (BoardScene* scene = board->getScene()) {
            connect(scene, &BoardScene::pictureRefused, this, &CanvasView::onBoardPictureRefused, Qt::UniqueConnection);
        }
        // Reads the displayed view, not the one just wired: a board that becomes ready in the
        // background leaves the buttons showing the displayed board's state.
        undateUndoRedoState();
    };
    connect(view, &CoursewareBaseWidget::sigCWReady, this, wireBoard);
    wireBoard();
    return view;
}

// Swaps the displayed view: the old one is hidden and told it is in the background before the new
// one is raised, shown and told it is in front. No z-order is taken here; callers that want the
// view on top for good also call SetTopWidget, as onTabbarTabClicked and CloseCWWidget do.
void CanvasView::SetCurrDisplayWidget(CoursewareBaseWidget* widget) {
    if (!widget) return;
    // Re-displaying the displayed view would pause and squeeze it.
    if (widget == m_currDisplayWidget) return;
    if (m_currDisplayWidget) {
        m_currDisplayWidget->hide();
        m_currDisplayWidget->OnBringToBackground();
    }
    if (m_toolbarView) m_toolbarView->setFaded(widget->toolBarShouldFaded());
    widget->raise();
    widget->show();
    // Set before the tab bar is told, so a tab click reported back for this view ends at the early
    // return in onTabbarTabClicked. undateUndoRedoState below also reads this pointer.
    m_currDisplayWidget = widget;
    if (m_tabbarView) m_tabbarView->setCurrentTab(static_cast<short>(widget->GetId()));
    widget->OnBringToFront();
    RUV_LOG_INFO(QStringLiteral("widget->GetCoursewareInfo()=%1").arg(widget->GetCoursewareInfo().toLogString()));
    if (m_toolbarView) {
        m_toolbarView->setSaveDataEnable(true);
        undateUndoRedoState();
    }
}

// Picks the view with the highest z-order, which need not be the displayed one, or nullptr when no
// view is open. The comparison is strict, so on a tie the first in map order wins: z-orders 3, 5,
// 5 give the second view.
CoursewareBaseWidget* CanvasView::GetTopCWWidget() const {
    CoursewareBaseWidget* top = nullptr;
    for (CoursewareBaseWidget* view : m_cwWidgetMap) {
        if (!top || view->GetZOrder() > top->GetZOrder()) top = view;
    }
    return top;
}

void CanvasView::activateCurrentBoardView() {
    CoursewareBaseWidget* top = GetTopCWWidget();
    BoardView* board = top ? top->GetBoardView() : nullptr;
    if (!board) return;
    if (board->isReady()) {
        board->activate();
        return;
    }
    // The board is both sender and receiver, so the connection ends with the board. Being queued,
    // activate runs from the event loop, after the emission of ready has returned.
    connect(board, &BoardView::ready, board, &BoardView::activate, Qt::QueuedConnection);
}

// Answers only for a displayed view of type CW_BOARD; getCurrentView below accepts a view of any
// type that has a board. Both return nullptr otherwise, so callers must check.
BoardView* CanvasView::getCurrentBoardView() {
    if (m_currDisplayWidget && m_currDisplayWidget->GetType() == CW_BOARD) return m_currDisplayWidget->GetBoardView();
    RUV_LOG_INFO(QStringLiteral("break on this line"));
    return nullptr;
}

BoardView* CanvasView::getCurrentView() {
    if (m_currDisplayWidget && m_currDisplayWidget->GetBoardView()) return m_currDisplayWidget->GetBoardView();
    RUV_LOG_INFO(QStringLiteral("break on this line"));
    return nullptr;
}

// Copies the displayed board's undo and redo state to the toolbar buttons. When the displayed view
// has no board, the buttons keep their last state.
void CanvasView::undateUndoRedoState() {
    if (!m_toolbarView || !m_currDisplayWidget) return;
    BoardView* board = m_currDisplayWidget->GetBoardView();
    if (!board) return;
    if (QPushButton* undo = m_toolbarView->button(MainToolbarView::ToolUndoButton)) undo->setEnabled(board->canUndo());
    if (QPushButton* redo = m_toolbarView->button(MainToolbarView::ToolRedoButton)) redo->setEnabled(board->canRedo());
}

void CanvasView::slotCanUndoChanged(bool canUndo) {
    // The value is ignored because the boards of all views are connected here, including hidden
    // ones: a background board reporting true must not enable the button for the displayed board.
    Q_UNUSED(canUndo);
    undateUndoRedoState();
}

void CanvasView::slotCanRedoChanged(bool canRedo) {
    Q_UNUSED(canRedo);
    undateUndoRedoState();
}

// Removes one view and, if it was the displayed one, displays the view with the highest z-order
// among the rest. wasGame is written only when the closed view was displayed, so the caller must
// initialise it. An unknown id changes nothing.
void CanvasView::CloseCWWidget(unsigned short id, bool& wasGame) {
    CoursewareBaseWidget* view = m_cwWidgetMap.value(id);
    if (!view) return;
    view->close();
    if (view == m_currDisplayWidget) {
        const CoursewareInfo info = view->GetCoursewareInfo();
        wasGame = info.isGame();
        addGameEventData(info.game_type, false);
        m_currDisplayWidget = nullptr;
    }
    // The entry must go before GetTopCWWidget runs below, or the search could return the deleted
    // view.
    m_cwWidgetMap.remove(id);
    m_metaWrittenIds.remove(id);
    delete view;
    if (m_tabbarView) m_tabbarView->removeTab(static_cast<short>(id));
    // Only a closed displayed view hands the display on; with equal z-orders the top by id need not be
    // the displayed one.
    CoursewareBaseWidget* top = m_currDisplayWidget ? nullptr : GetTopCWWidget();
    if (top) {
        SetCurrDisplayWidget(top);
        top->SetTopWidget();
    }
}

void CanvasView::CloseCW(short id) {
    // Tab ids are signed while the registry key is unsigned, so the cast restores large ids: 40000
    // travels as -25536 and becomes 40000 again. Looking up the signed value directly would risk
    // missing the view.
    const quint16 key = static_cast<quint16>(id);
    CoursewareBaseWidget* view = m_cwWidgetMap.value(key);
    if (!view) return;
    // Room keys are the class's: only the teacher or an operable member removes them.
    if (!m_operable && !ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        RUV_LOG_WARNING(QStringLiteral("close of courseware %1 refused: not operable").arg(key));
        return;
    }
    // Copied out now, because CloseCWWidget deletes the view and the statistic is posted
    // afterwards. ClearKey likewise needs the view alive.
    const QString url = view->GetCoursewareInfo().original_file_url;
    view->ClearKey();
    bool wasGame = false;
    CloseCWWidget(key, wasGame);
    if (!wasGame) postStatistic(kCloseEvent, url);
}

void CanvasView::onTabbarTabClicked(short id) {
    CoursewareBaseWidget* view = m_cwWidgetMap.value(static_cast<quint16>(id));
    if (!view || view == m_currDisplayWidget) return;
    view->SetTopWidget();
    SetCurrDisplayWidget(view);
}

void CanvasView::onTabbarAdded() {
    auto* panel = qobject_cast<QWidget*>(getCoursewareWidget());
    if (panel && !panel->isVisible()) panel->show();
}

// Creates the panel on first use, so its signals are connected once per panel. The result is a
// plain QObject, which is why onTabbarAdded casts it back to a widget.
QObject* CanvasView::getCoursewareWidget() {
    if (!m_coursewareSourceWidget) {
        auto* panel = new CoursewareSourceWidget(this);
        m_coursewareSourceWidget = panel;
        panel->installEventFilter(this);
        connect(panel, &CoursewareSourceWidget::fileSelected, this, &CanvasView::OnOpenFileSysFile);
        connect(panel, &CoursewareSourceWidget::webCoursewareSelected, this, &CanvasView::OpenH5CW);
    }
    return m_coursewareSourceWidget;
}

void CanvasView::onCoursewareShouldClose(short id) {
    // The request goes to the tab bar, not straight to CloseCW; without a tab bar it is dropped.
    if (m_tabbarView) m_tabbarView->closeTab(id);
}

// Closes only the contexts of the H5 views; the views themselves stay registered and keep their
// tabs.
void CanvasView::CloseAllH5CW() {
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) {
        if (view->GetType() == CW_H5) view->CloseContext();
    }
}

void CanvasView::doQuit() {
    if (!PUserManager::getInstance()->IsSelfTeacher()) return;
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) {
        if (view->GetCoursewareInfo().isGame()) {
            CloseCW(static_cast<short>(view->GetId()));
            // The return is required: CloseCW removes the entry from the map this loop walks, so
            // continuing would use an invalid iterator. At most one game is closed per call.
            return;
        }
    }
}

// Applies the local user's rights to the toolbar, the tab bar and every open view. For a teacher
// the state bits are ignored and everything is granted. If either bar does not exist yet, nothing
// is stored.
void CanvasView::SetOperable(int state, bool teacher) {
    RUV_LOG_INFO(QStringLiteral("state=%1").arg(state) + QStringLiteral(",") + QStringLiteral("teacher=%1").arg(teacher));
    if (!m_tabbarView || !m_toolbarView) return;
    if (teacher) {
        m_operable = true;
        m_penOperable = true;
        m_toolbarView->setOperationMode(MainToolbarView::ModeAll);
    } else {
        // 0x50 is 0x10 and 0x40 together, so full rights always include the pen. State 0x10 sets
        // both flags, 0x40 gives the pen only, and 0x20 gives neither and resets the toolbar.
        m_penOperable = (state & 0x50) != 0;
        m_operable = (state & 0x10) != 0;
        if (m_operable) {
            m_toolbarView->setOperationMode(MainToolbarView::ModeAll);
        } else if (m_penOperable) {
            m_toolbarView->setOperationMode(MainToolbarView::ModePenOnly);
        } else {
            m_toolbarView->reset();
        }
    }
    m_tabbarView->setOperable(m_operable);
    if (m_answerSheetView) {
        m_tabbarView->hide();
    } else {
        ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
        // The operable bit alone does not show the tabs: the user must also be the teacher or
        // authorized. While an answer sheet is open they stay hidden whatever the rights.
        m_tabbarView->setVisible((bridge->IsSelfTeacher() || bridge->IsSelfAuthorized()) && m_operable);
    }
    m_toolbarView->setVisible(m_penOperable);
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) {
        view->SetOperable(m_operable);
        view->SetPenOperable(m_penOperable);
    }
    UpdateToolbarStateByState();
}

// Takes down screen sharing, the answer card, the praise ranking and the answer sheet. Each
// pointer is nulled once its object is released, so a second call finds nothing to delete.
void CanvasView::PrepareRebuild() {
    RUV_LOG_INFO(QStringLiteral("PrepareRebuild begin"));
    closeScreenShareForRebuild();
    PCourseManager::getInstance()->setMeSharingScreen(false);
    if (m_answerCard) {
        m_answerCard->destroy();
        delete m_answerCard;
        m_answerCard = nullptr;
    }
    if (m_praiseRankingWidget) {
        m_praiseRankingWidget->deleteLater();
        m_praiseRankingWidget = nullptr;
    }
    if (m_answerSheetView) {
        delete m_answerSheetView;
        m_answerSheetView = nullptr;
    }
    RUV_LOG_INFO(QStringLiteral("PrepareRebuild end"));
}

// Returns the canvas to its state before joining. Views are deleted directly, not through CloseCW,
// so no room key is cleared, no close statistic is posted and no remaining view is brought forward
// in between.
void CanvasView::Rebuild() {
    for (PeerView* view : qAsConst(m_peerViewSet)) delete view;
    m_peerViewSet.clear();
    // Dropped before the views are deleted below, so the calls in between and after cannot reach a
    // freed view through it.
    m_currDisplayWidget = nullptr;
    m_initSyncDone = false;
    m_operable = false;
    m_penOperable = false;
    SetMaxCoursewareId(10);
    SetMaxZOrderId(1);
    if (user_list_view_) user_list_view_->Clear();
    // The answer sheet's participants and its board's records come again with the next join: kept, they
    // would be listed (and replayed) twice, and records of an earlier sheet land on a later one.
    m_answerSheetUsers.clear();
    m_answerSheetBoardEvents.clear();
    qDeleteAll(m_cwWidgetMap);
    // qDeleteAll frees the views but leaves their pointers in the map, so the clear must follow at
    // once.
    m_cwWidgetMap.clear();
    m_metaWrittenIds.clear();
    GadgetsManager::getInstance()->reset();
    BoardViewManager::getInstance()->reset();
    if (m_tabbarView) m_tabbarView->removeAllTabs();
    PrepareRebuild();
}

}  // namespace Lyn
