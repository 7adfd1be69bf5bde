#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionWidget.h"

class QPushButton;

namespace Lyn {

// The teacher's editable option row: an add button after the options (up to F) and a close button on
// the last option that removes it (down to two options).
class AnswerOptionSettingWidget : public AnswerOptionWidget {
    Q_OBJECT
public:
    static constexpr int kMinOptionsForClose = 3;

    explicit AnswerOptionSettingWidget(QWidget* parent = nullptr);

    void addNextOption() override;
    void removeOneOption();
    void showCloseBtn();

    AnswerOptionBtn* addButton() const { return m_addBtn; }
    QPushButton* closeButton() const { return m_closeBtn; }

public slots:
    void onAddOneClicked() { addNextOption(); }
    void onCloseBtnClicked() { removeOneOption(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    AnswerOptionBtn* m_addBtn = nullptr;
    QPushButton* m_closeBtn = nullptr;
};

}  // namespace Lyn
