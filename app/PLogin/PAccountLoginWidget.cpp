/*
 * Lays out the password login page and turns its input into signals. Edits in either field go
 * through slotTextChanged, which controls the login button; a click or Enter goes through
 * slotStartLogin, which emits sigLoginStart without data, so the receiver fetches account and
 * password through the getters. While a request runs, setOnLogin locks the page, and
 * releaseOnLogin must follow to make it usable again.
 */
#include "PLogin/PAccountLoginWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "PLogin/PLoginEdit.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginTabWidget.h"

// Fixed parts down to the gap above the reset button add up to 36 + 28 + 48 + 58 + 58 + 10 + 18 +
// 80 + 44 + 20 = 400 of the 455 pixels. The reset button and the last spacer share the rest, and
// that spacer takes any extra height.
void PAccountLoginWidget::Form::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PAccountLoginWidget"));
    form->resize(375, 455);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(30, 0, 30, 0);
    verticalLayout->addItem(new QSpacerItem(20, 36, QSizePolicy::Minimum, QSizePolicy::Fixed));
    widgetTab = new PLoginTabWidget(form);
    widgetTab->setObjectName(QStringLiteral("widgetTab"));
    widgetTab->setFixedHeight(28);
    verticalLayout->addWidget(widgetTab);
    verticalLayout->addItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Fixed));
    widgetAcc = new PLoginEditWidget(form);
    widgetAcc->setObjectName(QStringLiteral("widgetAcc"));
    widgetAcc->setFixedHeight(58);
    verticalLayout->addWidget(widgetAcc);
    widgetPwd = new PLoginEditWidget(form);
    widgetPwd->setObjectName(QStringLiteral("widgetPwd"));
    widgetPwd->setMinimumHeight(58);
    verticalLayout->addWidget(widgetPwd);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(2);
    horizontalLayout_2->setContentsMargins(0, -1, 0, -1);
    // The row keeps its height while the error is hidden, so nothing below moves when one shows.
    horizontalLayout_2->addItem(new QSpacerItem(40, 18, QSizePolicy::Expanding, QSizePolicy::Fixed));
    labelErrIcon = new QLabel(form);
    labelErrIcon->setObjectName(QStringLiteral("labelErrIcon"));
    labelErrIcon->setMinimumSize(QSize(12, 12));
    labelErrIcon->setMaximumSize(QSize(12, 12));
    horizontalLayout_2->addWidget(labelErrIcon);
    labelErrorDetail = new QLabel(form);
    labelErrorDetail->setObjectName(QStringLiteral("labelErrorDetail"));
    labelErrorDetail->setFixedHeight(18);
    horizontalLayout_2->addWidget(labelErrorDetail);
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addItem(new QSpacerItem(20, 80, QSizePolicy::Minimum, QSizePolicy::Fixed));
    btnAccLogin = new QPushButton(form);
    btnAccLogin->setObjectName(QStringLiteral("btnAccLogin"));
    btnAccLogin->setFixedHeight(44);
    verticalLayout->addWidget(btnAccLogin);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    btnResetPwd = new QPushButton(form);
    btnResetPwd->setObjectName(QStringLiteral("btnResetPwd"));
    verticalLayout->addWidget(btnResetPwd);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// setupUi must come first, since everything after it uses the widgets it creates. Some values it
