/*
 * Fills the frame with a line edit and floats icon buttons on top of it, placing them by hand on
 * resizes and text changes. A text change from any source shows or hides the clear button, while
 * signal_textEdited reports only the user's edits and presses of the clear button. An optional
 * timer holds back the reports of edits until typing pauses. Focus changes of the line edit switch
 * a dynamic property and repolish the style.
 */
#include "Common/ui/CustomEditBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStyle>
#include <QTimer>

#include "Base/Locale.h"
#include "Common/ui/CustomLineEdit.h"

namespace Lyn {

namespace {
constexpr int kSearchIconLeft = 10;  // x of the search icon
constexpr int kRightMargin = 10;     // room right of the go or clear button
constexpr int kClearToGoGap = 7;     // gap between the clear and the go button
const char* const kStateProperty = "state";
}  // namespace

CustomEditBox::CustomEditBox(bool blockInputMethod, QWidget* parent) : QFrame(parent) { Init(blockInputMethod); }

CustomEditBox::CustomEditBox(QWidget* parent) : CustomEditBox(false, parent) {}

CustomEditBox::~CustomEditBox() {
    if (m_delayTimer && m_delayTimer->isActive()) m_delayTimer->stop();
}

void CustomEditBox::Init(bool blockInputMethod) {
    setObjectName(QStringLiteral("CustomEditBox"));
    m_lineEdit = new CustomLineEdit(blockInputMethod, this);
    m_lineEdit->setObjectName(QStringLiteral("CustomEditBoxLineEdit"));
    m_lineEdit->setPlaceholderText(Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_SEARCH_NAME")));
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_searchBtn = new QPushButton(this);
    m_searchBtn->setObjectName(QStringLiteral("CustomEditBoxSearchBtn"));
    m_searchBtn->setFixedSize(12, 12);
    m_clearBtn = new QPushButton(this);
    m_clearBtn->setObjectName(QStringLiteral("CustomEditBoxClearBtn"));
    m_clearBtn->setFixedSize(16, 16);
    m_clearBtn->setCursor(Qt::PointingHandCursor);
    m_clearBtn->hide();
    m_goBtn = new QPushButton(this);
    m_goBtn->setObjectName(QStringLiteral("CustomEditBoxGoBtn"));
    m_goBtn->setFixedSize(20, 20);
    m_goBtn->setCursor(Qt::PointingHandCursor);
    m_goBtn->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_lineEdit);
    // The buttons float above the line edit.
    m_searchBtn->raise();
    m_clearBtn->raise();
    m_goBtn->raise();
    connect(m_clearBtn, &QPushButton::clicked, this, &CustomEditBox::slotClearBtnClicked);
    // textChanged also fires for setText() and clear(), so the clear button follows text set from
    // code; textEdited fires just for the user's edits.
    connect(m_lineEdit, &QLineEdit::textChanged, this, &CustomEditBox::slotTextChanged);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &CustomEditBox::slotTextEdited);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &CustomEditBox::signal_search);
    connect(m_lineEdit, &CustomLineEdit::signal_focusInEvent, this, &CustomEditBox::lineEditFocusIn);
    connect(m_lineEdit, &CustomLineEdit::signal_focusOutEvent, this, &CustomEditBox::lineEditFocusOut);
}

QString CustomEditBox::GetCurrText() const { return m_lineEdit->text(); }

void CustomEditBox::SetCurrText(const QString& text) { m_lineEdit->setText(text); }

void CustomEditBox::setPlaceholderText(const QString& text) { m_lineEdit->setPlaceholderText(text); }

void CustomEditBox::clear() { m_lineEdit->clear(); }

void CustomEditBox::selectAll() { m_lineEdit->selectAll(); }

// QWidget::setFocus() is not virtual, so the focus is passed on to the line edit only when this is
// called on a CustomEditBox.
void CustomEditBox::setFocus() { m_lineEdit->setFocus(); }

