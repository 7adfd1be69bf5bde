/*
 * Position and duration each sit in one cached number, and a change to either rewrites the label
 * and then the slider. A user's drag goes the other way: it changes the cached position and the
 * label at once, but a seek is only requested by signal on release.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaWidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <cmath>

namespace Lyn {

BoardMediaWidget::BoardMediaWidget(QGraphicsItem* parent) : QGraphicsProxyWidget(parent) {}

// For example, 3725 seconds gives 62 minutes and 5 seconds, "62:05".
QString BoardMediaWidget::clockText(int seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void BoardMediaWidget::writeTimeLabel() {
    if (m_timeLabel) m_timeLabel->setText(timeText());
}

void BoardMediaWidget::applyPos(int pos) {
    // While the user holds the handle, playback reports are dropped, or they would pull it away
    // from the mouse.
    if (isAdjusting() || pos == m_pos) return;
    m_pos = pos;
    writeTimeLabel();
    updateTimeSlider();
}

void BoardMediaWidget::applyTime(int time) {
    if (time == m_time) return;
    m_time = time;
    writeTimeLabel();
    updateTimeSlider();
    if (m_timeSlider) m_timeSlider->setVisible(time != 0);
}

void BoardMediaWidget::updateTimeSlider() {
    if (!m_timeSlider || m_time == 0) return;
    // The range comes before the value, because QSlider clamps a value to its current maximum:
    // position 90 under an old maximum of 60 would end up at 60.
    if (m_timeSlider->maximum() != m_time) m_timeSlider->setRange(0, m_time);
    m_timeSlider->setValue(m_pos);
}

bool BoardMediaWidget::isAdjusting() const { return m_timeSlider && m_timeSlider->isSliderDown(); }

void BoardMediaWidget::onTimeSliderMoved() {
    if (!m_timeSlider) return;
    m_pos = m_timeSlider->value();
    writeTimeLabel();
}

void BoardMediaWidget::onTimeSliderReleased() {
    if (m_timeSlider && m_timeSlider->isEnabled()) emit progressSliderDragged(m_timeSlider->value());
}

bool BoardMediaWidget::filterSliderPress(QObject* watched, QEvent* event) {
    if (!m_timeSlider || watched != m_timeSlider || event->type() != QEvent::MouseButtonPress) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    const int width = m_timeSlider->width();
    if (width <= 0) return false;
    const int range = m_timeSlider->maximum() - m_timeSlider->minimum();
    // A press at x = 50 on a slider 200 wide with range 0 to 120 gives 30.
    const int value = m_timeSlider->minimum() + static_cast<int>(std::round(press->localPos().x()) / width * range);
    emit progressSliderDragged(value);
    return true;
}

}  // namespace Lyn
