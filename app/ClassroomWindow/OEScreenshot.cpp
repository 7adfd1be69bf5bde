/*
 * Freezes the desktop into a pixmap, covers the desktop with a darkened copy and lets the user cut
 * out a part. A left press creates the selection, moves reach it and the magnifier through
 * cursorPosChange, and the left release ends the drawing and shows the buttons. From then on the
 * selection handles its own dragging, and its signals keep the label and the buttons in place.
 * Confirming emits gotScreenshot before the overlay closes; closing by any route emits signalClose
 * and deletes the overlay.
 */
#include "ClassroomWindow/OEScreenshot.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/OEAmplifier.h"
#include "ClassroomWindow/OERect.h"
#include "ClassroomWindow/OEScreen.h"
#include "Common/ui/RORirode.h"

namespace {
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 35;
constexpr int kButtonGap = 10;
// Both buttons and the gap between them: 65 + 10 + 65.
constexpr int kButtonsRightInset = 140;
constexpr int kButtonsBelow = 5;
// A button's height plus the space below the selection: 35 + 5.
constexpr int kButtonsInside = 40;

// The tool's widgets are also Qt children of the overlay: a deferred delete lets the overlay drop one
// from inside an event it is delivering, and leaves the overlay's own teardown to delete what is left.
template <typename T>
std::shared_ptr<T> makeChild(T* widget) {
    return std::shared_ptr<T>(widget, [](T* w) { w->deleteLater(); });
}
}  // namespace

OEScreenshot::OEScreenshot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(QCursor(QPixmap(QStringLiteral(":/Image/Screenshot/screenshot_cursor.png")), 15, 23));
    // Comes first: the magnifier takes the grab made here, the geometry below uses desktopRect_,
    // and the overlay is not yet shown, so it is not in the picture.
    initGlobalScreen();
    initAmplifier();
    initMeasureWidget();
    setGeometry(desktopRect_);
    setMouseTracking(true);
    // Relative to the desktop's corner, which can be negative: with a monitor to the left starting
    // at (-1920, 0), a cursor at (-1900, 50) becomes (20, 50). The emit must follow setGeometry,
    // because the magnifier places itself by the overlay's size.
    const QPoint cursor = QCursor::pos() - desktopRect_.topLeft();
    emit cursorPosChange(cursor.x(), cursor.y());
    grabKeyboard();
}

OEScreenshot::~OEScreenshot() = default;

void OEScreenshot::initGlobalScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        // Empty pixmaps rather than null pointers, since paintEvent and the confirm step
        // dereference them.
        originPainting_ = std::make_shared<QPixmap>();
        backgroundScreen_ = std::make_shared<QPixmap>();
        return;
    }
    desktopRect_ = screen->virtualGeometry();
    originPainting_ = std::make_shared<QPixmap>(
        screen->grabWindow(0, desktopRect_.x(), desktopRect_.y(), desktopRect_.width(), desktopRect_.height()));
    backgroundScreen_ = std::make_shared<QPixmap>(originPainting_->copy());
    if (backgroundScreen_->isNull()) return;
    QPixmap dark(backgroundScreen_->size());
    // Same pixel size and same ratio, so the dark layer covers the copy exactly.
    dark.setDevicePixelRatio(backgroundScreen_->devicePixelRatio());
    dark.fill(QColor(RORirode::getStyleColor(QStringLiteral("#A0000000"))));
    QPainter painter(backgroundScreen_.get());
    painter.drawPixmap(0, 0, dark);
}

void OEScreenshot::initAmplifier() {
    amplifierTool_ = makeChild(new OEAmplifier(originPainting_, this));
    connect(this, &OEScreenshot::cursorPosChange, amplifierTool_.get(), &OEAmplifier::onPostionChange);
    amplifierTool_->show();
    amplifierTool_->raise();
}

void OEScreenshot::initMeasureWidget() {
    rectTool_ = makeChild(new OERect(this));
    rectTool_->raise();
}

void OEScreenshot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The X server grants the grab only to a mapped window; the map request goes out with this show.
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        grabKeyboard();
    });
}

