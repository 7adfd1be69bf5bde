#include "PLogin/PLoginEditWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStyle>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "PLogin/PLoginEdit.h"

namespace {

// Where the group blanks of a number go: after three digits, and after three + 1 + four characters.
constexpr int kFirstBlank = 3;
constexpr int kSecondBlank = 8;
// The same places in a bare number, counted before the first blank is in (splitAccount).
constexpr int kSecondGroupEnd = 7;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

void PLoginEditWidget::Form::setupUi(QFrame* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PLoginEditWidget"));
    form->resize(336, 60);
    form->setStyleSheet(QStringLiteral("QFrame#PLoginVerifyEditWidget,QFrame#PLoginEditWidget{border:none;"
                                       "border-bottom:1px solid %1;}")
                            .arg(RORirode::getStyleColor(QStringLiteral("#CCCCCC"))));
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(10);
    lineEdit = new PLoginEdit(form);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setMinimumSize(QSize(266, 56));
    lineEdit->setMaximumWidth(315);
    horizontalLayout->addWidget(lineEdit);
    pushButtonClear = new QPushButton(form);
    pushButtonClear->setObjectName(QStringLiteral("pushButtonClear"));
    pushButtonClear->setFixedWidth(20);
    horizontalLayout->addWidget(pushButtonClear);
    pushButtonVisible = new QPushButton(form);
    pushButtonVisible->setObjectName(QStringLiteral("pushButtonVisible"));
    pushButtonVisible->setFixedWidth(20);
    horizontalLayout->addWidget(pushButtonVisible);
    verticalLayout->addLayout(horizontalLayout);
    labelLine = new QLabel(form);
    labelLine->setObjectName(QStringLiteral("PLoginEditLabel"));
    labelLine->setFixedHeight(1);
    verticalLayout->addWidget(labelLine);
}

PLoginEditWidget::PLoginEditWidget(QWidget* parent) : QFrame(parent), m_form(std::make_unique<Form>()) {
    m_form->setupUi(this);

    PLoginEdit* edit = m_form->lineEdit;
    edit->setObjectName(QStringLiteral("PLoginEdit"));
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setContextMenuPolicy(Qt::NoContextMenu);

    QPushButton* clear = m_form->pushButtonClear;
    clear->setFixedSize(20, 20);
    clear->setObjectName(QStringLiteral("PLoginEditClearBtn"));
    clear->hide();
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFocusPolicy(Qt::NoFocus);

    QPushButton* visible = m_form->pushButtonVisible;
    visible->setObjectName(QStringLiteral("pushButtonVisible"));
    visible->setFixedSize(20, 20);
    visible->setCursor(Qt::PointingHandCursor);
    // Only the password type shows it.
    visible->hide();

    setPLoginEditLabelState(false);

    connect(clear, &QPushButton::clicked, this, &PLoginEditWidget::slotClearBtnClicked);
    connect(edit, &QLineEdit::textChanged, this, &PLoginEditWidget::slotTextChanged);
    connect(edit, &QLineEdit::textEdited, this, &PLoginEditWidget::slotTextEdited);
    connect(edit, &Lyn::CustomLineEdit::signal_focusInEvent, this, &PLoginEditWidget::slotLineEditFocusIn);
    connect(edit, &Lyn::CustomLineEdit::signal_focusOutEvent, this, &PLoginEditWidget::slotLineEditFocusOut);
}

// A top-level row that is deleted hides first, and the hide takes the focus from its edit: that
// focus-out must not reach this half-destroyed row.
PLoginEditWidget::~PLoginEditWidget() { disconnect(m_form->lineEdit, nullptr, this, nullptr); }

void PLoginEditWidget::setEditType(PEditType type) {
    m_editType = type;
    adjustEditType(type);
}

void PLoginEditWidget::adjustEditType(PEditType type) {
    QLineEdit* edit = m_form->lineEdit;
    QPushButton* visible = m_form->pushButtonVisible;
    switch (type) {
        case PEditPhone:
            edit->setPlaceholderText(Lyn::Locale::Text("IDS_PLEASE_INPUT_PHONE_NUM"));
            edit->setEchoMode(QLineEdit::Normal);
            edit->setMaxLength(kPhoneMaxLength);
            if (!m_phoneValidator) {
                m_phoneValidator =
                    new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]+$"), Qt::CaseSensitive, QRegExp::RegExp), this);
            }
            edit->setValidator(m_phoneValidator);
            visible->hide();
            break;
        case PEditPassword:
            edit->setPlaceholderText(Lyn::Locale::Text("IDS_PLEASE_INPUT_PASSWORD"));
            edit->setEchoMode(QLineEdit::Password);
            edit->setMaxLength(kPasswordMaxLength);
            edit->setValidator(nullptr);
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            visible->setCheckable(true);
            visible->setToolTip(Lyn::Locale::Text("IDS_DISPLAY_PASSWORD"));
            visible->show();
            connect(visible, &QPushButton::clicked, this, &PLoginEditWidget::slotVisibleClicked, Qt::UniqueConnection);
            break;
        case PEditNewPassword:
            edit->setEchoMode(QLineEdit::Password);
            edit->setMaxLength(kPasswordMaxLength);
            edit->setValidator(nullptr);
            visible->hide();
            break;
        default:
            break;
    }
}

