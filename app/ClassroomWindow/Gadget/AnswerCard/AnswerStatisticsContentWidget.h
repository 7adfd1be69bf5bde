/*
 * Declares a two-view stack bound to one question index; the constructor sets the index and
 * updateData reuses it, so callers pass just a new status.
 */
#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "Http/Gadget/AnswerCardGadgetStatus.h"

class QPushButton;

namespace Lyn {

class AnswerStatisticsSummary;
class AnswerStatisticsTableView;

// One question's two views: the summary (0) and the table of answers with its back button (1).
class AnswerStatisticsContentWidget : public AnswerAnimationStacked {
    Q_OBJECT
public:
    AnswerStatisticsContentWidget(int index, const AnswerCardGadgetStatus& status, QWidget* parent = nullptr);

    void updateData(const AnswerCardGadgetStatus& status);

    AnswerStatisticsSummary* summary() const { return m_summary; }
    AnswerStatisticsTableView* table() const { return m_table; }
    QPushButton* backButton() const { return m_backBtn; }
    int questionIndex() const { return m_index; }

private:
    // The three widgets hang in this widget's Qt parent tree, which deletes them; the accessors
    // above only lend them out.
    AnswerStatisticsSummary* m_summary = nullptr;
    AnswerStatisticsTableView* m_table = nullptr;
    QPushButton* m_backBtn = nullptr;
    int m_index = 0;
};

}  // namespace Lyn
