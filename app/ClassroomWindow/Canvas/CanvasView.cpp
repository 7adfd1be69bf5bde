/*
 * Runs the canvas of a class window: it builds the courseware layer and the panels around it,
 * connects session, user and toolbar signals to its slots, and passes size changes and pen input
 * on to the views. The constructor creates the widgets first and connects them last. Live mode
 * adds the bars and the chat window, so other code tests those pointers before using them. The
 * destructor takes the parts down in a deliberate order, since some call back into the canvas and
 * others live on another window.
 */
#include "ClassroomWindow/Canvas/CanvasView.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "ClassroomWindow/Gadget/PK/PKObject.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {
// The session facade the canvas calls directly (member record, video filter, screen capture).
Parlo::IZoneFrame* g_zoneFrame = nullptr;
// A QPointer turns null when the bridge is destroyed, which lets the destructor tell whether it
// can still ask for the facade.
QPointer<ZoneFrameWrapper> g_bridge;

// The two button numbers are the ids the bottom bar takes in mapButtonPosition and
// setButtonPressed.
constexpr int kChatButton = 2;
constexpr int kUserListButton = 3;
constexpr int kChatLeftOffset = 235;
// Lies above QEvent::User (1000), so Qt delivers events of this type to customEvent.
constexpr int kPenEventType = 1001;
}  // namespace

// The order matters: connectSignals comes last because it connects the widgets created here and
// tests which of the bars exist. Outside ClassModeLive the tab bar, toolbar, bottom bar and chat
// window are not created here.
CanvasView::CanvasView(ClassMode mode, QWidget* parent) : QFrame(parent), m_classMode(mode) {
    m_cwLayer = new QWidget(this);
    m_handupView = new HandupView(this);
    m_uploadWidget = new ClassRoomUploadWidget(this);
    m_uploadWidget->hide();
    if (m_classMode == ClassModeLive) {
        m_tabbarView = new MainTabbarView(this);
        // The bars float over the canvas in its parent frame; a canvas on its own keeps them itself.
        QWidget* barParent = parentWidget() ? parentWidget() : this;
        m_toolbarView = new MainToolbarView(barParent);
        m_bottombarView = new MainBottombarView(barParent);
        // The parent is the top-level window at this moment, not the canvas, so destroying the
        // canvas does not remove the chat window by itself; the destructor deletes it explicitly.
        m_chatView = new PublicChatView(window());
        m_toolbarView->hide();
        m_bottombarView->hide();
        m_chatView->setVisible(false);
        // Lets eventFilter see the chat window being shown or hidden and keep its button in the
        // bottom bar in step.
        m_chatView->installEventFilter(this);
    }
    setObjectName(QStringLiteral("CanvasView"));
    PCourseManager::getInstance()->setMeSharingScreen(false);
    PCourseManager::getInstance()->setOtherSharingScreen(false);
    g_bridge = ZoneFrameWrapper::GetInstance();
    g_zoneFrame = g_bridge->GetZoneFrameInterface();
    SetMaxCoursewareId(10);
    SetMaxZOrderId(1);
    BoardViewManager::getInstance()->setAction(ActionNone);
    m_handupView->hide();
    if (m_tabbarView) m_tabbarView->hide();
    setAcceptDrops(true);
    connectSignals();
}

