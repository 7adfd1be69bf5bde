/*
 * Shows a count-down in QML and rings at its end from C++. setCurrentTime() hands the length to
 * the QML box and keeps a copy, and startCountingDown() starts the box and arms one of two
 * single-shot timers from that copy, so the time has to be set first. When the timer fires,
 * playEndSound() plays the matching sound, and hiding the indicator silences it.
 */
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"

#include <QSoundEffect>
#include <QTimer>
#include <QVariantList>

namespace Lyn {

const QUrl TimerGadgetsView::kEndSound(QStringLiteral("qrc:/sound/Timer.wav"));
const QUrl TimerGadgetsView::kShortEndSound(QStringLiteral("qrc:/sound/TimerLess3s.wav"));
int TimerGadgetsView::m_defaultTime = 0;
int TimerGadgetsView::m_tickIntervalMs = 1000;

namespace {

const QString kMain = QStringLiteral("main");
const QString kBox = QStringLiteral("box");

}  // namespace

TimerGadgetsView::TimerGadgetsView(QWidget* parent)
    : GadgetsView(GadgetsId::Timer, GadgetsPosition::TopLeft, QStringLiteral("Gadgets/Timer/TimerGadgetView.qml"),
                  parent) {
    setQmlProperty(QStringLiteral("tickInterval"), m_tickIntervalMs, kBox);
    // After the manager has set owner and observer mode.
    QTimer::singleShot(0, this, [this] {
        if (!isOwner()) return;
        // Skipped when the owner's time or status was set in the meantime, so the default does not
        // overwrite it. The clock time below gets the default either way.
        if (m_useDefault) setCurrentTime(m_defaultTime);
        setQmlProperty(QStringLiteral("$clockTime"), m_defaultTime, kMain);
    });
    connectQmlSignal(QStringLiteral("buttons"), "startButtonClicked()", this, "startButtonClicked()");
    connectQmlSignal(QStringLiteral("indicator"), "shown()", this, "onIndicatorShown()");
    connectQmlSignal(QStringLiteral("indicator"), "hidden()", this, "onIndicatorHidden()");
}

void TimerGadgetsView::setCurrentTime(int seconds) {
    if (isOwner()) m_useDefault = false;
    invokeQmlMethod(QStringLiteral("setValue"), {seconds}, kBox);
    // The copy keeps the full length, whereas getCurrentTime() reads whatever the box shows at
    // that moment.
    m_currentTime = seconds;
}

void TimerGadgetsView::setCurrentStatus(TimerStatus status) {
    if (isOwner()) m_useDefault = false;
    invokeQmlMethod(QStringLiteral("setClockStatus"), {static_cast<int>(status)}, kMain);
}

int TimerGadgetsView::getCurrentTime() const { return qmlProperty(kBox, QStringLiteral("currentTime")).toInt(); }

TimerGadgetsView::TimerStatus TimerGadgetsView::currentStatus() const {
    return static_cast<TimerStatus>(qmlProperty(kMain, QStringLiteral("$clockStatus")).toInt());
}

void TimerGadgetsView::startCountingDown() {
    invokeQmlMethod(QStringLiteral("startCountingDown"), {}, kBox);
    // A new count-down replaces the last one's sound too: it would otherwise ring for a time long gone.
    if (m_currentTime > kShortCountDownSec) {
        if (m_shortTimer) m_shortTimer->stop();
        endSoundTimer(&m_longTimer, kEndSound)->start(m_currentTime * 1000 - kEndSoundLeadMs);
    } else {
        if (m_longTimer) m_longTimer->stop();
        endSoundTimer(&m_shortTimer, kShortEndSound)->start(qMax(0, m_currentTime) * 1000);
    }
}

// Creates the timer on first use and stores it in the caller's field. The url is bound at that
// moment and ignored later, so a field must always be passed with the same sound.
QTimer* TimerGadgetsView::endSoundTimer(QTimer** timer, const QUrl& url) {
    if (!*timer) {
        *timer = new QTimer(this);
        (*timer)->setSingleShot(true);
        connect(*timer, &QTimer::timeout, this, [this, url] { playEndSound(url); });
    }
    return *timer;
}

// At most one of the two is active, because starting either stops the other.
QTimer* TimerGadgetsView::pendingEndSoundTimer() const {
    for (QTimer* timer : {m_longTimer, m_shortTimer}) {
        if (timer && timer->isActive()) return timer;
    }
    return nullptr;
}

int TimerGadgetsView::endSoundDelayMs() const {
    const QTimer* timer = pendingEndSoundTimer();
    // This is the full delay the timer was started with, not what is left of it; -1 means no sound
    // is pending.
    return timer ? timer->interval() : -1;
}

void TimerGadgetsView::playEndSound(const QUrl& url) {
    // One effect serves both sounds, so a new one replaces the source of the last.
    if (!m_endSound) {
        m_endSound = new QSoundEffect(this);
        m_endSound->setVolume(1.0);
        m_endSound->setLoopCount(1);
    }
    m_endSound->setSource(url);
    m_endSound->play();
}

void TimerGadgetsView::onIndicatorShown() {}

// Silences a sound already playing; a timer still waiting is not stopped and will ring.
void TimerGadgetsView::onIndicatorHidden() {
    if (m_endSound) m_endSound->stop();
}

}  // namespace Lyn
