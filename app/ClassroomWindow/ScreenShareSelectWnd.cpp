/*
 * Lays a window over the primary screen on which the user frames a region and then shares it.
 * Until the start, mouse events edit m_shareRegion, and the handles and controls are recomputed
 * from it after each change. Starting sets m_sharing, which freezes the region, swaps the controls
 * and emits signal_startShare with the rectangle; from then on one timer counts the seconds and
 * another lets the mouse through wherever no control lies. StopScreenShare and closeEvent both end
 * a running share, and m_sharing tells them whether the stop signal is still due.
 */
#include "ClassroomWindow/ScreenShareSelectWnd.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "ClassroomWindow/CustomChatBtn.h"
#include "ClassroomWindow/ScreenShareMac.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/VideoHideBtn.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {
constexpr int kShareTimerMs = 1000;
constexpr QSize kBarButtonSize(110, 35);
constexpr QSize kTipSize(130, 35);
constexpr QSize kStateSize(260, 35);
// The sharing bar sits above the region when there is room for it, inside otherwise.
constexpr int kBarAboveMinTop = 46;
constexpr int kBarAboveOffset = 40;
constexpr int kBarInsideOffset = 15;
constexpr int kBarInsideInset = 10;
// The chat button is wider than the other bar controls: its back view and the whole button grow by this.
constexpr int kChatWiden = 40;
constexpr QSize kChatInnerSize(59, 35);
// The camera strip hangs from this height at the window's right edge.
constexpr int kCameraTop = 100;
constexpr int kHideButtonMargin = 5;
constexpr int kHandUpTop = 10;
constexpr int kLikesRightOffset = 59;
constexpr int kHandleSize = 10;

QColor styleColor(const char* name) { return QColor(RORirode::getStyleColor(QString::fromLatin1(name))); }

// The blank sets the caption off from the icon beside it.
QString withBlank(const char* key) { return QStringLiteral(" ") + Locale::Text(key); }
}  // namespace

// Scales a rectangle from points to pixels, rounding both ends inwards so that no pixel outside
// the region is included. At ratio 1.5, start 3 and length 5 run from 4.5 to 12, which gives start
// 5 and size 7.
ScreenShareSelectWnd::ShareRect ScreenShareSelectWnd::toDevicePixels(const ShareRect& points, qreal ratio) {
    // Written as a negation so that NaN falls back to 1 as well as zero and negative ratios.
    if (!(ratio > 0)) ratio = 1;
    const auto inwards = [ratio](qint32 from, qint32 length, qint32* start, qint32* size) {
        const qint32 first = static_cast<qint32>(std::ceil(from * ratio));
        // The sum is formed in floating point, so a large start plus length can't overflow qint32.
        // Rounding can put the end before the start for a tiny length, which the max below turns
        // into size 0.
        const qint32 end = static_cast<qint32>(std::floor((static_cast<qreal>(from) + length) * ratio));
        *start = first;
        *size = std::max<qint32>(0, end - first);
    };
    ShareRect pixels;
    inwards(points.x, points.width, &pixels.x, &pixels.width);
    inwards(points.y, points.height, &pixels.y, &pixels.height);
    return pixels;
}