// Needs the label and the magnifier to exist already. The selection stays hidden until the first
// cursorPosChange reaches onMouseChange.
void OEScreenshot::createScreen(const QPoint& pos) {
    screenTool_ = makeChild(new OEScreen(originPainting_, pos, this));
    OEScreen* screen = screenTool_.get();
    connect(this, &OEScreenshot::cursorPosChange, screen, &OEScreen::onMouseChange);
    // Connects the overlay to itself, so it outlives the selection; destroyScreen has to undo it,
    // or a second selection would run the confirm slot twice per double click.
    connect(this, &OEScreenshot::doubleClick, this, &OEScreenshot::onConfirmBtnClicked);
    connect(screen, &OEScreen::doubleClick, this, &OEScreenshot::onConfirmBtnClicked);
    connect(screen, &OEScreen::sizeChange, rectTool_.get(), &OERect::onSizeChange);
    connect(screen, &OEScreen::sizeChange, amplifierTool_.get(), &OEAmplifier::onSizeChange);
    connect(screen, &OEScreen::postionChange, rectTool_.get(), &OERect::onPostionChange);
    connect(screen, &OEScreen::sizeChange, this, &OEScreenshot::onScreenToolSizeChanged);
    connect(screen, &OEScreen::postionChange, this, &OEScreenshot::onScreenToolPosChanged);
}

void OEScreenshot::destroyScreen() {
    if (screenTool_) {
        disconnect(this, &OEScreenshot::doubleClick, this, &OEScreenshot::onConfirmBtnClicked);
        // The deletion is deferred, so the old selection lives on for a while; its links to the
        // overlay and the label are cut by hand.
        screenTool_->disconnect(this);
        screenTool_->disconnect(rectTool_.get());
        disconnect(this, nullptr, screenTool_.get(), nullptr);
        // Hiding clears the flag behind OEScreen::state() at once, and the reset lets
        // mousePressEvent start a new selection.
        screenTool_->hide();
        screenTool_.reset();
    }
    isLeftPressed_ = false;
    if (confirmBtn_) confirmBtn_->hide();
    if (cancelBtn_) cancelBtn_->hide();
    update();
}

void OEScreenshot::createButtons() {
    // The buttons are created once, always as a pair, and reused for later selections, so a test
    // of confirmBtn_ covers both.
    if (confirmBtn_) return;
    confirmBtn_ = new QPushButton(QStringLiteral(" ") + Lyn::Locale::Text("IDS_CONFIRM"), this);
    confirmBtn_->setObjectName(QStringLiteral("ScreenShareStartBtn"));
    confirmBtn_->setFixedSize(kButtonWidth, kButtonHeight);
    confirmBtn_->setIcon(QIcon(QStringLiteral(":/Image/ScreenShare/btn_start_share.png")));
    confirmBtn_->setCursor(Qt::ArrowCursor);
    connect(confirmBtn_, &QPushButton::clicked, this, &OEScreenshot::onConfirmBtnClicked);
    confirmBtn_->hide();
    cancelBtn_ = new QPushButton(QStringLiteral(" ") + Lyn::Locale::Text("IDS_CANCEL"), this);
    cancelBtn_->setObjectName(QStringLiteral("ScreenShareCancelBtn"));
    cancelBtn_->setFixedSize(kButtonWidth, kButtonHeight);
    cancelBtn_->setIcon(QIcon(QStringLiteral(":/Image/ScreenShare/btn_cancel_share.png")));
    cancelBtn_->setCursor(Qt::ArrowCursor);
    connect(cancelBtn_, &QPushButton::clicked, this, &OEScreenshot::onCancelBtnClicked);
    cancelBtn_->hide();
}

