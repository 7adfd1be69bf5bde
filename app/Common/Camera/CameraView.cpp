/*
 * Keeps the strip of video tiles: who has a tile, which tiles are on the visible page, and which
 * tile gets which pictures. m_peerList holds the tiles in row order with the teacher's seat first,
 * and m_firstIndex to m_lastIndex is the page within it. A tile may leave the row for the
 * top-level window while m_layout keeps a placeholder for it by uid, and it comes back through the
 * raise or restore slots. Video arrives on media threads and finds its tile through m_routes, so a
 * change to the list or to a tile's user has to be followed by updateFrameRoutes.
 */
#include "Common/Camera/CameraView.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QEvent>
#include <QPushButton>
#include <QWheelEvent>

#include "Common/Camera/CameraViewLayout.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {
constexpr int kStripPadding = 18;
constexpr int kTileGap = 9;
// Part of the available screen height that a vertical strip leaves free: 1040 available gives at
// most 960.
constexpr int kMaxHeightMargin = 80;
// One wheel notch in the units of angleDelta, eighths of a degree: 15 * 8 = 120.
constexpr int kNotch = 120;

QPushButton* scrollButton(QWidget* parent, const char* name, const QSize& size) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(size);
    // Hidden until ajustBtn finds more tiles than fit on a page.
    button->hide();
    return button;
}

// May be null, so callers check the result before they use it.
Parlo::IZoneFrame* zone() { return ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface(); }

// Log text with the count, then the tile addresses. A tile already destroyed still counts and
// appears as a null pointer.
QString listText(const QList<QPointer<PeerView>>& list) {
    QStringList parts;
    for (const auto& view : list) parts << RuvDebugString(static_cast<void*>(view.data()));
    return QStringLiteral("c%1(%2)").arg(list.size()).arg(parts.join(QLatin1Char(',')));
}
}  // namespace

CameraView::CameraView(QWidget* parent) : QFrame(parent) {
    // Frames may arrive from here on. Until updateFrameRoutes has filled the table they find no
    // route and are dropped.
    if (Parlo::IZoneFrame* z = zone()) {
        z->add_local_video_filter(this);
        z->add_remote_video_filter(this);
    }
    const auto course = PCourseManager::getInstance()->getCurrentCourse();
    const bool dark = course && course->getInfo().board != 0;
    setObjectName(dark ? QStringLiteral("CameraViewBlackBoard") : QStringLiteral("CameraViewWhiteBoard"));

    m_leftBtn = scrollButton(this, "LeftScrollBtn", QSize(26, 64));
    m_rightBtn = scrollButton(this, "RightScrollBtn", QSize(26, 64));
    m_upBtn = scrollButton(this, "UpScrollBtn", QSize(64, 26));
    m_downBtn = scrollButton(this, "DownScrollBtn", QSize(64, 26));
    m_tileArea = new QFrame(this);
    m_boxLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    // Both pairs of buttons share one layout around the tile area, so setDirection only has to
    // turn the layout; the hidden pair takes no room.
    m_boxLayout->addWidget(m_leftBtn);
    m_boxLayout->addWidget(m_upBtn);
    m_boxLayout->addStretch();
    m_boxLayout->addWidget(m_tileArea);
    m_boxLayout->addStretch();
    m_boxLayout->addWidget(m_rightBtn);
    m_boxLayout->addWidget(m_downBtn);
    m_boxLayout->setAlignment(Qt::AlignCenter);
    m_layout = new CameraViewLayout(m_tileArea);

    connect(m_leftBtn, &QPushButton::clicked, this, &CameraView::onLeftBtnClicked);
    connect(m_rightBtn, &QPushButton::clicked, this, &CameraView::onRightBtnClicked);
    connect(m_upBtn, &QPushButton::clicked, this, &CameraView::onUpBtnClicked);
    connect(m_downBtn, &QPushButton::clicked, this, &CameraView::onDownBtnClicked);
    connect(PUserManager::getInstance(), &PUserManager::sigUserDel, this, &CameraView::onUserDeleted);
    // The local uid the media threads file own frames under.
    connect(PUserManager::getInstance(), &PUserManager::sigLocalUserAdded, this, [this] { updateFrameRoutes(); });

    m_maxHeight = QApplication::desktop()->availableGeometry(window()).height() - kMaxHeightMargin;

    Parlo::UserInfo info;
    info.uid = PeerViewManager::DefaultTeacherId();
    info.identity = 9;
    m_defaultTeacher = QSharedPointer<PUser>(new PUser(info, nullptr));
    m_teacherSeat = createPeerView(m_defaultTeacher);
    m_layout->insertPeerViewWidget(0, m_teacherSeat);
    m_peerList.append(m_teacherSeat);
    PeerViewManager::GetInstance()->addDefaultTeacherPeerView(m_teacherSeat);

    // Connected before the present members are read. A member who comes by both ways is harmless,
    // because addUser recognises a uid it already shows.
    connect(PStageManager::getInstance(), &PStageManager::sigUsersAdd, this, &CameraView::onUserAdded);
    // The stage's rotated list holds students only: a teacher or admin already in the room (a strip
    // rebuilt mid-class) would otherwise never be shown.
    QList<QSharedPointer<PUser>> present;
    for (const auto& user : PUserManager::getInstance()->getAllUsers()) {
        if (user && (user->IsTeacher() || (user->IsAdmin() && user->isVisible()))) present << user;
    }
    onUserAdded(present);
    onUserAdded(PStageManager::getInstance()->getRotatedUserList());
    m_firstIndex = 0;
    m_lastIndex = kHorizontalStageNum - 1;
    adjustSize();
}

