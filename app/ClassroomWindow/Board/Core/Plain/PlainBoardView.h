#pragma once

#include <QSize>

#include "ClassroomWindow/Board/BoardView.h"

class QLabel;

namespace Lyn {

class PageToolbarView;

// The long board: 50 pages as wide as the view and 9/16 as high, scrolled vertically, with a page bar
// kept in step with the scroll and, for students, a small badge while they may not operate the board.
class PlainBoardView : public BoardView {
    Q_OBJECT

public:
    static constexpr int kPages = 50;

    explicit PlainBoardView(QWidget* parent = nullptr);

    void initView();
    int getPageWidth() const;
    int getPageHeight() const;
    int getBoardHeight() const;
    int getBoardPosition() const;
    void setBoardPosition(int position);

    void setAllOperable(bool operable) override;
    void setToolbarViewVisible(bool visible);
    void setIconVisible(bool visible);
    void setSyncSlide(bool sync);
    QPointF convertOffsetToPosition(const BoardOffset& offset) const override;
    BoardOffset convertPositionToOffset(const QPointF& position, int page) const override;

    PageToolbarView* getPageToolbar() const { return m_pageToolbar; }
    QLabel* getIcon() const { return m_icon; }

signals:
    void boardPositionChanged(int position);
    void sigSyncSlideChanged(int syncType, int position);

public slots:
    void onCurrentPageChanged(int page);
    void onBoardPositionChanged(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static int pageHeightOf(int width) { return width * 1080 / 1920; }

    QLabel* m_icon = nullptr;
    PageToolbarView* m_pageToolbar = nullptr;
    QSize m_lastSize = QSize(-1, -1);
};

}  // namespace Lyn
