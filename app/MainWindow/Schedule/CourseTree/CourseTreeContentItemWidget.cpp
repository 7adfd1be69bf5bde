/*
 * Lays out one day's cards in a flow layout and keeps the block exactly as high as their rows
 * need. When a card reports its deletion, the block drops it, shrinks, and signals the tree either
 * to refresh the row or to remove the whole day.
 */
#include "MainWindow/Schedule/CourseTree/CourseTreeContentItemWidget.h"

#include <QLabel>

#include "Common/ui/FlowLayout.h"
#include "MainWindow/MainWindowScalingSupport.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"

namespace Lyn {

CourseTreeContentItemWidget::CourseTreeContentItemWidget(const QVector<QSharedPointer<CourseInfoObject>>& courses,
                                                         int kind, QWidget* parent)
    : QFrame(parent), m_layout(new FlowLayout(nullptr, -1, 10, 10)) {
    setObjectName(QStringLiteral("CourseTreeContentItem"));
    setFixedWidth(MainWindowScalingSupport::realPixelTo(kWidth));
    m_layout->setContentsMargins(24, 5, 0, 11);
    for (const auto& course : courses) createNewInfoBox(course, kind);
    // The layout was made without a parent, so it is installed here, once the cards are in it.
    setLayout(m_layout);
    // The tree sizes a day's row by its block, so the block's height is what its rows of cards need.
    setFixedHeight(m_layout->heightForWidth(width()));
    auto* line = new QLabel(this);
    line->setObjectName(QStringLiteral("labelTimeLine"));
    line->setFixedSize(2, kWidth);
    // The tree indents this block by 10, so x 9 here continues the header's line at x 19.
    line->move(9, 0);
}

void CourseTreeContentItemWidget::createNewInfoBox(const QSharedPointer<const CourseInfoObject>& course, int kind) {
    CourseInfoBoxWidget* box =
        CourseInfoBoxFactory::createInfoBoxByKind(course, kind == 0 ? CourseInfoBoxFactory::kPastKindBit : 0, this);
    m_layout->addWidget(box);
    connect(box, &CourseInfoBoxWidget::infoBoxDeleted, this, &CourseTreeContentItemWidget::slotInfoBoxDeleted);
    ++m_count;
}

void CourseTreeContentItemWidget::slotInfoBoxDeleted() {
    auto* box = qobject_cast<CourseInfoBoxWidget*>(sender());
    if (!box) return;
    // A course that is deleted and then over must not take two cards away.
    disconnect(box, nullptr, this, nullptr);
    m_layout->removeWidget(box);
    box->hide();
    // The card is still emitting the signal handled here, so its deletion waits for the event
    // loop.
    box->deleteLater();
    setFixedHeight(m_layout->heightForWidth(width()));
    --m_count;
    // The signals come last, when height and count are settled, because the tree re-reads the
    // block's height or removes its row in response.
    if (m_count <= 0) {
        emit destroy();
    } else {
        emit deleteBox();
    }
}

}  // namespace Lyn