CameraView::~CameraView() {
    // Tiles outlive this body (children of the tile area, or of the canvas): none may call back into
    // members that are gone by then.
    for (PeerView* view : findChildren<PeerView*>()) disconnect(view, nullptr, this, nullptr);
    // Both loops are needed: a tile moved to the top-level window is no longer found among our
    // children, and a leaving tile that still fades in the row is no longer in m_peerList.
    for (const auto& view : qAsConst(m_peerList)) {
        if (view) disconnect(view, nullptr, this, nullptr);
    }
    // The facade waits for a frame in flight before it lets go of a filter; our own lock is not held here.
    if (Parlo::IZoneFrame* z = zone()) {
        z->remove_local_video_filter(this);
        z->remove_remote_video_filter(this);
    }
    // Taking this lock before the filters are removed could deadlock: the removal would wait for a
    // frame in flight, and that frame for the lock in onVideoData.
    std::lock_guard<std::mutex> guard(m_routeLock);
    m_routes.clear();
}

int CameraView::getMaxStageNum() const { return m_direction == Horizontal ? kHorizontalStageNum : kVerticalStageNum; }

int CameraView::GetViewWidth() const { return PeerView::peerViewMaxSize(window()).width() + kStripPadding; }

void CameraView::setDirection(Direction direction) {
    if (direction == m_direction) return;
    // Set before adjustSize, which picks its branch from it. adjustSize in turn runs before the
    // notices below, so that the width or height they carry is the new one.
    m_direction = direction;
    adjustSize();
    if (direction == Vertical) {
        m_boxLayout->setDirection(QBoxLayout::TopToBottom);
        m_layout->setDirection(QBoxLayout::TopToBottom);
        PeerViewManager::GetInstance()->noticeAllDirectionChanged(1, width());
    } else {
        m_boxLayout->setDirection(QBoxLayout::LeftToRight);
        m_layout->setDirection(QBoxLayout::LeftToRight);
        PeerViewManager::GetInstance()->noticeAllDirectionChanged(0, height() + 26);
    }
}

