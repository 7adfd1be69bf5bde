/*
 * Shows a picture cut to a shape, taking it from the pixmap cache or having it scaled on a pool
 * thread. SetImgPath records the cache key of the wanted picture, then either paints at once or
 * starts a task whose queued signals come back to the label's thread. m_currentKey decides whether
 * a result still concerns this label. Painting goes to a canvas twice the label's size, which the
 * label scales down.
 */
#include "Common/ui/RoundImgLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QThreadPool>

#include "Common/ImageScalingTask.h"

namespace Lyn {

namespace {
constexpr int kTaskPriority = 0;
constexpr qreal kCutRadius = 6.0;  // corner radius of cutRoundImage, in canvas pixels
}  // namespace

RoundImgLabel::RoundImgLabel(QWidget* parent) : ClickableLabel(parent) {
    setObjectName(QStringLiteral("RoundImgLabel"));
}

QSize RoundImgLabel::canvasSize() const {
    return QSize(qRound(width() * kCanvasScale), qRound(height() * kCanvasScale));
}

void RoundImgLabel::SetImgPath(const QString& path) {
    // An empty path keeps the present picture and key.
    if (path.isEmpty()) return;
    m_currentKey = ImageScalingTask::cacheKey(path, canvasSize());
    QPixmap cached;
    if (QPixmapCache::find(m_currentKey, &cached)) {
        paintImg(cached);
        return;
    }
    createImageScaledTask(path);
}

void RoundImgLabel::setRound(int radiusX, int radiusY) {
    m_radiusX = radiusX;
    m_radiusY = radiusY;
}

void RoundImgLabel::drawBorder(const QColor& color, int width) {
    m_borderColor = color;
    m_borderWidth = width;
    QPixmap cached;
    // Starts again from the cached picture without a border, so borders do not pile up. If the
    // cache has dropped it, the new border shows at the next paintImg.
    if (!m_currentKey.isEmpty() && QPixmapCache::find(m_currentKey, &cached)) paintImg(cached);
}

void RoundImgLabel::createImageScaledTask(const QString& path) {
    const QSize size = canvasSize();
    const QString key = ImageScalingTask::cacheKey(path, size);
    auto* task = new ImageScalingTask(path, size);
    // Connected before start(), or a fast task could finish unheard. Queued delivery runs the
    // slots in the label's thread, where pixmaps may be used.
    connect(task, &ImageScalingTask::taskFinished, this, &RoundImgLabel::onScalingTaskFinished, Qt::QueuedConnection);
    connect(
        task, &ImageScalingTask::taskFailed, this, [this, key] { onScalingTaskFailed(key); }, Qt::QueuedConnection);
    QThreadPool::globalInstance()->start(task, kTaskPriority);
}

void RoundImgLabel::onScalingTaskFinished(const QImage& image, const QString& key) {
    // The pixmap is made here, on the GUI thread.
    QPixmap pixmap;
    // Another label may have asked for the same picture and cached it first.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    // A result for a picture the label no longer shows stays cached but is not painted, so a reused
    // label never ends on an older picture.
    if (key != m_currentKey) return;
    paintImg(pixmap);
}

void RoundImgLabel::onScalingTaskFailed(const QString& key) {
    // A late failure of an earlier picture must not wipe the current one.
    if (key != m_currentKey) return;
    clear();
}

void RoundImgLabel::paintImg(const QPixmap& picture) {
    const QSize size = canvasSize();
    if (size.isEmpty()) return;
    QPixmap canvas(size);
    canvas.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the canvas is handed to setPixmap.
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF rect(QPointF(0, 0), QSizeF(size));
        QPainterPath clip;
        // Radii are in label pixels, and the 2.0 below must match kCanvasScale: setRound(8, 8)
        // cuts 16 canvas pixels, shown as 8. The initial -1 selects the ellipse.
        const bool rounded = m_radiusX > 0 && m_radiusY > 0;
        if (rounded) {
            clip.addRoundedRect(rect, 2.0 * m_radiusX, 2.0 * m_radiusY, Qt::AbsoluteSize);
        } else {
            clip.addEllipse(rect);
        }
        painter.setClipPath(clip, Qt::ReplaceClip);
        // Stretches the picture over the whole canvas without keeping its aspect ratio.
        painter.drawPixmap(rect, picture, QRectF(picture.rect()));
        if (m_borderWidth > 0) {
            painter.setPen(QPen(QBrush(m_borderColor), m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(rect, 2.0 * m_radiusX, 2.0 * m_radiusY, Qt::AbsoluteSize);
        }
    }
    setScaledContents(true);
    setPixmap(canvas);
}

// Only the size of rect counts, not its position: 100 x 60 gives a 200 x 120 canvas. An empty size
// returns a null pixmap.
QPixmap RoundImgLabel::cutRoundImage(const QPixmap& picture, const QRect& rect) {
    const QSize size(qRound(rect.width() * kCanvasScale), qRound(rect.height() * kCanvasScale));
    if (size.isEmpty()) return QPixmap();
    QPixmap canvas(size);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QPainterPath clip;
    clip.addRoundedRect(area, kCutRadius, kCutRadius);
    painter.setClipPath(clip);
    painter.setPen(Qt::transparent);
    // The white base shows wherever the picture is transparent.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(area, kCutRadius, kCutRadius);
    painter.drawPixmap(area, picture, QRectF(picture.rect()));
    painter.end();
    return canvas;
}

}  // namespace Lyn
