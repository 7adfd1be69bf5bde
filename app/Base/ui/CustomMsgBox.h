#pragma once

#include <functional>

#include "Common/ui/MaskLayerDlg.h"

class QLabel;
class QPushButton;

namespace Lyn {

// The masked message box of every question and blocking notice. Answered only through its buttons
// (a click, or Return/Enter on the default button); Escape leaves it open.
class CustomMsgBox : public MaskLayerDlg {
    Q_OBJECT

public:
    // Button sets of the type argument.
    enum ButtonType : int {
        ConfirmOnly = 1,
        CancelOnly = 2,
        ConfirmAndCancel = 3,
    };

    static constexpr int kWidth = 430;
    static constexpr int kHeight = 210;

    CustomMsgBox(QWidget* parent, const QString& title, int type, const QString& confirmText = QString(),
                 const QString& cancelText = QString(), const QString& confirmObjectName = QString(),
                 const QString& cancelObjectName = QString(), bool defaultCancel = false);

    void SetText(const QString& text);

    // Shows a box modelessly and returns at once; the box deletes itself once answered. Either callback
    // may be empty.
    static CustomMsgBox* InformationWithShow(QWidget* parent, const QString& title, const QString& text,
                                             const std::function<void()>& onAccepted = {},
                                             const std::function<void()>& onRejected = {}, int type = ConfirmOnly,
                                             const QString& confirmText = QString(),
                                             const QString& cancelText = QString(), const QRect& maskRect = QRect(),
                                             const QString& confirmObjectName = QString(),
                                             const QString& cancelObjectName = QString(), bool defaultCancel = false);

    QLabel* contentLabel() const { return m_contentLabel; }
    QPushButton* confirmButton() const { return m_confirmBtn; }
    QPushButton* cancelButton() const { return m_cancelBtn; }

private:
    QLabel* m_contentLabel = nullptr;
    QPushButton* m_confirmBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
};

}  // namespace Lyn
