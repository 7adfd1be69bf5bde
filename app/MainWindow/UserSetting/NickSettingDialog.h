#pragma once

#include "Common/ui/MaskLayerDlg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace Lyn {

// Edits the nick name: checks it with the nick-name rule and hands a valid one on through ok; sending it
// is the caller's work. Masks its parent while shown; deleted when closed.
class NickSettingDialog : public MaskLayerDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 196;
    static constexpr int kToastMs = 3000;

    explicit NickSettingDialog(QWidget* parent);

    void setNickName(const QString& name);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QLabel* ruleLabel() const { return m_ruleLabel; }
    QPushButton* okButton() const { return m_okBtn; }
    QPushButton* cancelButton() const { return m_cancelBtn; }

signals:
    void ok(const QString& nick);

public slots:
    void onOkBtnClicked();

private:
    QLabel* m_titleLabel = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QLabel* m_ruleLabel = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_okBtn = nullptr;
};

}  // namespace Lyn
