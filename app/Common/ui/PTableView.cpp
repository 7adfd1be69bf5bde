#include "Common/ui/PTableView.h"

#include <QHeaderView>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/PTableHHeaderView.h"
#include "Common/ui/PTableItemDelegate.h"

PTableView::PTableView(QWidget* parent)
    : QTableView(parent), m_header(new PTableHHeaderView(this)), m_delegate(new PTableItemDelegate(this)) {
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    setObjectName(QStringLiteral("PraiseRankingTableView"));
    setGridStyle(Qt::NoPen);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(m_delegate);
    connect(m_header, &QHeaderView::sectionClicked, this, &PTableView::sigSectionClicked);
}

void PTableView::setAdjuestedAvgWidth(bool on) {
    if (on == m_averageWidth) return;
    m_averageWidth = on;
    if (on) updateColumeWidth();
}

void PTableView::updateColumeWidth() {
    if (m_fitting) return;
    const int viewWidth = qMax(width(), kMinimumFitWidth);
    if (viewWidth == m_fittedWidth) return;

    m_fitting = true;
    RUV_LOG_INFO(
        QStringLiteral("m_adjuestWidth=%1,width=%2").arg(RuvDebugString(m_fittedWidth), RuvDebugString(viewWidth)));
    m_fittedWidth = viewWidth;
    if (const QAbstractItemModel* itemModel = model()) {
        const int count = itemModel->columnCount();
        int visible = 0;
        for (int column = 0; column < count; ++column) {
            if (!isColumnHidden(column)) ++visible;
        }
        if (visible > 0) {
            const int average = viewWidth / visible;
            int total = 0;
            for (int column = 0; column < count - 1; ++column) {
                if (isColumnHidden(column)) continue;
                setColumnWidth(column, average);
                total += average;
            }
            // The last column takes the rest, hidden or not.
            setColumnWidth(count - 1, viewWidth - total + 2);
        }
    }
    m_fitting = false;
}

void PTableView::refreshSection(int section) { m_header->refreshSection(section); }

void PTableView::setItemAligment(Qt::Alignment alignment) { m_delegate->setItemAligment(alignment); }

void PTableView::setItemColumnLeftMargin(int margin) { m_delegate->setColumnLeftMargin(margin); }

void PTableView::setHeaderAligment(Qt::Alignment alignment) { m_header->setHeaderAligment(alignment); }

void PTableView::setHeaderColumnLeftMargin(int margin) { m_header->setColumnLeftMargin(margin); }

void PTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (m_averageWidth && m_fittedWidth != width()) updateColumeWidth();
}