// Called once, from the constructor; a second call would connect the slots twice and run them
// twice per signal. The canvas is the receiver of nearly all these connections, so Qt drops them
// when it is destroyed.
void CanvasView::connectSignals() {
    connect(m_uploadWidget, &ClassRoomUploadWidget::dragFileUploadDone, this, &CanvasView::OnUploadSuccess);
    connectFileInput();
    if (m_tabbarView) {
        connect(m_tabbarView, &MainTabbarView::added, this, &CanvasView::onTabbarAdded);
        connect(m_tabbarView, &MainTabbarView::tabClosed, this, &CanvasView::CloseCW);
        connect(m_tabbarView, &MainTabbarView::tabClicked, this, &CanvasView::onTabbarTabClicked);
        connect(m_tabbarView, &MainTabbarView::clicked, this, &CanvasView::setPKWidgetUnderTabbar);
    }
    if (m_toolbarView) {
        connect(m_toolbarView, &MainToolbarView::needAdjust, this, &CanvasView::UpdateToolbarStateByState);
        connect(m_toolbarView, &MainToolbarView::buttonClicked, this, &CanvasView::onToolbarButtonClicked);
    }
    if (m_bottombarView) connect(m_bottombarView, &MainBottombarView::buttonClicked, this, &CanvasView::onBottombarButtonClicked);
    if (m_chatView) connect(m_chatView, &PublicChatView::prohibitButtonClicked, this, &CanvasView::onChatProhibitButtonClicked);

    m_boardSaveDialog = new PBoardSaveDialog(this);
    connect(m_boardSaveDialog, &PBoardSaveDialog::sigSaveFinished, this, &CanvasView::onSaveFinished);

    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    connect(bridge, &ZoneFrameWrapper::signal_on_local_user_add, this, &CanvasView::OnAddLocalUser);
    connect(bridge, &ZoneFrameWrapper::signal_on_remote_user_add, this, &CanvasView::OnAddRemoteUser);
    connect(bridge, &ZoneFrameWrapper::signal_on_del_user, this, &CanvasView::OnRemoveRemoteUser);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_mic_state_change, this, &CanvasView::OnUserMicStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_stage_state_change, this, &CanvasView::OnUserStageStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_auth_state_change, this, &CanvasView::OnUserAuthStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_pen_state_change, this, &CanvasView::OnUserPenStateChange);
    // The lambda drops the signal's second argument, which OnVchStartRecord does not take; passing
    // this as context ends the connection with the canvas.
    connect(bridge, &ZoneFrameWrapper::signal_on_vch_start_record, this, [this](uchar pic, int) { OnVchStartRecord(pic); });
    connect(bridge, &ZoneFrameWrapper::signal_on_vch_start_play, this, &CanvasView::OnVchStartPlay);
    connect(bridge, &ZoneFrameWrapper::signal_on_vch_stop_play, this, &CanvasView::OnVchStopPlay);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_chat_state_change, this, &CanvasView::OnUserChatStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_chat_message, this, &CanvasView::OnChatMessage);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_handup, this, &CanvasView::OnUserHandup);
    connect(bridge, &ZoneFrameWrapper::signal_sync_answer_card, this, &CanvasView::OnSyncAnswerCard);
    connect(bridge, &ZoneFrameWrapper::signal_answer_sheet_authorization_error, this,
            &CanvasView::onAnswerSheetAuthorizationError);
    PeerViewManager* peers = PeerViewManager::GetInstance();
    connect(peers, &PeerViewManager::realTeacherAdded, this, &CanvasView::onRealTeacherAdded);
    connect(peers, &PeerViewManager::newPeerViewAdded, this, &CanvasView::onNewPeerViewAdded);
    // The chosen user goes straight from the gadgets to the peer views without passing through a
    // canvas slot; the cast turns the signal's signed id into the unsigned one makePeerViewFall is
    // given.
    connect(GadgetsManager::getInstance(), &GadgetsManager::raceChosen, peers,
            [peers](int uid) { peers->makePeerViewFall(static_cast<uint32_t>(uid)); });
    connect(PUserManager::getInstance(), &PUserManager::sigDataChanged, this, &CanvasView::onUserDataChanged);
}

// Deletes by hand what must go while this is still a complete CanvasView. Left to Qt, child
// widgets would be destroyed in the QWidget base destructor, when the members of this class no
// longer exist.
CanvasView::~CanvasView() {
    // The class tools tell the canvas when they go: they go first, while it is whole.
    delete m_answerCard;
    // Each pointer is cleared right after its delete, so code that runs during the later deletes
    // finds null instead of a dead object.
    m_answerCard = nullptr;
    delete m_answerSheetView;
    m_answerSheetView = nullptr;
    delete m_praiseRankingWidget;
    m_praiseRankingWidget = nullptr;
    delete m_pkObject;
    m_pkObject = nullptr;
    // The chat window lives on the top-level window, which outlives the canvas.
    delete m_chatView;
    m_chatView = nullptr;
    if (m_screenShareSelectWnd) {
        // The strip it holds belongs to the class window; the rest goes with it.
        disconnect(m_screenShareSelectWnd, nullptr, this, nullptr);
        MoveCameraViewBack();
        delete m_screenShareSelectWnd;
        m_screenShareSelectWnd = nullptr;
    }
    PCourseManager::getInstance()->setMeSharingScreen(false);
    // The bridge may have released the facade taken at construction (a sign-out): ask it again.
    g_zoneFrame = g_bridge ? g_bridge->GetZoneFrameInterface() : nullptr;
    // Takes this object out of the facade as a video filter before it goes, so the facade is not
    // left with a pointer to a destroyed canvas. With no bridge or no facade there is nothing to
    // remove.
    if (g_zoneFrame) g_zoneFrame->remove_remote_video_filter(this);
    // The views go before the bars they reach through their signals.
    qDeleteAll(m_cwWidgetMap);
    // qDeleteAll frees the views but leaves their pointers in the map, hence the clear;
    // m_currDisplayWidget may point to one of them and is reset too.
    m_cwWidgetMap.clear();
    m_currDisplayWidget = nullptr;
}

// Takes the text after the last dot as the suffix: "a.b.pdf" gives "pdf". A name with no dot, or
// one ending in a dot such as "notes.", yields CW_NONE without a lookup.
CoursewareType CanvasView::GetCWTypeByFileName(const QString& name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return CW_NONE;
    const QString suffix = name.mid(dot + 1);
    if (suffix.isEmpty()) return CW_NONE;
    return GetCoursewareTypeBySuffix(suffix);
}

// Stores the info and nothing more; UpdateCourseInfo also refreshes the main courseware, after
// storing so that the refresh can work from the new values.
void CanvasView::SetCourseInfo(const CourseInfo& info) { m_courseInfo = info; }

