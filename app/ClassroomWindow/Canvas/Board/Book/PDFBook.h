#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QTimer>

#include "ClassroomWindow/Board/BoardObject.h"

class LynPdfReader;
class QGraphicsView;

namespace Lyn {

// A PDF document as one column of pages under a board's writing: as wide as the view, as high as all
// pages (each in a band of the first page's shape, drawn at its own shape). Paints only the pages on
// screen (around the page at the top), at device pixels, and has the reader render the pages just below
// ahead of time. Never waits for the reader: a page not rendered yet stays blank until the reader reports
// it. Sizes are cached so the layout survives a closed reader.
class PDFBook : public BoardObject {
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 100;

    explicit PDFBook(LynPdfReader* reader, QGraphicsItem* parent = nullptr);

    QRectF rect() const override;
    void draw(QPainter* painter) override;
    void handleAddedToSceneEvent(QGraphicsScene* scene) override;

    void adjust(int width);
    int getPage() const;
    int getPageOffset() const;
    int getPageHeight() const { return page_height_; }
    int getPageWidth() const { return page_width_; }
    int getBookWidth() const { return page_width_; }
    int getBookHeight() const;
    int getPageCount() const;
    QSizeF getDefaultPageSize() const;
    bool isPageVisible(int page) const;
    // Whether the repaint after a scroll still waits out its kRefreshMs.
    bool isRefreshPending() const { return refresh_timer_.isActive(); }
    // The page at the top at the last scroll.
    int currentPage() const { return current_page_; }
    // The image size pages are asked for: the page size at device pixels.
    QSize requestedPageSize() const;
    // Where a page is drawn, in book coordinates: every page has a band of the first page's shape (the
    // room's positions count in those bands), and a page of another shape sits in its band at its own
    // shape, as large as fits, centred.
    QRect pageRect(int page) const;

public slots:
    void refresh();
    void scheduleRefresh(int value);
    void onReadFinished(int page, const QSize& size);

private:
    QGraphicsView* firstView() const;
    int scrollValue() const;
    // The page a scroll value shows at the top; the same rule for paging, reading and applying.
    int pageAt(int value) const;
    void refreshCachedSizes();

    LynPdfReader* pdf_reader_ = nullptr;
    int current_page_ = 0;
    int page_width_ = 0;
    int page_height_ = 0;
    int page_count_ = 0;
    QSizeF default_page_size_ = QSizeF(-1, -1);
    QTimer refresh_timer_;
};

}  // namespace Lyn
