#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionWidget.h"

namespace Lyn {

// One question of the student's choice window: its options, of which one (single choice) or several
// (multiple choice) may be checked, and whether the answer is committed.
class AnswerOptionChoiceWidget : public AnswerOptionWidget {
    Q_OBJECT
public:
    enum ChoiceType : int { Single = 0, Multiple = 1 };

    AnswerOptionChoiceWidget(const QString& options, ChoiceType type, QWidget* parent = nullptr);

    void addOptionsFromResult(const QString& options, ChoiceType type);
    ChoiceType type() const { return m_type; }
    bool isCommitted() const { return m_committed; }
    void setCommitted() { m_committed = true; }
    // Checks the options of an earlier answer (without signalling) and marks the question committed.
    void restoreCheckedOptions(const QString& answer);

private:
    ChoiceType m_type;
    bool m_committed = false;
};

}  // namespace Lyn