ScreenShareSelectWnd::ScreenShareSelectWnd(QWidget* parent) : QDialog(parent) {
    // The static makes the registration run once per process; Qt needs it to carry a ShareRect
    // through a queued signal.
    static const int registered = qRegisterMetaType<ScreenShareSelectWnd::ShareRect>();
    Q_UNUSED(registered);
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/Icon/logo.ico")));
    setObjectName(QStringLiteral("ScreenShareSelectWnd"));
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change on hover.
    setMouseTracking(true);
    setWindowTitle(Locale::Text("IDS_SCREEN_SHARE"));

    m_startBtn = new QPushButton(withBlank("IDS_START_SHARE"), this);
    m_startBtn->setObjectName(QStringLiteral("ScreenShareStartBtn"));
    m_startBtn->setFixedSize(kBarButtonSize);
    m_startBtn->setIcon(QIcon(QStringLiteral(":/Image/ScreenShare/btn_start_share.png")));
    // Set explicitly, because a child without a cursor of its own inherits the window's, which
    // changes with the handles.
    m_startBtn->setCursor(Qt::ArrowCursor);

    m_cancelBtn = new QPushButton(withBlank("IDS_CANCEL_SHARE"), this);
    m_cancelBtn->setObjectName(QStringLiteral("ScreenShareCancelBtn"));
    m_cancelBtn->setFixedSize(kBarButtonSize);
    m_cancelBtn->setIcon(QIcon(QStringLiteral(":/Image/ScreenShare/btn_cancel_share.png")));
    m_cancelBtn->setCursor(Qt::ArrowCursor);

    m_tipLabel = new QLabel(Locale::Text("IDS_DRAG_AND_SELECT_SHARE_REGION"), this);
    m_tipLabel->setObjectName(QStringLiteral("ScreenShareTipLabel"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setFixedSize(kTipSize);

    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("ScreenShareTipLabel"));
    m_stateLabel->setFixedSize(kStateSize);
    m_stateLabel->setAlignment(Qt::AlignCenter);
    SetShareStateText(0);

    m_userBtn = new QPushButton(withBlank("IDS_USER_LIST"), this);
    m_userBtn->setObjectName(QStringLiteral("ScreenShareUserBtn"));
    m_userBtn->setFixedSize(kBarButtonSize);
    m_userBtn->setIcon(QIcon(QStringLiteral(":/Image/ScreenShare/btn_user.png")));
    m_userBtn->setCursor(Qt::PointingHandCursor);

    m_chatBtn = new CustomChatBtn(this);
    QFrame* back = m_chatBtn->back_view();
    back->setFixedSize(back->width() + kChatWiden, back->height());
    QPushButton* inner = m_chatBtn->button();
    inner->setFixedSize(kChatInnerSize);
    // The label's name keeps the picture-only rule of the plain chat button off this one.
    inner->setObjectName(QStringLiteral("ScreenShareTipLabel"));
    inner->setStyleSheet(QStringLiteral("QPushButton{background-color:#00000000;font-size:14px;font-weight:400;"
                                        "color:#FFFFFF;border:none;border-radius:4px;}"));
    inner->setText(withBlank("IDS_CHAT"));
    inner->setIcon(QIcon(QStringLiteral(":/Image/ScreenShare/icon_chat.png")));
    m_chatBtn->setFixedSize(m_chatBtn->width() + kChatWiden, m_chatBtn->height());

    m_shareTimer = new QTimer(this);
    m_shareTimer->setInterval(kShareTimerMs);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the rectangle is null, its right edge lying left of its left one; paintEvent
    // then draws no frame.
    const QRect screenRect = screen ? screen->geometry() : QRect();
    m_shareRegion = screenRect;
    // Handles, visibility and positions all derive from the region and m_sharing, so they are set
    // up after both have their first values.
    computeHandles();
    AdjustControlsState();
    AdjustControlsPos();

    connect(m_startBtn, &QPushButton::clicked, this, &ScreenShareSelectWnd::OnClickStartShare);
    connect(m_cancelBtn, &QPushButton::clicked, this, &ScreenShareSelectWnd::OnClickCancelShare);
    connect(m_userBtn, &QPushButton::clicked, this, &ScreenShareSelectWnd::OnClickUserBtn);
    connect(m_chatBtn, &CustomChatBtn::signal_clicked, this, &ScreenShareSelectWnd::OnClickChatBtn);
    connect(m_shareTimer, &QTimer::timeout, this, &ScreenShareSelectWnd::OnShareTimer);

    setGeometry(screenRect);
    m_mouseTransparent = false;
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(kPollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &ScreenShareSelectWnd::pollMouseTransparency);
    // Runs from the start, but each poll returns at once until sharing begins.
    m_pollTimer->start();
}

ScreenShareSelectWnd::~ScreenShareSelectWnd() {
    if (m_shareTimer->isActive()) m_shareTimer->stop();
    if (m_pollTimer->isActive()) m_pollTimer->stop();
}

// Refused while sharing, since the rectangle has already gone out with signal_startShare. The
// region is in window coordinates and is taken as given, without the limits applyDrag enforces.
void ScreenShareSelectWnd::setShareRegion(const QRect& region) {
    if (m_sharing) return;
    m_shareRegion = region;
    computeHandles();
    AdjustControlsPos();
    update();
}

// Cuts eight grips out of the region's border. For a region from (100,100) to (499,399), TopLeft
// covers 100..109 both ways, TopRight x 489..498, and Top x 110..489. Top and TopRight share
// column 489; the corners win there because both the cursor and the press test look at them first.
void ScreenShareSelectWnd::computeHandles() {
    const int l = m_shareRegion.left(), t = m_shareRegion.top();
    const int r = m_shareRegion.right(), b = m_shareRegion.bottom();
    const int s = kHandleSize;
    auto edges = [](int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); };
    m_handles[TopLeft] = edges(l, t, l + s - 1, t + s - 1);
    m_handles[TopRight] = edges(r - s, t, r - 1, t + s - 1);
    m_handles[BottomLeft] = edges(l, b - s, l + s - 1, b - 1);
    m_handles[BottomRight] = edges(r - s, b - s, r - 1, b - 1);
    m_handles[Top] = edges(l + s, t, r - s, t + s - 1);
    m_handles[Left] = edges(l, t + s, l + s - 1, b - s);
    m_handles[Right] = edges(r - s, t + s, r - 1, b - s);
    m_handles[Bottom] = edges(l + s, b - s, r - s, b - 1);
}

