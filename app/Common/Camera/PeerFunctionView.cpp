/*
 * Slides a strip of buttons into view by moving an inner container from one container height above
 * the widget down to y 0, so the widget's own edge clips what has not arrived yet. show() acts at
 * once, while hide() only starts a delay; when that runs out the container slides back up, and the
 * widget is hidden once the slide ends. Entering the bar cancels a waiting or running hide, which
 * lets the pointer cross from the tile to the bar. Clicks leave as signals, and the checked states
 * come back through the setters.
 */
#include "Common/Camera/PeerFunctionView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>

#include "Base/Locale.h"
#include "Common/Camera/DelayTimer.h"

namespace Lyn {

namespace {

// This delay bridges the kGapBelowTile pixels between tile and bar: the pointer must enter the bar
// before it runs out, or the slide up begins.
constexpr int kHideDelayMs = 100;
constexpr int kSlideMs = 100;
constexpr int kButtonSide = 24;
constexpr int kGapBelowTile = 2;

// One row of the button sets. A checkable button reports its new state with each click; for the
// others clicked() passes false, which their handlers ignore.
struct ButtonSpec {
    PeerFunctionView::FunctionButtonId id;
    const char* objectName;
    const char* tooltipKey;
    bool checkable;
};

using Spec = ButtonSpec;
using Id = PeerFunctionView::FunctionButtonId;

// For the checkable rows the tooltip key equals the off key used by the state setters, so a new,
// unchecked button already has the matching text.
const Spec kStage{Id::StageButton, "FunctionStageButton", "IDS_FUNCTION_STAGE_BUTTON", true};
const Spec kMic{Id::MicrophoneButton, "FunctionMicrophoneButton", "IDS_FUNCTION_MICROPHONE_BUTTON", true};
const Spec kEcho{Id::ReportEchoButton, "FunctionReportEchoButton", "IDS_FUNCTION_REPORT_ECHO_BUTTON", false};
const Spec kAuth{Id::AuthorizeAllButton, "FunctionAuthorizeAllButton", "IDS_FUNCTION_AUTHORIZE_ALL_BUTTON", true};
const Spec kPen{Id::AuthorizePenButton, "FunctionAuthorizePenButton", "IDS_FUNCTION_AUTHORIZE_PEN_BUTTON", true};
const Spec kPraise{Id::GivePraisingButton, "FunctionGivePraisingButton", "IDS_FUNCTION_GIVE_PRAISING_BUTTON", false};
const Spec kCloseAll{Id::CloseAllMicrophonesButton, "FunctionCloseAllMicrophonesButton",
                     "IDS_FUNCTION_CLOSE_ALL_MICROPHONES_BUTTON", false};
const Spec kOpenAll{Id::OpenAllMicrophonesButton, "FunctionOpenAllMicrophonesButton",
                    "IDS_FUNCTION_OPEN_ALL_MICROPHONES_BUTTON", false};

// The list order is both the left-to-right order on the bar and the order buttonIds() reports. An
// identity other than 9 or 12 falls through to the six-button set. The lists are static, so the
// returned reference outlives the call.
const QList<Spec>& buttonSet(int identity) {
    static const QList<Spec> teacher{kStage, kMic, kCloseAll, kOpenAll};
    static const QList<Spec> admin{kStage, kMic, kEcho, kAuth, kPen};
    static const QList<Spec> others{kStage, kMic, kEcho, kAuth, kPen, kPraise};
    if (identity == 9) return teacher;
    if (identity == 12) return admin;
    return others;
}

}  // namespace

// The view comes first because the connections look up its buttons and the animations need its
// container. The timer's handler uses animations created after it, which works because nothing
// starts the timer during construction.
PeerFunctionView::PeerFunctionView(int identity, QWidget* tile, QWidget* parent)
    : QWidget(parent), m_identity(identity), m_tile(tile) {
    initView();
    initTimer();
    initConnections();
    initAnimations();
}

void PeerFunctionView::initView() {
    setAttribute(Qt::WA_TranslucentBackground);
    m_container = new QFrame(this);
    m_container->setObjectName(QStringLiteral("FunctionContainer"));
    m_layout = new QHBoxLayout(m_container);
    m_layout->setSpacing(4);
    m_layout->setContentsMargins(6, 6, 6, 6);
    for (const Spec& spec : buttonSet(m_identity)) {
        auto* button = new QPushButton(m_container);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        button->setFixedSize(kButtonSide, kButtonSide);
        button->setCursor(Qt::PointingHandCursor);
        // Without this, a style may report a layout rectangle that differs from the widget's, and
        // the spacing would no longer follow the fixed 24-pixel side.
        button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        button->setToolTip(Locale::Text(spec.tooltipKey));
        button->setCheckable(spec.checkable);
        m_layout->addWidget(button);
        m_buttons.insert(spec.id, button);
        m_order.append(spec.id);
    }
    fitToLayout();
    // Parked just above the widget's top edge, the start of the slide down.
    m_container->move(0, -m_container->height());
}

void PeerFunctionView::initTimer() {
    m_hideTimer = new DelayTimer(this);
    m_hideTimer->setInterval(kHideDelayMs);
    connect(m_hideTimer, &DelayTimer::timeout, this, [this] {
        // Both animations drive the same pos property, so the slide down must stop first. The end
        // value is computed again because hiding or showing buttons may have refitted the
        // container.
        m_showAnimation->stop();
        m_hideAnimation->setEndValue(QPoint(0, -m_container->height()));
        m_hideAnimation->start();
    });
}

void PeerFunctionView::initConnections() {
    // value() gives null for an id outside this identity's set, so one list of connections serves
    // each set and absent buttons are skipped.
    auto onClick = [this](FunctionButtonId id, auto handler) {
        if (QPushButton* b = m_buttons.value(id)) connect(b, &QPushButton::clicked, this, handler);
    };
    onClick(StageButton, [this](bool on) {
        // The stage change rebuilds the strip; a bar left hanging would point at a moved tile.
        close();
        emit stageButtonClicked(on);
    });
    onClick(MicrophoneButton, [this](bool on) { emit microphoneButtonClicked(on); });
    onClick(AuthorizeAllButton, [this](bool on) { emit authorizeAllButtonClicked(on); });
    onClick(AuthorizePenButton, [this](bool on) { emit authorizePenButtonClicked(on); });
    onClick(ReportEchoButton, [this](bool) { emit reportEchoButtonClicked(); });
    onClick(GivePraisingButton, [this](bool) { emit givePraisingButtonClicked(); });
    onClick(CloseAllMicrophonesButton, [this](bool) { emit closeAllMicrophonesButtonClicked(); });
    onClick(OpenAllMicrophonesButton, [this](bool) { emit openAllMicrophonesButtonClicked(); });
}

// No start value is set, so each slide begins where the container is at that moment. A hide
// reversed halfway turns round without a jump.
void PeerFunctionView::initAnimations() {
    m_showAnimation = new QPropertyAnimation(m_container, "pos", this);
    m_showAnimation->setDuration(kSlideMs);
    m_showAnimation->setEndValue(QPoint(0, 0));
    m_hideAnimation = new QPropertyAnimation(m_container, "pos", this);
    m_hideAnimation->setDuration(kSlideMs);
    m_hideAnimation->setEndValue(QPoint(0, -m_container->height()));
    // finished comes only when the slide reaches its end, not from stop(), so an interrupted hide
    // leaves the bar visible. The qualified call matters: this class's own hide() would just start
    // the delay again.
    connect(m_hideAnimation, &QPropertyAnimation::finished, this, [this] { QWidget::hide(); });
}

void PeerFunctionView::setHideDelay(int ms) { m_hideTimer->setInterval(ms); }

void PeerFunctionView::setClock(DelayClock* clock) { m_hideTimer->setClock(clock); }

void PeerFunctionView::setSlideDuration(int ms) {
    m_showAnimation->setDuration(ms);
    m_hideAnimation->setDuration(ms);
}

QList<PeerFunctionView::FunctionButtonId> PeerFunctionView::buttonIds() const { return m_order; }

// Covers both phases of hiding, the delay and the slide that follows it.
bool PeerFunctionView::isHidePending() const {
    return m_hideTimer->isActive() || m_hideAnimation->state() == QAbstractAnimation::Running;
}

// This replaces QWidget's non-virtual show(), so a call through a QWidget pointer would bypass the
// cancelling and the slide.
void PeerFunctionView::show() {
    m_hideTimer->stop();
    m_hideAnimation->stop();
    // Read before QWidget::show(): a hidden bar is placed by its show event, but a visible one
    // gets no such event and must be placed here to follow a tile that has moved.
    const bool wasVisible = isVisible();
    QWidget::show();
    if (wasVisible) place();
    raise();
    m_showAnimation->stop();
    m_showAnimation->start();
}

void PeerFunctionView::hide() {
    if (!isVisible()) return;
    m_hideTimer->start();
}

// Hides at once with no slide. All three sources are stopped so that none moves or hides the bar
// later; the hide event then parks the container.
void PeerFunctionView::close() {
    m_hideTimer->stop();
    m_showAnimation->stop();
    m_hideAnimation->stop();
    QWidget::hide();
}

// Once detached, the bar no longer dies with its window. The deferred delete lets this be called
// from a handler of one of the bar's own signals.
void PeerFunctionView::destroyLater() {
    close();
    setParent(nullptr);
    deleteLater();
}

void PeerFunctionView::setCheckedState(FunctionButtonId id, bool on, const char* offKey, const char* onKey) {
    QPushButton* b = m_buttons.value(id);
    if (!b) return;
    // setChecked() does not emit clicked(), so a state coming from the room is not sent back as a
    // user action.
    b->setChecked(on);
    b->setToolTip(Locale::Text(on ? onKey : offKey));
}

void PeerFunctionView::setStageButtonState(bool on) {
    setCheckedState(StageButton, on, "IDS_FUNCTION_STAGE_BUTTON", "IDS_FUNCTION_STAGE_OFF_BUTTON");
}

void PeerFunctionView::setMicrophoneButtonState(bool on) {
    setCheckedState(MicrophoneButton, on, "IDS_FUNCTION_MICROPHONE_BUTTON", "IDS_FUNCTION_MICROPHONE_OFF_BUTTON");
}

void PeerFunctionView::setAuthorizeAllButtonState(bool on) {
    setCheckedState(AuthorizeAllButton, on, "IDS_FUNCTION_AUTHORIZE_ALL_BUTTON",
                    "IDS_FUNCTION_AUTHORIZE_ALL_OFF_BUTTON");
}

void PeerFunctionView::setAuthorizePenButtonState(bool on) {
    setCheckedState(AuthorizePenButton, on, "IDS_FUNCTION_AUTHORIZE_PEN_BUTTON",
                    "IDS_FUNCTION_AUTHORIZE_PEN_OFF_BUTTON");
}

void PeerFunctionView::setFunctionButtonEnabled(FunctionButtonId id, bool enabled) {
    if (QPushButton* b = m_buttons.value(id)) b->setEnabled(enabled);
}

void PeerFunctionView::setFunctionButtonVisible(FunctionButtonId id, bool visible) {
    QPushButton* b = m_buttons.value(id);
    if (!b) return;
    // setVisible(true) on a child of a hidden bar would not count for the size hint; the hidden-by-hand
    // flag is what the layout reads.
    b->setHidden(!visible);
    // Hiding one of four buttons takes 24 pixels and one 4-pixel gap off the width: 120 becomes
    // 92.
    fitToLayout();
}

// The cached size hint is dropped first, or the old button set would still count. Four buttons
// give 4*24 + 3*4 + 2*6 = 120 by 24 + 2*6 = 36. Widget and container get the same size, which the
// clipping of the slide relies on.
void PeerFunctionView::fitToLayout() {
    m_layout->invalidate();
    m_layout->activate();
    const QSize hint = m_layout->sizeHint();
    resize(hint);
    m_container->resize(hint);
}

// Works in the parent's coordinates, and mapTo() needs that parent to be an ancestor of the tile.
// A tile at (100, 50) of 160x90 puts a 120x36 bar at x = 100 + 80 - 60 = 120 and y = 50 + 90 + 2 =
// 142.
void PeerFunctionView::place() {
    QWidget* window = parentWidget();
    if (!m_tile || !window) return;
    const QPoint t = m_tile->mapTo(window, QPoint(0, 0));
    const int tw = m_tile->width();
    const int th = m_tile->height();
    const int w = width();
    const int h = height();
    // In a vertical strip a bar wider than its tile is aligned to the tile's right edge, so the
    // excess goes left.
    const int x = (m_vertical && w > tw) ? t.x() + tw - w : t.x() + tw / 2 - w / 2;
    int y = t.y() + th + kGapBelowTile;
    // If the bar would leave the window on any side, it is raised onto the tile's bottom edge: in
    // a window 170 high, 142 + 36 does not fit, so y becomes 50 + 90 - 36 = 104.
    if (!QRect(0, 0, window->width(), window->height()).contains(QRect(x, y, w, h))) y = t.y() + th - h;
    move(x, y);
}

void PeerFunctionView::showEvent(QShowEvent* event) {
    m_container->move(0, -m_container->height());
    place();
    QWidget::showEvent(event);
}

void PeerFunctionView::hideEvent(QHideEvent* event) {
    m_container->move(0, -m_container->height());
    QWidget::hideEvent(event);
}

void PeerFunctionView::enterEvent(QEvent* event) {
    m_hideTimer->stop();
    // During the delay the container is still in place and stopping the timer is enough; once the
    // slide has begun it must be brought back down.
    if (m_hideAnimation->state() == QAbstractAnimation::Running) {
        m_hideAnimation->stop();
        m_showAnimation->start();
    }
    QWidget::enterEvent(event);
}

void PeerFunctionView::leaveEvent(QEvent* event) {
    // If the pointer went back to the tile, the tile's enter event calls show(), which stops this
    // timer.
    m_hideTimer->start();
    QWidget::leaveEvent(event);
}

}  // namespace Lyn
