#include "ClassroomWindow/Board/Object/Writing/BoardWritingSheet.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <memory>

namespace Lyn {

namespace {

// A translation this close below a whole pixel counts as that pixel.
constexpr double kWholePixelSlack = 1e-7;
// Mappings closer than this (relative for the scale, in pixels for the offset) draw the same pixels.
constexpr double kSameScale = 1e-9;
constexpr double kSameOffset = 1e-6;
// Strokes may reach this far (logical pixels) past their bounding rectangles: the antialiased edge and
// a selection frame on the rectangle's border, as the view itself allows for items.
constexpr double kEdgeAllowance = 2;
// Sheet coordinates beyond this are no place a view shows (a peer's record far off the board).
constexpr double kFarthest = 1 << 29;
// Images kept beyond the view's own: one ring of tiles around it, for small scrolls back and forth.
constexpr int kSpareRing = 1;

bool near(double a, double b, double slack) { return std::abs(a - b) <= slack; }

bool sameMapping(const QTransform& a, const QTransform& b) {
    const auto scale = [](double x, double y) { return near(x, y, kSameScale * std::max(1.0, std::abs(x))); };
    return scale(a.m11(), b.m11()) && scale(a.m12(), b.m12()) && scale(a.m21(), b.m21()) && scale(a.m22(), b.m22()) &&
           near(a.dx(), b.dx(), kSameOffset) && near(a.dy(), b.dy(), kSameOffset);
}

int floorDiv(int value, int side) { return value >= 0 ? value / side : -((-value + side - 1) / side); }

QRect alignedWithin(const QRectF& rect, const QRectF& bounds) {
    const QRectF kept = rect & bounds;
    if (kept.isEmpty()) return QRect();
    return kept.toAlignedRect();
}

int edgeAllowance(qreal ratio) { return static_cast<int>(std::ceil(kEdgeAllowance * ratio)); }

// The device's size in its pixels: widgets count theirs in logical pixels, images and pixmaps in their own.
QSizeF devicePixels(const QPaintDevice& device, qreal ratio) {
    if (device.devType() == QInternal::Image || device.devType() == QInternal::Pixmap) {
        return QSizeF(device.width(), device.height());
    }
    return QSizeF(std::ceil(device.width() * ratio), std::ceil(device.height() * ratio));
}

}  // namespace

QPainter* BoardWritingSheet::Target::painter() {
    if (m_painter || !m_tile) return m_painter;
    Tile& tile = *m_tile;
    if (tile.image.isNull()) {
        tile.image = QImage(kTileSide, kTileSide, QImage::Format_ARGB32_Premultiplied);
        if (tile.image.isNull()) {
            m_failed = true;
            return nullptr;
        }
        tile.image.fill(Qt::transparent);
    }
    m_tilePainter = std::make_unique<QPainter>(&tile.image);
    m_tilePainter->setCompositionMode(QPainter::CompositionMode_Source);
    m_tilePainter->fillRect(tile.dirty, Qt::transparent);
    m_tilePainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_tilePainter->setClipRect(tile.dirty);
    m_tilePainter->setRenderHints(m_hints);
    m_tilePainter->setWorldTransform(m_toTile);
    m_painter = m_tilePainter.get();
    return m_painter;
}

bool BoardWritingSheet::paint(QPainter* painter, const QRectF& exposed, const DrawStrokes& draw) {
    if (!painter || !painter->device() || !draw) return false;
    const QTransform world = painter->worldTransform();
    if (world.type() == QTransform::TxProject) return false;
    const qreal ratio = painter->device()->devicePixelRatioF();
    if (!(ratio > 0)) return false;
    const QTransform toDevice = world * QTransform::fromScale(ratio, ratio);
    const double wholeX = std::floor(toDevice.dx() + kWholePixelSlack);
    const double wholeY = std::floor(toDevice.dy() + kWholePixelSlack);
    if (!(std::abs(wholeX) < kFarthest && std::abs(wholeY) < kFarthest)) return false;
    const QTransform toSheet(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), toDevice.dx() - wholeX,
                             toDevice.dy() - wholeY);
    if (!toSheet.isInvertible()) return false;
    if (!m_mapped || !sameMapping(toSheet, m_toSheet) || ratio != m_devicePixelRatio ||
        painter->renderHints() != m_hints) {
        m_tiles.clear();
        m_mapped = true;
        m_toSheet = toSheet;
        m_devicePixelRatio = ratio;
        m_hints = painter->renderHints();
    }
    const QPoint whole(static_cast<int>(wholeX), static_cast<int>(wholeY));

    // The device's own pixels, in sheet coordinates: nothing outside them is shown or kept.
    const QRectF deviceArea(QPointF(-whole.x(), -whole.y()), devicePixels(*painter->device(), ratio));
    const QRect shown = alignedWithin(m_toSheet.mapRect(exposed), deviceArea);
    if (shown.isEmpty()) return true;

