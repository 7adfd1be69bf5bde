#include "PLogin/PResetPasswordWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginTabWidget.h"
#include "PLogin/PLoginVerifyEditWidget.h"

namespace {

// The highest code point of Latin-1: passwords are hashed from their Latin-1 bytes.
constexpr ushort kLastLatin1 = 0xFF;

}  // namespace

void PResetPasswordWidget::Form::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PResetPasswordWidget"));
    form->resize(375, 470);
    form->setMinimumSize(QSize(375, 434));
    form->setMaximumSize(QSize(375, 494));
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(30, 0, 30, 0);
    verticalLayout->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Fixed));
    widgetTab = new PLoginTabWidget(form);
    widgetTab->setObjectName(QStringLiteral("widgetTab"));
    widgetTab->setFixedHeight(28);
    verticalLayout->addWidget(widgetTab);
    verticalLayout->addItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    widgetPhone = new PLoginEditWidget(form);
    widgetPhone->setObjectName(QStringLiteral("widgetPhone"));
    widgetPhone->setFixedHeight(58);
    verticalLayout->addWidget(widgetPhone);
    widgetVerify = new PLoginVerifyEditWidget(form);
    widgetVerify->setObjectName(QStringLiteral("widgetVerify"));
    widgetVerify->setFixedHeight(58);
    verticalLayout->addWidget(widgetVerify);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    labelNewPwd = new QLabel(form);
    labelNewPwd->setObjectName(QStringLiteral("labelNewPwd"));
    labelNewPwd->setFixedWidth(48);
    horizontalLayout->addWidget(labelNewPwd);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonVisible = new QPushButton(form);
    pushButtonVisible->setObjectName(QStringLiteral("pushButtonVisible"));
    pushButtonVisible->setFixedSize(20, 20);
    horizontalLayout->addWidget(pushButtonVisible);
    verticalLayout->addLayout(horizontalLayout);
    widgetPwdNew = new PLoginEditWidget(form);
    widgetPwdNew->setObjectName(QStringLiteral("widgetPwdNew"));
    widgetPwdNew->setFixedHeight(58);
    verticalLayout->addWidget(widgetPwdNew);
    widgetPwdNew2 = new PLoginEditWidget(form);
    widgetPwdNew2->setObjectName(QStringLiteral("widgetPwdNew2"));
    widgetPwdNew2->setFixedHeight(58);
    verticalLayout->addWidget(widgetPwdNew2);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(2);
    horizontalLayout_2->addItem(new QSpacerItem(40, 18, QSizePolicy::Expanding, QSizePolicy::Fixed));
    labelErrIcon = new QLabel(form);
    labelErrIcon->setObjectName(QStringLiteral("labelErrIcon"));
    labelErrIcon->setFixedSize(12, 12);
    horizontalLayout_2->addWidget(labelErrIcon);
    labelPwdTip = new QLabel(form);
    labelPwdTip->setObjectName(QStringLiteral("labelPwdTip"));
    labelPwdTip->setFixedHeight(18);
    horizontalLayout_2->addWidget(labelPwdTip);
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Fixed));
    btnResetPwd = new QPushButton(form);
    btnResetPwd->setObjectName(QStringLiteral("btnResetPwd"));
    btnResetPwd->setFixedHeight(44);
    verticalLayout->addWidget(btnResetPwd);
    verticalLayout->addItem(new QSpacerItem(20, 14, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

PResetPasswordWidget::PResetPasswordWidget(QWidget* parent) : QWidget(parent) {
    m_loginHelper = new Lyn::LoginHttpHelper(this);
    m_verifyHelper = new Lyn::VerifyHttpHelper(this);
    m_form.setupUi(this);
    m_form.widgetTab->setCurTabType(PLoginTabWidget::PLoginTabResetPwd);
    m_form.widgetVerify->setObjectName(QStringLiteral("PLoginVerifyEditWidget"));
    m_form.labelNewPwd->setText(Lyn::Locale::Text("IDS_NEW_PASSWORD"));
    m_form.widgetPhone->setEditType(PLoginEditWidget::PEditPhone);
    m_form.widgetPwdNew->setEditType(PLoginEditWidget::PEditNewPassword);
    m_form.widgetPwdNew2->setEditType(PLoginEditWidget::PEditNewPassword);
    m_form.widgetPwdNew->getEdit()->setPlaceholderText(Lyn::Locale::Text("IDS_INPUT_NEW_PASSWORD"));
    m_form.widgetPwdNew2->getEdit()->setPlaceholderText(Lyn::Locale::Text("IDS_CONFIRM_NEW_PASSWORD"));
    m_form.pushButtonVisible->setCheckable(true);
    m_form.pushButtonVisible->setCursor(Qt::PointingHandCursor);
    m_form.pushButtonVisible->setChecked(false);
    m_form.labelPwdTip->setText(ruleText("IDS_PASSWORD_TIP"));
    m_form.labelErrIcon->hide();
    m_form.labelErrIcon->setFixedSize(12, 12);
    m_form.widgetPwdNew->getEdit()->setMaxLength(kMaxPasswordLength);
    m_form.widgetPwdNew2->getEdit()->setMaxLength(kMaxPasswordLength);
    m_form.btnResetPwd->setObjectName(QStringLiteral("PBtnResetPwd"));
    m_form.btnResetPwd->setText(Lyn::Locale::Text("IDS_RESET"));
    m_form.btnResetPwd->setEnabled(false);
    setMinimumWidth(0);
    setMaximumWidth(65535);

    connect(m_form.btnResetPwd, &QPushButton::clicked, this, &PResetPasswordWidget::slotResetPwdBtnClicked);
    connect(m_loginHelper, &Lyn::LoginHttpHelper::signalResetPwdNetworkError, this,
            &PResetPasswordWidget::slotResetPwdNetError);
    connect(m_loginHelper, &Lyn::LoginHttpHelper::signalResetPwdResponse, this,
            &PResetPasswordWidget::slotResetPwdResponse);
    connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeSucceed, this, [this] {
        Lyn::ToastWidget::Display(this, Lyn::Locale::Text("IDS_FETCHING_MSG_CODE"), kToastMs);
        setTipText(ruleText("IDS_PASSWORD_ERR_TIP"), false);
    });
    connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeRejected, this, [this](const QString& detail) {
        m_form.widgetVerify->stopTimer();
        setTipText(detail, true);
    });
    connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeWaitAmonment, this, [this](const QString& detail) {
        m_form.widgetVerify->stopTimer();
        setTipText(detail, true);
    });
    connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeNetError, this,
            [this](int, const QString&) { setTipText(Lyn::Locale::Text("IDS_FETCH_MSG_CODE_NET_ERROR"), true); });
    connect(m_form.pushButtonVisible, &QPushButton::clicked, this, [this](bool) {
        const QLineEdit::EchoMode mode =
            m_form.pushButtonVisible->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
        m_form.widgetPwdNew->getEdit()->setEchoMode(mode);
        m_form.widgetPwdNew2->getEdit()->setEchoMode(mode);
    });
    connect(m_form.widgetVerify, &PLoginVerifyEditWidget::sigFetchMsgCode, this,
            &PResetPasswordWidget::slotFetchMsgCode);
    connect(m_form.widgetPhone, &PLoginEditWidget::sigTextChanged, this, &PResetPasswordWidget::slotAccountTextChanged);
    connect(m_form.widgetVerify, &PLoginVerifyEditWidget::sigTextChanged, this, &PResetPasswordWidget::slotTextChanged);
    connect(m_form.widgetPwdNew, &PLoginEditWidget::sigTextChanged, this, &PResetPasswordWidget::slotTextChanged);
    connect(m_form.widgetPwdNew2, &PLoginEditWidget::sigTextChanged, this, &PResetPasswordWidget::slotTextChanged);
}

