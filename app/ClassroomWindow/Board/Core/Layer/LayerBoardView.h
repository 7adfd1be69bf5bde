#pragma once

#include <QPointer>

#include "ClassroomWindow/Board/BoardView.h"

namespace Lyn {

// A transparent board over a paged document: every page is exactly as large as the view, the pages
// are stacked in one tall scene and the owner moves the view from page to page. The wheel never
// scrolls it; in the writing and pointer tools the arrow keys ask the document to turn pages.
class LayerBoardView : public BoardView {
    Q_OBJECT

public:
    explicit LayerBoardView(QWidget* parent = nullptr);

    bool isReady() const override { return m_pages != 0; }
    QPointF convertOffsetToPosition(const BoardOffset& offset) const override;
    BoardOffset convertPositionToOffset(const QPointF& position, int page) const override;

    void setPages(int pages);
    int pages() const { return m_pages; }
    void setPage(int page);
    int page() const { return m_page; }
    void setLayerPosition(int y);
    int getLayerPosition() const;
    int getLayerHeight() const { return m_pages * m_pageHeight; }
    void setProxyWidget(QWidget* widget) { m_proxyWidget = widget; }
    QWidget* getProxyWidget() const { return m_proxyWidget; }

signals:
    void sigPreClicked();
    void sigNextClicked();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySceneRect();

    int m_page = 0;
    int m_pages = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QPointer<QWidget> m_proxyWidget;
};

}  // namespace Lyn
