#include "ClassroomWindow/Canvas/HandupView/HandupView.h"

#include <QVBoxLayout>

#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimationsSequence.h"

namespace Lyn {

HandupView::HandupView(QWidget* parent) : QFrame(parent) {
    m_sequence = new HandupItemAnimationsSequence(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch();
}

void HandupView::addItem(HandupItem* item) {
    if (!item) return;
    connect(item, &HandupItem::applyStartShow, this, &HandupView::onApplyAnimation);
    connect(item, &HandupItem::applyStartHide, this, &HandupView::onApplyAnimation);
    m_items << item;
    m_layout->insertWidget(m_layout->count() - 1, item);
    item->show();
}

void HandupView::onApplyAnimation(HandupItem* item) { m_sequence->enqueue(item); }

void HandupView::removeAllItems() {
    for (const auto& item : qAsConst(m_items)) delete item.data();
    m_items.clear();
    m_sequence->clear();
}

void HandupView::enterEvent(QEvent* event) {
    m_sequence->lockAllHideAnimation();
    QFrame::enterEvent(event);
}

}  // namespace Lyn
