/*
 * Replaces the native title bar of a dialog with its own buttons, dragging and key filtering. A
 * timer polls the pointer: while it is in the top left corner the real buttons show, otherwise
 * their mask labels do. SetDisplayBtns creates the buttons, resizeEvent lines them up and
 * SetBtnVisible can switch the whole set off. Buttons that were not asked for stay null, so the
 * methods test each pointer before use.
 */
#include "Common/ui/MovableFramelessDlg.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "Common/ui/MacFramelessDlg.h"

namespace Lyn {

namespace {
// x of the first title button; the others follow left to right.
constexpr int kTitleButtonsLeft = 15;
}  // namespace

MovableFramelessDlg::MovableFramelessDlg(QWidget* parent) : QDialog(parent) {
    // Qt::Window keeps the dialog a top-level window even with a parent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
}

MovableFramelessDlg::~MovableFramelessDlg() = default;

// Buttons start hidden and appear through the hover poll. They take no focus, so a click on one
// leaves the keyboard focus where it was.
void MovableFramelessDlg::SetDisplayBtns(int bits) {
    auto makeButton = [this](const char* name, void (MovableFramelessDlg::*handler)()) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->hide();
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    auto makeMask = [this](const char* name) {
        auto* mask = new QLabel(this);
        mask->setObjectName(QString::fromLatin1(name));
        return mask;
    };
    if (bits & CloseBtn) {
        m_closeBtn = new QPushButton(this);
        m_closeBtn->setObjectName(QStringLiteral("CommonWndCloseBtnMac"));
        m_closeBtn->hide();
        m_closeBtn->setFocusPolicy(Qt::NoFocus);
        // The close button has its own handler because its click also emits closed, after
        // OnCloseClicked has returned.
        connect(m_closeBtn, &QPushButton::clicked, this, [this] {
            OnCloseClicked();
            emit closed();
        });
        m_closeMask = makeMask("CloseBtnMask");
    }
    if (bits & MinimizeBtn) {
        m_minBtn = makeButton("CommonWndMinBtnMac", &MovableFramelessDlg::OnMinimizeClicked);
        m_minMask = makeMask("MinBtnMask");
    }
    if (bits & FullScreenBtn) {
        m_fullScreenBtn = makeButton("WndFullScreenBtnMac", &MovableFramelessDlg::OnFullScreenClicked);
        m_fullScreenMask = makeMask("FullScreenBtnMask");
        m_leaveFullScreenBtn = makeButton("WndLeaveFullScreenBtnMac", &MovableFramelessDlg::OnLeaveFullScreenClicked);
    }
    // One timer serves all the buttons, and with no bits set there is nothing to poll for.
    if (bits != 0 && !m_hoverTimer) {
        m_hoverTimer = new QTimer(this);
        m_hoverTimer->setInterval(kHoverPollIntervalMs);
        connect(m_hoverTimer, &QTimer::timeout, this, &MovableFramelessDlg::UpdateTitleButtonsForPointer);
        m_hoverTimer->start();
    }
}

// Expects a single bit. Of several, the first match in this order wins, so close and minimise
// together give the close button. Null for a button that was not made, which turns the setters
// below into no-ops.
QPushButton* MovableFramelessDlg::buttonForBit(int bit) const {
    if (bit & CloseBtn) return m_closeBtn;
    if (bit & FullScreenBtn) return m_fullScreenBtn;
    if (bit & MinimizeBtn) return m_minBtn;
    return nullptr;
}

void MovableFramelessDlg::SetBtnObjectName(int bit, const QString& name) {
    if (QPushButton* button = buttonForBit(bit)) button->setObjectName(name);
}

void MovableFramelessDlg::SetBtnSize(int bit, QSize size) {
    if (QPushButton* button = buttonForBit(bit)) button->setFixedSize(size);
}

// Both buttons share one place in the title bar, so exactly one of them may be visible. Any state
// other than Normal counts as full screen.
void MovableFramelessDlg::showFullScreenPairForState() {
    if (!m_fullScreenBtn || !m_leaveFullScreenBtn) return;
    const bool full = m_windowState != Normal;
    m_fullScreenBtn->setVisible(!full);
    m_leaveFullScreenBtn->setVisible(full);
}

// Records the state and swaps the two buttons; the window itself is not changed.
void MovableFramelessDlg::SetWindowState(State state) {
    m_windowState = state;
    showFullScreenPairForState();
}

void MovableFramelessDlg::SetBtnVisible(bool visible) {
    // An owner's switch: hidden title buttons stay hidden (masks too) whatever the pointer does.
    m_btnsShown = visible;
    // Switching on does not show the buttons outright: the pointer decides between buttons and
    // masks. The flag has to be set before this call, which does nothing while it is false.
    if (visible) {
        UpdateTitleButtonsForPointer();
        return;
    }
    SetMaskVisible(false);
    applyBtnVisible(false);
}

void MovableFramelessDlg::applyBtnVisible(bool visible) {
    if (m_closeBtn) m_closeBtn->setVisible(visible);
    if (m_minBtn) m_minBtn->setVisible(visible);
    if (m_fullScreenBtn && m_leaveFullScreenBtn) {
        if (visible) {
            showFullScreenPairForState();
        } else {
            m_fullScreenBtn->hide();
            m_leaveFullScreenBtn->hide();
        }
    }
}

void MovableFramelessDlg::SetMaskVisible(bool visible) {
    for (QLabel* mask : {m_closeMask, m_minMask, m_fullScreenMask}) {
        if (mask) mask->setVisible(visible);
    }
}

// Reads the cursor itself instead of waiting for mouse events, so it also notices a pointer that
// is over a child widget or has left the dialog. The corner is in the dialog's own coordinates.
void MovableFramelessDlg::UpdateTitleButtonsForPointer() {
    const QPoint local = mapFromGlobal(QCursor::pos());
    const QRect corner(0, 0, kHoverCornerWidth, kHoverCornerHeight);
    const bool inside = corner.contains(local);
    if (!m_btnsShown) return;
    SetMaskVisible(!inside);
    applyBtnVisible(inside);
}

// Hides QWidget's non-virtual method of the same name. The window is minimised whatever the
// preparing call returns; a dialog with no native window yet is one where it does nothing.
void MovableFramelessDlg::showMinimized() {
    MacFramelessDlg::minimizeWindow(windowHandle());
    QWidget::showMinimized();
}

// True means the key is to be swallowed. This matters because QDialog would otherwise reject on
// Escape and press its default button on Return or Enter.
bool MovableFramelessDlg::FilterKey(QKeyEvent* event) const {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return !m_enterEnabled;
        case Qt::Key_Space:
            return !m_spaceEnabled;
        case Qt::Key_Escape:
            return !m_escapeEnabled;
        default:
            return false;
    }
}

