/*
 * Builds the media bar, turns its gestures into signals and shows the position and state that its
 * setters are given. A slider press opens a seek, during which setCurrentTime is ignored; the
 * release closes it and emits one position. Loop and speed buttons exist only if the constructor
 * was asked for them, so the methods that touch them check first. Positions are whole seconds
 * within the slider's range, so the total time has to be set before a position or key time can
 * take effect.
 */
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarSlider.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QSize& size) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    // Clicking a button must not take the keyboard focus away from the widget that has it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* makeTimeLabel(QWidget* parent) {
    auto* label = new QLabel(MMToolbarView::timeText(0), parent);
    label->setObjectName(QStringLiteral("MMToolbarLabel"));
    label->setFixedHeight(20);
    return label;
}

}  // namespace

MMToolbarView::MMToolbarView(bool withLoopButtons, QWidget* parent, bool withSpeedButton)
    : QFrame(parent), m_loop(withLoopButtons), m_speed(withSpeedButton) {
    setObjectName(QStringLiteral("MMToolbarView"));
    setFixedHeight(kHeight);

    m_slider = new MMToolbarSlider(this);
    m_slider->setObjectName(QStringLiteral("MMToolbarSlider"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    // Until setTotalTime widens this empty range, the slider clamps each position to 0.
    m_slider->setRange(0, 0);
    m_playBtn = makeButton(this, "MMToolbarPlayBtn", QSize(20, 20));
    m_playBtn->hide();
    m_pauseBtn = makeButton(this, "MMToolbarPauseBtn", QSize(20, 20));
    if (m_loop) {
        m_loopBtn = makeButton(this, "MMToolbarLoopBtn", QSize(30, 20));
        m_loopBtn->setToolTip(Locale::Text("IDS_VIDEO_LOOP_MODE"));
        // Exactly one of the two loop buttons is visible at a time; the bar starts with looping
        // off.
        m_loopBtn->hide();
        m_notLoopBtn = makeButton(this, "MMToolbarNotLoopBtn", QSize(30, 20));
        m_notLoopBtn->setToolTip(Locale::Text("IDS_VIDEO_NOT_LOOP_MODE"));
        m_notLoopBtn->setText(QStringLiteral("1"));
    }
    m_totalLabel = makeTimeLabel(this);
    m_currentLabel = makeTimeLabel(this);
    if (m_speed) {
        m_speedBtn = new QPushButton(Locale::Text("IDS_SPEED"), this);
        m_speedBtn->setObjectName(QStringLiteral("MMToolbarSpeedBtn"));
        m_speedBtn->setFixedHeight(20);
        m_speedBtn->setCursor(Qt::PointingHandCursor);
        m_speedBtn->setFocusPolicy(Qt::NoFocus);
    }

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(20);
    outer->addWidget(m_playBtn);
    outer->addWidget(m_pauseBtn);
    outer->addSpacing(20);
    auto* inner = new QHBoxLayout;
    inner->setContentsMargins(0, 6, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(m_currentLabel);
    inner->addSpacing(10);
    inner->addWidget(m_slider);
    inner->addSpacing(10);
    inner->addWidget(m_totalLabel);
    outer->addLayout(inner);
    if (m_loop) {
        outer->addSpacing(20);
        outer->addWidget(m_loopBtn);
        outer->addWidget(m_notLoopBtn);
    }
    if (m_speed) {
        outer->addSpacing(20);
        outer->addWidget(m_speedBtn);
    }
    outer->addSpacing(20);

    connect(m_playBtn, &QPushButton::clicked, this, [this] {
        // The buttons swap at once, before the player has reacted; a later setState call can turn
        // them back.
        m_playing = true;
        m_playBtn->hide();
        m_pauseBtn->show();
        emit playButtonClicked();
    });
    connect(m_pauseBtn, &QPushButton::clicked, this, [this] {
        m_playing = false;
        m_playBtn->show();
        m_pauseBtn->hide();
        emit pauseButtonClicked();
    });
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_seeking = true; });
    // QSlider reports sliderPressed for its handle, while a press elsewhere on the groove may not
    // raise it. This second signal opens the seek in that case too.
    connect(m_slider, &MMToolbarSlider::signal_mousePress, this, [this] { m_seeking = true; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { onSliderReleased(m_slider->value()); });
    connect(m_slider, &MMToolbarSlider::signal_mouseRelease, this, &MMToolbarView::onSliderReleased);
    connect(m_slider, &QSlider::sliderMoved, this, &MMToolbarView::onSliderMoved);
    if (m_loop) {
        // A click on a loop button only emits; the visible button changes when setLoopMode is
        // called.
        connect(m_loopBtn, &QPushButton::clicked, this, &MMToolbarView::loopBtnClicked);
        connect(m_notLoopBtn, &QPushButton::clicked, this, &MMToolbarView::notLoopBtnClicked);
    }
    if (m_speed) connect(m_speedBtn, &QPushButton::clicked, this, &MMToolbarView::sigSpeedBtnClicked);
}

QString MMToolbarView::timeText(int seconds) {
    const int hours = seconds / 3600;
    // Whole minutes less those already counted as hours: 3725 seconds give 1 hour, 62 - 60 = 2
    // minutes and 5 seconds, shown as 01:02:05.
    const int minutes = seconds / 60 - hours * 60;
    return QString::asprintf("%02d:%02d:%02d", hours, minutes, seconds % 60);
}

QString MMToolbarView::toolTipText(int seconds) {
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 - hours * 60;
    // The hours appear only from one hour up: 125 gives 02:05, while 3600 gives 01:00:00.
    if (qAbs(seconds) >= 3600) return QString::asprintf("%02d:%02d:%02d", hours, minutes, seconds % 60);
    return QString::asprintf("%02d:%02d", minutes, seconds % 60);
}

void MMToolbarView::setUserControlEnable(bool enable) {
    m_slider->setEnabled(enable);
    m_playBtn->setEnabled(enable);
    m_pauseBtn->setEnabled(enable);
    // Null when the bar was built without loop buttons.
    if (m_loopBtn) m_loopBtn->setEnabled(enable);
    if (m_notLoopBtn) m_notLoopBtn->setEnabled(enable);
}

void MMToolbarView::setState(State state) {
    switch (state) {
    case Ended:
        m_playBtn->show();
        m_pauseBtn->hide();
        // Moves the slider and the time label to the very end, even if the last reported position
        // fell short of it. During a seek this has no effect.
        setCurrentTime(m_slider->maximum());
        break;
    case Playing:
        m_playBtn->hide();
        m_pauseBtn->show();
        break;
    case Paused:
        m_playBtn->show();
        m_pauseBtn->hide();
        break;
    }
}

void MMToolbarView::setCurrentTime(int seconds) {
    // While the user holds the slider, position reports from playback would pull it away from the
    // pointer, so they are dropped until onSliderReleased.
    if (m_seeking) return;
    m_slider->setValue(seconds);
    m_currentLabel->setText(timeText(seconds));
}

void MMToolbarView::setTotalTime(int seconds) {
    m_slider->setRange(0, seconds);
    m_slider->setSingleStep(1);
    m_totalLabel->setText(timeText(seconds));
}

// Reads the slider, not the last reported position, so during a drag it follows the user's hand.
int MMToolbarView::getCurrentTime() const { return m_slider->value(); }

void MMToolbarView::setLoopMode(bool loop) {
    if (!m_loop) return;
    m_loopBtn->setVisible(loop);
    m_notLoopBtn->setVisible(!loop);
}

void MMToolbarView::setSpeed(const QString& speed) {
    if (!m_speedBtn) return;
    // The normal speed shows the general caption instead of a number; "1.5" becomes "1.5X". The
    // comparison is on text, so "1" would show as "1X".
    m_speedBtn->setText(speed == QLatin1String("1.0") ? Locale::Text("IDS_SPEED") : speed + QLatin1Char('X'));
}

void MMToolbarView::setKeyTime(int seconds) {
    const int maximum = m_slider->maximum();
    // Rejects both ends of the range, and any value while the total time is still 0. An earlier
    // mark and key time then stay as they were.
    if (seconds <= 0 || seconds >= maximum) return;
    m_keyTime = seconds;
    RUV_LOG_DEBUG(QStringLiteral("m_slider->width()=%1").arg(m_slider->width()) + QStringLiteral(",") +
                  QStringLiteral("m_slider->maximum()=%1").arg(maximum));
    if (!m_keyTimeMark) {
        m_keyTimeMark = new QLabel(this);
        m_keyTimeMark->setObjectName(QStringLiteral("MMToolbarViewKeyTimeMark"));
        m_keyTimeMark->setFixedSize(keyTimeMarkSize());
    }
    // Pixels per second: a slider 480 wide over 120 seconds gives 4, so second 30 lies 120 pixels
    // right of the slider's left edge.
    const float step = static_cast<float>(m_slider->width()) / static_cast<float>(maximum);
    const int x = m_slider->x() + static_cast<int>(static_cast<float>(seconds) * step);
    m_keyTimeMark->move(x, kKeyTimeMarkY);
    m_keyTimeMark->raise();
    m_keyTimeMark->show();
}

QPoint MMToolbarView::keyTimeMarkPosition() const {
    // MMMaskLayer takes this null point to mean that there is no mark.
    if (!m_keyTimeMark) return QPoint(0, 0);
    // Given in the parent's coordinates, because the tip placed from it is the parent's child.
    return parentWidget() ? m_keyTimeMark->mapTo(parentWidget(), QPoint(0, 0)) : m_keyTimeMark->pos();
}

void MMToolbarView::resizeEvent(QResizeEvent* event) {
    // The mark is not in the layout, so its x has to be worked out again from the slider's width.
    if (m_keyTime != -1) setKeyTime(m_keyTime);
    QFrame::resizeEvent(event);
}

// Accepting press and release keeps clicks on the bar's empty areas from reaching the overlay,
// where a release would toggle playback.
void MMToolbarView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MMToolbarView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void MMToolbarView::onSliderReleased(int value) {
    // A press on the handle is reported by the slider twice (its own release and the jump release): one
    // seek per gesture.
    if (!m_seeking) return;
    // Cleared before the signal, so a receiver may call setCurrentTime straight away and have it
    // take effect.
    m_seeking = false;
    emit sliderPosChanged(value);
}

void MMToolbarView::onSliderMoved(int value) {
    const int maximum = m_slider->maximum();
    // Scales the value to a pixel in 64 bits, since width times seconds may exceed an int; an
    // empty range gives 0 instead of a division by zero.
    const int x = maximum > 0 ? static_cast<int>(static_cast<qint64>(m_slider->width()) * value / maximum) : 0;
    QToolTip::showText(m_slider->mapToGlobal(QPoint(x + 5, 5)), toolTipText(value), this);
}

}  // namespace Lyn
