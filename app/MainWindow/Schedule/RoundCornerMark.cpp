/*
 * Paints the badge and moves it through two kinds of animation on its position: a bounce between
 * two given points and a slide to a target. Each kind keeps a guarded pointer to its running
 * animation, and a start request that finds it set is dropped. The arrow and Return keys feed the
 * slide, and the end of a bounce takes the focus that brings those keys here. Every change of the
 * count goes through setNumber, which also picks size, text and visibility.
 */
#include "MainWindow/Schedule/RoundCornerMark.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {

constexpr QSize kOneDigitSize(18, 13);
constexpr QSize kTwoDigitSize(24, 15);

}  // namespace

RoundCornerMark::RoundCornerMark(int xRadius, int yRadius, QWidget* parent)
    : ClickableLabel(parent),
      m_xRadius(xRadius),
      m_yRadius(yRadius),
      m_color(RORirode::getStyleColor(QStringLiteral("#F14970"))) {
    setObjectName(QStringLiteral("RoundCornerMark"));
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void RoundCornerMark::setRound(int xRadius, int yRadius) {
    m_xRadius = xRadius;
    m_yRadius = yRadius;
    update();
}

void RoundCornerMark::setColor(QColor color) {
    m_color = color;
    update();
}

void RoundCornerMark::setNumber(int number) {
    m_number = std::max(0, number);
    if (m_number == 0) {
        setText(QStringLiteral("0"));
        hide();
        return;
    }
    if (m_number < 10) {
        setFixedSize(kOneDigitSize);
        setText(QString::number(m_number));
    } else {
        setFixedSize(kTwoDigitSize);
        // Only the text is capped: at 120 the badge reads 99, and after incrNumber(-30) the count
        // is 90 and is shown as such.
        setText(QString::number(std::min(m_number, kMaxShown)));
    }
    show();
}

void RoundCornerMark::incrNumber(int delta) {
    // The sum is taken in 64 bits so that a count near the int limit cannot overflow. Only the top
    // is clamped here: m_number is never negative, so the sum still fits an int at the low end,
    // and setNumber lifts it to 0 (3 plus -5 gives -2, which hides the badge).
    const qint64 sum = qint64(m_number) + delta;
    setNumber(int(std::min<qint64>(sum, std::numeric_limits<int>::max())));
}

void RoundCornerMark::startColorAni(const QPoint& from, const QPoint& peak) {
    if (m_colorAni) return;
    auto* ani = new QPropertyAnimation(this, "pos", this);
    ani->setDuration(kBounceMs);
    ani->setEasingCurve(QEasingCurve::InOutCirc);
    ani->setStartValue(from);
    // Halfway, at 250 ms, the badge is at the peak; the second half brings it back to its start.
    ani->setKeyValueAt(0.5, peak);
    ani->setEndValue(from);
    connect(ani, &QPropertyAnimation::finished, this, [this] {
        const int r = std::rand() % 256;
        const int g = std::rand() % 256;
        const int b = std::rand() % 256;
        m_color = QColor(r, g, b);
        update();
        // The finished animation is deleted later by the event loop, so the pointer is cleared by
        // hand to let a new bounce start at once.
        m_colorAni.clear();
        setFocus(Qt::OtherFocusReason);
    });
    m_colorAni = ani;
    ani->start(QAbstractAnimation::DeleteWhenStopped);
}

void RoundCornerMark::moveTo(QPoint target) {
    if (m_moveAni) return;
    auto* ani = new QPropertyAnimation(this, "pos", this);
    ani->setDuration(kSlideMs);
    ani->setStartValue(pos());
    ani->setEndValue(target);
    connect(ani, &QPropertyAnimation::finished, this, [this] { m_moveAni.clear(); });
    m_moveAni = ani;
    ani->start(QAbstractAnimation::DeleteWhenStopped);
    raise();
}

bool RoundCornerMark::event(QEvent* e) {
    if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
            key == Qt::Key_Down) {
            // A null point stands for "no origin yet". The first handled key records the position,
            // so a Return only moves the badge back if an earlier key has set the origin; it then
            // forgets it.
            const bool hadOrigin = !m_origin.isNull();
            if (!hadOrigin) m_origin = pos();
            const QPoint here = pos();
            switch (key) {
                case Qt::Key_Return:
                    if (hadOrigin) {
                        moveTo(m_origin);
                        m_origin = QPoint();
                    }
                    break;
                case Qt::Key_Left:
                    moveTo(QPoint(std::max(0, here.x() - kKeyStep), here.y()));
                    break;
                case Qt::Key_Up:
                    moveTo(QPoint(here.x(), std::max(0, here.y() - kKeyStep)));
                    break;
                case Qt::Key_Right:
                    if (parentWidget()) {
                        // The outer max covers a parent narrower than the badge. With a parent 300
                        // wide and a badge 24 wide the limit is 276, so a step from x 270 ends at
                        // 276 instead of 290.
                        const int maxX = std::max(0, parentWidget()->width() - width());
                        moveTo(QPoint(std::min(maxX, here.x() + kKeyStep), here.y()));
                    }
                    break;
                case Qt::Key_Down:
                    if (parentWidget()) {
                        const int maxY = std::max(0, parentWidget()->height() - height());
                        moveTo(QPoint(here.x(), std::min(maxY, here.y() + kKeyStep)));
                    }
                    break;
                default:
                    break;
            }
        }
    }
    return ClickableLabel::event(e);
}

void RoundCornerMark::paintEvent(QPaintEvent* e) {
    {
        // The inner block ends this painter before the base class paints the text, since a widget
        // can have only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setPen(Qt::transparent);
        painter.setBrush(m_color);
        if (m_xRadius > 0 && m_yRadius > 0) {
            painter.drawRoundedRect(QRectF(0, 0, width(), height()), m_xRadius, m_yRadius, Qt::AbsoluteSize);
        } else {
            painter.drawEllipse(QRectF(0, 0, width(), height()));
        }
    }
    ClickableLabel::paintEvent(e);
}

}  // namespace Lyn