void CameraView::adjustSize() {
    const QSize tile = PeerView::peerViewMaxSize(window());
    if (m_direction == Horizontal) {
        setFixedHeight(tile.height() + kStripPadding);
        // Room for a full page whatever the number of tiles, with gaps only between them: for a
        // page of 4 and tiles 160 wide, (160 + 9) * 4 - 9 = 667.
        m_tileArea->setFixedWidth((tile.width() + kTileGap) * kHorizontalStageNum - kTileGap);
    } else if (m_direction == Vertical) {
        // The vertical strip grows with the list, with a gap at both ends, up to m_maxHeight:
        // three tiles 90 high need (90 + 9) * 3 + 9 = 306.
        const int length = (tile.height() + kTileGap) * m_peerList.size() + kTileGap;
        const int height = qMin(length, m_maxHeight);
        resize(tile.width() + kStripPadding, height);
        setFixedHeight(height);
        m_tileArea->setFixedWidth(tile.width() + kStripPadding);
    }
    ajustBtn();
}

// Goes back to the first page, so whatever calls adjustSize, such as a member joining or leaving,
// also undoes the scrolling. With 9 tiles and a page of 7, tiles 0 to 6 are shown, 7 and 8 hidden,
// and only the forward button is enabled. With fewer tiles than the page holds, m_lastIndex points
// past the end of the list.
void CameraView::ajustBtn() {
    const int n = m_peerList.size();
    const int v = getMaxStageNum();
    for (int i = 0; i < qMin(n, v); ++i) showPeerView(i);
    for (int i = v; i < n; ++i) hidePeerView(i);
    m_firstIndex = 0;
    m_lastIndex = v - 1;
    const bool paged = n > v;
    if (m_direction == Horizontal) {
        m_leftBtn->setVisible(paged);
        m_rightBtn->setVisible(paged);
        m_leftBtn->setEnabled(false);
        m_rightBtn->setEnabled(true);
        m_upBtn->hide();
        m_downBtn->hide();
    } else {
        m_upBtn->setVisible(paged);
        m_downBtn->setVisible(paged);
        m_upBtn->setEnabled(false);
        m_downBtn->setEnabled(true);
        m_leftBtn->hide();
        m_rightBtn->hide();
    }
}

// Tells whether a tile lies outside the visible page. A tile that is not in the list counts as not
// hidden.
bool CameraView::isHideHolder(QPointer<PeerView> view) const {
    const int index = indexOf(view);
    if (index < 0) return false;
    return index < m_firstIndex || index > m_lastIndex;
}

void CameraView::showPeerView(int index) {
    if (index < 0 || index >= m_peerList.size()) {
        RUV_LOG_INFO(QStringLiteral("invalid index.:index=%1").arg(RuvDebugString(index)));
        return;
    }
    PeerView* view = m_peerList.at(index);
    if (!view) return;
    view->show();
    // The seat is switched along with the tile, since a tile that is away from the row is
    // represented there by its placeholder.
    if (view->getPUser()) m_layout->setPlaceHolderVisible(view->getPUser()->uid(), true);
}

void CameraView::hidePeerView(int index) {
    if (index < 0 || index >= m_peerList.size()) {
        RUV_LOG_INFO(QStringLiteral("invalid index.:index=%1").arg(RuvDebugString(index)));
        return;
    }
    PeerView* view = m_peerList.at(index);
    if (!view) return;
    const auto user = view->getPUser();
    // A big-head member's tile is left visible when its place is paged out, in a horizontal strip
    // while nobody else shares a screen; only its seat in the row is hidden.
    const bool onCanvas = m_direction == Horizontal && !PCourseManager::getInstance()->isOtherSharingScreen() && user &&
                          user->IsBigHead();
    if (!onCanvas) view->hide();
    if (user) m_layout->setPlaceHolderVisible(user->uid(), false);
}

