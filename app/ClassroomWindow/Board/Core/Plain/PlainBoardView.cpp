/*
 * Keeps the scroll position, the page bar and the scene size in agreement, with the vertical
 * scroll value as the one position that counts. A scroll reaches onBoardPositionChanged, which
 * sets the bar's page number; a page picked on the bar comes back through onCurrentPageChanged,
 * which scrolls. Page height is worked out from the current width on each use, so a resize has to
 * rebuild the scene rectangle and rescale the scroll value.
 */
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

namespace {
constexpr int kBarBottomGap = 11;
}  // namespace

PlainBoardView::PlainBoardView(QWidget* parent) : BoardView(false, QColor(Qt::white), parent) {
    // Made before initView(), which fills in its page numbers; the connections come later, so
    // those first settings reach no slot here.
    m_pageToolbar = new PageToolbarView(this);
    initView();
    // For a teacher m_icon stays null, which is why its users test it first.
    if (!ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("BoardIcon"));
        m_icon->move(6, 6);
        m_icon->setFixedSize(60, 26);
    }
    connect(this, &PlainBoardView::boardPositionChanged, this, &PlainBoardView::onBoardPositionChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PlainBoardView::boardPositionChanged);
    connect(m_pageToolbar, &PageToolbarView::currentPageChanged, this, &PlainBoardView::onCurrentPageChanged);
    connect(m_pageToolbar, &PageToolbarView::sigSyncSlideChanged, this,
            [this](int syncType) { emit sigSyncSlideChanged(syncType, getVerticalScrollBarPosition()); });
}

void PlainBoardView::initView() {
    setPageDetail(kPages, 0);
    // Hidden, the vertical bar still holds the range and the position that this class reads and
    // sets.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_pageToolbar) {
        m_pageToolbar->setTotalPage(kPages);
        m_pageToolbar->setCurrentPage(1);
    }
}

int PlainBoardView::getPageWidth() const { return width(); }

int PlainBoardView::getPageHeight() const { return pageHeightOf(width()); }

int PlainBoardView::getBoardHeight() const { return kPages * getPageHeight(); }

int PlainBoardView::getBoardPosition() const { return getVerticalScrollBarPosition(); }

void PlainBoardView::setBoardPosition(int position) { setVerticalScrollBarPosition(position); }

void PlainBoardView::setAllOperable(bool operable) {
    BoardView::setAllOperable(operable);
    if (m_icon) m_icon->setVisible(!operable);
    if (m_pageToolbar) {
        m_pageToolbar->setVisible(operable);
        m_pageToolbar->setSyncSlideVisible(operable);
    }
}

void PlainBoardView::setToolbarViewVisible(bool visible) {
    if (!m_pageToolbar) return;
    m_pageToolbar->setVisible(visible);
    m_pageToolbar->setSyncSlideVisible(visible);
}

void PlainBoardView::setIconVisible(bool visible) {
    if (m_icon) m_icon->setVisible(visible);
}

void PlainBoardView::setSyncSlide(bool sync) {
    if (m_pageToolbar) m_pageToolbar->setSyncSlide(sync);
}

QPointF PlainBoardView::convertOffsetToPosition(const BoardOffset& offset) const {
    return QPointF(offset.offset.x(), static_cast<double>(offset.page) * getPageHeight() + offset.offset.y());
}

// Page -1 means the page under the point: at width 1920 a page is 1080 high, so y 2500 gives page
// 2 and offset 340. A given page is kept even when the point lies outside it: page 1 gives offset
// 1420.
BoardOffset PlainBoardView::convertPositionToOffset(const QPointF& position, int page) const {
    const int h = getPageHeight();
    int chosen = page;
    if (page == -1) chosen = h == 0 ? 0 : static_cast<int>(position.y() / h);
    BoardOffset result;
    result.page = static_cast<qint16>(chosen);
    result.offset = QPointF(position.x(), position.y() - static_cast<double>(chosen) * h);
    return result;
}

void PlainBoardView::resizeEvent(QResizeEvent* event) {
    const int oldWidth = m_lastSize.width();
    // Read before the base class and the new scene rectangle can change the scroll range and with
    // it the value.
    const int oldPosition = getVerticalScrollBarPosition();
    RUV_LOG_INFO(QStringLiteral("TEST_WB") + QStringLiteral(":") +
                 QStringLiteral("event->oldSize()=%1").arg(RuvDebugString(event->oldSize())) + QStringLiteral(",") +
                 QStringLiteral("event->size()=%1").arg(RuvDebugString(event->size())) + QStringLiteral(",") +
                 QStringLiteral("oldBookPosition=%1").arg(oldPosition) + QStringLiteral(",") +
                 QStringLiteral("this->size()=%1").arg(RuvDebugString(size())));
    m_lastSize = event->size();
    QGraphicsView::resizeEvent(event);
    const int w = width();
    if (w > 0) {
        const int h = pageHeightOf(w);
        // Has to come before the scroll value is set, since the range that limits the value
        // follows from this rectangle.
        if (getScene() && h != 0) getScene()->setSceneRect(0, 0, w, kPages * h);
        // On the first resize the old width is -1, which divides to 0, so nothing is rescaled.
        const int oldPageHeight = oldWidth * 1080 / 1920;
        if (oldPageHeight > 0) {
            // Going from width 960 to 1920 turns the page height from 540 into 1080, and position
            // 1080 into 2160: the top of page 3 both times.
            const double position =
                static_cast<double>(kPages) * h * oldPosition / (static_cast<double>(kPages) * oldPageHeight);
            setVerticalScrollBarPosition(static_cast<int>(position));
        }
    }
    if (m_pageToolbar) {
        m_pageToolbar->move((width() - m_pageToolbar->width()) / 2, height() - m_pageToolbar->height() - kBarBottomGap);
    }
}

void PlainBoardView::onBoardPositionChanged(int position) {
    const int h = getPageHeight();
    if (h == 0 || !m_pageToolbar) return;
    // Names the page near the view's bottom edge. With view and page both 540 high, position 1
    // still gives page 1, position 2 gives page 2.
    m_pageToolbar->setCurrentPage((position + height() - 2) / h + 1);
}

void PlainBoardView::onCurrentPageChanged(int page) {
    const int target = getPageHeight() * (page - 1);
    if (getVerticalScrollBarPosition() != target) setVerticalScrollBarPosition(target);
}

}  // namespace Lyn
