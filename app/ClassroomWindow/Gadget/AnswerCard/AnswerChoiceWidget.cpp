/*
 * Lets the student answer question by question, with one stacked page each and one commit button
 * for all. A click sends the page's answer out through answerCommit, and m_inFlight stays set
 * until the owner calls onCommitAccepted or onCommitFailed. Acceptance moves to the next page,
 * failure opens the same page again. The current page must not change in between, as both replies
 * apply to whichever page is current.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

AnswerChoiceWidget::AnswerChoiceWidget(const AnswerCard::PrepareData& data, QWidget* parent)
    : AnswerCardBaseWidget(parent) {
    m_nav = new AnswerNavChoiceWidget(this);
    m_pages = new AnswerAnimationStacked(this);
    m_commitBtn = makeCommonButton("IDS_COMMIT", this);
    m_count = data.results.size();
    setFixedSize(410, 328);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* titleBar = new CommonTitleBar(contentFrame());
    titleBar->SetTitle(Locale::Text("IDS_ANSWER_CARD"));
    m_commitBtn->setEnabled(false);

    // Adding the header, pages and button to this layout makes contentFrame() their parent in
    // place of this window.
    auto* box = new QVBoxLayout(contentFrame());
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(titleBar);
    box->addWidget(m_nav);
    box->addWidget(m_pages);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_commitBtn);
    row->addStretch(1);
    box->addLayout(row);
    box->addSpacing(34);

    connect(m_commitBtn, &QPushButton::clicked, this, &AnswerChoiceWidget::onCommitBtnClicked);
    // Comes last, since it fills m_pages and writes the header, both of which must exist by then.
    initByAnswerResults(data);
}

AnswerOptionChoiceWidget* AnswerChoiceWidget::page(int index) const {
    return qobject_cast<AnswerOptionChoiceWidget*>(m_pages->widget(index));
}

void AnswerChoiceWidget::initByAnswerResults(const AnswerCard::PrepareData& data) {
    for (int i = 0; i < data.options.size(); ++i) {
        // More than one right letter makes a multiple-choice page: results "B" and "AC" give a
        // single and a multiple page. value() returns an empty string when a result is missing,
        // and the page is then single choice.
        const QString result = data.results.value(i);
        const auto type = result.size() > 1 ? AnswerOptionChoiceWidget::Multiple : AnswerOptionChoiceWidget::Single;
        auto* page = new AnswerOptionChoiceWidget(data.options[i], type);
        connect(page, &AnswerOptionWidget::commitableChanged, this, &AnswerChoiceWidget::onOptionWidgetCommittableChanged);
        m_pages->addWidget(page);
    }
    m_pages->setCurrentIndex(0);
    updateHeader(0);
}

void AnswerChoiceWidget::updateHeader(int index) {
    AnswerOptionChoiceWidget* current = page(index);
    // Pages count from 0 and the caption from 1, so index 2 of 5 is shown as question 3.
    if (current) m_nav->setChoiceText(current->type(), index + 1, m_count);
}

void AnswerChoiceWidget::onOptionWidgetCommittableChanged(bool) {
    auto* source = qobject_cast<AnswerOptionChoiceWidget*>(sender());
    // While a commit is out, changes are ignored, so they cannot switch the button back on. The
    // signal's own argument is not used; the state is read from the page that sent it.
    if (!source || m_inFlight) return;
    m_commitBtn->setEnabled(source->isCommittable() && !source->isCommitted());
}

void AnswerChoiceWidget::onCommitBtnClicked() {
    AnswerOptionChoiceWidget* current = page(m_pages->currentIndex());
    if (!current || current->isCommitted() || m_inFlight) return;
    // One answer at a time: the page and the button stay off until the service answers.
    m_inFlight = true;
    m_commitBtn->setEnabled(false);
    current->setEnabled(false);
    // Sent after the flag is set, so a reply that comes back before emit returns still finds its
    // commit waiting.
    emit answerCommit(current->resultsString());
}

bool AnswerChoiceWidget::onCommitAccepted() {
    if (!m_inFlight) return false;
    m_inFlight = false;
    const int index = m_pages->currentIndex();
    AnswerOptionChoiceWidget* current = page(index);
    if (!current) return false;
    current->setCommitted();
    // Both limits are checked because m_count comes from the results and the pages from the
    // options. With 3 questions, index 2 stops here.
    if (index + 1 >= m_count || !page(index + 1)) return true;  // the last question: the button stays off
    m_pages->setCurrentIndex(index + 1);
    updateHeader(index + 1);
    // Off until the student picks something on the new page.
    m_commitBtn->setEnabled(false);
    return true;
}

void AnswerChoiceWidget::onCommitFailed() {
    if (!m_inFlight) return;
    m_inFlight = false;
    ToastWidget::Display(this, Locale::Text("IDS_NET_ERROR"), kToastMs);
    AnswerOptionChoiceWidget* current = page(m_pages->currentIndex());
    if (!current) return;
    current->setEnabled(true);
    // The choice was kept, so the button can come back on without a new click on an option.
    m_commitBtn->setEnabled(current->isCommittable());
}

QVector<QString> AnswerChoiceWidget::allAnswers() const {
    QVector<QString> answers;
    for (int i = 0; i < m_pages->count(); ++i) {
        // Open questions are left out, so the list may be shorter than the number of pages.
        // Callers match answers to questions by position, which relies on committing in order.
        if (page(i) && page(i)->isCommitted()) answers.append(page(i)->resultsString());
    }
    return answers;
}

bool AnswerChoiceWidget::isAllAnswerCommitted() const {
    for (int i = 0; i < m_pages->count(); ++i) {
        if (page(i) && !page(i)->isCommitted()) return false;
    }
    return true;
}

// Needs fewer answers than pages, because the page after the last answer is shown: 2 answers for 5
// questions fill and lock pages 0 and 1, then open page 2 with the header at question 3.
void AnswerChoiceWidget::restoreAnswerState(const QVector<QString>& answers) {
    for (int i = 0; i < answers.size() && i < m_pages->count(); ++i) {
        page(i)->restoreCheckedOptions(answers[i]);
        page(i)->setEnabled(false);
    }
    const int n = answers.size();
    m_pages->setCurrentIndex(n);
    updateHeader(n);
    // Done last, so that a change signalled while the options are restored cannot leave the button
    // on.
    m_commitBtn->setEnabled(false);
}

}  // namespace Lyn
