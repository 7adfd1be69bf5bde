#include "ClassroomWindow/Canvas/MM/MMVideoOutput.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QResizeEvent>

#include "Common/media/MediaGraphicsItemSink.h"

namespace Lyn {

MMVideoOutput::MMVideoOutput(QWidget* parent) : QGraphicsView(parent), m_sink(new MediaGraphicsItemSink) {
    setObjectName(QStringLiteral("MMVideoOutput"));
    auto* scene = new QGraphicsScene(this);
    scene->addItem(m_sink);
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    // Every pixel is painted on each frame (the picture and its bars, or black before the first): no fill of
    // the widget's own under it, at 1080p a full extra pass per frame.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // Clicks belong to the overlay above; the picture takes no input of its own.
    setInteractive(false);
    setFocusPolicy(Qt::NoFocus);
    connect(m_sink, &MediaGraphicsItemSink::frameArrived, this, &MMVideoOutput::frameArrived);
}

// The scene (a child) deletes the sink, which cuts its link to the player first.
MMVideoOutput::~MMVideoOutput() = default;

QImage MMVideoOutput::currentFrame() const { return m_sink->currentFrame(); }

void MMVideoOutput::drawBackground(QPainter* painter, const QRectF& rect) {
    // The sink covers the whole viewport with the picture and its bars once it has a picture.
    if (m_sink->currentFrame().isNull() || m_sink->rendererSize() != viewport()->size()) painter->fillRect(rect, Qt::black);
}

void MMVideoOutput::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    const QSize size = viewport()->size();
    m_sink->resizeRenderer(size);
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
}

}  // namespace Lyn