// Splits seconds into two-digit fields: 3725 becomes 01, 02 and 05. The translated text has to
// offer three placeholders, in the order hours, minutes, seconds.
void ScreenShareSelectWnd::SetShareStateText(unsigned long long seconds) {
    m_stateLabel->setText(Locale::Text("IDS_SHARING_TIP")
                              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

// Shows one of two sets of controls, depending on m_sharing. It must run again after that flag
// changes.
void ScreenShareSelectWnd::AdjustControlsState() {
    m_startBtn->setVisible(!m_sharing);
    m_tipLabel->setVisible(!m_sharing);
    m_stateLabel->setVisible(m_sharing);
    m_chatBtn->setVisible(m_sharing);
    PUserManager* users = PUserManager::getInstance();
    // The user list is offered to teachers and admins only, and only during a share.
    m_userBtn->setVisible(m_sharing && (users->IsSelfTeacher() || users->IsSelfAdmin()));
    // Visible in both states, as the same button abandons the selection or ends the share.
    m_cancelBtn->show();
}

void ScreenShareSelectWnd::AdjustControlsPos() {
    const int l = m_shareRegion.left(), t = m_shareRegion.top();
    const int r = m_shareRegion.right(), b = m_shareRegion.bottom();
    const bool above = t >= kBarAboveMinTop;
    // A region with its top at 100 gets the bar at y 60; a full-screen one with its top at 0 gets
    // it inside, at y 15.
    const int rowY = above ? t - kBarAboveOffset : t + kBarInsideOffset;
    const int d = above ? 0 : kBarInsideInset;
    m_stateLabel->move(l + d, rowY);
    // The inset adds up from control to control: inside the region the label starts at l + 10 and
    // this button at l + 290.
    m_userBtn->move(m_stateLabel->x() + d + 270, rowY);
    m_chatBtn->move(m_userBtn->x() + d + m_userBtn->width() + 10, rowY - 10);
    // This button is 110 wide, so at r - 230 it ends 10 pixels before the cancel button.
    m_startBtn->move(r - d - 230, rowY);
    m_cancelBtn->move(r - d - 110, rowY);
    // The tip goes below the region if it fits there: in a window 1080 high, a bottom edge at 1000
    // puts it at y 1005, while one at 1035 or more moves it inside.
    if (b < height() - 45)
        m_tipLabel->move(r - m_tipLabel->width(), b + 5);
    else
        m_tipLabel->move(r - 10 - m_tipLabel->width(), b - 50);
}

// Corners are tested before edges and edges before the body, because the body contains all the
// grips. mousePressEvent uses the same order, so the cursor announces the drag that a press would
// start.
void ScreenShareSelectWnd::SetCursorByMousePos(const QPoint& pos) {
    if (m_handles[TopRight].contains(pos) || m_handles[BottomLeft].contains(pos))
        setCursor(Qt::SizeBDiagCursor);
    else if (m_handles[TopLeft].contains(pos) || m_handles[BottomRight].contains(pos))
        setCursor(Qt::SizeFDiagCursor);
    else if (m_handles[Top].contains(pos) || m_handles[Bottom].contains(pos))
        setCursor(Qt::SizeVerCursor);
    else if (m_handles[Left].contains(pos) || m_handles[Right].contains(pos))
        setCursor(Qt::SizeHorCursor);
    else if (m_shareRegion.contains(pos))
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// Null just forgets the current panel. Otherwise the panel is centred on this window but not
// shown; OnClickChatBtn does that.
void ScreenShareSelectWnd::SetChatView(PublicChatView* view) {
    m_chatView = view;
    if (!view) return;
    // A top-level panel: its place is in screen coordinates.
    const QPoint centred((width() - view->width()) / 2, (height() - view->height()) / 2);
    view->move(view->isWindow() ? mapToGlobal(centred) : centred);
}

void ScreenShareSelectWnd::SetCameraView(CameraView* view) {
    m_cameraView = view;
    if (!view) return;
    // Puts the view's right edge on the window's, using the width the view reports through
    // GetViewWidth.
    view->move(width() - view->GetViewWidth(), kCameraTop);
    view->raise();
    view->show();
}

CameraView* ScreenShareSelectWnd::GetCameraView() const { return m_cameraView; }

void ScreenShareSelectWnd::SetUserListview(PUserListDialog* view) { m_userListView = view; }

PublicChatView* ScreenShareSelectWnd::chatView() const { return m_chatView; }

PUserListDialog* ScreenShareSelectWnd::userListView() const { return m_userListView; }

int ScreenShareSelectWnd::unreadChatCount() const { return m_chatBtn->count(); }

void ScreenShareSelectWnd::SetHandUpView(HandupView* view) {
    if (!view) return;
    const int l = m_shareRegion.left(), t = m_shareRegion.top(), r = m_shareRegion.right();
    // Centres the view over the region: from 100 to 499, a view 100 wide lands at x 250. The
    // pointer is not kept, so the view doesn't follow a later change of region.
    view->move(l + (r - l + 1 - view->width()) / 2, t + kHandUpTop);
    view->show();
}

void ScreenShareSelectWnd::SetGiveLikesView(QPointer<PGiveLikesView> view) {
    if (!view) return;
    // Passes an anchor just under the region's bottom edge; adjustPos decides how the view sits
    // against it.
    view->adjustPos(QPoint(m_shareRegion.right() - kLikesRightOffset, m_shareRegion.bottom() + 1));
}

void ScreenShareSelectWnd::OnChatMessage() {
    // A message counts as unread only while the chat panel exists and is hidden.
    if (m_chatView && !m_chatView->isVisible()) m_chatBtn->increaseCount();
}

void ScreenShareSelectWnd::StopScreenShare() {
    if (m_sharing) {
        emit signal_stopShare();
        // Cleared before close(), so that closeEvent doesn't emit signal_stopShare a second time.
        m_sharing = false;
    }
    close();
}

void ScreenShareSelectWnd::OnClickStartShare() {
    if (m_sharing) return;
    // Set before the signal goes out: a slot that calls StopScreenShare at once must find the
    // share running, or no stop would be emitted.
    m_sharing = true;
    AdjustControlsState();
    m_shareTimer->start();
    setCursor(Qt::ArrowCursor);
    ShareRect rect;
    rect.x = m_shareRegion.left();
    // Measured from the window's bottom edge upwards: with height 1080 and a region from 100 to
    // 399, y is 680. Height 300 then ends 100 below the top.
    rect.y = height() - 1 - m_shareRegion.bottom();
    // QRect's right and bottom are the last pixels inside, hence the + 1.
    rect.width = m_shareRegion.right() - m_shareRegion.left() + 1;
    rect.height = m_shareRegion.bottom() - m_shareRegion.top() + 1;
    RUV_LOG_INFO(QStringLiteral("share region: left=%1,top=%2,right=%3,bottom=%4")
                     .arg(m_shareRegion.left())
                     .arg(m_shareRegion.top())
                     .arg(m_shareRegion.right())
                     .arg(m_shareRegion.bottom()));
    // A directly connected slot may close the window before this returns. WA_DeleteOnClose defers
    // the deletion to the event loop, so m_sharing can still be read afterwards.
    emit signal_startShare(rect);
    // A recorder that did not start has stopped the share and closed the window meanwhile.
    if (!m_sharing) return;
    update();
    // Created at the first start and parented to the window. Its handler looks m_cameraView up on
    // each click, so a camera view set later is found too.
    if (!m_hideBtn) {
        m_hideBtn = new VideoHideBtn(this);
        connect(m_hideBtn, &VideoHideBtn::signal_hideClicked, this, [this](bool is_hide) {
            if (m_cameraView) m_cameraView->setVisible(!is_hide);
        });
    }
    // Rests on the top edge of the camera strip, near the window's right side.
    m_hideBtn->move(width() - m_hideBtn->width() - kHideButtonMargin, kCameraTop - m_hideBtn->height());
    m_hideBtn->raise();
    m_hideBtn->show();
}

void ScreenShareSelectWnd::OnClickCancelShare() { StopScreenShare(); }

void ScreenShareSelectWnd::OnClickUserBtn() {
    if (!m_userListView) return;
    m_userListView->setVisible(!m_userListView->isVisible());
}

void ScreenShareSelectWnd::OnClickChatBtn() {
    if (!m_chatView) return;
    if (m_chatView->isVisible()) {
        m_chatView->hide();
        return;
    }
    m_chatView->show();
    m_chatView->setFocus(Qt::OtherFocusReason);
}

void ScreenShareSelectWnd::OnShareTimer() {
    // The time shown is the number of timeouts since the start, not a clock reading.
    ++m_elapsed;
    SetShareStateText(m_elapsed);
}

// Lets clicks through to the desktop except where the pointer is over a child control. It has to
// poll, because a window that passes the mouse on receives no mouse events and could not notice
// the pointer coming back to a button.
void ScreenShareSelectWnd::pollMouseTransparency() {
    if (!m_sharing) return;
    const bool overControl = childAt(mapFromGlobal(QCursor::pos())) != nullptr;
    // Skips the call when the window is already in the wanted state, as each change opens an X
    // connection of its own. Over a button with the flag still true, the two sides differ and
    // input is switched back on.
    if (overControl == !m_mouseTransparent) return;
    ScreenShareMac mac;
    mac.SetWindowTransForMouse(reinterpret_cast<void*>(winId()), !overControl);
    m_mouseTransparent = !overControl;
}

void ScreenShareSelectWnd::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

void ScreenShareSelectWnd::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // QDialog would reject the dialog on Escape and click a default button on Enter;
            // swallowing the keys keeps a share from starting or ending by accident.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ScreenShareSelectWnd::clearDragFlags() {
    m_dragTopLeft = m_dragTopRight = m_dragBottomLeft = m_dragBottomRight = false;
    m_dragTop = m_dragLeft = m_dragRight = m_dragBottom = m_dragMove = false;
}

void ScreenShareSelectWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_sharing) {
        const QPoint pos = event->localPos().toPoint();
        // Both arrays are indexed by i, so this order has to match the handle enum.
        bool* const flags[HandleCount] = {&m_dragTopLeft, &m_dragTopRight, &m_dragBottomLeft, &m_dragBottomRight,
                                          &m_dragTop,     &m_dragLeft,     &m_dragRight,      &m_dragBottom};
        bool hit = false;
        // Stops at the first grip hit, so one press sets at most one drag flag even where grips
        // overlap.
        for (int i = 0; i < HandleCount && !hit; ++i) {
            if (m_handles[i].contains(pos)) {
                *flags[i] = true;
                hit = true;
            }
        }
        if (!hit && m_shareRegion.contains(pos)) m_dragMove = true;
        // Starting point for a move; applyDrag advances it with every event.
        m_lastMousePos = pos;
    }
    QDialog::mousePressEvent(event);
}

void ScreenShareSelectWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) clearDragFlags();
    QDialog::mouseReleaseEvent(event);
}

// Moves the edges chosen by the drag flags, or the whole region, and leaves the handles and
// controls to the caller. A corner flag takes part in two of the tests below and so moves two
// edges.
void ScreenShareSelectWnd::applyDrag(const QPoint& cursor) {
    const int cx = cursor.x(), cy = cursor.y();
    const int w = width(), h = height();
    const int l = m_shareRegion.left(), t = m_shareRegion.top();
    const int r = m_shareRegion.right(), b = m_shareRegion.bottom();
    // Each edge is held to the window first and to the minimum size last, so the minimum wins.
    // Pushing the left edge past r - kMinShareWidth leaves it at r - kMinShareWidth + 1, a width
    // of exactly kMinShareWidth.
    const int newLeft = std::min(std::max(cx, 0), r - kMinShareWidth) + 1;
    const int newTop = std::min(std::max(cy, 0), b - kMinShareHeight) + 1;
    const int newRight = std::max(std::min(cx, w), l + kMinShareWidth) - 1;
    const int newBottom = std::max(std::min(cy, h), t + kMinShareHeight) - 1;
    if (m_dragTopLeft || m_dragBottomLeft || m_dragLeft) m_shareRegion.setLeft(newLeft);
    if (m_dragTopRight || m_dragBottomRight || m_dragRight) m_shareRegion.setRight(newRight);
    if (m_dragTopLeft || m_dragTopRight || m_dragTop) m_shareRegion.setTop(newTop);
    if (m_dragBottomLeft || m_dragBottomRight || m_dragBottom) m_shareRegion.setBottom(newBottom);
    if (m_dragMove) {
        // Shifts by the distance since the last event and keeps the size. In a window 1920 wide, a
        // region 400 wide stops at left 1519, with its right edge at 1918.
        int left = std::max(l + cx - m_lastMousePos.x(), 0);
        if (left + (r - l) > w - 2) left = w - 2 - (r - l);
        int top = std::max(t + cy - m_lastMousePos.y(), 0);
        if (top + (b - t) > h - 2) top = h - 2 - (b - t);
        m_shareRegion.moveTo(left, top);
        // Advanced even when the region was stopped at an edge, so it moves again as soon as the
        // cursor turns back.
        m_lastMousePos = cursor;
    }
}

void ScreenShareSelectWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_sharing) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->localPos().toPoint();
    // Hovering only updates the cursor. During a drag it is left alone, so it keeps the shape of
    // the grip being held.
    if (event->buttons() == Qt::NoButton) {
        SetCursorByMousePos(pos);
    } else if (event->buttons() & Qt::LeftButton) {
        applyDrag(pos);
        // Controls and handles are derived from the region; without both calls they would stay at
        // its previous place.
        AdjustControlsPos();
        computeHandles();
        update();
    }
    QDialog::mouseMoveEvent(event);
}

void ScreenShareSelectWnd::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    // Source mode overwrites pixels, alpha included, instead of blending, so the region's brush
    // replaces the dimming painted just before it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(styleColor(m_sharing ? "#00000000" : "#66000000"));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
    if (m_shareRegion.right() >= m_shareRegion.left() && m_shareRegion.bottom() >= m_shareRegion.top()) {
        // Alpha 1 before the start keeps the pointer on this window over the region.
        painter.setBrush(styleColor(m_sharing ? "#00000000" : "#01000000"));
        painter.setPen(QPen(styleColor("#1AA5FF"), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(m_shareRegion);
        if (!m_sharing) {
            painter.setBrush(styleColor("#1AA5FF"));
            // Only the corners are drawn; the edge grips work without a mark. None appear while
            // sharing, when the region can't be changed.
            for (int i : {TopLeft, TopRight, BottomLeft, BottomRight}) painter.drawRect(m_handles[i]);
        }
    }
}

void ScreenShareSelectWnd::closeEvent(QCloseEvent* event) {
    // Catches a close that did not come through StopScreenShare, so that a running share is still
    // reported as stopped.
    if (m_sharing) {
        emit signal_stopShare();
        m_sharing = false;
    }
    // The window can be closed again before its deferred deletion; the flag keeps signal_closed to
    // a single emission.
    if (!m_closedSent) {
        m_closedSent = true;
        RUV_LOG_INFO(QStringLiteral("screen share window closed"));
        emit signal_closed();
    }
    QDialog::closeEvent(event);
}

}  // namespace Lyn