QPushButton* CameraView::backwardButton() const { return m_direction == Horizontal ? m_leftBtn : m_upBtn; }
QPushButton* CameraView::forwardButton() const { return m_direction == Horizontal ? m_rightBtn : m_downBtn; }

// Moves the page back by one tile. With 9 tiles and page 2 to 8, tile 1 is shown, tile 8 hidden,
// and the page becomes 1 to 7. m_lastIndex drops only after the old last tile is hidden and the
// end test is made, as both need its old value; leaving the end enables the forward button again.
void CameraView::btnBackward() {
    if (m_firstIndex <= 0) return;
    const int n = m_peerList.size();
    --m_firstIndex;
    showPeerView(m_firstIndex);
    hidePeerView(m_lastIndex);
    if (m_firstIndex == 0) backwardButton()->setEnabled(false);
    const bool wasAtEnd = m_lastIndex == n - 1;
    --m_lastIndex;
    if (wasAtEnd) forwardButton()->setEnabled(true);
}

// Moves the page on by one tile. With 9 tiles and page 0 to 6, tile 0 is hidden, tile 7 shown, and
// the page becomes 1 to 7. m_firstIndex grows last, because the tile to hide and the test for
// leaving the first page both use its old value.
void CameraView::btnForward() {
    const int n = m_peerList.size();
    if (m_lastIndex >= n - 1) return;
    ++m_lastIndex;
    hidePeerView(m_firstIndex);
    showPeerView(m_lastIndex);
    if (m_lastIndex == n - 1) forwardButton()->setEnabled(false);
    if (m_firstIndex == 0) backwardButton()->setEnabled(true);
    ++m_firstIndex;
}

void CameraView::wheelEvent(QWheelEvent* event) {
    // Turns add up: a touchpad's small steps page once a whole notch has gathered, in its own direction.
    const int dy = event->angleDelta().y();
    // Accepted even without a vertical turn, so that Qt does not pass the event on to the parent
    // widget.
    event->accept();
    if (dy == 0) return;
    // A change of direction throws away what has gathered. Steps of 50, 50 and 50 page back once
    // and leave 30; a step of -40 then starts from 0 and not from 30.
    if ((m_wheelAngle > 0) != (dy > 0)) m_wheelAngle = 0;
    m_wheelAngle += dy;
    while (m_wheelAngle >= kNotch) {
        m_wheelAngle -= kNotch;
        // Emitting the signal runs the same slot as a mouse click, and does so even while the
        // button is disabled or hidden.
        emit backwardButton()->clicked(false);
    }
    while (m_wheelAngle <= -kNotch) {
        m_wheelAngle += kNotch;
        emit forwardButton()->clicked(false);
    }
}

bool CameraView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        qDebug() << "CameraView::ParentChange";
        m_layout->adjustPeerViews();
    }
    return QFrame::event(event);
}

// Makes a tile inside the tile area and connects it, but does not put it into the row, the list or
// the registry; the caller does that. The position is 0 for a teacher and 1 for an admin, and
// students get the next one from PeerViewManager.
QPointer<PeerView> CameraView::createPeerView(QSharedPointer<PUser> user) {
    int position = 0;
    if (user->IsTeacher()) {
        position = 0;
    } else if (user->IsAdmin()) {
        position = 1;
    } else {
        position = PeerViewManager::GetInstance()->getNextPeerViewPosition();
    }
    auto* view = new PeerView(user, position, m_direction, m_tileArea);
    connect(view, &PeerView::signalPeerLeaved, this, &CameraView::slotPeerLeaved);
    connect(view, &PeerView::signal_dragged, this, [this](PeerView* v) { onPeerViewDragged(v); });
    connect(view, &PeerView::signal_restorePos, this, [this](PeerView* v) { onRestorePeerView(v); });
    connect(view, &PeerView::signal_readyForRaise, this, [this](PeerView* v) { onPeerViewReadyToRaise(v); });
    connect(view, &PeerView::signal_raiseDone, this, [this](PeerView* v) { onPeerViewRaiseDone(v); });
    connect(view, &PeerView::signal_fallDone, this, [this](PeerView* v) { onPeerViewFallDone(v); });
    connect(view, &PeerView::signal_directMove, this,
            [this](PeerView* v, const QRect& r) { onPeerViewDirectMove(v, r); });
    connect(view, &MoveableWidget::moveToBoudingUpper, this, &CameraView::slotShowPlaceHolderBorder);
    connect(view, &MoveableWidget::moveToBoudingLower, this, &CameraView::slotHidePlaceHolderBorder);
    // A leaving tile fades in its place and leaves the row when it is taken away.
    connect(view, &PeerView::removed, this, [this, view] { m_layout->removePeerViewWidget(view); });
    // By the time destroyed is emitted the PeerView part is gone and QPointers to the tile are
    // null, so updateFrameRoutes passes over its entry. The pointer serves here only to find the
    // widget in the layout.
    connect(view, &QObject::destroyed, this, [this](QObject* o) {
        m_layout->removePeerViewWidget(static_cast<QWidget*>(o));
        updateFrameRoutes();
    });
    return view;
}

