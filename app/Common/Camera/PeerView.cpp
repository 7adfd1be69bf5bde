/*
 * Shows one classroom member as a tile: avatar and video below, an overlay with title, name and
 * state icons above them, and a function bar that appears on hover. adjustControlsState() pulls
 * the member's state from PUser and copies it to the labels, icons and bar. Frames reach the
 * display through a shared, locked FrameSink, whose pointers are cleared before the tile goes.
 * Removal runs from startHide() through the hide animation to prepareRemoved() and a deferred
 * delete, while destroySelf() does the last two steps at once.
 */
#include "Common/Camera/PeerView.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/PeerIconView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {
constexpr int kIconSide = 16;
constexpr int kShadeHeight = 30;
constexpr int kNameInset = 25;

// A null name leaves the label unnamed, so no picture is selected by name until one is set. The
// parent owns the icon.
PeerIconView* makeIcon(QWidget* parent, const char* name) {
    auto* icon = new PeerIconView(QSize(kIconSide, kIconSide), parent);
    if (name) icon->setName(QString::fromLatin1(name));
    return icon;
}
}  // namespace

// Creation order sets the stacking: later siblings lie higher in Qt, so the overlay ends up above
// the avatar and the video and receives the mouse. The member must be set before initControls(),
// which reads it to decide on the praise view. A null user is accepted and counts as a
// non-teacher.
PeerView::PeerView(QSharedPointer<PUser> user, int position, int direction, QWidget* parent)
    : ScalableWidget(realPeerViewBigSizeForCanvas(), parent),
      m_positionInCameraView(position),
      m_direction(direction),
      m_frameSink(std::make_shared<FrameSink>()) {
    // The sink is shared, so another holder may outlive the tile. Such a holder must take the lock
    // and check the pointers, which are nulled when the tile goes.
    m_frameSink->tile = this;
    // With deleteLater as the deleter, dropping the last reference schedules the deletion and does
    // not destroy an animation that is still emitting a signal.
    m_animation = QSharedPointer<PeerViewAnimation>(new PeerViewAnimation(this), &QObject::deleteLater);
    m_board = PCourseManager::getInstance()->getCurrentCourse()->getInfo().board != 0;
    setAttribute(Qt::WA_TranslucentBackground);

    const bool teacherMember = user && user->IsTeacher();
    // The canvas asks it to tell the teacher seat's tile from the others.
    m_isTeacher = teacherMember;
    if (teacherMember) {
        m_pUser = user;
    } else {
        initPUser(user);
    }
    // A new tile stays fixed until applyMovable() works out whether it may be dragged, for
    // instance when the in-room state changes.
    SetMovable(false);

    m_defaultAvatar = new QFrame(this);
    m_defaultAvatar->setObjectName(boardName("PeerViewDefaultAvatar"));
    m_defaultAvatar->installEventFilter(this);
    if (teacherMember) {
        m_teacherLeave = new QFrame(this);
        m_teacherLeave->setObjectName(boardName("PeerTeacherLeaveAvatar"));
    }
    m_videoDisplay = new VideoDisplayOpenGLWidget(this);
    m_videoDisplay->SetPaintMinimumSize(realPeerViewNormalSize(parent ? parent->window() : nullptr));
    m_videoDisplay->setAttribute(Qt::WA_TranslucentBackground);
    m_frameSink->display = m_videoDisplay;

    m_overlay = new QFrame(this);
    // Move events are needed with no button pressed too, since the event filter turns them into
    // hover handling.
    m_overlay->setAttribute(Qt::WA_MouseTracking);
    m_overlay->installEventFilter(this);
    m_overlay->hide();

    // Only the video is in this layout. The avatar frames, overlay and praise view lie over the
    // same area and are sized by hand in resizeEvent().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_videoDisplay);
    setDisplayVisible(false);

    initControls();

    setFixedSize(realPeerViewNormalSize(parent ? parent->window() : nullptr));
    setYBoundCheckEnabled(false);

    m_opacityEffect = new QGraphicsOpacityEffect(this);
    m_opacityEffect->setOpacity(1.0);
    setGraphicsEffect(m_opacityEffect);
    // The effect is kept ready but disabled: an enabled one makes Qt render the whole tile
    // off-screen before each paint, which a video tile would pay for on every frame.
    m_opacityEffect->setEnabled(false);

    adjustControlsState();

    // As a child of the video display, the shade appears and disappears with the video.
    m_bottomShade = new QLabel(m_videoDisplay);
    m_bottomShade->setObjectName(QStringLiteral("PeerBottomLabelMAC"));
    m_bottomShade->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bottomShade->setFixedSize(width(), kShadeHeight);
    m_bottomShade->move(0, height() - kShadeHeight);

    // Queued, so onShowVideo() runs in the tile's own thread from the event loop, whichever thread
    // emits the signal.
    connect(this, &PeerView::signal_showVideo, this, &PeerView::onShowVideo, Qt::QueuedConnection);
    connect(m_animation.data(), &PeerViewAnimation::raiseAniFinished, this, &PeerView::onRaiseAniFinished);
    connect(m_animation.data(), &PeerViewAnimation::fallAniFinished, this, &PeerView::onFallAniFinished);
    connect(m_animation.data(), &PeerViewAnimation::hideAniFinished, this, &PeerView::onHideAniFinished);
    connect(m_animation.data(), &PeerViewAnimation::appearedAniFinished, this,
            &PeerView::signal_appearAnimationFinsihed);
    connect(this, &ScalableWidget::geometryChanged, this, &PeerView::onScaled);
}

