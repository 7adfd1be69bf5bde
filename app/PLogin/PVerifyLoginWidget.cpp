#include "PLogin/PVerifyLoginWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "PLogin/PLoginEdit.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginTabWidget.h"
#include "PLogin/PLoginVerifyEditWidget.h"

void PVerifyLoginWidget::Form::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PVerifyLoginWidget"));
    form->resize(375, 454);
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
    labelSignInTip = new QLabel(form);
    labelSignInTip->setObjectName(QStringLiteral("labelSignInTip"));
    labelSignInTip->setFixedHeight(12);
    verticalLayout->addWidget(labelSignInTip);
    verticalLayout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
    widgetPhone = new PLoginEditWidget(form);
    widgetPhone->setObjectName(QStringLiteral("widgetPhone"));
    widgetPhone->setFixedHeight(58);
    verticalLayout->addWidget(widgetPhone);
    widgetVerify = new PLoginVerifyEditWidget(form);
    widgetVerify->setObjectName(QStringLiteral("widgetVerify"));
    widgetVerify->setFixedHeight(58);
    verticalLayout->addWidget(widgetVerify);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(2);
    horizontalLayout_2->setContentsMargins(0, -1, 0, -1);
    // The row keeps its height while the error is hidden, so nothing below moves when one shows.
    horizontalLayout_2->addItem(new QSpacerItem(40, 18, QSizePolicy::Expanding, QSizePolicy::Fixed));
    labelErrIcon = new QLabel(form);
    labelErrIcon->setObjectName(QStringLiteral("labelErrIcon"));
    labelErrIcon->setFixedSize(12, 12);
    horizontalLayout_2->addWidget(labelErrIcon);
    labelErrorDetail = new QLabel(form);
    labelErrorDetail->setObjectName(QStringLiteral("labelErrorDetail"));
    labelErrorDetail->setFixedHeight(18);
    horizontalLayout_2->addWidget(labelErrorDetail);
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addItem(new QSpacerItem(20, 80, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    btnVerifyLogin = new QPushButton(form);
    btnVerifyLogin->setObjectName(QStringLiteral("btnVerifyLogin"));
    btnVerifyLogin->setFixedHeight(44);
    horizontalLayout->addWidget(btnVerifyLogin);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

PVerifyLoginWidget::PVerifyLoginWidget(QWidget* parent) : QWidget(parent) {
    m_form.setupUi(this);
    m_form.btnVerifyLogin->setObjectName(QStringLiteral("PBtnVerifyLogin"));
    m_form.widgetVerify->setObjectName(QStringLiteral("PLoginVerifyEditWidget"));
    m_form.widgetTab->setCurTabType(PLoginTabWidget::PLoginTabVerify);
    m_form.labelSignInTip->setText(Lyn::Locale::Text("IDS_SIGN_IN_TIP"));
    m_form.widgetPhone->setEditType(PLoginEditWidget::PEditPhone);
    if (m_form.widgetPhone->getAccount().isEmpty()) m_form.widgetVerify->setVerifyEnabled(false);
    m_form.labelErrorDetail->hide();
    m_form.labelErrIcon->hide();
    m_form.labelErrIcon->setFixedSize(12, 12);
    m_form.btnVerifyLogin->setText(Lyn::Locale::Text("IDS_LOGIN"));
    m_form.btnVerifyLogin->setEnabled(false);

    connect(m_form.widgetPhone, &PLoginEditWidget::sigTextChanged, this, &PVerifyLoginWidget::slotAccountTextChanged);
    connect(m_form.widgetVerify, &PLoginVerifyEditWidget::sigFetchMsgCode, this, &PVerifyLoginWidget::slotFetchMsgCode);
    connect(m_form.widgetVerify, &PLoginVerifyEditWidget::sigFocusIn, this,
            &PVerifyLoginWidget::slotWidgetVerifyFocusIn);
    connect(m_form.widgetVerify, &PLoginVerifyEditWidget::sigFocusOut, this,
            &PVerifyLoginWidget::slotWidgetVerifyFocusOut);
    connect(m_form.widgetVerify, &PLoginVerifyEditWidget::sigTextChanged, this,
            &PVerifyLoginWidget::slotVerifyTextChanged);
    connect(m_form.widgetTab, &PLoginTabWidget::sigChangeLoginTab, this, &PVerifyLoginWidget::sigChange2AccLogin);
    connect(m_form.btnVerifyLogin, &QPushButton::clicked, this, &PVerifyLoginWidget::slotStartLogin);
    connect(m_form.widgetPhone->loginEdit(), &PLoginEdit::enterKeyPress, this, &PVerifyLoginWidget::slotStartLogin);
    connect(m_form.widgetVerify->loginEdit(), &PLoginEdit::enterKeyPress, this, &PVerifyLoginWidget::slotStartLogin);
}

// A top-level page that is deleted hides first, and the hide takes the focus from its rows: their
// signals must not reach this half-destroyed page.
PVerifyLoginWidget::~PVerifyLoginWidget() {
    disconnect(m_form.widgetVerify, nullptr, this, nullptr);
    disconnect(m_form.widgetPhone, nullptr, this, nullptr);
}

QString PVerifyLoginWidget::getAccount() const { return m_form.widgetPhone->getAccount(); }

void PVerifyLoginWidget::setAccount(const QString& account) { m_form.widgetPhone->setAccount(account); }

QString PVerifyLoginWidget::getPassword() const { return m_form.widgetVerify->getEdit()->text(); }

void PVerifyLoginWidget::setOnLogin() {
    m_form.btnVerifyLogin->setText(Lyn::Locale::Text("IDS_LOGINNING"));
    setEnabled(false);
}

void PVerifyLoginWidget::releaseOnLogin() {
    m_form.btnVerifyLogin->setText(Lyn::Locale::Text("IDS_LOGIN"));
    setEnabled(true);
}

void PVerifyLoginWidget::setErrText(const QString& text) {
    m_form.labelErrorDetail->setText(text);
    m_form.labelErrorDetail->show();
    m_form.labelErrIcon->show();
}

void PVerifyLoginWidget::clearErrText() {
    m_form.labelErrorDetail->hide();
    m_form.labelErrIcon->hide();
}

void PVerifyLoginWidget::slotFetchMsgCode() {
    const QString number = m_form.widgetPhone->getText();
    // The same rule as the login itself: exactly eleven digits.
    if (!PLoginEditWidget::isMobileNumber(number)) {
        setErrText(Lyn::Locale::Text("IDS_PLEASE_ENTER_TRUE_PHONE_NUMER"));
        return;
    }
    // The countdown starts before the request leaves.
    m_form.widgetVerify->startTimer();
    if (!m_verifyHelper) {
        m_verifyHelper = new Lyn::VerifyHttpHelper(this);
        connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeSucceed, this, [this] {
            Lyn::ToastWidget::Display(this, Lyn::Locale::Text("IDS_FETCHING_MSG_CODE"), kToastMs);
            clearErrText();
        });
        connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeRejected, this, [this](const QString& detail) {
            // Stopped, so the user can correct the number and ask again at once.
            m_form.widgetVerify->stopTimer();
            setErrText(detail + QStringLiteral(",") + Lyn::Locale::Text("IDS_PLEASE_CHECK_PHONE_NUMBER"));
        });
        connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeWaitAmonment, this, [this](const QString& detail) {
            m_form.widgetVerify->stopTimer();
            setErrText(detail);
        });
        // The code may still arrive: the countdown keeps running.
        connect(m_verifyHelper, &Lyn::VerifyHttpHelper::fetchMsgCodeNetError, this,
                [this](int, const QString&) { setErrText(Lyn::Locale::Text("IDS_FETCH_MSG_CODE_NET_ERROR")); });
    }
    m_verifyHelper->fetchMsgCode(number, Lyn::LoginBizType);
}