bool CameraView::showsUid(uint32_t uid) const {
    for (const auto& view : m_peerList) {
        if (view && view->getPUser() && view->getPUser()->uid() == uid) return true;
    }
    return false;
}

void CameraView::onUserAdded(QList<QSharedPointer<PUser>> userList) {
    for (const auto& user : userList) addUser(user);
}

// Gives a member a tile, or does nothing new if he has one. A teacher takes over the fixed seat,
// even from another teacher; with the same uid as before only the sizes are refreshed. Admins go
// right behind the teacher and others to the end, in the layout and in m_peerList alike, because
// paging counts by list index.
void CameraView::addUser(QSharedPointer<PUser> user) {
    if (!user) return;
    RUV_LOG_INFO(QStringLiteral("pUser.data()->getInfo()=%1").arg(RuvDebugString(user->getInfo())));
    const uint32_t uid = user->uid();
    if (user->IsTeacher()) {
        if (m_teacherSeat && m_teacherSeat->getPUser() && m_teacherSeat->getPUser()->uid() == uid && uid != 0) {
            adjustSize();
            return;
        }
        if (m_teacherSeat) m_teacherSeat->setTeacherPUser(user);
        PeerViewManager::GetInstance()->addRealTeacherPeerView(user);
        m_layout->updateTeacherPlaceHolder(uid);
    } else {
        // A member reported twice keeps the one tile the registry can reach.
        if (showsUid(uid)) return;
        QPointer<PeerView> view = createPeerView(user);
        if (user->IsAdmin()) {
            m_layout->insertPeerViewWidget(1, view);
            m_peerList.insert(qMin(1, m_peerList.size()), view);
        } else {
            m_layout->insertPeerViewWidget(m_peerList.size(), view);
            m_peerList.append(view);
        }
        // Only a teacher may drag members' tiles, and only those created while the strip is
        // horizontal are made movable here.
        if (m_direction == Horizontal && PUserManager::getInstance()->getLocalUser() &&
            PUserManager::getInstance()->IsSelfTeacher()) {
            view->SetMovable(true);
        }
        PeerViewManager::GetInstance()->AddPeerView(uid, view);
    }
    // Without new routes the tile would get no pictures.
    updateFrameRoutes();
    adjustSize();
}

int CameraView::indexOf(const PeerView* view) const {
    if (!view) return -1;
    for (int i = 0; i < m_peerList.size(); ++i) {
        if (m_peerList.at(i).data() == view) return i;
    }
    return -1;
}

