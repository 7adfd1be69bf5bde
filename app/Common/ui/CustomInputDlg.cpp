/*
 * Builds a fixed-size dialog with a title bar, one input row, an optional tip and two buttons, all
 * inside the base class's content frame. Typing switches the OK button on or off. Each way out
 * handled here emits its signal first and closes the dialog afterwards: OK hands over the text,
 * while the cancel button and OnCloseClicked() both emit cancel.
 */
#include "Common/ui/CustomInputDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/CustomLineEdit.h"

namespace Lyn {

namespace {
const QSize kLineEditSize(200, 26);
const QSize kButtonSize(98, 28);
constexpr int kLabelGap = 10;       // around the line edit
constexpr int kTipSpacing = 9;      // above the tip
constexpr int kButtonGap = 30;      // between OK and cancel
constexpr int kBottomSpacing = 20;  // below the buttons
}  // namespace

CustomInputDlg::CustomInputDlg(QWidget* parent) : MaskLayerDlg(parent) {
    setObjectName(QStringLiteral("CustomInputDlg"));
    setFixedSize(kWidth, kHeight);
    SetEnterEnable(true);
    SetDisplayBtns(CloseBtn);

    m_titleBar = new CommonTitleBar(m_contentFrame);
    m_lineEdit = new CustomLineEdit(false, m_contentFrame);
    m_lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_lineEdit->setObjectName(QStringLiteral("CommonEdit"));
    m_lineEdit->setFixedSize(kLineEditSize);
    m_lineEdit->setMaxLength(kDefaultMaxLength);
    auto makeButton = [this](const char* name, const char* textKey) {
        auto* button = new QPushButton(m_contentFrame);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(Locale::GetInstance().GetStringFromID(QString::fromLatin1(textKey)));
        button->setFixedSize(kButtonSize);
        // Makes the layout place the button by its full widget rectangle instead of the style's
        // own layout rectangle, so sizes and gaps come out the same in each style.
        button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        return button;
    };
    m_okBtn = makeButton("CommonBtn1", "IDS_CONFIRM");
    m_okBtn->setDefault(true);
    // The field starts empty, so OK starts disabled; the textEdited handler below enables it.
    m_okBtn->setEnabled(false);
    m_cancelBtn = makeButton("CommonBtn2", "IDS_CANCEL");
    m_contentLabel = new QLabel(m_contentFrame);
    m_contentLabel->setObjectName(QStringLiteral("CustomInputContentLabel"));
    m_tipLabel = new QLabel(m_contentFrame);
    m_tipLabel->setObjectName(QStringLiteral("CustomInputContentTip"));

    auto* layout = new QVBoxLayout(m_contentFrame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleBar);
    layout->addStretch();
    auto* editRow = new QHBoxLayout();
    editRow->addStretch();
    editRow->addWidget(m_contentLabel);
    editRow->addSpacing(kLabelGap);
    editRow->addWidget(m_lineEdit);
    // The same gap stands on both sides of the field, so the field stays centred while the label
    // is hidden.
    editRow->addSpacing(kLabelGap);
    editRow->addStretch();
    layout->addLayout(editRow);
    layout->addSpacing(kTipSpacing);
    layout->addWidget(m_tipLabel, 0, Qt::AlignCenter);
    layout->addStretch();
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    buttonRow->addWidget(m_okBtn);
    buttonRow->addSpacing(kButtonGap);
    buttonRow->addWidget(m_cancelBtn);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    layout->addSpacing(kBottomSpacing);

    m_lineEdit->setFocus();
    // Both labels stay hidden, taking no room in the layout, until they are given a non-empty
    // text.
    m_contentLabel->hide();
    m_tipLabel->hide();

    connect(m_okBtn, &QPushButton::clicked, this, [this] {
        // The text goes out as typed, without trimming.
        emit ok(m_lineEdit->text());
        close();
    });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] {
        emit cancel();
        close();
    });
    // Deleting the last character disables OK again; a single space counts as text.
    connect(m_lineEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_okBtn->setEnabled(!text.isEmpty()); });
}

void CustomInputDlg::setTitle(const QString& title) { m_titleBar->SetTitle(title); }

// QLineEdit cuts text that is already longer than the new limit.
void CustomInputDlg::setMaxLength(int length) { m_lineEdit->setMaxLength(length); }

void CustomInputDlg::setValidator(QValidator* validator) { m_lineEdit->setValidator(validator); }

void CustomInputDlg::setContentTitle(const QString& text) {
    m_contentLabel->setText(text);
    m_contentLabel->setVisible(!text.isEmpty());
}

void CustomInputDlg::setContentTip(const QString& text) {
    m_tipLabel->setText(text);
    m_tipLabel->setVisible(!text.isEmpty());
}

void CustomInputDlg::showEvent(QShowEvent* event) {
    MaskLayerDlg::showEvent(event);
    // Activating the window lets the focus set on the field in the constructor take the keyboard
    // at once.
    activateWindow();
}

// Closing this way counts as cancelling, so listeners need only one signal for both.
void CustomInputDlg::OnCloseClicked() {
    emit cancel();
    close();
}

}  // namespace Lyn
