#pragma once

#include "ClassroomWindow/Board/BoardView.h"

class LynPdfReader;

namespace Lyn {

class PDFBook;

// The board over a PDF document: scrolls vertically only, lays the book out at its own width, keeps the
// same part of the document at the top across resizes, reports ready once it is first laid out on
// screen, and maps board offsets (page, point within the page) to scene points.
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
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PDFBook* pdf_book_ = nullptr;
    bool is_ready_ = false;
};

}  // namespace Lyn
