#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace Lyn {

// How many live thumbnails make one supervision page and how large the supervision window is, from the
// primary screen's available area. Static only; GUI thread only.
//
// A page holds exactly the cells that fit (at least one), so no course of a page is ever out of sight.
// At most 99 cells a page: 11 x 9 where that fits, else the rows that fit with as many columns as keep
// the page at 99 or fewer.
class SupervisionScalingSupport {
public:
    // Sizes the formulas use: the thumbnail cell and the spacing between cells (the list's), the window's
    // title bar and the filter band under it (the window's).
    static constexpr int kCellWidth = 160;
    static constexpr int kCellHeight = 120;
    static constexpr int kSpacing = 4;
    static constexpr int kTitleBarHeight = 34;
    static constexpr int kTopSpacing = 50;
    static constexpr int kMaxRows = 9;
    static constexpr int kMaxCols = 11;
    static constexpr int kMaxWindowWidth = 1841;
    static constexpr int kMaxWindowHeight = 1224;
    // A window as tall as the screen moves this far up, so its shadow margin leaves the screen.
    static constexpr int kTopOverhang = -5;

    SupervisionScalingSupport() = delete;

    static int caculatePageSize();
    // Rows times columns, computed first when none is stored yet; at least 1.
    static int pageSize();
    static QSize windowSize();
    static int listViewWidth();
    static int listViewHeight();
    static int listViewPaddingLeft();
    static int listViewPaddingTop();
    static void limitPageSizeToMax();
    // Top-left of the window centred in the primary screen's available area (screen coordinates).
    static QPoint centerToScreen();

    static int pageRows() { return m_pageRow; }
    static int pageCols() { return m_pageCol; }

    // The available area the formulas read (tests set one; an empty function restores the primary
    // screen's). Takes effect at the next caculatePageSize.
    static void setAvailableGeometryProvider(std::function<QRect()> provider);
    // Forgets the stored rows, columns and window size (tests).
    static void reset();

private:
    static QRect availableGeometry();

    static int m_paddingLeft;
    static int m_paddingTop;
    static int m_maxPageSize;
    static int m_pageRow;
    static int m_pageCol;
    static QSize m_windowSize;
};

}  // namespace Lyn
