#pragma once

#include <QEvent>
#include <QLineF>
#include <QPointF>

namespace Lyn {

// One sample of a smart pen on its way from the canvas to a board. Points are in the coordinates of
// whoever posts the event (the canvas posts viewport coordinates; the view shifts them by its scroll).
class PenEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 1);

    enum PenAction : qint32 {
        PenUp = 1,
        PenDown = 2,
        PenWriting = 3,
        PenHovering = 4,
    };

    PenEvent(PenAction action, const QPointF& p1, const QPointF& p2);
    PenEvent(PenAction action, const QPointF& p1, const QPointF& p2, int pressure, double width);
    PenEvent(const PenEvent& other);
    PenEvent& operator=(const PenEvent& other);

    bool isUp() const { return m_action == PenUp; }
    bool isDown() const { return m_action == PenDown; }
    bool isWriting() const { return m_action == PenWriting; }
    bool isHovering() const { return m_action == PenHovering; }
    bool isUsing() const { return isWriting() || isHovering(); }
    // Up and down always; a segment only when its two ends differ.
    bool isOk() const;

    PenAction getAction() const { return m_action; }
    QLineF getLine() const { return m_line; }
    QPointF getPoint1() const { return m_point1; }
    QPointF getPoint2() const { return m_point2; }
    int getPressure() const { return m_pressure; }
    double getWidth() const { return m_width; }
    double getDistance() const { return m_line.length(); }

    PenEvent offseted(double dx, double dy) const;
    using Transform = double (*)(double);
    // With either function unset the copy is returned as it is.
    PenEvent transformed(const Transform& fx, const Transform& fy) const;

private:
    void setPoints(const QPointF& p1, const QPointF& p2);

    QLineF m_line;
    QPointF m_point1;
    QPointF m_point2;
    PenAction m_action;
    int m_pressure = 0;
    double m_width = 0;
};

}  // namespace Lyn