// The first call makes the timer, later ones only change its interval. Each edit restarts it: with
// 300 ms and keys at 0, 100 and 200 ms, one report goes out at about 500 ms, with the text as it
// is then.
void CustomEditBox::setDelayTimerInterval(int ms) {
    if (!m_delayTimer) {
        m_delayTimer = new QTimer(this);
        connect(m_delayTimer, &QTimer::timeout, this, [this] {
            // The timer is not single-shot, so without this stop it would report the same text
            // again after each interval.
            m_delayTimer->stop();
            emit signal_textEdited(m_lineEdit->text());
        });
    }
    m_delayTimer->setInterval(ms);
}

void CustomEditBox::setRegExpValidator(const QString& pattern) {
    m_lineEdit->setValidator(new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive), this));
}

// A changed object name or dynamic property does not by itself make a style sheet match its
// selectors again; unpolish and polish apply the rules afresh.
void CustomEditBox::repolishLineEdit() {
    m_lineEdit->style()->unpolish(m_lineEdit);
    m_lineEdit->style()->polish(m_lineEdit);
    m_lineEdit->update();
}

void CustomEditBox::setEasyMode() {
    m_clearBtn->hide();
    m_searchBtn->hide();
    m_lineEdit->setObjectName(QStringLiteral("CustomEditBoxLineEditNoPaddingLeft"));
    repolishLineEdit();
}

void CustomEditBox::setLineEditObjectName(const QString& name) {
    m_lineEdit->setObjectName(name);
    repolishLineEdit();
}

void CustomEditBox::adjustBtnPos() {
    const int w = width();
    const int h = height();
    m_searchBtn->move(kSearchIconLeft, (h - m_searchBtn->height()) / 2);
    const int goX = w - m_goBtn->width() - kRightMargin;
    m_goBtn->move(goX, (h - m_goBtn->height()) / 2);
    // isVisibleTo() holds for a go button that will show with the box, even while the box is still
    // hidden. In a box 200 pixels wide goX is 170, so the clear button goes to 147 beside a shown
    // go button and to 174 without one.
    const int clearX =
        m_goBtn->isVisibleTo(this) ? goX - m_clearBtn->width() - kClearToGoGap : w - m_clearBtn->width() - kRightMargin;
    m_clearBtn->move(clearX, (h - m_clearBtn->height()) / 2);
}

void CustomEditBox::slotTextChanged(const QString& txt) {
    m_clearBtn->setVisible(!txt.isEmpty());
    adjustBtnPos();
}

void CustomEditBox::slotTextEdited(const QString& txt) {
    slotTextChanged(txt);
    if (m_delayTimer) {
        m_delayTimer->start();
    } else {
        emit signal_textEdited(txt);
    }
}

void CustomEditBox::slotClearBtnClicked() {
    m_lineEdit->clear();
    // QLineEdit::clear() does not emit textEdited, so the report is sent by hand and at once;
    // stopping the timer keeps a pending edit from reporting the empty text a second time.
    if (m_delayTimer) m_delayTimer->stop();
    emit signal_textEdited(m_lineEdit->text());
}

void CustomEditBox::lineEditFocusIn() {
    m_lineEdit->setProperty(kStateProperty, QStringLiteral("active"));
    repolishLineEdit();
    emit focusIn();
}

void CustomEditBox::lineEditFocusOut() {
    // The focus has already moved when this runs, so if the clear button took it, the active look
    // stays and no focusOut is sent.
    if (m_clearBtn->hasFocus()) return;
    m_lineEdit->setProperty(kStateProperty, QStringLiteral("normal"));
    repolishLineEdit();
    emit focusOut();
}

void CustomEditBox::resizeEvent(QResizeEvent* event) {
    adjustBtnPos();
    QFrame::resizeEvent(event);
}

void CustomEditBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QLineEdit passes Return on to its parent after handling it. Accepting it here ends it at
        // this box, so a surrounding dialog does not get it; signal_search comes from the line
        // edit itself and is not held back.
        if (!m_enterEnabled) {
            event->accept();
            return;
        }
        emit enterKeyPressed();
    }
    QFrame::keyPressEvent(event);
}

}  // namespace Lyn
