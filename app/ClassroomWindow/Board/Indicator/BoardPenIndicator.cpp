/*
 * Shows a pen picture where the local pen last was. Each pen event shows the item, restarts a
 * single-shot timer and moves the item; when the timer runs out, the item hides. The picture
 * follows the writing colour through a signal.
 */
#include "ClassroomWindow/Board/Indicator/BoardPenIndicator.h"

#include <QPainter>

#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Indicator/BoardWritingIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"

namespace Lyn {

namespace {
constexpr double kIndicatorMargin = 50;
}  // namespace

BoardPenIndicator::BoardPenIndicator(BoardIndicatorLayer* layer) : BoardIndicator(layer) {
    initIcon();
    initHideTimer();
}

void BoardPenIndicator::initIcon() {
    applyIcon();
    connect(BoardGlobalData::getInstance(), &BoardGlobalData::writingColorChanged, this, &BoardPenIndicator::applyIcon);
}

void BoardPenIndicator::applyIcon() {
    const QPixmap pen =
        BoardWritingIndicator::penPixmap(castFromColor(BoardGlobalData::getInstance()->getWritingColor()));
    // Without a picture for the new colour, the previous one stays.
    if (!pen.isNull()) m_pixmap = pen;
    update();
}

void BoardPenIndicator::initHideTimer() {
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideIntervalMs);
    // Dropping the old connection first keeps a repeated call from connecting the timeout twice.
    disconnect(&m_hideTimer, nullptr, this, nullptr);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { hide(); });
}

QRectF BoardPenIndicator::rect() const {
    return QRectF(-kIndicatorMargin, -kIndicatorMargin, m_pixmap.width() + 2 * kIndicatorMargin,
                  m_pixmap.height() + 2 * kIndicatorMargin);
}

void BoardPenIndicator::draw(QPainter* painter) {
    if (!painter) return;
    painter->drawPixmap(0, 0, m_pixmap);
}

void BoardPenIndicator::handlePenEvent(const PenEvent* event) {
    if (!event) return;
    show();
    m_hideTimer.stop();
    // Restarted at each sample, so the interval counts from the last one and the mark stays
    // visible while the pen keeps reporting.
    m_hideTimer.start();
    setPos(event->getPoint2());
}

}  // namespace Lyn
