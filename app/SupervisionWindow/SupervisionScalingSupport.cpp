#include "SupervisionWindow/SupervisionScalingSupport.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace Lyn {

int SupervisionScalingSupport::m_paddingLeft = 16;
int SupervisionScalingSupport::m_paddingTop = 8;
int SupervisionScalingSupport::m_maxPageSize = 99;
int SupervisionScalingSupport::m_pageRow = 0;
int SupervisionScalingSupport::m_pageCol = 0;
QSize SupervisionScalingSupport::m_windowSize;

namespace {

std::function<QRect()>& provider() {
    static std::function<QRect()> p;
    return p;
}

}  // namespace

void SupervisionScalingSupport::setAvailableGeometryProvider(std::function<QRect()> p) { provider() = std::move(p); }

void SupervisionScalingSupport::reset() {
    m_pageRow = 0;
    m_pageCol = 0;
    m_windowSize = QSize();
}

QRect SupervisionScalingSupport::availableGeometry() {
    if (provider()) return provider()();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int SupervisionScalingSupport::caculatePageSize() {
    const QRect area = availableGeometry();
    const int w = area.width();
    const int h = area.height();
    const int fixedTop = kTitleBarHeight + kTopSpacing + m_paddingTop;
    const int cols = std::max(0, static_cast<int>(std::floor(static_cast<float>(w - kSpacing) /
                                                             static_cast<float>(kCellWidth + kSpacing))));
    const int rows = std::max(0, static_cast<int>(std::floor(static_cast<float>(h - fixedTop - kSpacing) /
                                                             static_cast<float>(kCellHeight + kSpacing))));
    m_pageRow = rows;
    m_pageCol = cols;
    if (rows * cols > m_maxPageSize) {
        if (rows >= kMaxRows && cols >= kMaxCols) {
            limitPageSizeToMax();
            m_windowSize.setHeight(std::min(m_windowSize.height(), h));
            return m_pageRow * m_pageCol;
        }
        // A short or narrow screen: keep the rows that fit and give them as many columns as stay under
        // the limit, so the window never outgrows the screen.
        m_pageCol = std::max(1, m_maxPageSize / std::max(1, rows));
        if (rows == 0) m_pageRow = 0;
    }
    const int width = m_pageCol * (kCellWidth + kSpacing) + kSpacing + 2 * m_paddingLeft + 1;
    const int height = std::min(fixedTop + kSpacing + m_pageRow * (kCellHeight + kSpacing) + 2 * m_paddingTop, h);
    m_windowSize = QSize(width, height);
    return m_pageRow * m_pageCol;
}

int SupervisionScalingSupport::pageSize() {
    int size = m_pageRow * m_pageCol;
    if (size <= 0) size = caculatePageSize();
    // A screen too small for one whole cell still shows one course a page.
    return std::max(size, 1);
}

QSize SupervisionScalingSupport::windowSize() { return m_windowSize; }

int SupervisionScalingSupport::listViewWidth() { return m_pageCol * (kCellWidth + kSpacing) + kSpacing; }

int SupervisionScalingSupport::listViewHeight() { return m_pageRow * (kCellHeight + kSpacing) + kSpacing; }

int SupervisionScalingSupport::listViewPaddingLeft() { return m_paddingLeft; }

int SupervisionScalingSupport::listViewPaddingTop() { return m_paddingTop; }

void SupervisionScalingSupport::limitPageSizeToMax() {
    m_pageRow = kMaxRows;
    m_pageCol = kMaxCols;
    m_windowSize = QSize(kMaxWindowWidth, kMaxWindowHeight);
}

QPoint SupervisionScalingSupport::centerToScreen() {
    const QRect area = availableGeometry();
    int x = area.width() / 2 - m_windowSize.width() / 2;
    int y = area.height() / 2 - m_windowSize.height() / 2;
    if (x < 0) x = 0;
    if (y <= 0) y = kTopOverhang;
    // Measured in the available area, so a panel at the top or left is not covered.
    return area.topLeft() + QPoint(x, y);
}

}  // namespace Lyn
