#include "PLogin/PLoginVerifyEditWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

#include "Base/Locale.h"
#include "Common/ui/RORirode.h"
#include "PLogin/PLoginEdit.h"

void PLoginVerifyEditWidget::Form::setupUi(QFrame* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PLoginVerifyEditWidget"));
    form->resize(375, 58);
    form->setFixedHeight(58);
    form->setStyleSheet(QStringLiteral("QFrame#PLoginVerifyEditWidget{border:none;border-bottom:1px solid %1;}")
                            .arg(RORirode::getStyleColor(QStringLiteral("#CCCCCC"))));
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    lineEditVerifyCode = new PLoginEdit(form);
    lineEditVerifyCode->setObjectName(QStringLiteral("lineEditVerifyCode"));
    horizontalLayout->addWidget(lineEditVerifyCode);
    pushButtonClear = new QPushButton(form);
    pushButtonClear->setObjectName(QStringLiteral("pushButtonClear"));
    pushButtonClear->setFixedSize(20, 20);
    horizontalLayout->addWidget(pushButtonClear);
    labelSpliter = new QLabel(form);
    labelSpliter->setObjectName(QStringLiteral("labelSpliter"));
    labelSpliter->setFixedSize(1, 20);
    horizontalLayout->addWidget(labelSpliter);
    horizontalSpacer = new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pushButtonVerify = new QPushButton(form);
    pushButtonVerify->setObjectName(QStringLiteral("pushButtonVerify"));
    pushButtonVerify->setMinimumWidth(90);
    horizontalLayout->addWidget(pushButtonVerify);
}

PLoginVerifyEditWidget::PLoginVerifyEditWidget(QWidget* parent) : QFrame(parent), m_form(std::make_unique<Form>()) {
    m_form->setupUi(this);
    setObjectName(QStringLiteral("PLoginVerifyEditWidget"));

    PLoginEdit* edit = m_form->lineEditVerifyCode;
    edit->setPlaceholderText(Lyn::Locale::Text("IDS_PLEASE_INPUT_MESSAGING"));
    edit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{4}$"), Qt::CaseSensitive, QRegExp::RegExp), this));

    QPushButton* clear = m_form->pushButtonClear;
    clear->setObjectName(QStringLiteral("PLoginEditClearBtn"));
    clear->hide();
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFocusPolicy(Qt::NoFocus);

    QPushButton* verify = m_form->pushButtonVerify;
    verify->setCursor(Qt::PointingHandCursor);
    verify->setObjectName(QStringLiteral("PBtnGetCode"));
    verify->setFlat(true);
    verify->show();
    verify->setMinimumWidth(110);

    m_remaining = m_seconds;
    setVerifyBtnEnabledForRemaining(true);

    m_form->labelSpliter->setObjectName(QStringLiteral("PLabelSpliter"));

    connect(edit, &QLineEdit::textChanged, this, &PLoginVerifyEditWidget::slotTextChanged);
    connect(verify, &QPushButton::clicked, this, &PLoginVerifyEditWidget::slotFetchMsgCode);
    connect(clear, &QPushButton::clicked, this, &PLoginVerifyEditWidget::slotClearBtnClicked);
    connect(edit, &QLineEdit::textEdited, this, &PLoginVerifyEditWidget::slotTextEdited);
    connect(edit, &Lyn::CustomLineEdit::signal_focusInEvent, this, &PLoginVerifyEditWidget::slotLineEditFocusIn);
    connect(edit, &Lyn::CustomLineEdit::signal_focusOutEvent, this, &PLoginVerifyEditWidget::slotLineEditFocusOut);
}

// A top-level row that is deleted hides first, and the hide takes the focus from its edit: that
// focus-out must not reach this half-destroyed row.
PLoginVerifyEditWidget::~PLoginVerifyEditWidget() { disconnect(m_form->lineEditVerifyCode, nullptr, this, nullptr); }

QLineEdit* PLoginVerifyEditWidget::getEdit() const { return m_form->lineEditVerifyCode; }
PLoginEdit* PLoginVerifyEditWidget::loginEdit() const { return m_form->lineEditVerifyCode; }
QPushButton* PLoginVerifyEditWidget::verifyButton() const { return m_form->pushButtonVerify; }
QPushButton* PLoginVerifyEditWidget::clearButton() const { return m_form->pushButtonClear; }

QTimer* PLoginVerifyEditWidget::getTimer() {
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(m_intervalMs);
        connect(m_timer, &QTimer::timeout, this, &PLoginVerifyEditWidget::slotTimeout);
    }
    return m_timer;
}

bool PLoginVerifyEditWidget::isCounting() const { return m_timer && m_timer->isActive(); }

void PLoginVerifyEditWidget::setCountdown(int intervalMs, int seconds) {
    m_intervalMs = qMax(1, intervalMs);
    m_seconds = qMax(1, seconds);
    if (m_timer) m_timer->setInterval(m_intervalMs);
    if (!isCounting()) m_remaining = m_seconds;
}

void PLoginVerifyEditWidget::startTimer() {
    setVerifyBtnEnabledForRemaining(false);
    getTimer()->start();
    m_form->lineEditVerifyCode->setFocus();
}

void PLoginVerifyEditWidget::stopTimer() {
    m_remaining = m_seconds;
    setVerifyBtnEnabledForRemaining(true);
    getTimer()->stop();
}

void PLoginVerifyEditWidget::setVerifyEnabled(bool enabled) {
    m_form->pushButtonVerify->setEnabled(enabled && !isCounting());
}

void PLoginVerifyEditWidget::setVerifyBtnEnabledForRemaining(bool enabled) {
    QPushButton* verify = m_form->pushButtonVerify;
    verify->setEnabled(enabled);
    if (enabled) {
        verify->setText(Lyn::Locale::Text("IDS_FETCH_MSG_CODE"));
        return;
    }
    --m_remaining;
    verify->setText(Lyn::Locale::Text("IDS_REFETCH") + QStringLiteral("(") + QString::number(m_remaining) +
                    QStringLiteral(")"));
}

void PLoginVerifyEditWidget::slotTimeout() {
    if (m_remaining <= 0) {
        m_remaining = m_seconds;
        getTimer()->stop();
        setVerifyBtnEnabledForRemaining(true);
        return;
    }
    setVerifyBtnEnabledForRemaining(false);
}

void PLoginVerifyEditWidget::slotTextChanged(const QString& text) {
    m_form->pushButtonClear->setVisible(!text.isEmpty());
    emit sigTextChanged(text);
}

void PLoginVerifyEditWidget::slotTextEdited(const QString& text) { slotTextChanged(text); }

void PLoginVerifyEditWidget::slotClearBtnClicked() {
    m_form->lineEditVerifyCode->clear();
    emit sigTextChanged(m_form->lineEditVerifyCode->text());
}

void PLoginVerifyEditWidget::slotFetchMsgCode() { emit sigFetchMsgCode(); }

void PLoginVerifyEditWidget::setCodeRowState(const char* state) {
    QLineEdit* edit = m_form->lineEditVerifyCode;
    edit->setProperty("state", QString::fromLatin1(state));
    setProperty("state", QString::fromLatin1(state));
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

void PLoginVerifyEditWidget::slotLineEditFocusIn() {
    setCodeRowState("active");
    emit sigFocusIn();
}

void PLoginVerifyEditWidget::slotLineEditFocusOut() {
    if (m_form->pushButtonClear->hasFocus()) return;
    setCodeRowState("normal");
    emit sigFocusOut();
}