PeerView::~PeerView() {
    {
        // A frame on its way must not reach a display that is going.
        std::lock_guard<std::mutex> guard(m_frameSink->lock);
        m_frameSink->display = nullptr;
        m_frameSink->tile = nullptr;
    }
    // A tile going away without its removal (the window's end) frees the cell it held.
    returnAreaPosition();
    // The base parts and the QObject connections outlive the PeerView part during destruction.
    // Signals from the animation or from the scaling base must be cut here, or they could call
    // slots of an object already half gone.
    if (m_animation) m_animation->disconnect(this);
    disconnect(this, &ScalableWidget::geometryChanged, this, &PeerView::onScaled);
    if (m_userConnection) disconnect(m_userConnection);
    // The bar lives in the top-level window and not in the tile, so it would stay behind if it
    // were not destroyed here.
    if (m_functionView) m_functionView->destroyLater();
}

// Picks the skin variant by the course's board type: with m_board set, PeerViewDefaultAvatar
// becomes PeerViewDefaultAvatarBlack.
QString PeerView::boardName(const char* stem) const {
    return QString::fromLatin1(stem) + (m_board ? QStringLiteral("Black") : QStringLiteral("White"));
}

// The labels and icons live under the overlay, so showing or hiding the overlay switches them
// together without touching their own visibility flags. They must exist before initLayouts()
// places them.
void PeerView::initControls() {
    m_titleLabel = new QLabel(m_overlay);
    m_titleLabel->setObjectName(QStringLiteral("PeerTitleLabel"));
    // The title may be the member's group name, which its own client declares: never markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_groupIcon = makeIcon(m_overlay, "PeerGroupLabel");
    m_groupIcon->hide();
    m_nameLabel = new QLabel(m_overlay);
    m_nameLabel->setObjectName(QStringLiteral("PeerViewNameLabel"));
    // Nick names are the members' own text: never markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFixedWidth(80);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_handupIcon = makeIcon(m_overlay, "HandupIcon");
    m_authorizeIcon = makeIcon(m_overlay, "AuthorizeIcon");
    m_penIcon = makeIcon(m_overlay, "AuthorizePenIcon");
    m_micOnIcon = makeIcon(m_overlay, "MicrophoneOnIcon");
    m_micOffIcon = makeIcon(m_overlay, "MicrophoneOffIcon");
    m_bigHeadIcon = makeIcon(m_overlay, "BigHeadIcon");
    m_pkGroupIcon = makeIcon(m_overlay, nullptr);
    m_pkGroupIcon->hide();

    m_audioLevel = new CustomRoundedProgressBar(m_overlay);
    m_audioLevel->SetRange(0, 100);
    m_audioLevel->setFixedSize(16, 50);
    m_audioLevel->SetDirection(CustomProgressBar::BottomToTop);
    m_audioLevel->SetBarLength(3);
    m_audioLevel->SetBarInterVal(3);
    m_audioLevel->SetDisplayBackBar(false);

    resetControlsState();
    initLayouts();

    // Only a student's tile has a praise view; elsewhere the pointer stays null and users of it
    // must check. It is created after the overlay and so lies above it, which is why it has to let
    // mouse events through.
    if (m_pUser && m_pUser->IsStudent()) {
        m_praiseView = new PeerPraiseView(m_pUser->uid(), this);
        m_praiseView->resize(size());
        m_praiseView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_praiseView->show();
    }
}

