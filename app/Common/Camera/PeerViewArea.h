#pragma once

#include <QPoint>
#include <QSize>

#include <optional>
#include <set>

namespace Lyn {

// Hands out the canvas cells big tiles are placed in: the canvas is cut into a grid of big-tile cells;
// a tile dropping onto the canvas takes the first free one (down the first column, then the next) and
// gives it back when it leaves. A cell is free only while no tile holds it: the area does not know who
// holds what, so each tile gives back only the cell it was handed, once (PeerView keeps it). One area for
// the whole program. GUI thread only.
class PeerViewArea {
public:
    class PeerViewAreaPosition {
    public:
        PeerViewAreaPosition() = default;
        PeerViewAreaPosition(int row, int column) : m_row(row), m_column(column) {}
        virtual ~PeerViewAreaPosition() = default;
        PeerViewAreaPosition(const PeerViewAreaPosition&) = default;
        PeerViewAreaPosition& operator=(const PeerViewAreaPosition&) = default;

        int row() const { return m_row; }
        int column() const { return m_column; }
        void setRow(int row) { m_row = row; }
        void setColumn(int column) { m_column = column; }

        // Column first, so that the smallest cell is the top of the leftmost column.
        bool operator<(const PeerViewAreaPosition& other) const {
            return m_column < other.m_column || (m_column == other.m_column && m_row < other.m_row);
        }
        bool operator==(const PeerViewAreaPosition& other) const {
            return m_row == other.m_row && m_column == other.m_column;
        }

    private:
        int m_row = 0;
        int m_column = 0;
    };

    PeerViewArea();
    virtual ~PeerViewArea() = default;

    static PeerViewArea* getInstance();

    // Rebuilds the grid for the canvas size. Cells still held stay taken, also those the new grid no longer
    // has: a grid that grows again does not hand them to a second tile before their holder gives them back.
    void reset(const QSize& canvasSize);
    // The smallest free cell, now taken; none, and no change, when no cell is free.
    std::optional<PeerViewAreaPosition> nextPosition();
    std::optional<PeerViewAreaPosition> next() { return nextPosition(); }
    // Gives a held cell back; one outside the grid (from before a shrink, or made up) is not made free.
    void addPosition(const PeerViewAreaPosition& pos);
    // Clamps both values into the grid (row into [0, rows - 1], column into [0, columns - 1]).
    void setValidPositionForSize(int& row, int& column) const;
    // The cell's top-left corner in classroom-window coordinates.
    QPoint pointForPosition(const PeerViewAreaPosition& pos) const;
    QPoint mapToCanvasView(const QPoint& p) const;

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    const std::set<PeerViewAreaPosition>& freePositions() const { return m_free; }
    bool isTaken(const PeerViewAreaPosition& pos) const { return m_taken.count(pos) != 0; }

private:
    bool inGrid(const PeerViewAreaPosition& pos) const;
    QPoint offsets() const;

    int m_rows = 0;
    int m_columns = 0;
    std::set<PeerViewAreaPosition> m_free;
    // Cells handed out and not yet given back, inside the grid or not: a canvas resize must not give them
    // to a second tile.
    std::set<PeerViewAreaPosition> m_taken;
};

}  // namespace Lyn
