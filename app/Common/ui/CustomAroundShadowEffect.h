#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPoint>

namespace Lyn {

// Draws a blurred, tinted copy of its widget behind it. Distance and blur radius are properties, so
// property animations can drive them.
class CustomAroundShadowEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal _distance READ distance WRITE setDistance)
    Q_PROPERTY(qreal _blurRadius READ blurRadius WRITE setBlurRadius)
public:
    explicit CustomAroundShadowEffect(QObject* parent = nullptr);

    qreal distance() const { return m_distance; }
    void setDistance(qreal distance);
    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    QPoint offset() const { return m_offset; }
    void setOffset(const QPoint& offset) { m_offset = offset; }

    QRectF boundingRectFor(const QRectF& rect) const override;

    // Blurs the alpha channel of a premultiplied ARGB image in place (three box passes, about Gaussian).
    static void blurAlpha(QImage& image, qreal radius);

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_distance = 4.0;
    qreal m_blurRadius = 10.0;
    QColor m_color = QColor(0, 0, 0, 80);
    QPoint m_offset;
};

}  // namespace Lyn
