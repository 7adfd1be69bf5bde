/*
 * Declares a dialog that asks for one line of text and answers through signals: connect to ok and
 * cancel before showing it, then adjust title, label, tip and limits through the setters.
 */
#pragma once

#include "Common/ui/MaskLayerDlg.h"

class QLabel;
class QPushButton;
class QValidator;

namespace Lyn {

class CommonTitleBar;
class CustomLineEdit;

// The masked single-line input dialog. OK is enabled only while the field holds text.
class CustomInputDlg : public MaskLayerDlg {
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 200;
    // Limit in characters until setMaxLength() replaces it.
    static constexpr int kDefaultMaxLength = 100;

    explicit CustomInputDlg(QWidget* parent);

    void setTitle(const QString& title);
    void setMaxLength(int length);
    // The caller keeps ownership of the validator.
    void setValidator(QValidator* validator);
    // An empty text hides the label again; the same holds for the tip.
    void setContentTitle(const QString& text);
    void setContentTip(const QString& text);

    CustomLineEdit* lineEdit() const { return m_lineEdit; }
    QLabel* contentLabel() const { return m_contentLabel; }
    QLabel* tipLabel() const { return m_tipLabel; }
    QPushButton* okButton() const { return m_okBtn; }
    QPushButton* cancelButton() const { return m_cancelBtn; }

signals:
    // Carries the field's text, whatever it is used for.
    void ok(const QString& dirName);
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void OnCloseClicked() override;

private:
    // The widgets belong to the content frame through Qt's parent links; these pointers do not own
    // them.
    CommonTitleBar* m_titleBar = nullptr;
    CustomLineEdit* m_lineEdit = nullptr;
    QLabel* m_contentLabel = nullptr;
    QLabel* m_tipLabel = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
};

}  // namespace Lyn
