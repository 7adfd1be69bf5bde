#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"

#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "ClassroomWindow/Canvas/Board/Book/PDFBook.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

PDFBoardView::PDFBoardView(LynPdfReader* reader, QWidget* parent) : BoardView(false, QColor(Qt::white), parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The position is the document's: the platform view must not re-centre it when it lays itself out.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // The board's style sheet paints its colour on the board itself, under a viewport that lets the view
    // and the courseware frame beneath show through: every page repaint painted all three. The viewport
    // paints that same colour instead and covers what is beneath.
    if (!qobject_cast<QOpenGLWidget*>(viewport())) {
        background_ = QColor(getBackgroundColor().name());
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    if (BoardScene* scene = getScene()) {
        pdf_book_ = new PDFBook(reader);
        scene->addItem(pdf_book_);
    }
}

QPointF PDFBoardView::convertOffsetToPosition(const BoardOffset& offset) const {
    return QPointF(offset.offset.x(), offset.offset.y() + static_cast<double>(offset.page) * getPageHeight());
}

BoardOffset PDFBoardView::convertPositionToOffset(const QPointF& position, int page) const {
    const int height = getPageHeight();
    int chosen = page;
    if (page == -1) chosen = height > 0 ? static_cast<int>(position.y() / height) : 0;
    BoardOffset result;
    result.page = static_cast<qint16>(chosen);
    result.offset = QPointF(position.x(), position.y() - static_cast<double>(height) * chosen);
    return result;
}

void PDFBoardView::refresh() {
    if (pdf_book_) pdf_book_->refresh();
}

int PDFBoardView::getPage() const { return pdf_book_ ? pdf_book_->getPage() : 0; }

int PDFBoardView::getPageOffset() const { return pdf_book_ ? pdf_book_->getPageOffset() : 0; }

int PDFBoardView::getPageHeight() const { return pdf_book_ ? pdf_book_->getPageHeight() : 0; }

int PDFBoardView::getBookHeight() const { return pdf_book_ ? pdf_book_->getBookHeight() : 0; }

void PDFBoardView::paintEvent(QPaintEvent* event) {
    if (background_.isValid() && event) {
        QPainter painter(viewport());
        for (const QRect& r : event->region()) painter.fillRect(r, background_);
    }
    BoardView::paintEvent(event);
}

void PDFBoardView::resizeEvent(QResizeEvent* event) {
    const int oldBookHeight = getBookHeight();
    const int oldPosition = getVerticalScrollBarPosition();
    // The platform view's own handling only: the board's would size the scene to the view.
    QGraphicsView::resizeEvent(event);
    const int width = rect().right() - rect().left() + 1;
    if (width <= 0 || !pdf_book_) return;
    pdf_book_->adjust(width);
    const int bookHeight = getBookHeight();
    if (BoardScene* scene = getScene(); scene && bookHeight != 0) {
        const int sceneHeight = static_cast<int>(static_cast<qint64>(bookHeight) * pdf_book_->getPageWidth() / width);
        scene->setSceneRect(0, 0, width, sceneHeight);
        RUV_LOG_INFO(QStringLiteral("PictureSyncEvent:setSceneRect") + QStringLiteral(":") +
                     QStringLiteral("event->size()=%1").arg(RuvDebugString(event->size())) + QStringLiteral(",") +
                     QStringLiteral("height=%1").arg(bookHeight) + QStringLiteral(",") +
                     QStringLiteral("this->rect()=%1").arg(RuvDebugString(rect())) + QStringLiteral(",") +
                     QStringLiteral("count=%1").arg(pdf_book_->getPageCount()) + QStringLiteral(",") +
                     QStringLiteral("rect_height=%1").arg(sceneHeight));
    }
    // The first layout has nothing to keep.
    if (oldBookHeight != 0) {
        setVerticalScrollBarPosition(
            static_cast<int>(static_cast<double>(bookHeight) * oldPosition / static_cast<double>(oldBookHeight)));
    }
    pdf_book_->refresh();
    if (!is_ready_ && isVisible()) {
        is_ready_ = true;
        emit ready();
    }
}

void PDFBoardView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    // Laid out while hidden (a courseware behind another one): no later resize would report it.
    if (!is_ready_ && pdf_book_ && getBookHeight() != 0) {
        is_ready_ = true;
        emit ready();
    }
}

void PDFBoardView::hideEvent(QHideEvent* event) { QGraphicsView::hideEvent(event); }

}  // namespace Lyn
