#include "Common/ui/CustomAroundShadowEffect.h"

#include <QBackingStore>
#include <QPainter>
#include <vector>

namespace Lyn {

namespace {

// Box passes that together approximate a Gaussian blur.
constexpr int kBlurPasses = 3;

// One running-sum box blur of an alpha line of n samples, read and written with a stride.
void boxLine(uchar* data, int n, int stride, int r, std::vector<int>& line) {
    line.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) line[static_cast<size_t>(i)] = data[i * stride];
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? line[static_cast<size_t>(i)] : 0;
    for (int i = 0; i < n; ++i) {
        data[i * stride] = static_cast<uchar>(sum / window);
        const int out = i - r;
        const int in = i + r + 1;
        if (out >= 0) sum -= line[static_cast<size_t>(out)];
        if (in < n) sum += line[static_cast<size_t>(in)];
    }
}

}  // namespace

CustomAroundShadowEffect::CustomAroundShadowEffect(QObject* parent) : QGraphicsEffect(parent) {}

void CustomAroundShadowEffect::setColor(const QColor& color) {
    m_color = color;
    m_cachedShadow = QImage();
    update();
}

void CustomAroundShadowEffect::setOffset(const QPoint& offset) {
    m_offset = offset;
    m_cachedShadow = QImage();
    update();
}

void CustomAroundShadowEffect::setOutlineFollowsSize(QWidget* widget) {
    m_sizedWidget = widget;
    m_cachedShadow = QImage();
    update();
}

void CustomAroundShadowEffect::sourceChanged(ChangeFlags flags) {
    if (flags & SourceBoundingRectChanged) m_cachedShadow = QImage();
    QGraphicsEffect::sourceChanged(flags);
}

void CustomAroundShadowEffect::setDistance(qreal distance) {
    m_distance = distance;
    updateBoundingRect();
}

void CustomAroundShadowEffect::setBlurRadius(qreal radius) {
    m_blurRadius = radius;
    updateBoundingRect();
}

QRectF CustomAroundShadowEffect::boundingRectFor(const QRectF& rect) const {
    const qreal delta = m_blurRadius + m_distance;
    return rect.united(rect.adjusted(-delta, -delta, delta, delta));
}

void CustomAroundShadowEffect::blurAlpha(QImage& image, qreal radius) {
    const int r = qRound(radius / kBlurPasses);
    if (r <= 0 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Alpha is the high byte of each 32-bit pixel.
    const int alphaIndex = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    const int w = image.width();
    const int h = image.height();
    const int rowStride = image.bytesPerLine();
    uchar* bits = image.bits();
    std::vector<int> line;
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        for (int y = 0; y < h; ++y) boxLine(bits + y * rowStride + alphaIndex, w, 4, r, line);
        for (int x = 0; x < w; ++x) boxLine(bits + x * 4 + alphaIndex, h, rowStride, r, line);
    }
}

namespace {

// The source's alpha grown by the distance, blurred and tinted: the shadow itself.
QImage makeShadow(const QPixmap& source, qreal d, qreal r, const QPoint& offset, const QColor& color) {
    const qreal dpr = source.devicePixelRatio();
    const QSize shadowSize(static_cast<int>(source.width() + 2 * d * dpr),
                           static_cast<int>(source.height() + 2 * d * dpr));
    QImage tinted(shadowSize, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QPixmap plain = source;
        plain.setDevicePixelRatio(1.0);
        p.drawPixmap(QPointF((offset.x() - d) * dpr, (offset.y() - d) * dpr),
                     plain.scaled(shadowSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    CustomAroundShadowEffect::blurAlpha(tinted, r * dpr);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), color);
    }
    tinted.setDevicePixelRatio(dpr);
    return tinted;
}

}  // namespace

void CustomAroundShadowEffect::draw(QPainter* painter) {
    const qreal d = m_distance;
    const qreal r = m_blurRadius;
    if (d + r <= 0) {
        drawSource(painter);
        return;
    }
    // Only painting into the window's backing store draws the widget in place; a widget rendered into
    // another device (grab(), render()) comes out shifted by its position when drawn that way.
    QBackingStore* store = m_sizedWidget ? m_sizedWidget->window()->backingStore() : nullptr;
    if (store && painter->device() == store->paintDevice()) {
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        const QSize size = bounds.size().toSize();
        if (m_cachedShadow.isNull() || m_cachedFor != size || !qFuzzyCompare(m_cachedDistance + 1, d + 1) ||
            !qFuzzyCompare(m_cachedBlur + 1, r + 1)) {
            QPoint o;
            const QPixmap source =
                sourcePixmap(Qt::LogicalCoordinates, &o, QGraphicsEffect::PadToEffectiveBoundingRect);
            if (source.isNull()) return;
            ++m_shadowRenders;
            m_cachedShadow = makeShadow(source, d, r, m_offset, m_color);
            m_cachedAt = QPointF(o) - bounds.topLeft();
            m_cachedFor = size;
            m_cachedDistance = d;
            m_cachedBlur = r;
        }
        painter->drawImage(bounds.topLeft() + m_cachedAt, m_cachedShadow);
        drawSource(painter);
        return;
    }
    // Device coordinates go with the identity transform below; logical ones would put the copy at the
    // wrong place whenever the painter carries a translation (a child widget rendered into its parent).
    QPoint o;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &o, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull()) return;
    ++m_shadowRenders;
    const QTransform saved = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    // Device pixels throughout: the copy is drawn one to one under the identity transform.
    QPixmap plain = source;
    plain.setDevicePixelRatio(1.0);
    painter->drawImage(o, makeShadow(plain, d, r, m_offset, m_color));
    painter->drawPixmap(o, plain);
    painter->setWorldTransform(saved);
}

}  // namespace Lyn
