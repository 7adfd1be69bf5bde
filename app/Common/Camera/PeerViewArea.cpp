/*
 * Cuts the canvas into cells the size of a big tile and keeps two sets of them, free and taken.
 * reset builds the free set from the canvas size, nextPosition moves a cell from free to taken,
 * and addPosition moves it back. pointForPosition turns a cell into window coordinates.
 */
#include "Common/Camera/PeerViewArea.h"

#include <QDebug>

#include "Common/Camera/PeerView.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

namespace {
// The strip and the title bar of a window without a classroom, and the canvas border.
constexpr int kDefaultTopOffset = 182;
constexpr int kBorder = 1;
}  // namespace

PeerViewArea::PeerViewArea() { reset(QSize(0, 0)); }

PeerViewArea* PeerViewArea::getInstance() {
    // Starts with an empty grid, so nextPosition returns none until reset is given a real canvas
    // size.
    static PeerViewArea area;
    return &area;
}

void PeerViewArea::reset(const QSize& canvasSize) {
    const QSize cell = PeerView::realPeerViewBigSizeForCanvas();
    if (cell.width() < 0 || cell.height() < 0) return;
    if (cell.width() == 0 || cell.height() == 0) {
        // A canvas too narrow for one pixel of tile: no cell can be cut.
        m_rows = 0;
        m_columns = 0;
    } else {
        // Whole cells only; a remainder at the right or bottom edge is left out. With cells of 320
        // by 240, a canvas of 1487 by 836 gives 3 rows and 4 columns.
        m_rows = qMax(0, canvasSize.height() / cell.height());
        m_columns = qMax(0, canvasSize.width() / cell.width());
    }
    m_free.clear();
    for (int column = 0; column < m_columns; ++column) {
        for (int row = 0; row < m_rows; ++row) {
            const PeerViewAreaPosition pos(row, column);
            if (!m_taken.count(pos)) m_free.insert(pos);
        }
    }
}

std::optional<PeerViewArea::PeerViewAreaPosition> PeerViewArea::nextPosition() {
    if (m_free.empty()) return std::nullopt;
    const PeerViewAreaPosition pos = *m_free.begin();
    m_free.erase(m_free.begin());
    m_taken.insert(pos);
    return pos;
}

void PeerViewArea::addPosition(const PeerViewAreaPosition& pos) {
    qDebug() << "PeerViewArea::addPosition " << "row :" << pos.row() << "col :" << pos.column();
    // Dropped from the taken set even when outside the grid, so that a later reset to a larger
    // canvas can offer the cell again.
    m_taken.erase(pos);
    if (!inGrid(pos)) return;
    m_free.insert(pos);
}

void PeerViewArea::setValidPositionForSize(int& row, int& column) const {
    // The inner qMax keeps the upper bound at 0 for an empty grid. With 3 rows, row 5 becomes 2.
    row = qBound(0, row, qMax(0, m_rows - 1));
    column = qBound(0, column, qMax(0, m_columns - 1));
}

QPoint PeerViewArea::offsets() const {
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (!classroom) return QPoint(kBorder, kDefaultTopOffset);
    const QPoint canvas = HttpUiHooks::canvasViewPos(classroom);
    const int top = HttpUiHooks::cameraViewSize(classroom).height() + HttpUiHooks::titleBarSize(classroom).height();
    return QPoint(canvas.x() + kBorder, top + kBorder);
}

QPoint PeerViewArea::pointForPosition(const PeerViewAreaPosition& pos) const {
    int row = pos.row();
    int column = pos.column();
    setValidPositionForSize(row, column);
    const QSize cell = PeerView::realPeerViewBigSizeForCanvas();
    // Row 1, column 2 with cells of 320 by 240 and no classroom gives (640, 240) + (1, 182) =
    // (641, 422).
    return QPoint(column * cell.width(), row * cell.height()) + offsets();
}

QPoint PeerViewArea::mapToCanvasView(const QPoint& p) const { return p + offsets(); }

bool PeerViewArea::inGrid(const PeerViewAreaPosition& pos) const {
    return pos.row() >= 0 && pos.row() < m_rows && pos.column() >= 0 && pos.column() < m_columns;
}

}  // namespace Lyn