void PVerifyLoginWidget::slotAccountTextChanged(const QString& txt) {
    m_form.widgetVerify->setVerifyEnabled(!m_form.widgetPhone->getText().isEmpty());
    slotVerifyTextChanged(txt);
}

void PVerifyLoginWidget::slotVerifyTextChanged(const QString& txt) {
    if (txt.isEmpty()) {
        m_form.btnVerifyLogin->setEnabled(false);
    } else if (!m_form.widgetPhone->getText().isEmpty() && !m_form.widgetVerify->getEdit()->text().isEmpty()) {
        m_form.btnVerifyLogin->setEnabled(true);
    }
}

void PVerifyLoginWidget::setCodeRowUnderline(const QString& color) {
    m_form.widgetVerify->setStyleSheet(QStringLiteral("QFrame#PLoginVerifyEditWidget{border-bottom : 1px solid %1;}")
                                           .arg(RORirode::getStyleColor(color)));
}

void PVerifyLoginWidget::slotWidgetVerifyFocusIn() { setCodeRowUnderline(QStringLiteral("#03B5AD")); }

void PVerifyLoginWidget::slotWidgetVerifyFocusOut() { setCodeRowUnderline(QStringLiteral("#CCCCCC")); }

void PVerifyLoginWidget::slotStartLogin() {
    if (!m_form.widgetPhone->getText().isEmpty() && !m_form.widgetVerify->getEdit()->text().isEmpty()) {
        emit sigLoginStart();
    }
}