QString PLoginEditWidget::getText() const {
    QString out = m_form->lineEdit->text();
    out.remove(QLatin1Char(' '));
    return out;
}

QString PLoginEditWidget::getAccount() const {
    QString out = getText();
    out.remove(QLatin1Char('\t'));
    return out;
}

QString PLoginEditWidget::splitAccount(const QString& account) {
    if (m_editType != PEditPhone) return account;
    QString bare = account;
    bare.remove(QLatin1Char(' '));
    QString display = bare;
    if (bare.size() >= kSecondGroupEnd + 1) display.insert(kSecondGroupEnd, QLatin1Char(' '));
    if (bare.size() >= kFirstBlank + 1) display.insert(kFirstBlank, QLatin1Char(' '));
    m_form->lineEdit->setText(display);
    return display;
}

void PLoginEditWidget::setAccount(const QString& account) { splitAccount(account); }

QString PLoginEditWidget::setText(const QString& text) {
    if (m_editType == PEditPhone) return splitAccount(text);
    m_form->lineEdit->setText(text);
    return text;
}

QLineEdit* PLoginEditWidget::getEdit() const { return m_form->lineEdit; }
PLoginEdit* PLoginEditWidget::loginEdit() const { return m_form->lineEdit; }
QPushButton* PLoginEditWidget::clearButton() const { return m_form->pushButtonClear; }
QPushButton* PLoginEditWidget::visibleButton() const { return m_form->pushButtonVisible; }
QLabel* PLoginEditWidget::underline() const { return m_form->labelLine; }

void PLoginEditWidget::setPLoginEditLabelState(bool active) {
    QLabel* line = m_form->labelLine;
    line->setStyleSheet(
        QStringLiteral("border: 1px solid %1;")
            .arg(RORirode::getStyleColor(active ? QStringLiteral("#03B5AD") : QStringLiteral("#CCCCCC"))));
    line->style()->unpolish(line);
    line->style()->polish(line);
}

bool PLoginEditWidget::isMobileNumber(const QString& number) {
    if (number.size() != kMobileNumberDigits) return false;
    for (const QChar c : number) {
        if (!isDigit(c)) return false;
    }
    return true;
}

void PLoginEditWidget::slotTextChanged(const QString&) {
    // The edit's text, not the argument: when the formatter rewrites a typed change, the line edit
    // reports the typed text once more after the rewritten one.
    const QString current = m_form->lineEdit->text();
    m_form->pushButtonClear->setVisible(!current.isEmpty());
    emit sigTextChanged(current);
}

void PLoginEditWidget::slotTextEdited(const QString& txt) {
    QLineEdit* edit = m_form->lineEdit;
    if (m_editType == PEditPhone) {
        const bool deletionAtEnd = !m_lastFormatted.isEmpty() && txt == m_lastFormatted.chopped(1);
        const int jump = qAbs(txt.size() - m_lastFormatted.size());
        QString bare = edit->text();
        int pos = edit->cursorPosition();
        bool removed = false;
        if (pos > 0 && !bare.isEmpty() && pos <= bare.size()) {
            const QChar before = bare.at(pos - 1);
            // A stray character the validator let through (it stops refusing once a blank is shown).
            if (!isDigit(before) && !deletionAtEnd) {
                bare.remove(before);
                --pos;
                removed = true;
            }
        }
        bare.remove(QLatin1Char(' '));
        QString display = bare;
        if (bare.size() >= kFirstBlank) {
            display.insert(kFirstBlank, QLatin1Char(' '));
            // The digit just typed after a group lands before the new blank: step over it.
            if (pos == kFirstBlank + 1 && !deletionAtEnd && !removed) pos = kFirstBlank + 2;
        }
        if (bare.size() >= kSecondGroupEnd) {
            display.insert(kSecondBlank, QLatin1Char(' '));
            if (pos == kSecondBlank + 1 && !deletionAtEnd && !removed) pos = kSecondBlank + 2;
        }
        if (jump >= 2) {
            // A paste or a replaced selection: the cursor goes to the end.
            pos = display.size();
            RUV_LOG_INFO(QStringLiteral("resText=%1").arg(RuvDebugString(display)) + QStringLiteral(",") +
                         QStringLiteral("pos=%1").arg(RuvDebugString(pos)));
        }
        edit->setText(display);
        edit->setCursorPosition(pos);
        m_lastFormatted = display;
    }
    emit sigTextChanged(edit->text());
    m_form->pushButtonClear->setVisible(!edit->text().isEmpty());
}

void PLoginEditWidget::slotClearBtnClicked() {
    m_form->lineEdit->clear();
    emit sigTextChanged(m_form->lineEdit->text());
}

void PLoginEditWidget::slotLineEditFocusIn() {
    setPLoginEditLabelState(true);
    m_lastFormatted = m_form->lineEdit->text();
}

void PLoginEditWidget::slotLineEditFocusOut() {
    if (m_form->pushButtonClear->hasFocus()) return;
    setPLoginEditLabelState(false);
}

void PLoginEditWidget::slotVisibleClicked(bool checked) {
    m_form->lineEdit->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
}
