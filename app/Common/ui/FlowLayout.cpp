/*
 * One pass over the items, doLayout, serves both to measure and to place: heightForWidth runs it
 * dry for the height, and setGeometry runs it again to move the items. Spacing is settled per
 * item, from the layout's own value, then the parent's style or layout, then the item's style. The
 * layout owns its items from addItem until takeAt hands them back.
 */
#include "Common/ui/FlowLayout.h"

#include <QWidget>

namespace Lyn {

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing) {
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing) : m_hSpace(hSpacing), m_vSpace(vSpacing) {
    setContentsMargins(margin, margin, margin, margin);
}

// Relies on takeAt returning null once the list is empty. Deleting a layout item leaves its widget
// alive, since widgets belong to their parent widget.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int FlowLayout::horizontalSpacing() const {
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const {
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

// A negative value is ignored, so a spacing once set cannot be handed back to the style through
// this setter.
void FlowLayout::setHorizontalSpacing(int spacing) {
    if (spacing >= 0) m_hSpace = spacing;
}

void FlowLayout::setVerticalSpacing(int spacing) {
    if (spacing >= 0) m_vSpace = spacing;
}

int FlowLayout::count() const { return m_items.size(); }

// An index out of range gives null, which is how Qt's own code finds the end when it walks a
// layout.
QLayoutItem* FlowLayout::itemAt(int index) const { return m_items.value(index, nullptr); }

// Ownership of the item passes to the caller.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const {
    Q_UNUSED(width);
    const QWidget* widget = parentWidget();
    if (!widget) return -1;
    const QRect area = widget->testAttribute(Qt::WA_LayoutOnEntireRect) ? widget->rect() : widget->contentsRect();
    return doLayout(area, true);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

QSize FlowLayout::minimumSize() const {
    QSize size(-1, -1);
    for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
    size += QSize(2 * commonMargin(), 2 * commonMargin());
    return size;
}

int FlowLayout::commonMargin() const {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    return (left == top && top == right && right == bottom) ? left : -1;
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int x0 = rect.left() + left;
    // Inclusive right edge: an item may end at column edge - 1 at most.
    const int edge = rect.right() - right;
    int x = x0;
    int y = rect.top() + top;
    int lineHeight = 0;

    for (QLayoutItem* item : m_items) {
        const QWidget* widget = item->widget();
        int spaceX = horizontalSpacing();
        // Still -1 means neither the layout nor its parent gave a spacing, so the item's own style
        // decides, as if between two push buttons.
        if (spaceX == -1 && widget) {
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        }
        int spaceY = verticalSpacing();
        if (spaceY == -1 && widget) {
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        }
        const QSize hint = item->sizeHint();
        // With edge 99, spacing 10 and items 40 wide, the second ends at 50 + 40 = 90 and stays;
        // the third would reach 140 and wraps. The lineHeight test keeps an item wider than the
        // area from leaving an empty line before it.
        if (x + hint.width() > edge && lineHeight > 0) {
            x = x0;
            y = y + lineHeight + spaceY;
            lineHeight = 0;
        }
        if (!testOnly) item->setGeometry(QRect(QPoint(x, y), hint));
        x = x + hint.width() + spaceX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    return y + lineHeight - rect.top() + bottom;
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const {
    QObject* owner = parent();
    if (!owner) return -1;
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    // A layout's parent is either a widget or another layout, so the cast holds for a nested
    // layout.
    return static_cast<QLayout*>(owner)->spacing();
}

}  // namespace Lyn