PResetPasswordWidget::~PResetPasswordWidget() = default;

void PResetPasswordWidget::setAccount(const QString& account) { m_form.widgetPhone->setAccount(account); }

QString PResetPasswordWidget::getAccount() const { return m_form.widgetPhone->getAccount(); }

QString PResetPasswordWidget::ruleText(const char* key) const {
    return Lyn::Locale::Text(key).arg(kMinPasswordLength).arg(kMaxPasswordLength);
}

void PResetPasswordWidget::setTipText(const QString& text, bool isError) {
    m_form.labelPwdTip->setText(text);
    m_form.labelErrIcon->setVisible(isError);
    m_form.labelPwdTip->setStyleSheet(
        QStringLiteral("color:%1")
            .arg(RORirode::getStyleColor(isError ? QStringLiteral("#F14242") : QStringLiteral("#999999"))));
    update();
}

bool PResetPasswordWidget::isValidNewPassword(const QString& password) {
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength) return false;
    for (const QChar c : password) {
        if (c.isSpace() || c.unicode() > kLastLatin1) return false;
    }
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return password.contains(letter) && password.contains(digit);
}

void PResetPasswordWidget::slotResetPwdBtnClicked() {
    if (m_resetRunning) return;
    const QString password = m_form.widgetPwdNew->getText();
    if (password != m_form.widgetPwdNew2->getText()) {
        setTipText(Lyn::Locale::Text("IDS_NEW_PASSWORD_NOT_SAME"), true);
        return;
    }
    // The rule is checked on the text as typed: a blank is refused, not dropped, so the password set
    // here is the one a login sends.
    if (!isValidNewPassword(m_form.widgetPwdNew->getEdit()->text()) ||
        !isValidNewPassword(m_form.widgetPwdNew2->getEdit()->text())) {
        setTipText(ruleText("IDS_PASSWORD_ERR_TIP"), true);
        return;
    }
    m_resetRunning = true;
    m_form.btnResetPwd->setEnabled(false);
    m_loginHelper->resetPassword(getAccount(), m_form.widgetVerify->getEdit()->text(),
                                 Lyn::LoginData::passwordDigest(password));
}

