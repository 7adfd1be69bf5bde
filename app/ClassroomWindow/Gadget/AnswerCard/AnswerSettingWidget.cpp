/*
 * Keeps one page of options per question and a navigation strip in step with the pages. Questions
 * are added and removed only at the end, so a page's index stays valid for as long as the page
 * exists. Clicks on options update both the strip and the start button, which is enabled when
 * every question has a checked option. Starting collects the pages into PrepareData, locks the
 * controls and emits prepareAnswer; onPrepareFailed unlocks them again.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

AnswerSettingWidget::AnswerSettingWidget(QWidget* parent) : AnswerCardBaseWidget(parent) {
    setFixedSize(410, 328);
    setAttribute(Qt::WA_DeleteOnClose);
    SetDisplayBtns(CloseBtn);
    auto* titleBar = new CommonTitleBar(contentFrame());
    titleBar->SetTitle(Locale::Text("IDS_ANSWER_CARD"));
    m_nav = new AnswerNavWidget(contentFrame());
    m_pages = new AnswerAnimationStacked(contentFrame());
    m_addBtn = makeCommonButton("IDS_ADD_ONE_TOPIC", contentFrame());
    m_startBtn = makeCommonButton("IDS_START_ANSWER", contentFrame());
    // The first page starts with nothing checked, so there is nothing to start yet.
    m_startBtn->setEnabled(false);

    auto* box = new QVBoxLayout(contentFrame());
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(titleBar);
    box->addWidget(m_nav);
    box->addWidget(m_pages);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_addBtn);
    row->addSpacing(25);
    row->addWidget(m_startBtn);
    row->addStretch(1);
    box->addLayout(row);
    box->addSpacing(34);

    connect(m_addBtn, &QPushButton::clicked, this, &AnswerSettingWidget::addOne);
    connect(m_nav, &AnswerNavWidget::oneBtnRemoved, this, &AnswerSettingWidget::removeOne);
    // The number sent by the strip is used directly as the page index.
    connect(m_nav, &AnswerNavWidget::navTo, m_pages, [this](int number) { m_pages->setCurrentIndex(number); });
    connect(m_startBtn, &QPushButton::clicked, this, &AnswerSettingWidget::prepare);

    AnswerOptionSettingWidget* first = createNewOptionWidget();
    m_pages->addWidget(first);
    m_pages->setCurrentWidget(first);
}

AnswerOptionSettingWidget* AnswerSettingWidget::page(int index) const {
    return qobject_cast<AnswerOptionSettingWidget*>(m_pages->widget(index));
}

// The page has no parent yet; the caller must add it to m_pages.
AnswerOptionSettingWidget* AnswerSettingWidget::createNewOptionWidget() {
    auto* page = new AnswerOptionSettingWidget();
    page->addDefaultOptions();
    // Read before the page is added, so the count equals the index the page will get: with two
    // pages present, the new one is 2.
    const int index = m_pages->count();
    connect(page, &AnswerOptionWidget::commitableChanged, this, &AnswerSettingWidget::onCommitStateChanged);
    // Passes the state of the whole page rather than the signal's flag, which describes only one
    // button.
    connect(page, &AnswerOptionWidget::commitableChanged, m_nav,
            [this, page, index](bool) { m_nav->onCommitableChanged(index, page->isCommittable()); });
    return page;
}

void AnswerSettingWidget::addOne() {
    AnswerOptionSettingWidget* page = createNewOptionWidget();
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    m_nav->addOneNavBtn(m_pages->count() - 1);
    if (m_pages->count() >= kMaxQuestions) m_addBtn->setEnabled(false);
    // The new question has no checked option, so the card is incomplete again.
    m_startBtn->setEnabled(false);
    // When the second question arrives, the strip is also told the state of the first one.
    if (m_pages->count() <= 2) m_nav->onCommitableChanged(0, this->page(0)->isCommittable());
    m_nav->onCommitableChanged(m_pages->currentIndex(), false);
}

void AnswerSettingWidget::removeOne() {
    QWidget* last = m_pages->widget(m_pages->count() - 1);
    // One question always remains.
    if (last && m_pages->count() > 1) {
        m_pages->removeWidget(last);
        delete last;
    }
    m_addBtn->setEnabled(true);
    // Removing an unanswered question can leave only answered ones, so the start button may become
    // enabled here.
    updateStartBtnState();
}

void AnswerSettingWidget::onCommitStateChanged(bool checked) {
    // A check can only complete the card and an uncheck can only break it, so the pages are
    // scanned only when the flag differs from the button's state.
    if (checked != m_startBtn->isEnabled()) updateStartBtnState();
}

void AnswerSettingWidget::updateStartBtnState() {
    bool all = m_pages->count() > 0;
    for (int i = 0; i < m_pages->count(); ++i) {
        if (!page(i) || !page(i)->isCommittable()) all = false;
    }
    m_startBtn->setEnabled(all);
}

void AnswerSettingWidget::prepare() {
    AnswerCard::PrepareData data;
    for (int i = 0; i < m_pages->count(); ++i) {
        // Both lists use the question index. A page with A to D and A and C checked gives "ABCD"
        // and "AC".
        data.options.append(page(i)->optionsString());
        data.results.append(page(i)->resultsString());
    }
    // Locking comes before the signal, so that a receiver that fails at once and calls
    // onPrepareFailed is not overridden by it.
    m_startBtn->setEnabled(false);
    m_addBtn->setEnabled(false);
    SetBtnVisible(false);
    emit prepareAnswer(data);
}

void AnswerSettingWidget::onPrepareFailed() {
    ToastWidget::Display(this, Locale::Text("IDS_NET_ERROR"), kToastMs);
    m_startBtn->setEnabled(true);
    // With five questions the add button stays disabled.
    m_addBtn->setEnabled(m_pages->count() < kMaxQuestions);
    SetBtnVisible(true);
}

}  // namespace Lyn
