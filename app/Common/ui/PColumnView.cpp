/*
 * Keeps a column view exactly as wide as the chosen path needs. A choice, by click or through
 * doUpdateIndex(), ends in currentChanged(), which works out the number of columns, has
 * updateWidth() resize the view if that number changed, and moves the model's current flag. A node
 * with children then goes on to the base class, which opens its column, while a leaf only triggers
 * a repaint. m_level carries the column count from one choice to the next.
 */
#include "Common/ui/PColumnView.h"

#include <QScrollBar>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"

namespace {

// Each column is separated from the next by a thin line and starts a little below the top.
const QString kColumnStyle = QStringLiteral("QWidget{border-right: 1px solid %1;padding-top:10px;}");
const QString kColumnLineColor = QStringLiteral("#666666");

}  // namespace

PColumnView::PColumnView(QWidget* parent) : QColumnView(parent) { setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded); }

void PColumnView::setColumnViewDefaultWidth(int width) {
    // Zero and negative widths are ignored, and so is the width already in use, which would only
    // repeat the layout work.
    if (width <= 0 || width == m_columnWidth) return;
    m_columnWidth = width;
    updateWidth();
}

void PColumnView::updateWidth() {
    const int visible = qMin(m_level, kMaxVisibleColumns);
    QList<int> widths;
    for (int i = 0; i < visible; ++i) widths << m_columnWidth;
    setColumnWidths(widths);

    QScrollBar* bar = horizontalScrollBar();
    const int barMax = bar->maximum();
    const int barMin = bar->minimum();
    const int barValue = bar->value();
    const int fullWidth = visible * m_columnWidth;
    RUV_LOG_INFO(QStringLiteral("level=%1,maxWidth=%2,min=%3,max=%4,value=%5")
                     .arg(RuvDebugString(visible), RuvDebugString(fullWidth), RuvDebugString(barMin),
                          RuvDebugString(barMax), RuvDebugString(barValue)));

    // Exactly as wide as the visible columns.
    setMinimumWidth(m_columnWidth);
    // The minimum was lowered to one column just before, so shrinking from 360 to 120 px does not
    // leave a minimum above the new maximum.
    setMaximumWidth(fullWidth);
    setMinimumWidth(fullWidth);
    adjustSize();

    // Width of the columns that do not fit: at level 5 with 120 px columns, three show in 360 px
    // and two are left over, so hidden is 240. The bar's maximum is only ever lowered to this.
    const int hidden = (m_level - visible) * m_columnWidth;
    if (hidden < barMax) bar->setMaximum(hidden);
}

int PColumnView::getIndexLevel(const QModelIndex& index) const {
    const QAbstractItemModel* itemModel = model();
    if (!itemModel) return 1;
    int level = 1;
    // Counts the valid ancestors on top of the index itself, so the root, which has none, stays at
    // 1.
    for (QModelIndex parentIndex = itemModel->parent(index); parentIndex.isValid();
         parentIndex = itemModel->parent(parentIndex)) {
        ++level;
    }
    return level;
}

void PColumnView::doUpdateIndex(const QModelIndex& index) {
    // An index of another model is refused, because this model would take its internal pointer for
    // one of its own nodes.
    if (!index.isValid() || !model() || index.model() != model()) return;
    // Each ancestor opens the column of the next node on the path, as a click on it would.
    QList<QModelIndex> path;
    // Prepending puts the root first, the order in which the columns have to open.
    for (QModelIndex step = index; step.isValid(); step = model()->parent(step)) path.prepend(step);
    for (const QModelIndex& step : path) setCurrentIndex(step);
}

QSize PColumnView::sizeHint() const {
    const QSize size = QColumnView::sizeHint();
    RUV_LOG_INFO(QStringLiteral("size=%1").arg(RuvDebugString(size)));
    return size;
}

void PColumnView::keyPressEvent(QKeyEvent* event) {
    // The picker is driven by the mouse only.
    Q_UNUSED(event);
}

QAbstractItemView* PColumnView::createColumn(const QModelIndex& rootIndex) {
    QAbstractItemView* column = QColumnView::createColumn(rootIndex);
    // Equal minimum and maximum pin the column to the shared width, whatever its entries ask for.
    column->setMinimumWidth(m_columnWidth);
    column->setMaximumWidth(m_columnWidth);
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->setStyleSheet(kColumnStyle.arg(RORirode::getStyleColor(kColumnLineColor)));
    return column;
}

void PColumnView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemModel* itemModel = model();
    if (!itemModel) return;

    const QString currentText = current.data(Qt::DisplayRole).toString();
    const QString previousText = previous.data(Qt::DisplayRole).toString();
    const bool hasChildren = itemModel->hasChildren(current);
    // A node with children needs one more column to show them. The root with children is at level
    // 1 and needs 2; a leaf directly below it is at level 2 and needs 2 as well.
    const int newLevel = getIndexLevel(current) + (hasChildren ? 1 : 0);
    RUV_LOG_INFO(QStringLiteral("columnWidths()=%1,currentText=%2,previousText=%3,hasC=%4,level=%5")
                     .arg(Ruv::listToLogString(columnWidths()), RuvDebugString(currentText),
                          RuvDebugString(previousText), RuvDebugString(hasChildren), RuvDebugString(newLevel)));

    const bool levelChanged = newLevel != m_level;
    if (levelChanged) {
        // Has to be stored before updateWidth(), which reads it.
        m_level = newLevel;
        updateWidth();
    }

    // The old flag is cleared before the new one is set, so two nodes are not marked at once. On
    // the first choice previous is invalid, and this call marks nothing.
    itemModel->setData(previous, false, Qt::EditRole);
    itemModel->setData(current, true, Qt::EditRole);
    setHorizontalScrollBarPolicy(m_level > kMaxVisibleColumns ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    if (hasChildren) {
        QColumnView::currentChanged(current, previous);
        if (levelChanged) emit sigColumnChanged(m_level);
    } else {
        // A leaf opens no column; a narrower width hides the columns to its right.
        emit itemModel->dataChanged(current, previous, {});
    }
}