// sets are replaced here, among them both button names, so a style rule or lookup has to use
// PBtnAccLogin and PBtnToResetPwd.
PAccountLoginWidget::PAccountLoginWidget(QWidget* parent) : QWidget(parent) {
    m_form.setupUi(this);
    m_form.widgetTab->setCurTabType(PLoginTabWidget::PLoginTabAccount);
    m_form.widgetAcc->setEditType(PLoginEditWidget::PEditPhone);
    m_form.widgetPwd->setEditType(PLoginEditWidget::PEditPassword);

    m_form.btnAccLogin->setText(Lyn::Locale::Text("IDS_LOGIN"));
    m_form.btnAccLogin->setObjectName(QStringLiteral("PBtnAccLogin"));
    // Both fields start empty, and slotTextChanged relies on the button being off at the start.
    m_form.btnAccLogin->setEnabled(false);

    m_form.btnResetPwd->setObjectName(QStringLiteral("PBtnToResetPwd"));
    m_form.btnResetPwd->setText(Lyn::Locale::Text("IDS_RESET_PASSWORD"));
    m_form.btnResetPwd->setCursor(Qt::PointingHandCursor);

    m_form.labelErrorDetail->hide();
    m_form.labelErrIcon->hide();
    m_form.labelErrIcon->setFixedSize(12, 12);

    m_form.btnAccLogin->setFlat(true);
    m_form.widgetTab->setMinimumWidth(0);
    m_form.widgetTab->setMaximumWidth(65535);
    m_form.widgetPwd->setFixedHeight(58);

    // Passed on signal to signal: the page does not switch itself, it only reports that the other
    // login tab was asked for.
    connect(m_form.widgetTab, &PLoginTabWidget::sigChangeLoginTab, this, &PAccountLoginWidget::sigChange2VerifyLogin);
    connect(m_form.widgetAcc->getEdit(), &QLineEdit::textChanged, this, &PAccountLoginWidget::slotTextChanged);
    connect(m_form.widgetPwd->getEdit(), &QLineEdit::textChanged, this, &PAccountLoginWidget::slotTextChanged);
    connect(m_form.btnAccLogin, &QPushButton::clicked, this, &PAccountLoginWidget::slotStartLogin);
    // Enter in either field starts the login without going through the button, so the button's
    // disabled state does not guard this path; slotStartLogin checks the fields itself.
    connect(m_form.widgetAcc->loginEdit(), &PLoginEdit::enterKeyPress, this, &PAccountLoginWidget::slotStartLogin);
    connect(m_form.widgetPwd->loginEdit(), &PLoginEdit::enterKeyPress, this, &PAccountLoginWidget::slotStartLogin);
    connect(m_form.btnResetPwd, &QPushButton::clicked, this, &PAccountLoginWidget::slotResetPassword);
}

PAccountLoginWidget::~PAccountLoginWidget() = default;

QString PAccountLoginWidget::getAccount() const { return m_form.widgetAcc->getAccount(); }

void PAccountLoginWidget::setAccount(const QString& account) { m_form.widgetAcc->setAccount(account); }

QString PAccountLoginWidget::getPassword() const { return m_form.widgetPwd->getEdit()->text(); }

// Disabling the page disables its children too, so neither a click nor Enter in a field can start
// a second login meanwhile.
void PAccountLoginWidget::setOnLogin() {
    m_form.btnAccLogin->setText(Lyn::Locale::Text("IDS_LOGINNING"));
    setEnabled(false);
}

// Enabling the page gives each child back its own state: a login button that was switched off
// explicitly stays off.
void PAccountLoginWidget::releaseOnLogin() {
    m_form.btnAccLogin->setText(Lyn::Locale::Text("IDS_LOGIN"));
    setEnabled(true);
}

// Changes only the error row; a page locked by setOnLogin stays locked until releaseOnLogin.
void PAccountLoginWidget::setErrText(const QString& text) {
    m_form.labelErrorDetail->setText(text);
    m_form.labelErrorDetail->show();
    m_form.labelErrIcon->show();
}

// Serves both fields, and txt is the text of the one that changed. Clearing either turns the
// button off at once. Otherwise both are checked: with "138" as account and no password the button
// is left as it was, which is off, and the first password character turns it on.
void PAccountLoginWidget::slotTextChanged(const QString& txt) {
    if (txt.isEmpty()) {
        m_form.btnAccLogin->setEnabled(false);
    } else if (!m_form.widgetAcc->getText().isEmpty() && !m_form.widgetPwd->getText().isEmpty()) {
        m_form.btnAccLogin->setEnabled(true);
    }
}

void PAccountLoginWidget::slotStartLogin() {
    if (!m_form.widgetAcc->getText().isEmpty() && !m_form.widgetPwd->getText().isEmpty()) emit sigLoginStart();
}

// Hands over whatever account has been entered so far, possibly an empty one.
void PAccountLoginWidget::slotResetPassword() { emit sigResetPwd(m_form.widgetAcc->getAccount()); }
