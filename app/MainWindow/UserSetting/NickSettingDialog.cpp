/*
 * Builds a small form at fixed positions and checks the name only when OK is clicked. The line
 * edit carries no validator, so anything can be typed or preset through setNickName. A name that
 * breaks the rule brings up a toast and leaves the dialog open; a valid one is emitted and the
 * dialog closes. Cancel closes it without emitting ok.
 */
#include "MainWindow/UserSetting/NickSettingDialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Base/Locale.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/UserSetting/NickNameValidator.h"

namespace Lyn {

NickSettingDialog::NickSettingDialog(QWidget* parent) : MaskLayerDlg(parent) {
    setObjectName(QStringLiteral("NickSettingDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(0);
    QWidget* area = m_contentFrame;

    m_titleLabel = new QLabel(Locale::Text("IDS_EDIT_NICKNAME"), area);
    m_titleLabel->setObjectName(QStringLiteral("NickSettingDialogTitle"));
    m_titleLabel->setFixedSize(56, 20);
    // Centred by hand: 122 + 56 / 2 = 150, half of kWidth. A new width means new positions for all
    // the parts below too.
    m_titleLabel->move(122, 26);

    m_lineEdit = new QLineEdit(area);
    m_lineEdit->setObjectName(QStringLiteral("NickSettingDialogLineEdit"));
    m_lineEdit->setFixedSize(227, 30);
    m_lineEdit->move(37, 55);
    m_lineEdit->setPlaceholderText(Locale::Text("IDS_PLEASE_ENTER_NICK_NAME"));

    m_ruleLabel = new QLabel(Locale::Text("IDS_NICK_NAME_SETTING_TEXT") + QStringLiteral("\n") +
                                 Locale::Text("IDS_NICK_NAME_SETTING_TEXT2"),
                             area);
    m_ruleLabel->setObjectName(QStringLiteral("NickSettingDialogText"));
    m_ruleLabel->setMinimumSize(226, 34);
    m_ruleLabel->move(38, 94);

    m_cancelBtn = new QPushButton(Locale::Text("IDS_CANCEL"), area);
    m_cancelBtn->setObjectName(QStringLiteral("CommonBtn2"));
    m_cancelBtn->setFixedSize(108, 28);
    m_cancelBtn->move(37, 148);
    m_cancelBtn->setCursor(Qt::PointingHandCursor);

    m_okBtn = new QPushButton(Locale::Text("IDS_CONFIRM"), area);
    m_okBtn->setObjectName(QStringLiteral("CommonBtn1"));
    m_okBtn->setFixedSize(108, 28);
    // Leaves 10 pixels after the cancel button, which ends at 37 + 108 = 145, and ends at 263, in
    // line with the edit field to within a pixel.
    m_okBtn->move(155, 148);
    m_okBtn->setCursor(Qt::PointingHandCursor);

    connect(m_cancelBtn, &QPushButton::clicked, this, &NickSettingDialog::close);
    connect(m_okBtn, &QPushButton::clicked, this, &NickSettingDialog::onOkBtnClicked);
}

void NickSettingDialog::setNickName(const QString& name) {
    m_lineEdit->setText(name);
    // With everything selected, the first key typed replaces the old name.
    m_lineEdit->selectAll();
}

void NickSettingDialog::onOkBtnClicked() {
    const QString text = m_lineEdit->text();
    // Passing false makes an empty name fail, although the validator itself accepts one.
    if (!NickNameValidator::validateName(text, false)) {
        ToastWidget::Display(window(), Locale::Text("IDS_INPUT_VALID_NICKNAME"), kToastMs);
        return;
    }
    m_okBtn->setEnabled(true);
    RORirode::setObjectNameWidthUpdateStyle(m_ruleLabel, QStringLiteral("NickSettingDialogText"));
    // Emitted before close, because closing also disposes of the dialog.
    emit ok(text);
    close();
}

}  // namespace Lyn
