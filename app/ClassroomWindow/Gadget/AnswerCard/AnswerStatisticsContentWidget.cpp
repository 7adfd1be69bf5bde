/*
 * Pairs a summary with a table for the question at m_index and flips between them. Both views are
 * filled from the status at construction, and updateData refreshes both, so the hidden one is
 * already current when a click brings it up.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsTableView.h"

namespace Lyn {

AnswerStatisticsContentWidget::AnswerStatisticsContentWidget(int index, const AnswerCardGadgetStatus& status,
                                                             QWidget* parent)
    : AnswerAnimationStacked(parent), m_index(index) {
    m_summary = new AnswerStatisticsSummary(index, status, this);
    auto* tablePage = new QWidget(this);
    m_table = new AnswerStatisticsTableView(index, status, tablePage);
    m_backBtn = new QPushButton(tablePage);
    m_backBtn->setObjectName(QStringLiteral("AnswerStatisticsContentWidget_btn"));
    m_backBtn->setFixedSize(20, 20);
    m_backBtn->setCursor(Qt::PointingHandCursor);
    auto* box = new QVBoxLayout(tablePage);
    box->setContentsMargins(26, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_backBtn, 0, Qt::AlignLeft);
    box->addSpacing(15);
    box->addWidget(m_table, 0, Qt::AlignLeft);
    // The order of adding sets the indices: the summary must be 0, since the back button jumps
    // there, and the table 1, which changePage reaches as 0 + 1.
    addWidget(m_summary);
    addWidget(tablePage);
    connect(m_summary, &AnswerStatisticsSummary::changePage, this, [this] { setCurrentIndex(currentIndex() + 1); });
    connect(m_backBtn, &QPushButton::clicked, this, [this] { setCurrentIndex(0); });
}

void AnswerStatisticsContentWidget::updateData(const AnswerCardGadgetStatus& status) {
    m_summary->updateSummary(m_index, status);
    m_table->updateData(m_index, status);
}

}  // namespace Lyn