// The title row is at the top and an expanding gap pushes a bottom frame down. In that frame the
// left column stacks the audio level over the microphone icons, and the right column puts the name
// at the left and the permission and group icons at the right.
void PeerView::initLayouts() {
    auto hSpacer = [] { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    auto vSpacer = [] { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); };

    auto* main = new QVBoxLayout(m_overlay);
    main->setObjectName(QStringLiteral("mainVBoxLayout"));
    main->setSpacing(6);
    main->setContentsMargins(4, 2, 5, 5);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("topHBoxLayout"));
    top->setSpacing(2);
    top->addWidget(m_groupIcon);
    top->addWidget(m_titleLabel);
    top->addItem(hSpacer());
    auto* bottom = new QFrame(m_overlay);
    main->addLayout(top);
    main->addItem(vSpacer());
    main->addWidget(bottom);

    auto* btm = new QHBoxLayout(bottom);
    btm->setObjectName(QStringLiteral("btmHBoxLayout"));
    btm->setSpacing(0);
    btm->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("btmLeftVBoxLayout"));
    left->setSpacing(2);
    left->addItem(vSpacer());
    left->addWidget(m_audioLevel);
    // Hidden widgets take no room in a layout. As just one of the two microphone icons is shown at
    // a time, both appear in the same place.
    left->addWidget(m_micOnIcon);
    left->addWidget(m_micOffIcon);
    auto* centre = new QVBoxLayout;
    centre->setObjectName(QStringLiteral("btmCenterVLayout"));
    centre->setSpacing(0);
    centre->addItem(vSpacer());
    auto* centreBottom = new QHBoxLayout;
    centreBottom->setObjectName(QStringLiteral("btmCenterBtmHLayout"));
    centreBottom->setSpacing(10);
    centreBottom->addWidget(m_nameLabel);
    centreBottom->addItem(hSpacer());
    centreBottom->addWidget(m_authorizeIcon);
    centreBottom->addWidget(m_penIcon);
    centreBottom->addWidget(m_bigHeadIcon);
    centreBottom->addWidget(m_pkGroupIcon);
    centre->addLayout(centreBottom);
    // Attaching the columns moves their widgets from the overlay to the bottom frame. That frame
    // is the overlay's child, so they still follow the overlay's visibility.
    btm->addLayout(left);
    btm->addLayout(centre);
}

// Gives the state icons a hidden start, so those that adjustControlsState() skips for some roles
// stay hidden. The list holds base pointers because the widgets are of different classes.
void PeerView::resetControlsState() {
    for (QWidget* w : std::initializer_list<QWidget*>{m_nameLabel, m_handupIcon, m_authorizeIcon, m_penIcon,
                                                      m_micOnIcon, m_micOffIcon, m_audioLevel, m_bigHeadIcon}) {
        if (w) w->hide();
    }
}

