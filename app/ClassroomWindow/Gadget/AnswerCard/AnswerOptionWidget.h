#pragma once

#include <QFrame>
#include <QList>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionBtn.h"

class QAbstractButton;
class QButtonGroup;

namespace Lyn {

class FlowLayout;

// The option buttons of one question in a flowing row; one or more may be checked.
class AnswerOptionWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxOptions = 6;

    explicit AnswerOptionWidget(QWidget* parent = nullptr);

    void addOption(AnswerOptionBtn::Option option);
    virtual void addNextOption();
    void addDefaultOptions();
    int nextOption() const { return m_options.size() + 1; }
    int lastOption() const { return m_options.size(); }
    // The letters of all options, then of the checked ones, in option order.
    QString optionsString() const;
    QString resultsString() const;
    bool isCommittable() const;

    const QList<AnswerOptionBtn*>& options() const { return m_options; }
    QButtonGroup* group() const { return m_group; }

signals:
    void commitableChanged(bool checked);

public slots:
    void onOptionClicked(QAbstractButton* button);

protected:
    // The button of option, made and put in the list and group; the caller places it in the layout.
    AnswerOptionBtn* makeOption(AnswerOptionBtn::Option option);

    QList<AnswerOptionBtn*> m_options;
    FlowLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
};

}  // namespace Lyn
