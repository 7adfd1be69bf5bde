/*
 * Lays a PDF out as a column of equally high page bands and paints the few around the top of the
 * view. adjust sets the band size from the view's width, and the scroll position then maps to a
 * page by plain division. A scroll notes the new top page at once and restarts a short timer,
 * whose end repaints; draw asks the reader for images, and a page reported as finished near the
 * top page triggers another repaint. The scene's first view is the one whose scroll bar and
 * visibility count.
 */
#include "ClassroomWindow/Canvas/Board/Book/PDFBook.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <limits>

#include "LynPdfReader.h"

namespace Lyn {

namespace {
// Halves away from zero, like the page size in pixels is meant to be rounded.
int roundHalfAway(double v) { return static_cast<int>(std::round(v)); }
}  // namespace

PDFBook::PDFBook(LynPdfReader* reader, QGraphicsItem* parent) : BoardObject(parent), pdf_reader_(reader) {
    setZValue(0);  // under the board's object and writing layers
    if (pdf_reader_) connect(pdf_reader_, &LynPdfReader::sigReadFinished, this, &PDFBook::onReadFinished);
    refreshCachedSizes();
    refresh_timer_.setInterval(kRefreshMs);
    // Single shot, so that a burst of scrolling ends in one repaint.
    refresh_timer_.setSingleShot(true);
    connect(&refresh_timer_, &QTimer::timeout, this, &PDFBook::refresh);
}

void PDFBook::refreshCachedSizes() {
    // A missing or closed reader leaves the cached values as they were, so the layout keeps its
    // last known size.
    if (!pdf_reader_ || !pdf_reader_->isOpen()) return;
    page_count_ = pdf_reader_->getPageCount();
    default_page_size_ = pdf_reader_->getDefaultPageSize();
}

QRectF PDFBook::rect() const { return QRectF(0, 0, page_width_, static_cast<qreal>(getBookHeight())); }

int PDFBook::getPageCount() const {
    if (pdf_reader_ && pdf_reader_->isOpen()) return pdf_reader_->getPageCount();
    return page_count_;
}

QSizeF PDFBook::getDefaultPageSize() const {
    if (pdf_reader_ && pdf_reader_->isOpen()) return pdf_reader_->getDefaultPageSize();
    return default_page_size_;
}

int PDFBook::getBookHeight() const {
    // 64-bit: a long document at a wide view would overflow an int scene height.
    const qint64 h = static_cast<qint64>(page_height_) * getPageCount();
    return static_cast<int>(qBound<qint64>(0, h, std::numeric_limits<int>::max()));
}

void PDFBook::adjust(int width) {
    // Must come before any value behind rect() changes, or the scene keeps its index and repaint
    // area for the old size.
    prepareGeometryChange();
    refreshCachedSizes();
    page_width_ = width;
    const QSizeF def = default_page_size_;
    // The fraction is cut off: a 600 by 800 page at width 800 gives 1066, not 1066.67. Until a
    // page size is known the height is 0, which makes the book empty and stops draw.
    page_height_ = def.width() > 0 && def.height() > 0 ? static_cast<int>(width * def.height() / def.width()) : 0;
    update();
}

QGraphicsView* PDFBook::firstView() const {
    if (!scene() || scene()->views().isEmpty()) return nullptr;
    return scene()->views().first();
}

int PDFBook::scrollValue() const {
    QGraphicsView* view = firstView();
    if (!view || !view->verticalScrollBar()) return 0;
    return view->verticalScrollBar()->value();
}

// With bands 1066 high, a scroll value of 2500 lies in page 2, and getPageOffset gives 2500 - 2132
// = 368. The zero check avoids a division before the first adjust.
int PDFBook::pageAt(int value) const { return page_height_ > 0 ? value / page_height_ : 0; }

int PDFBook::getPage() const {
    QGraphicsView* view = firstView();
    if (!view || !view->verticalScrollBar()) return 0;
    return pageAt(scrollValue());
}

int PDFBook::getPageOffset() const {
    QGraphicsView* view = firstView();
    if (!view || !view->verticalScrollBar()) return 0;
    return scrollValue() - getPage() * page_height_;
}

bool PDFBook::isPageVisible(int page) const {
    QGraphicsView* view = firstView();
    if (!view || !view->isVisible()) return false;
    const qint64 v = scrollValue();
    const qint64 h = view->viewport()->height();
    const qint64 top = static_cast<qint64>(page) * page_height_;
    // A page that only touches the shown band's edge is not on screen: asking for it with focus would
    // put its render before the page the user turned to.
    return top < v + h && top + page_height_ > v;
}

QSize PDFBook::requestedPageSize() const {
    const double dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    return QSize(roundHalfAway(dpr * page_width_), roundHalfAway(dpr * page_height_));
}

QRect PDFBook::pageRect(int page) const {
    const int top = static_cast<int>(qBound<qint64>(0, static_cast<qint64>(page) * page_height_,
                                                    std::numeric_limits<int>::max()));
    const QRect band(0, top, page_width_, page_height_);
    if (!pdf_reader_ || page_width_ <= 0 || page_height_ <= 0) return band;
    const QSizeF own = pdf_reader_->getPageSize(page);
    // Written as negated comparisons so that a NaN size also falls back to the full band.
    if (!(own.width() > 0.0) || !(own.height() > 0.0)) return band;
    // The band's own shape (within the pixel its height was rounded to) fills the band.
    const double fullHeight = page_width_ * own.height() / own.width();
    if (std::abs(fullHeight - page_height_) <= 1.0) return band;
    // A page wider in shape than the band is limited by width: 800 by 600 in a band of 800 by 1066
    // gets height 600 and starts 233 below the band's top.
    if (fullHeight < page_height_) {
        const int h = qMax(1, roundHalfAway(fullHeight));
        return QRect(0, top + (page_height_ - h) / 2, page_width_, h);
    }
    // A narrower page is limited by height: 300 by 800 in the same band gets width 400 and starts
    // at x = 200. The bounds keep it at least one pixel wide and inside the band.
    const int w = qBound(1, roundHalfAway(page_height_ * own.width() / own.height()), page_width_);
    return QRect((page_width_ - w) / 2, top, w, page_height_);
}

void PDFBook::draw(QPainter* painter) {
    if (!pdf_reader_ || page_width_ <= 0 || page_height_ <= 0) return;
    const int n = getPageCount();
    const double dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const auto pixels = [dpr](const QRect& r) {
        return QSize(roundHalfAway(dpr * r.width()), roundHalfAway(dpr * r.height()));
    };
    // Four places are enough, since the loop visits at most four pages, from one before the top
    // page to two after it.
    int ahead[4];
    int aheadCount = 0;
    for (int i = current_page_ - 1; i <= current_page_ + 2; ++i) {
        if (i < 0 || i >= n) continue;
        if (isPageVisible(i)) {
            const QRect at = pageRect(i);
            const QImage image = pdf_reader_->getPagePixmap(i, pixels(at), true);
            // A null image means the page is not rendered yet; its place stays blank and
            // onReadFinished brings the repaint.
            if (!image.isNull()) painter->drawImage(QRectF(at), image);
        } else if (i > current_page_) {
            ahead[aheadCount++] = i;
        }
    }
    // Below the view, the nearer page last so that it is served first.
    for (int k = aheadCount - 1; k >= 0; --k) pdf_reader_->getPagePixmap(ahead[k], pixels(pageRect(ahead[k])), false);
}

void PDFBook::handleAddedToSceneEvent(QGraphicsScene* scene) {
    // The view has to be attached to the scene before the book is added; otherwise no scroll bar
    // is connected here and scrolling does not reach scheduleRefresh.
    if (!scene || scene->views().isEmpty()) return;
    if (QScrollBar* bar = scene->views().first()->verticalScrollBar()) {
        // The unique connection keeps a book that is added again from reacting twice to one
        // scroll.
        connect(bar, &QScrollBar::valueChanged, this, &PDFBook::scheduleRefresh, Qt::UniqueConnection);
    }
}

void PDFBook::refresh() { update(); }

void PDFBook::scheduleRefresh(int value) {
    // The page is updated without waiting, so a repaint that comes before the timer ends already
    // works around the right page.
    current_page_ = pageAt(value);
    // Restarting moves the repaint to 100 ms after the last change: scrolls at 0, 50 and 90 ms
    // lead to one refresh at about 190 ms.
    refresh_timer_.stop();
    refresh_timer_.start();
}

void PDFBook::onReadFinished(int page, const QSize& size) {
    Q_UNUSED(size);
    if (std::abs(page - current_page_) <= 1 && isVisible()) refresh();
}

}  // namespace Lyn
