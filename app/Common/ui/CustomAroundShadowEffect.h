#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QPointF>
#include <QSize>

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
    void setColor(const QColor& color);
    QPoint offset() const { return m_offset; }
    void setOffset(const QPoint& offset);

    // widget: the widget this effect is set on, when its outline follows only its size (an opaque card).
    // Painted into its window, the blurred copy is then made once per size and look and kept, and the
    // widget paints straight into the window instead of being rendered off-screen on every paint
    // (rendering it elsewhere, as grab() does, still makes it afresh). Null, the default: made on every
    // paint, for a widget whose outline changes with its content.
    void setOutlineFollowsSize(QWidget* widget);
    bool outlineFollowsSize() const { return !m_sizedWidget.isNull(); }
    // How many times the blurred copy was made (the widget rendered off-screen for it).
    int shadowRenders() const { return m_shadowRenders; }

    QRectF boundingRectFor(const QRectF& rect) const override;

    // Blurs the alpha channel of a premultiplied ARGB image in place (three box passes, about Gaussian).
    static void blurAlpha(QImage& image, qreal radius);

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    qreal m_distance = 4.0;
    qreal m_blurRadius = 10.0;
    QColor m_color = QColor(0, 0, 0, 80);
    QPoint m_offset;
    QPointer<QWidget> m_sizedWidget;
    int m_shadowRenders = 0;
    // The kept blurred copy, where it goes relative to the widget's top-left (logical pixels), and
    // the widget size and look it was made for.
    QImage m_cachedShadow;
    QPointF m_cachedAt;
    QSize m_cachedFor;
    qreal m_cachedDistance = -1;
    qreal m_cachedBlur = -1;
};

}  // namespace Lyn