void PResetPasswordWidget::finishReset() {
    m_resetRunning = false;
    slotTextChanged(QString());
}

void PResetPasswordWidget::slotResetPwdResponse(const Lyn::CommonResponse& commonRsp) {
    finishReset();
    if (commonRsp.code != 0) {
        setTipText(Lyn::HttpErrorCode::GetErrorCodeDetail(commonRsp.code, commonRsp.msg), true);
        return;
    }
    emit sigBack2Login(getAccount(), true);
}

void PResetPasswordWidget::slotResetPwdNetError(int code, const QString& msg) {
    finishReset();
    RUV_LOG_INFO(QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
                 QStringLiteral("msg=%1").arg(RuvDebugString(msg)));
    setTipText(Lyn::Locale::Text("IDS_NET_ERROR"), true);
}

void PResetPasswordWidget::slotFetchMsgCode() {
    const QString number = getAccount();
    if (!PLoginEditWidget::isMobileNumber(number)) {
        setTipText(Lyn::Locale::Text("IDS_PLEASE_ENTER_TRUE_PHONE_NUMER"), true);
        return;
    }
    m_form.widgetVerify->startTimer();
    m_verifyHelper->fetchMsgCode(number, Lyn::ResetPasswordBizType);
}

void PResetPasswordWidget::slotAccountTextChanged(const QString& txt) {
    m_form.widgetVerify->setVerifyEnabled(!getAccount().isEmpty());
    slotTextChanged(txt);
}

void PResetPasswordWidget::slotTextChanged(const QString&) {
    const bool filled = !getAccount().isEmpty() && !m_form.widgetVerify->getEdit()->text().isEmpty() &&
                        !m_form.widgetPwdNew->getText().isEmpty() && !m_form.widgetPwdNew2->getText().isEmpty();
    m_form.btnResetPwd->setEnabled(filled && !m_resetRunning);
}
