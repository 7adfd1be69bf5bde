#pragma once

#include <QColor>

#include "ClassroomWindow/Board/BoardView.h"

class LynPdfReader;

namespace Lyn {

class PDFBook;

// The board over a PDF document: scrolls vertically only, lays the book out at its own width, keeps the
// same part of the document at the top across resizes, reports ready once it is first laid out on
// screen, and maps board offsets (page, point within the page) to scene points. Its viewport paints the
// board's colour under the pages itself, so a repaint or a scroll does not repaint the widgets beneath.
class PDFBoardView : public BoardView {
    Q_OBJECT

public:
    PDFBoardView(LynPdfReader* reader, QWidget* parent = nullptr);

    bool isReady() const override { return is_ready_; }
    QPointF convertOffsetToPosition(const BoardOffset& offset) const override;
    BoardOffset convertPositionToOffset(const QPointF& position, int page) const override;

    void refresh();
    int getPage() const;
    int getPageOffset() const;
    int getPageHeight() const;
    int getBookHeight() const;
    int getBookPosition() const { return getVerticalScrollBarPosition(); }
    void setBookPosition(int position) { setVerticalScrollBarPosition(position); }
    PDFBook* book() const { return pdf_book_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PDFBook* pdf_book_ = nullptr;
    bool is_ready_ = false;
    // The colour of the board's own background (its style sheet's), painted by the viewport; invalid
    // when the viewport is left to paint over the widgets beneath (a GL viewport).
    QColor background_;
};

}  // namespace Lyn