void CanvasView::UpdateCourseInfo(const CourseInfo& info) {
    m_courseInfo = info;
    UpdateMainCW();
}

// The rectangle is relative to the toolbar's parent, which is the canvas's parent frame when there
// is one, not to the canvas. Without a toolbar it is empty.
QRect CanvasView::GetToolbarViewGeometry() const { return m_toolbarView ? m_toolbarView->geometry() : QRect(); }

// Puts the chat window's bottom edge level with the chat button's mapped position and shifts it
// left. With the button at (600, 700) and a chat height of 400, it moves to (365, 300).
void CanvasView::AdjustChatView() {
    if (!m_bottombarView || !m_chatView) return;
    const QPoint p = m_bottombarView->mapButtonPosition(kChatButton, nullptr);
    m_chatView->move(p.x() - kChatLeftOffset, p.y() - m_chatView->height());
}

// Gives each peer view the new canvas rectangle first, then adjusts its size and finally its
// position, both from the old and new canvas sizes.
void CanvasView::AdjustPeerView(const QSize& newSize, const QSize& oldSize) {
    for (PeerView* view : qAsConst(m_peerViewSet)) {
        if (!view) continue;
        view->onCanvasRectChanged(QRect(QPoint(0, 0), newSize));
        view->adjustCanvasSize(newSize, oldSize);
        view->adjustCanvasPosition(newSize, oldSize);
    }
}

void CanvasView::showEvent(QShowEvent* event) {
    if (m_tabbarView) m_tabbarView->move(0, 5);
    QFrame::showEvent(event);
}

// Passes the new size to the layers and tools. The previous size comes from m_lastCanvasSize
// rather than from the event.
void CanvasView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const QSize newSize = event->size();
    m_cwLayer->resize(newSize);
    for (CoursewareBaseWidget* view : qAsConst(m_cwWidgetMap)) view->resize(newSize);
    UpdateToolbarStateByState();
    // Waits for the next turn of the event loop. CanvasBGView resizes the canvas before moving it
    // and announcing its geometry, so an immediate call would place the chat window from positions
    // not yet updated. The timer is dropped if the canvas is destroyed first.
    QTimer::singleShot(0, this, [this] { AdjustChatView(); });
    if (m_screenShareView) {
        // Leaves 50 pixels free on each side: a 1280x720 canvas gives a rectangle 1180 wide
        // starting at x = 50.
        m_screenShareView->SetDisplayRect(QRect(50, 0, newSize.width() - 100, newSize.height()));
        m_screenShareView->AdjustSizeAndPos();
    }
    PeerViewArea::getInstance()->reset(newSize);
    AdjustPeerView(newSize, m_lastCanvasSize);
    // Updated after AdjustPeerView, which needs the previous size; done earlier, both sizes would
    // be equal and the views could not be adjusted to the change.
    m_lastCanvasSize = newSize;
    if (m_answerSheetView) m_answerSheetView->resize(newSize);
    if (m_pkObject && m_pkObject->isPKAvailable()) m_pkObject->onCanvasResize();
    // The like tips stand over the chat button, which the new size has moved.
    if (m_giveLikesView && m_bottombarView) {
        m_giveLikesView->adjustPos(m_bottombarView->mapButtonPosition(kChatButton, nullptr));
    }
}

void CanvasView::customEvent(QEvent* event) {
    QFrame::customEvent(event);
    if (static_cast<int>(event->type()) != kPenEventType) return;
    // The cast is unchecked: it relies on the type number alone, so any event posted to the canvas
    // with this type must be a PenEvent.
    const auto* pen = static_cast<const PenEvent*>(event);
    // A running answer sheet takes the pen from the courseware under it.
    if (m_answerSheetView && m_answerSheetView->isUsing()) {
        m_answerSheetView->handlePenEvent(pen);
        return;
    }
    // With no courseware on top, the pen event is dropped.
    if (CoursewareBaseWidget* top = GetTopCWWidget()) top->HandlePenEvent(pen);
}

// Watches other widgets without consuming these events: the result comes from the base class, so
// the watched widget still handles them itself. Show and Hide set the pressed state of the user
// list and chat buttons, so it is right however the panel was opened or closed.
bool CanvasView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (m_bottombarView && (type == QEvent::Show || type == QEvent::Hide)) {
        const bool shown = type == QEvent::Show;
        if (user_list_view_ && watched == user_list_view_) {
            m_bottombarView->setButtonPressed(kUserListButton, shown);
        }
        if (m_chatView && watched == m_chatView) m_bottombarView->setButtonPressed(kChatButton, shown);
    }
    if (m_coursewareSourceWidget && watched == m_coursewareSourceWidget && m_tabbarView) {
        if (type == QEvent::Show) m_tabbarView->lockOpacity();
        if (type == QEvent::Hide) m_tabbarView->unlockOpacity();
        if (type == QEvent::Close) {
            // Once the pointer is cleared, the Hide that follows a close no longer matches this
            // branch, so the tab bar's opacity has to be unlocked here.
            m_coursewareSourceWidget = nullptr;
            m_tabbarView->unlockOpacity();
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace Lyn
