#pragma once

#include <QVector>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardBaseWidget.h"

class QPushButton;

namespace Lyn {

class AnswerAnimationStacked;
class AnswerNavChoiceWidget;
class AnswerOptionChoiceWidget;

// The student's answer window: one page per question, answered in order. A commit goes out for the
// current question; only the service's acceptance marks it committed and moves on, so the service's
// list of answers (in commit order) never skips a question.
class AnswerChoiceWidget : public AnswerCardBaseWidget {
    Q_OBJECT
public:
    static constexpr int kToastMs = 3000;

    AnswerChoiceWidget(const AnswerCard::PrepareData& data, QWidget* parent);

    void initByAnswerResults(const AnswerCard::PrepareData& data);
    QVector<QString> allAnswers() const;
    bool isAllAnswerCommitted() const;
    void restoreAnswerState(const QVector<QString>& answers);

    // The service took the current question's answer: it is committed and the next question comes.
    // False when no commit was waiting for an answer.
    bool onCommitAccepted();
    // The service refused it or could not be reached: the question stays open to commit again.
    void onCommitFailed();
    bool isCommitInFlight() const { return m_inFlight; }

    AnswerNavChoiceWidget* navWidget() const { return m_nav; }
    AnswerAnimationStacked* pages() const { return m_pages; }
    QPushButton* commitButton() const { return m_commitBtn; }
    AnswerOptionChoiceWidget* page(int index) const;
    int questionCount() const { return m_count; }

signals:
    void answerCommit(const QString& answer);

public slots:
    void onCommitBtnClicked();
    void onOptionWidgetCommittableChanged(bool checked);

private:
    void updateHeader(int index);

    AnswerNavChoiceWidget* m_nav = nullptr;
    AnswerAnimationStacked* m_pages = nullptr;
    QPushButton* m_commitBtn = nullptr;
    int m_count = 0;
    bool m_inFlight = false;
};

}  // namespace Lyn