// Can be called again after any change of the member's state. Without a member it leaves the
// controls as they are.
void PeerView::adjustControlsState() {
    if (!m_pUser) {
        RUV_LOG_INFO(QStringLiteral("\"m_pUser.isNull\"=%1").arg(QStringLiteral("m_pUser.isNull")));
        return;
    }
    const Parlo::UserInfo info = m_pUser->getInfo();
    // The role wins over the group name: teacher, then admin, then a non-empty group name. With
    // none of these the text and style are left alone.
    if (m_titleLabel) {
        QString colour;
        if (m_pUser->IsTeacher()) {
            m_titleLabel->setText(Locale::Text("IDS_MAIN_SPEAKER"));
            colour = QStringLiteral("#03B5AD");
        } else if (m_pUser->IsAdmin()) {
            m_titleLabel->setText(Locale::Text("IDS_ASSISTANT"));
            colour = QStringLiteral("#FF9C63");
        } else if (!QString::fromStdString(info.group_name).isEmpty()) {
            m_titleLabel->setText(QString::fromStdString(info.group_name));
            colour = QStringLiteral("#5B000000");
        }
        if (!colour.isEmpty()) {
            m_titleLabel->setStyleSheet(
                QStringLiteral("QLabel{background:%1;border-radius: 4px;}").arg(RORirode::getStyleColor(colour)));
        }
        const QFont font = m_titleLabel->font();
        // A QFont has either a pixel or a point size and returns -1 for the other, so the maximum
        // is the one that is set.
        const int m = qMax(font.pixelSize(), font.pointSize());
        // The width allows one full font size per character plus 6: four characters at size 12
        // give 4*12 + 6 = 54.
        m_titleLabel->setFixedSize(m * m_titleLabel->text().size() + 6, 15);
        m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    adjustNameTextWidth(width());
    if (m_nameLabel) m_nameLabel->show();
    const bool mic = m_pUser->IsMicOpen();
    if (m_micOnIcon) m_micOnIcon->setVisible(mic);
    if (m_micOffIcon) m_micOffIcon->setVisible(!mic);
    if (m_audioLevel) m_audioLevel->setVisible(mic);
    // A teacher's tile skips this, so its two permission icons keep the hidden state from
    // resetControlsState().
    if (m_pUser->IsStudent() || m_pUser->IsAdmin()) {
        if (m_authorizeIcon) m_authorizeIcon->setVisible(m_pUser->IsAuthorized());
        if (m_penIcon) m_penIcon->setVisible(m_pUser->IsPenAuthorized());
    }
    // The bar ignores states for buttons its set lacks, so no check of the role is needed here.
    if (m_functionView) {
        m_functionView->setStageButtonState(m_pUser->IsOnStage());
        m_functionView->setMicrophoneButtonState(mic);
        m_functionView->setAuthorizeAllButtonState(m_pUser->IsAuthorized());
        m_functionView->setAuthorizePenButtonState(m_pUser->IsPenAuthorized());
    }
    // The overlay, and all that hangs on it, shows only while the member is in the room.
    if (m_overlay) m_overlay->setVisible(m_inRoomState == UserIn);
}

// Fits the nick name into the tile: at width 160 the label gets 160 - 25 - 16 = 119 pixels. The
// text is always cut from the full nick and not from what the label shows, so a name shortened
// earlier comes back whole when the tile grows.
void PeerView::adjustNameTextWidth(int w) {
    if (!m_pUser || !m_nameLabel) return;
    const int before = m_nameLabel->width();
    const int b = w - kNameInset - kIconSide;
    m_nameLabel->setFixedWidth(b);
    const QString nick = QString::fromStdString(m_pUser->getInfo().nick_name);
    const QFontMetrics metrics(m_nameLabel->font());
    const QString elided = metrics.elidedText(nick, Qt::ElideRight, b);
    const bool fits = elided == nick;
    // These two returns cover narrowing and widening. In both the label already shows the full
    // nick and it still fits, so there is no text to set.
    if (b < before && fits && m_nameLabel->text() == nick) return;
    if (b >= before && m_nameLabel->text() == nick && fits) return;
    m_nameLabel->setText(elided);
}

void PeerView::setInRoomState(UserInState state) {
    if (m_inRoomState == state) return;
    m_inRoomState = state;
    // Movability depends on the in-room state, so it has to be worked out again after each change.
    applyMovable();
}

// Dragging is for the local teacher, with the member in the room and no screen being shared.
// Outside canvas mode a tile whose direction is 1 stays fixed; in canvas mode the direction does
// not matter. The result is not stored, so applyMovable() must run again when one of these inputs
// changes.
bool PeerView::getMoveableState() const {
    PUserManager* users = PUserManager::getInstance();
    return users->IsSelfTeacher() && m_inRoomState == UserIn && !PCourseManager::getInstance()->isSharingScreen() &&
           (mode_ == CanvasMode || m_direction != 1);
}

void PeerView::applyMovable() { SetMovable(getMoveableState()); }

// Stricter than getMoveableState(): the size cursor needs canvas mode whatever the direction, so a
// strip tile may be movable without offering a resize.
bool PeerView::isShouldShowSizeCursor() const {
    return PUserManager::getInstance()->IsSelfTeacher() && m_inRoomState == UserIn &&
           !PCourseManager::getInstance()->isSharingScreen() && mode_ == CanvasMode;
}

// Accepts null, so resizeEvent() can pass labels that have not been created. A 40x20 widget in a
// 160x90 tile goes to (60, 35).
void PeerView::centreInTile(QWidget* widget) const {
    if (widget) widget->move(width() / 2 - widget->width() / 2, height() / 2 - widget->height() / 2);
}

// Re-fits by hand the children that no layout manages. Each is checked first because some exist
// only for certain roles or states, and the bottom shade is created after the constructor has
// already set the tile's size.
void PeerView::resizeEvent(QResizeEvent* event) {
    const QSize now = event->size();
    if (m_overlay) m_overlay->resize(size());
    if (m_praiseView) m_praiseView->resize(size());
    if (m_handupShade) m_handupShade->resize(size());
    for (QFrame* frame : {m_defaultAvatar.data(), m_teacherLeave.data()}) {
        if (!frame) continue;
        frame->resize(now);
        frame->move((width() - now.width()) / 2, (height() - now.height()) / 2);
    }
    centreInTile(m_afkLabel);
    centreInTile(m_devAuthLabel);
    centreInTile(m_handupGif);
    if (m_bottomShade) {
        m_bottomShade->setFixedSize(width(), kShadeHeight);
        m_bottomShade->move(0, height() - kShadeHeight);
    }
    setMiniScaledSize(realPeerViewBigSizeForCanvas());
    QWidget::resizeEvent(event);
}

// Brings the member-dependent parts up to date whenever the tile appears.
void PeerView::showEvent(QShowEvent* event) {
    if (m_pUser) {
        OnUserAFKStateChanged();
        OnUserDeviceAuthStateChanged();
        if (m_pkGroupIcon && !m_pkGroupIcon->isVisible()) {
            setPKGroupIcon(PKGroupMember::get()->groupToMemberUid(m_pUser->uid()));
        }
        // A count of zero is not passed on, since the praise label starts out hidden anyway.
        if (m_pUser->IsStudent() && m_pUser->getPraiseCount() != 0) {
            SetPraiseCount(m_pUser->getPraiseCount());
            if (m_praiseView) m_praiseView->show();
        }
    }
    adjustNameTextWidth(width());
    ScalableWidget::showEvent(event);
}

// The overlay covers the tile and gets the mouse first, so its presses, releases and moves are
// handed to the tile's handlers here. The event is then passed to the base filter, whose result
// decides whether it goes further.
bool PeerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_overlay) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                onMousePressed(static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseButtonRelease:
                onMouseReleased(static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseMove:
                onMouseHoverMove(static_cast<QMouseEvent*>(event));
                break;
            default:
                break;
        }
    }
    return ScalableWidget::eventFilter(watched, event);
}

