/*
 * Runs the card's text from a one-second timer, its position from the window's full-screen signals
 * and its fade from the first show. The timer and setRemainingSecs share m_remainingSecs, so a new
 * value simply replaces the count that the next tick lowers. A widget has one graphics effect at a
 * time, so the shadow waits until the fade effect is finished, and a null m_fadeEffect marks that
 * the change has happened.
 */
#include "ClassroomWindow/ClassOverNotificationWidget.h"

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
constexpr int kEdgeSpacing = 20;
constexpr int kItemSpacing = 20;
constexpr qreal kShadowBlurRadius = 10.0;
constexpr qreal kShadowDistance = 2.0;
}  // namespace

ClassOverNotificationWidget::ClassOverNotificationWidget(int remainingSecs, ClassroomWindow* window)
    : QFrame(window),
      m_remainingSecs(remainingSecs),
      m_timer(new QTimer(this)),
      m_shadowEffect(new CustomAroundShadowEffect(this)),
      m_fadeEffect(new QGraphicsOpacityEffect(this)) {
    setupUi();
    connect(m_timer, &QTimer::timeout, this, &ClassOverNotificationWidget::onTimeout);
    // The countdown starts with construction, not with the first show, so time spent hidden counts
    // too.
    m_timer->start(kTickMs);

    m_shadowEffect->setBlurRadius(kShadowBlurRadius);
    m_shadowEffect->setDistance(kShadowDistance);
    m_shadowEffect->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#142B363E"))));
    // Invisible until the fade-in.
    m_fadeEffect->setOpacity(0.0);
    setGraphicsEffect(m_fadeEffect);

    moveToNormalModePosition();
    if (window) {
        connect(window, &ClassroomWindow::signal_enterFullScreen, this, &ClassOverNotificationWidget::onEnetrFullScreen);
        connect(window, &ClassroomWindow::signal_restoreNormalWindow, this,
                &ClassOverNotificationWidget::onLeaveFullScreen);
    }
}

void ClassOverNotificationWidget::setupUi() {
    // The close() in onTimeout therefore also deletes the card, and a pointer kept elsewhere has
    // to allow for that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ClassOverNotificationWidget"));
    setFixedSize(kWidth, kHeight);
    m_dotLabel = new QLabel(this);
    m_dotLabel->setObjectName(QStringLiteral("ClassOverNotificationWidget_dot"));
    m_dotLabel->setFixedSize(kDotSize, kDotSize);
    m_countdownLabel = new QLabel(this);
    m_countdownLabel->setObjectName(QStringLiteral("ClassOverNotificationWidget_countdown"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kItemSpacing);
    layout->addSpacing(kEdgeSpacing);
    layout->addWidget(m_dotLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_countdownLabel, 0, Qt::AlignVCenter);
    layout->addStretch();
    // Has to follow the creation of m_countdownLabel, which it writes to.
    updateCountDown(m_remainingSecs);
}

QString ClassOverNotificationWidget::countdownTextFor(int secs) {
    // 3725 seconds give 62 minutes and 5 seconds; a negative value counts as 0.
    const int left = secs > 0 ? secs : 0;
    // Whole minutes, so a class with more than an hour left does not look almost over.
    return Locale::Text("IDS_CLASS_ALMOST_OVER").arg(left / 60).arg(left % 60);
}

QString ClassOverNotificationWidget::countdownText() const { return m_countdownLabel->text(); }

// The timer is not restarted, so the first tick after a new value can come in less than a second.
void ClassOverNotificationWidget::setRemainingSecs(int secs) {
    m_remainingSecs = secs;
    updateCountDown(secs);
}

void ClassOverNotificationWidget::updateCountDown(int secs) { m_countdownLabel->setText(countdownTextFor(secs)); }

void ClassOverNotificationWidget::onTimeout() {
    const int old = m_remainingSecs;
    m_remainingSecs = old - 1;
    // Starting from 3 the card shows 3, 2 and 1 and closes on the third tick, so a running count
    // never shows 0.
    if (old < 2) {
        m_timer->stop();
        close();
        return;
    }
    updateCountDown(old - 1);
}

void ClassOverNotificationWidget::showEvent(QShowEvent* event) {
    // Shown again while fading in: the running fade goes on.
    if (m_fadeEffect && !m_fadeIn) {
        m_fadeIn = new QPropertyAnimation(m_fadeEffect.data(), "opacity", this);
        m_fadeIn->setDuration(kFadeInMs);
        m_fadeIn->setStartValue(0.0);
        m_fadeIn->setEndValue(1.0);
        connect(m_fadeIn, &QPropertyAnimation::finished, this, [this] {
            if (!m_fadeEffect) return;
            // Once this is empty, fadedIn answers true and a later show starts no new fade.
            m_fadeEffect.clear();
            // Replaces (and deletes) the fade effect.
            setGraphicsEffect(m_shadowEffect);
        });
        // The animation deletes itself when it stops, which also empties the QPointer m_fadeIn.
        m_fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    }
    QFrame::showEvent(event);
}

ClassroomWindow* ClassOverNotificationWidget::classroomWindow() const {
    return qobject_cast<ClassroomWindow*>(parentWidget());
}

void ClassOverNotificationWidget::moveToNormalModePosition() {
    ClassroomWindow* window = classroomWindow();
    if (!window) return;
    const QSize cam = window->getCameraViewSize();
    const QSize bar = window->getTitleBarSize();
    // In a window 1280 wide the card's left edge is at 1280 - 210 - 60 = 1010.
    const int x = window->width() - width() - kNormalRightGap;
    int y = cam.height() + bar.height() + kNormalTopGap;
    // A default QSize is -1 by -1, so a negative side means there is no usable size and the sum
    // above would place the card too high.
    if (cam.width() < 0 || cam.height() < 0 || bar.width() < 0 || bar.height() < 0) y = kFallbackTop;
    move(x, y);
    raise();
}

void ClassOverNotificationWidget::onEnetrFullScreen() {
    ClassroomWindow* window = classroomWindow();
    if (!window) return;
    const QSize cam = window->getCameraViewSize();
    const QSize bar = window->getTitleBarSize();
    move(window->width() - width() - kFullScreenRightGap, cam.height() + bar.height() + kFullScreenTopGap);
    // Raised again so that sibling widgets do not cover the card after the layout change.
    raise();
}

void ClassOverNotificationWidget::onLeaveFullScreen() { moveToNormalModePosition(); }

}  // namespace Lyn
