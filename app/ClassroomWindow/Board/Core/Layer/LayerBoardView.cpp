/*
 * Shows a board's pages as one tall scene, stacked from top to bottom, each as large as the view
 * itself. setPages() fixes page count and size and announces ready(); after that, going to a page
 * or position only moves the vertical scroll bar, which stays hidden. Places can be given in scene
 * coordinates or as a page with an offset into it. The wheel does not scroll, and released arrow
 * keys are reported by signal in two of the board's modes.
 */
#include "ClassroomWindow/Board/Core/Layer/LayerBoardView.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

QString eventText(const QEvent* event) {
    QString text;
    // The temporary QDebug has written its text into the string by the end of this statement, when
    // it is destroyed.
    QDebug(&text) << event;
    return text;
}

}  // namespace

LayerBoardView::LayerBoardView(QWidget* parent) : BoardView(true, QColor(Qt::transparent), parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QPointF LayerBoardView::convertOffsetToPosition(const BoardOffset& offset) const {
    // Page 2 at a page height of 600 with y = 50 lies at 1250.
    return QPointF(offset.offset.x(), static_cast<double>(offset.page) * m_pageHeight + offset.offset.y());
}

BoardOffset LayerBoardView::convertPositionToOffset(const QPointF& position, int page) const {
    BoardOffset result;
    int chosen = page;
    // With page -1 the page follows from the position: 1250 / 600 is cut to 2, leaving an offset
    // of 50. While the page height is 0, page 0 is taken to avoid dividing by zero.
    if (page == -1) chosen = m_pageHeight == 0 ? 0 : static_cast<int>(position.y() / m_pageHeight);
    result.page = static_cast<qint16>(chosen);
    // A page named by the caller is kept, so the offset may be negative or exceed the page height.
    result.offset = QPointF(position.x(), position.y() - static_cast<double>(chosen) * m_pageHeight);
    return result;
}

void LayerBoardView::applySceneRect() {
    BoardScene* scene = getScene();
    if (!scene) return;
    RUV_LOG_INFO(QStringLiteral("PictureSyncEvent:setSceneRect") + QStringLiteral(":") +
                 QStringLiteral("m_pageWidth=%1").arg(m_pageWidth) + QStringLiteral(",") +
                 QStringLiteral("m_pageHeight=%1").arg(m_pageHeight) + QStringLiteral(",") +
                 QStringLiteral("m_pages=%1").arg(m_pages) + QStringLiteral(",") +
                 QStringLiteral("getLayerHeight()=%1").arg(getLayerHeight()));
    scene->setSceneRect(0, 0, m_pageWidth, getLayerHeight());
}

void LayerBoardView::setPages(int pages) {
    if (pages < 1) return;
    m_pages = pages;
    setPageDetail(pages, 0);
    // The pages take the view's present size, which has to be known before the scene rectangle is
    // set.
    m_pageWidth = width();
    m_pageHeight = height();
    RUV_LOG_INFO(QStringLiteral("PictureSyncEvent:setSceneRect") + QStringLiteral(":") +
                 QStringLiteral("m_pageWidth=%1").arg(m_pageWidth) + QStringLiteral(",") +
                 QStringLiteral("m_pageHeight=%1").arg(m_pageHeight) + QStringLiteral(",") +
                 QStringLiteral("m_pages=%1").arg(m_pages));
    applySceneRect();
    // Sent last, so listeners find page count and page size in place.
    emit ready();
}

void LayerBoardView::setPage(int page) {
    if (page < 0 || page >= m_pages) return;
    m_page = page;
    setVerticalScrollBarPosition(page * m_pageHeight);
}

void LayerBoardView::setLayerPosition(int y) {
    if (y < 0) return;
    setVerticalScrollBarPosition(y);
}

int LayerBoardView::getLayerPosition() const { return getVerticalScrollBarPosition(); }

void LayerBoardView::wheelEvent(QWheelEvent* event) {
    // A paged board follows its document; the wheel belongs to nobody here.
    if (event) event->accept();
}

void LayerBoardView::keyPressEvent(QKeyEvent* event) {
    if (!event) return;
    RUV_LOG_INFO(QStringLiteral("====wb") + QStringLiteral(":") +
                 QStringLiteral("event->type()=%1").arg(static_cast<int>(event->type())) + QStringLiteral(",") +
                 QStringLiteral("event=%1").arg(eventText(event)));
    QGraphicsView::keyPressEvent(event);
}

void LayerBoardView::keyReleaseEvent(QKeyEvent* event) {
    if (!event) return;
    QGraphicsView::keyReleaseEvent(event);
    const BoardAction action = getAction();
    RUV_LOG_INFO(QStringLiteral("====wb") + QStringLiteral(":") +
                 QStringLiteral("action=%1").arg(static_cast<int>(action)) + QStringLiteral(",") +
                 QStringLiteral("event=%1").arg(eventText(event)));
    if (action != ActionWriting && action != ActionPointer) return;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            RUV_LOG_INFO(QStringLiteral("====wb sigPreClicked"));
            emit sigPreClicked();
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            RUV_LOG_INFO(QStringLiteral("====wb sigNextClicked"));
            emit sigNextClicked();
            break;
        default:
            break;
    }
}

void LayerBoardView::resizeEvent(QResizeEvent* event) {
    // Both are read before the size changes, since the new position is worked out from the old
    // proportion.
    const int oldHeight = getLayerHeight();
    const int oldPosition = getVerticalScrollBarPosition();
    QGraphicsView::resizeEvent(event);
    m_pageWidth = width();
    m_pageHeight = height();
    applySceneRect();
    if (oldHeight == 0) return;
    // Keeps the same share of the layer above the view: position 600 of 1800 becomes 800 when the
    // layer grows to 2400. The product is formed in double, so large values do not overflow int.
    setVerticalScrollBarPosition(
        static_cast<int>(static_cast<double>(getLayerHeight()) * oldPosition / static_cast<double>(oldHeight)));
}

}  // namespace Lyn