void OEScreenshot::placeButtons() {
    if (!screenTool_ || !confirmBtn_) return;
    const QRect g = screenTool_->geometry();
    // With the selection's right at 900, confirm starts at 760 and ends at 824, and cancel runs
    // from 834 to 898. A selection too far left for this puts confirm at 0.
    const int e = std::min(width() - 1, g.right());
    const int x = e > kButtonsRightInset ? e - kButtonsRightInset : 0;
    // In an overlay 1080 high, a selection ending at 800 gets its buttons at 805; one ending at
    // 1050 has no room below, so they go inside it at 1010.
    const int y = height() - 1 < g.bottom() + kButtonsInside ? g.bottom() - kButtonsInside : g.bottom() + kButtonsBelow;
    confirmBtn_->move(x, y);
    cancelBtn_->move(confirmBtn_->geometry().right() + kButtonGap, y);
}

void OEScreenshot::onScreenToolPosChanged(int, int) { placeButtons(); }

void OEScreenshot::onScreenToolSizeChanged(int, int) { placeButtons(); }

void OEScreenshot::onConfirmBtnClicked() {
    // Without a shown selection that has an area, confirming just closes the overlay and no
    // picture is emitted.
    if (screenTool_ && OEScreen::state() && screenTool_->pixelRect().isValid()) {
        const QPixmap picture = originPainting_->copy(screenTool_->pixelRect());
        if (!picture.isNull()) emit gotScreenshot(picture);
    }
    close();
}

void OEScreenshot::onCancelBtnClicked() { close(); }

void OEScreenshot::closeEvent(QCloseEvent* event) {
    releaseKeyboard();
    emit signalClose();
    event->accept();
}

void OEScreenshot::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClick(); }

void OEScreenshot::mousePressEvent(QMouseEvent* event) {
    // While a selection exists, a press outside it does nothing; it has to be dropped before a new
    // one can be drawn.
    if (event->button() != Qt::LeftButton || screenTool_) return;
    const QPoint pos = event->localPos().toPoint();
    createScreen(pos);
    startPoint_ = pos;
    isLeftPressed_ = true;
    createButtons();
}

void OEScreenshot::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->localPos().toPoint();
    if (event->button() == Qt::RightButton) {
        // The right button steps back one stage: it drops the selection if there is one, otherwise
        // it closes the tool.
        if (!screenTool_) {
            close();
            return;
        }
        // Hiding the selection emits no sizeChange, so the label has to be hidden separately.
        rectTool_->hide();
        // Moves over the selection are handled there and do not reach the overlay, so the
        // magnifier is brought to the cursor before it shows again.
        amplifierTool_->onPostionChange(pos.x(), pos.y());
        amplifierTool_->show();
        destroyScreen();
        return;
    }
    // A right click during the drag clears isLeftPressed_ in destroyScreen, so the left release
    // that follows ends here.
    if (event->button() != Qt::LeftButton || !isLeftPressed_) return;
    // A click without a drag selects nothing. In a plain double click this first release also
    // removes the doubleClick connection, so the second click does not confirm.
    if (pos == startPoint_) {
        destroyScreen();
        return;
    }
    confirmBtn_->show();
    cancelBtn_->show();
    if (screenTool_) {
        // The selection is finished: further moves over the overlay must not resize it, and the
        // magnifier, about to be hidden, no longer needs its size.
        disconnect(this, &OEScreenshot::cursorPosChange, screenTool_.get(), &OEScreen::onMouseChange);
        disconnect(screenTool_.get(), &OEScreen::sizeChange, amplifierTool_.get(), &OEAmplifier::onSizeChange);
    }
    amplifierTool_->hide();
    isLeftPressed_ = false;
}

void OEScreenshot::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->localPos().toPoint();
    emit cursorPosChange(pos.x(), pos.y());
    if (isLeftPressed_) {
        // The selection was created after the magnifier and would otherwise cover it.
        amplifierTool_->raise();
        update();
    }
}

void OEScreenshot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the dark copy is drawn here; the bright part inside the selection comes from the child
    // widget above it.
    painter.drawPixmap(QRect(0, 0, desktopRect_.width(), desktopRect_.height()), *backgroundScreen_);
}

// Escape closes without a picture, while Return and Enter take the same path as the confirm
// button.
void OEScreenshot::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            onConfirmBtnClicked();
            return;
        default:
            event->ignore();
            return;
    }
}