    const int firstColumn = floorDiv(shown.left(), kTileSide);
    const int lastColumn = floorDiv(shown.right(), kTileSide);
    const int firstRow = floorDiv(shown.top(), kTileSide);
    const int lastRow = floorDiv(shown.bottom(), kTileSide);
    // Draw again what is marked in the images this repaint shows, all in one pass over the strokes. The
    // tiles are all in before any is drawn on, so none moves meanwhile.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) m_tiles[tileKey(column, row)];
    }
    std::vector<Target> targets;
    std::vector<const Tile*> shownTiles;
    const int allowance = edgeAllowance(ratio);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            Tile& tile = m_tiles[tileKey(column, row)];
            shownTiles.push_back(&tile);
            if (tile.dirty.isEmpty()) continue;
            const QTransform toTile = m_toSheet * QTransform::fromTranslate(-column * kTileSide, -row * kTileSide);
            const QRectF area =
                toTile.inverted().mapRect(QRectF(tile.dirty.adjusted(-allowance, -allowance, allowance, allowance)));
            targets.push_back(Target(&tile, area, toTile, m_hints));
        }
    }
    if (!targets.empty()) draw(targets);
    for (Target& target : targets) {
        Tile& tile = *target.m_tile;
        // Without memory for an image the part stays marked, to be drawn at a later repaint.
        if (target.m_failed) continue;
        if (!target.m_tilePainter && !tile.image.isNull()) {
            // Nothing is there any more: a whole image goes, a part of one is cleared.
            if (tile.dirty == tile.image.rect()) {
                tile.image = QImage();
            } else {
                QPainter clearing(&tile.image);
                clearing.setCompositionMode(QPainter::CompositionMode_Source);
                clearing.fillRect(tile.dirty, Qt::transparent);
            }
        }
        target.m_tilePainter.reset();
        tile.dirty = QRect();
    }

    // Copy the shown part of each image, pixel for pixel.
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(1.0);
    std::size_t next = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const Tile* tile = shownTiles[next++];
            if (tile->image.isNull()) continue;
            const QPoint origin(column * kTileSide, row * kTileSide);
            const QRect part = shown & QRect(origin, QSize(kTileSide, kTileSide));
            if (part.isEmpty()) continue;
            const QRect target = part.translated(whole);
            painter->drawImage(
                QRectF(target.x() / ratio, target.y() / ratio, target.width() / ratio, target.height() / ratio),
                tile->image, QRectF(part.translated(-origin)));
        }
    }
    painter->restore();

    const int spare = kSpareRing * kTileSide;
    evictOutside(deviceArea.toAlignedRect().adjusted(-spare, -spare, spare, spare));
    return true;
}

void BoardWritingSheet::invalidate(const QRectF& area) {
    if (!m_mapped || m_tiles.isEmpty() || area.isEmpty()) return;
    const QRect marked = sheetArea(area);
    if (marked.isEmpty()) return;
    const auto mark = [&](int column, int row, Tile& tile) {
        const QPoint origin(column * kTileSide, row * kTileSide);
        const QRect part = marked & QRect(origin, QSize(kTileSide, kTileSide));
        if (part.isEmpty()) return;
        tile.dirty |= part.translated(-origin);
    };
    const int firstColumn = floorDiv(marked.left(), kTileSide);
    const int lastColumn = floorDiv(marked.right(), kTileSide);
    const int firstRow = floorDiv(marked.top(), kTileSide);
    const int lastRow = floorDiv(marked.bottom(), kTileSide);
    const qint64 span = static_cast<qint64>(lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
    if (span > m_tiles.size()) {
        for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
            mark(static_cast<qint32>(it.key() >> 32), static_cast<qint32>(it.key() & 0xffffffffu), it.value());
        }
        return;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto found = m_tiles.find(tileKey(column, row));
            if (found != m_tiles.end()) mark(column, row, found.value());
        }
    }
}

void BoardWritingSheet::reset() {
    m_tiles.clear();
    m_mapped = false;
}

QRect BoardWritingSheet::sheetArea(const QRectF& area) const {
    const int allowance = edgeAllowance(m_devicePixelRatio);
    const QRect mapped =
        alignedWithin(m_toSheet.mapRect(area), QRectF(-kFarthest, -kFarthest, 2 * kFarthest, 2 * kFarthest));
    if (mapped.isEmpty()) return QRect();
    return mapped.adjusted(-allowance, -allowance, allowance, allowance);
}

void BoardWritingSheet::evictOutside(const QRect& keep) {
    const int columns = keep.width() / kTileSide + 2;
    const int rows = keep.height() / kTileSide + 2;
    if (m_tiles.size() <= columns * rows) return;
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        const int column = static_cast<qint32>(it.key() >> 32);
        const int row = static_cast<qint32>(it.key() & 0xffffffffu);
        if (QRect(column * kTileSide, row * kTileSide, kTileSide, kTileSide).intersects(keep)) {
            ++it;
        } else {
            it = m_tiles.erase(it);
        }
    }
}

}  // namespace Lyn
