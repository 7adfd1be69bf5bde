#pragma once

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <functional>
#include <memory>
#include <vector>

namespace Lyn {

// The drawn strokes of a writing layer as its view shows them, kept in square images of device pixels.
// A repaint of the view copies the strokes from the images instead of drawing each one again, so the
// cost of a repaint (a live stroke's move, a remote pen) does not grow with the strokes on the board.
//
// The images hold the strokes for one mapping of layer units to device pixels. A scroll by whole device
// pixels keeps them (they are placed by the whole-pixel part of the mapping); any other change of the
// mapping, of the device pixel ratio or of the render hints drops them all. A stroke that changes marks
// its old and its new place (invalidate); a repaint draws what it shows of a marked place again first.
class BoardWritingSheet {
public:
    // Side of one image, in device pixels.
    static constexpr int kTileSide = 256;

    struct Tile;

    // Where the strokes are drawn: a painter set up for layer units, and the area (layer units) it needs;
    // every stroke meeting the area is to be drawn on it, in stacking order. A target of the sheet makes
    // its image (or clears the part it draws again) only when a stroke goes onto it.
    class Target {
    public:
        // A painter of the caller's own.
        Target(QPainter* painter, const QRectF& area) : m_area(area), m_painter(painter) {}

        const QRectF& area() const { return m_area; }
        // Null only when no image could be made.
        QPainter* painter();

    private:
        friend class BoardWritingSheet;
        Target(Tile* tile, const QRectF& area, const QTransform& toTile, QPainter::RenderHints hints)
            : m_area(area), m_tile(tile), m_toTile(toTile), m_hints(hints) {}

        QRectF m_area;
        QPainter* m_painter = nullptr;
        Tile* m_tile = nullptr;
        QTransform m_toTile;
        QPainter::RenderHints m_hints;
        std::unique_ptr<QPainter> m_tilePainter;
        bool m_failed = false;
    };
    // Draws the strokes for all targets at once, one pass over the strokes.
    using DrawStrokes = std::function<void(std::vector<Target>& targets)>;

    // Shows the strokes under `exposed` (layer units) with a painter whose world transform maps layer
    // units onto its device. False when the mapping is not one the images can hold (a projective
    // one): the caller draws the strokes itself.
    bool paint(QPainter* painter, const QRectF& exposed, const DrawStrokes& draw);
    // Pixels of the strokes in this area (layer units) are drawn again before they are shown next.
    void invalidate(const QRectF& area);
    // Every image goes.
    void reset();

    int tileCount() const { return m_tiles.size(); }

    // One square of the sheet: no image while no stroke is on it.
    struct Tile {
        QImage image;
        // The part (image pixels) to draw again; empty when the image is up to date.
        QRect dirty = QRect(0, 0, kTileSide, kTileSide);
    };

private:

    static quint64 tileKey(int column, int row) {
        return (static_cast<quint64>(static_cast<quint32>(column)) << 32) | static_cast<quint32>(row);
    }
    // Layer units to sheet pixels (device pixels less the whole-pixel offset) for the mapping held.
    QRect sheetArea(const QRectF& area) const;
    void evictOutside(const QRect& keep);

    QHash<quint64, Tile> m_tiles;
    bool m_mapped = false;
    // The mapping the images hold: layer units to device pixels, its translation cut to below a pixel.
    QTransform m_toSheet;
    qreal m_devicePixelRatio = 0;
    QPainter::RenderHints m_hints;
};

}  // namespace Lyn
