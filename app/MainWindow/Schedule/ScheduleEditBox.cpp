/*
 * Fits the inherited edit box with a go button in place of the search button and passes its clicks
 * on as ok.
 */
#include "MainWindow/Schedule/ScheduleEditBox.h"

#include <QPushButton>

#include "Common/ui/CustomLineEdit.h"

namespace Lyn {

ScheduleEditBox::ScheduleEditBox(QWidget* parent) : CustomEditBox(true, parent) {
    m_searchBtn->hide();
    m_goBtn->show();
    m_goBtn->setObjectName(QStringLiteral("SchEditBoxGoBtn"));
    m_clearBtn->setObjectName(QStringLiteral("SchEditBoxClearBtn"));
    setLineEditObjectName(QStringLiteral("SchEditBoxLineEdit"));
    // Set by hand because textChanged reports changes only and would not fire for the initially
    // empty box.
    m_goBtn->setEnabled(false);
    connect(m_goBtn, &QPushButton::clicked, this, &ScheduleEditBox::ok);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &ScheduleEditBox::slotTextChanged);
}

void ScheduleEditBox::slotTextChanged(const QString& txt) { m_goBtn->setEnabled(!txt.isEmpty()); }

}  // namespace Lyn