void PeerView::enterEvent(QEvent* event) {
    QWidget::enterEvent(event);
    // The bar is placed from the tile's position when it is shown and does not follow it
    // afterwards, so it is not opened while the tile is being animated.
    if (m_inRoomState != UserOut && m_functionView && !(m_animation && m_animation->aniStarted())) {
        m_functionView->show();
        m_functionView->raise();
    }
}

void PeerView::leaveEvent(QEvent* event) {
    MoveableWidget::leaveEvent(event);
    // This only starts the bar's delay: a pointer moving from the tile onto the bar cancels it
    // there.
    if (m_functionView) m_functionView->hide();
    setCursor(Qt::ArrowCursor);
}

void PeerView::startAppear() {
    if (m_animation) m_animation->startAppearedAni();
}

// Starts the removal, which onHideAniFinished() completes. The tile is locked so that it cannot be
// dragged while it fades out.
void PeerView::startHide() {
    if (m_animation) m_animation->startHideAni();
    SetMovable(false);
}

void PeerView::onHideAniFinished() {
    prepareRemoved();
    // This slot runs inside a signal of the tile's own animation, so the tile is deleted later
    // from the event loop and not under the running call.
    deleteLater();
}

void PeerView::onRaiseAniFinished() {
    if (m_pUser) emit signal_raiseDone(this);
}

// The sink is cleared first, under its lock, so a frame being delivered finishes before the tile
// is taken apart. removed() goes out while the tile still has its parent, so receivers can still
// find where it was; setParent(nullptr) then hides and detaches it. The bar is only closed here,
// and the destructor disposes of it.
void PeerView::prepareRemoved() {
    {
        std::lock_guard<std::mutex> guard(m_frameSink->lock);
        m_frameSink->display = nullptr;
        m_frameSink->tile = nullptr;
    }
    SetMovable(false);
    emit removed();
    setParent(nullptr);
    // Only a cell the tile still holds goes back: a strip tile holds none, a raised one gave its back.
    returnAreaPosition();
    if (m_functionView) m_functionView->close();
}

// Deletes at once, so the tile must be on the heap, the caller must not touch it afterwards, and
// it must not be called from one of the tile's own event handlers.
void PeerView::destroySelf() {
    prepareRemoved();
    delete this;
}

}  // namespace Lyn
