/*
 * Builds, copies and remaps pen samples, keeping the stored line equal to the segment between the
 * two points. New points go in through setPoints, which rebuilds the line with them.
 */
#include "ClassroomWindow/Board/PenEvent.h"

namespace Lyn {

PenEvent::PenEvent(PenAction action, const QPointF& p1, const QPointF& p2) : PenEvent(action, p1, p2, 0, 0) {}

PenEvent::PenEvent(PenAction action, const QPointF& p1, const QPointF& p2, int pressure, double width)
    : QEvent(kType), m_action(action), m_pressure(pressure), m_width(width) {
    setPoints(p1, p2);
}

// The event base is built afresh rather than copied, so the copy starts out accepted, whatever the
// source's flag says.
PenEvent::PenEvent(const PenEvent& other)
    : QEvent(kType),
      m_line(other.m_line),
      m_point1(other.m_point1),
      m_point2(other.m_point2),
      m_action(other.m_action),
      m_pressure(other.m_pressure),
      m_width(other.m_width) {}

// Only the sample's own fields are taken over; this event keeps its accepted flag.
PenEvent& PenEvent::operator=(const PenEvent& other) {
    if (this == &other) return *this;
    m_line = other.m_line;
    m_point1 = other.m_point1;
    m_point2 = other.m_point2;
    m_action = other.m_action;
    m_pressure = other.m_pressure;
    m_width = other.m_width;
    return *this;
}

void PenEvent::setPoints(const QPointF& p1, const QPointF& p2) {
    m_point1 = p1;
    m_point2 = p2;
    m_line = QLineF(p1, p2);
}

bool PenEvent::isOk() const {
    if (isUp() || isDown()) return true;
    return m_point1 != m_point2;  // QPointF's comparison is Qt's fuzzy one
}

PenEvent PenEvent::offseted(double dx, double dy) const {
    PenEvent copy(*this);
    copy.setPoints(m_point1 + QPointF(dx, dy), m_point2 + QPointF(dx, dy));
    return copy;
}

// Each axis is mapped on its own, x by fx and y by fy; pressure and width carry over unscaled.
PenEvent PenEvent::transformed(const Transform& fx, const Transform& fy) const {
    PenEvent copy(*this);
    if (!fx || !fy) return copy;
    copy.setPoints(QPointF(fx(m_point1.x()), fy(m_point1.y())), QPointF(fx(m_point2.x()), fy(m_point2.y())));
    return copy;
}

}  // namespace Lyn
