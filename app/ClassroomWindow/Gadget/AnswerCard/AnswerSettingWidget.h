#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardBaseWidget.h"

class QPushButton;

namespace Lyn {

class AnswerAnimationStacked;
class AnswerNavWidget;
class AnswerOptionSettingWidget;

// The teacher's setting window: up to five questions, each with its options and right answers, and
// the start button that hands the card to the teacher's role.
class AnswerSettingWidget : public AnswerCardBaseWidget {
    Q_OBJECT
public:
    static constexpr int kMaxQuestions = 5;
    static constexpr int kToastMs = 3000;

    explicit AnswerSettingWidget(QWidget* parent);

    AnswerOptionSettingWidget* createNewOptionWidget();
    void updateStartBtnState();
    void onPrepareFailed();

    AnswerNavWidget* navWidget() const { return m_nav; }
    AnswerAnimationStacked* pages() const { return m_pages; }
    QPushButton* addButton() const { return m_addBtn; }
    QPushButton* startButton() const { return m_startBtn; }
    AnswerOptionSettingWidget* page(int index) const;

signals:
    void prepareAnswer(const Lyn::AnswerCard::PrepareData& data);

public slots:
    void addOne();
    void removeOne();
    void onCommitStateChanged(bool checked);
    void prepare();

private:
    AnswerNavWidget* m_nav = nullptr;
    AnswerAnimationStacked* m_pages = nullptr;
    QPushButton* m_addBtn = nullptr;
    QPushButton* m_startBtn = nullptr;
};

}  // namespace Lyn
