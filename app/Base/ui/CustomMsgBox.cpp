/*
 * Builds a fixed-size message dialog: a title bar above a centred text and a row of up to two
 * buttons. Both buttons are created whatever the type, and the unwanted one is hidden, so the code
 * after that can use either pointer without a check. A click ends in accept or reject;
 * InformationWithShow turns those signals into callbacks and returns at once instead of waiting
 * for the answer.
 */
#include "Base/ui/CustomMsgBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/CommonTitleBar.h"

namespace Lyn {

namespace {
// The margin of 30 on each side leaves 360 x 40 for the text. The label does not grow, so longer
// text is cut.
const QSize kContentLabelSize(420, 100);
constexpr int kContentLabelMargin = 30;
const QSize kButtonSize(98, 28);
constexpr int kButtonGap = 30;      // between confirm and cancel
constexpr int kBottomSpacing = 20;  // below the buttons
}  // namespace

CustomMsgBox::CustomMsgBox(QWidget* parent, const QString& title, int type, const QString& confirmText,
                           const QString& cancelText, const QString& confirmObjectName, const QString& cancelObjectName,
                           bool defaultCancel)
    : MaskLayerDlg(parent) {
    setObjectName(QStringLiteral("CustomMsgBox"));
    SetEnterEnable(true);
    auto* titleBar = new CommonTitleBar(this);
    titleBar->SetTitle(title);

    auto* messageFrame = new QFrame(this);
    messageFrame->setObjectName(QStringLiteral("CustomMsgBoxContentFrame"));
    auto* messageLayout = new QVBoxLayout(messageFrame);
    messageLayout->setSpacing(0);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLabel = new QLabel(messageFrame);
    m_contentLabel->setObjectName(QStringLiteral("CustomMsgBoxContentLabel"));
    m_contentLabel->setFixedSize(kContentLabelSize);
    m_contentLabel->setMargin(kContentLabelMargin);
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignCenter);
    // Centred over the button row, which its layout centres too.
    messageLayout->addWidget(m_contentLabel, 0, Qt::AlignHCenter);

    // type is tested bit by bit: a value carrying both bits shows both buttons.
    const bool withConfirm = (type & ConfirmOnly) != 0;
    const bool withCancel = (type & CancelOnly) != 0;
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(0);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one after the buttons share the spare width equally, which centres the
    // row. With both buttons the row takes 98 + 30 + 98 = 226.
    buttonRow->addStretch();
    auto makeButton = [messageFrame](const QString& name, const char* fallbackName, const char* textKey) {
        auto* button = new QPushButton(messageFrame);
        button->setObjectName(name.isEmpty() ? QString::fromLatin1(fallbackName) : name);
        button->setFixedSize(kButtonSize);
        button->setText(Locale::GetInstance().GetStringFromID(QString::fromLatin1(textKey)));
        // Makes the layout use the button's full rectangle. Some styles, such as the macOS one,
        // report a smaller one, and the gaps would then differ from the constants.
        button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        return button;
    };
    m_confirmBtn = makeButton(confirmObjectName, "CommonBtn1", "IDS_CONFIRM");
    m_confirmBtn->setDefault(true);
    m_cancelBtn = makeButton(cancelObjectName, "CommonBtn2", "IDS_CANCEL");
    m_cancelBtn->setDefault(false);
    if (withConfirm) {
        buttonRow->addWidget(m_confirmBtn);
    } else {
        // The button is a child of messageFrame but in no layout, so without hide() it would
        // appear in the frame's top left corner.
        m_confirmBtn->hide();
    }
    if (withConfirm && withCancel) buttonRow->addSpacing(kButtonGap);
    if (withCancel) {
        buttonRow->addWidget(m_cancelBtn);
    } else {
        m_cancelBtn->hide();
    }
    buttonRow->addStretch();
    messageLayout->addLayout(buttonRow);
    messageLayout->addSpacing(kBottomSpacing);

    // Ignored when there is no cancel button, so the default never moves to a hidden one.
    if (defaultCancel && withCancel) {
        RUV_LOG_INFO(QStringLiteral("defaultCancelBtn=%1").arg(RuvDebugString(defaultCancel)));
        m_confirmBtn->setDefault(false);
        m_cancelBtn->setDefault(true);
    }

    // Adding titleBar and messageFrame to this layout also makes them children of m_contentFrame,
    // though they were created with the dialog as parent.
    auto* layout = new QVBoxLayout(m_contentFrame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titleBar);
    layout->addWidget(messageFrame);

    // An empty text keeps the localized one set by makeButton.
    if (!confirmText.isEmpty()) m_confirmBtn->setText(confirmText);
    if (!cancelText.isEmpty()) m_cancelBtn->setText(cancelText);
    connect(m_confirmBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kWidth, kHeight);
}

void CustomMsgBox::SetText(const QString& text) { m_contentLabel->setText(text); }

CustomMsgBox* CustomMsgBox::InformationWithShow(QWidget* parent, const QString& title, const QString& text,
                                                const std::function<void()>& onAccepted,
                                                const std::function<void()>& onRejected, int type,
                                                const QString& confirmText, const QString& cancelText,
                                                const QRect& maskRect, const QString& confirmObjectName,
                                                const QString& cancelObjectName, bool defaultCancel) {
    auto* box = new CustomMsgBox(parent, title, type, confirmText, cancelText, confirmObjectName, cancelObjectName,
                                 defaultCancel);
    // The box deletes itself once it is closed, so the returned pointer must not be used after
    // that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->SetText(text);
    QRect rect = maskRect;
    // A default QRect is not valid, so leaving maskRect out covers the whole parent, in the
    // parent's own coordinates.
    if (parent && !maskRect.isValid()) rect = parent->rect();
    box->SetMaskRect(rect);
    // An empty std::function is not connected, because calling it would throw. The lambda holds
    // its own copy, but whatever the callback refers to must outlive the box.
    if (onAccepted) connect(box, &QDialog::accepted, box, [onAccepted] { onAccepted(); });
    if (onRejected) connect(box, &QDialog::rejected, box, [onRejected] { onRejected(); });
    box->show();
    return box;
}

}  // namespace Lyn