void CameraView::slotPeerLeaved(PeerView* peerView) {
    Ruv::RuvLogFuncHelper logger(QString::fromLatin1(Q_FUNC_INFO), QString::fromLatin1(__FILE__),
                                 QString::number(__LINE__));
    RUV_LOG_INFO(QStringLiteral("peerView=%1,m_peerList=%2")
                     .arg(RuvDebugString(static_cast<void*>(peerView)), listText(m_peerList)));
    QPointer<PeerView> view(peerView);
    // Runs backwards, so that a removal does not shift entries still to be looked at.
    for (int i = m_peerList.size() - 1; i >= 0; --i) {
        if (m_peerList.at(i).data() == peerView) m_peerList.removeAt(i);
    }
    // Done before the tile is taken down, so that new frames no longer find a route to it.
    updateFrameRoutes();
    if (view) {
        // Uid and row state are read first, because RemovePeerView may destroy the tile; the
        // QPointer is tested again after that call.
        const uint32_t uid = view->GetUserState().uid;
        // A strip tile fades and collapses in its place; it leaves the row when it is taken away.
        const bool inRow = view->GetMode() == PeerView::CameraViewMode && m_layout->contains(view);
        PeerViewManager::GetInstance()->RemovePeerView(uid);
        if (view && !inRow) m_layout->removePeerViewWidget(view);
        m_layout->removePlaceholder(uid);
    }
    adjustSize();
}

// Acts only when the uid belongs to the teacher's seat, whose tile stays in the list for the next
// teacher. Other members' tiles leave through slotPeerLeaved.
void CameraView::onUserDeleted(uint32_t uid, bool) {
    for (const auto& view : m_peerList) {
        if (!view || !view->getPUser() || view->getPUser()->uid() != uid) continue;
        if (view->getPUser()->IsTeacher()) {
            PeerViewManager::GetInstance()->removeRealTeacherPeerView(uid);
            // The head tile's seat (if it is on the canvas) goes back under the default id with it.
            m_layout->restoreTeacherPlaceHolder(uid);
            updateFrameRoutes();
        }
        break;
    }
}

// Lets a tile out of the strip once it has been dragged beyond the bound. The placeholder takes
// over its place before the tile gets its new parent, and starts hidden if that place is on
// another page.
void CameraView::onPeerViewDragged(QPointer<PeerView> view) {
    if (!view || view->GetMode() != PeerView::CameraViewMode || !view->isAboveBound()) return;
    const bool hidden = isHideHolder(view);
    m_layout->replacePeerViewToPlaceholder(view, hidden);
    view->setParentToTopLevel();
}

void CameraView::slotShowPlaceHolderBorder() {
    // sender() is null outside a signal call, so calling this slot directly has no effect.
    auto* view = qobject_cast<PeerView*>(sender());
    if (!view) return;
    m_layout->showPlaceHolderBorder(view->GetUserState().uid);
}

void CameraView::slotHidePlaceHolderBorder() {
    auto* view = qobject_cast<PeerView*>(sender());
    if (!view) return;
    m_layout->hidePlaceHolderBorder(view->GetUserState().uid);
}

void CameraView::onPeerViewFallDone(QPointer<PeerView> view) {
    if (!view) return;
    RUV_LOG_INFO(QStringLiteral("peerView->GetUserState().uid=%1").arg(RuvDebugString(view->GetUserState().uid)));
    emit signal_peerViewForward(view);
}

void CameraView::onRestorePeerView(QPointer<PeerView> view) {
    if (view) {
        RUV_LOG_INFO(QStringLiteral("peer_view->GetUserState().uid=%1").arg(RuvDebugString(view->GetUserState().uid)));
        // If there is no placeholder to replace, the tile is still outside the row afterwards,
        // which the next test catches. A tile no longer in m_peerList is not put back.
        m_layout->replacePlaceholderTo(view);
        // A tile whose member is no longer shown would float over the window: it goes back into the row.
        if (!m_layout->contains(view) && indexOf(view) >= 0) {
            m_layout->insertPeerViewWidgetForPosition(view->positionInCameraView(), view);
        }
    }
    ajustBtn();
}