void MovableFramelessDlg::OnCloseClicked() { close(); }

void MovableFramelessDlg::OnMinimizeClicked() {
    MacFramelessDlg::minimizeWindow(windowHandle());
    QWidget::showMinimized();
}

void MovableFramelessDlg::OnFullScreenClicked() { showFullScreen(); }

void MovableFramelessDlg::OnLeaveFullScreenClicked() { showNormal(); }

// Centres on the parent's top-level window, not on the parent widget itself, then pulls the dialog
// back into the usable area of that window's screen. Without a parent the position is left alone.
void MovableFramelessDlg::CenterToParent() {
    QWidget* parent = parentWidget();
    if (!parent || !parent->window()) return;
    const QWidget* parentWindow = parent->window();
    const QRect p = parentWindow->geometry();
    const QRect d = geometry();
    // A window at 100 and 800 wide puts a 400 wide dialog at 100 + 200 = 300.
    int x = p.left() + (p.width() - d.width()) / 2;
    int y = p.top() + (p.height() - d.height()) / 2;
    QScreen* screen = parentWindow->screen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        x = qMax(x, a.left());
        y = qMax(y, a.top());
        // On a screen whose right edge is 1919, a 400 wide dialog at 1700 would reach 2100, so it
        // moves to 1519.
        if (x + d.width() > a.right()) x = a.right() - d.width();
        if (y + d.height() > a.bottom()) y = a.bottom() - d.height();
    }
    move(x, y);
}

void MovableFramelessDlg::mousePressEvent(QMouseEvent* event) {
    // A drag can begin only in the title bar strip; presses further down return here.
    if (!m_movable || qRound(event->localPos().y()) > m_titleBarHeight) return;
    if (event->button() == Qt::LeftButton) {
        m_mouseDown = true;
        m_lastDragPos = event->screenPos().toPoint();
    }
    QDialog::mousePressEvent(event);
}

void MovableFramelessDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_mouseDown) {
        // Screen coordinates are needed because the dialog moves along with the pointer, which
        // would distort positions measured inside it. Each move adds just the step since the last
        // event: from (500, 300) to (510, 305) shifts the dialog by 10 and 5.
        const QPoint global = event->screenPos().toPoint();
        move(pos() + (global - m_lastDragPos));
        m_lastDragPos = global;
    }
    QDialog::mouseMoveEvent(event);
}

void MovableFramelessDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_mouseDown = false;
    QDialog::mouseReleaseEvent(event);
}

// Sees the keys that the focused child did not handle itself. Accepting a filtered key keeps it
// from travelling on to the parent.
void MovableFramelessDlg::keyPressEvent(QKeyEvent* event) {
    if (FilterKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MovableFramelessDlg::leaveEvent(QEvent* event) { QDialog::leaveEvent(event); }

// The title buttons are positioned only here, so create and size them before the dialog is shown;
// a later change takes effect with the next resize.
void MovableFramelessDlg::resizeEvent(QResizeEvent*) {
    // A 12 high button in a 40 high title bar sits at (40 - 12) / 2 = 14.
    auto centredY = [this](const QWidget* widget) { return (m_titleBarHeight - widget->height()) / 2; };
    int x = kTitleButtonsLeft;
    if (m_closeBtn) {
        m_closeBtn->move(x, centredY(m_closeBtn));
        if (m_closeMask) m_closeMask->move(x, centredY(m_closeMask));
        // A missing button leaves no gap, as x grows only for those that exist. With a 12 wide
        // close button and a spacing of 8, the next one starts at 15 + 12 + 8 = 35.
        x += m_closeBtn->width() + m_btnSpacing;
    }
    if (m_minBtn) {
        m_minBtn->move(x, centredY(m_minBtn));
        if (m_minMask) m_minMask->move(x, centredY(m_minMask));
        x += m_minBtn->width() + m_btnSpacing;
    }
    if (m_fullScreenBtn && m_leaveFullScreenBtn) {
        m_fullScreenBtn->move(x, centredY(m_fullScreenBtn));
        m_leaveFullScreenBtn->move(x, centredY(m_leaveFullScreenBtn));
        if (m_fullScreenMask) m_fullScreenMask->move(x, centredY(m_fullScreenMask));
    }
}

// Centring is repeated on each show event, so a position the user dragged the dialog to does not
// outlast hiding it.
void MovableFramelessDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterToParent();
}

}  // namespace Lyn