void CameraView::onPeerViewReadyToRaise(QPointer<PeerView> view) {
    if (!view) return;
    if (m_direction == Horizontal) view->setParentToTopLevel();
    // The end point of the flight back, mapped from the tile area to the strip and then to the
    // strip's parent. A seat at (178, 0), with the area at (40, 9) and the strip at (0, 60), gives
    // (218, 69).
    const QPoint seat = m_layout->getPlaceholderPos(view->GetUserState().uid);
    const QPoint topLeft = mapToParent(m_tileArea->mapToParent(seat));
    view->setRaiseEndRect(QRect(topLeft, PeerView::realPeerViewNormalSize(window())));
}

void CameraView::onPeerViewRaiseDone(QPointer<PeerView> view) {
    if (view) {
        RUV_LOG_INFO(QStringLiteral("peerView->GetUserState().uid=%1").arg(RuvDebugString(view->GetUserState().uid)));
        m_layout->addPeerViewToPlaceholder(view);
        // Back in strip mode, which onPeerViewDragged requires before the tile can be dragged out
        // again.
        view->SetMode(PeerView::CameraViewMode);
    }
    ajustBtn();
}

// Sends a tile straight to a given rectangle. It leaves the row as in a drag, but without the mode
// and bound checks, and the receiver of the signal gets the geometry.
void CameraView::onPeerViewDirectMove(QPointer<PeerView> view, const QRect& geometry) {
    if (!view) return;
    RUV_LOG_INFO(QStringLiteral("peerView->GetUserState().uid=%1").arg(RuvDebugString(view->GetUserState().uid)));
    const bool hidden = isHideHolder(view);
    m_layout->replacePeerViewToPlaceholder(view, hidden);
    view->setParentToTopLevel();
    emit signal_peerViewDirectMove(view, geometry);
}

// Rebuilds the uid table that the media threads read. It is filled without the lock and swapped in
// under it, so frames wait only for the swap. If two tiles had the same uid, the first in the list
// would get the pictures.
void CameraView::updateFrameRoutes() {
    std::map<uint32_t, std::shared_ptr<PeerView::FrameSink>> routes;
    for (const auto& view : m_peerList) {
        if (!view || !view->getPUser()) continue;
        const uint32_t uid = view->getPUser()->uid();
        // uid 0 is the empty teacher seat, nobody's pictures.
        if (uid == 0) continue;
        routes.emplace(uid, view->frameSink());
    }
    const auto local = PUserManager::getInstance()->getLocalUser();
    // The uid is stored before the flag, and on_local_video reads them the other way round, so a
    // flag that has just turned true comes with its uid. When the local user goes, a late reader
    // may get uid 0, which has no route.
    m_localUid.store(local ? local->uid() : 0);
    m_haveLocal.store(local && local->uid() != 0);
    std::lock_guard<std::mutex> guard(m_routeLock);
    m_routes.swap(routes);
}

// Local frames come without a uid, so the stored one is used; until a local user with a non-zero
// uid is known they are dropped.
void CameraView::on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) {
    if (pic != 0 || !m_haveLocal.load()) return;
    onVideoData(m_localUid.load(), frame);
}

void CameraView::on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) {
    if (pic != 0) return;
    onVideoData(uid, frame);
}

// Runs on the media thread. The shared_ptr copy keeps the sink alive if its tile goes meanwhile,
// and delivery happens after the lock is released, so a slow frame does not hold up
// updateFrameRoutes. A uid without a tile is ignored.
void CameraView::onVideoData(uint32_t uid, const Parlo::VideoFrame& frame) {
    std::shared_ptr<PeerView::FrameSink> sink;
    {
        std::lock_guard<std::mutex> guard(m_routeLock);
        const auto it = m_routes.find(uid);
        if (it == m_routes.end()) return;
        sink = it->second;
    }
    PeerView::deliverFrame(sink, frame);
}

}  // namespace Lyn
