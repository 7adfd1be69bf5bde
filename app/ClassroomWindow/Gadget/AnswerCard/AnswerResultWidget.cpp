/*
 * Shows two panels of numbered rows side by side and marks the left rows by comparing them with
 * the right answers. The constructor builds both panels, and setResult later replaces them when
 * the right answers arrive. The mark labels are kept in m_icons by question index; they belong to
 * the current left panel, so that panel must be rebuilt before the marks are set.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/CommonTitleBar.h"

namespace Lyn {

// The own answers are kept because setResult receives only the right answers.
AnswerResultWidget::AnswerResultWidget(const QVector<QString>& answers, QVector<QString> results, QWidget* parent)
    : AnswerCardBaseWidget(parent), m_myAnswers(answers) {
    setFixedSize(410, 315);
    // Closing the window deletes it, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* titleBar = new CommonTitleBar(contentFrame());
    titleBar->SetTitle(Locale::Text("IDS_ANSWER_CARD"));
    m_caption = new QLabel(Locale::Text("IDS_ANSWER_END"), contentFrame());
    m_caption->setObjectName(QStringLiteral("AnswerNavWidget_Label"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_right = createResultWidget(results);
    m_left = createAnswerWidget(answers, results);

    auto* box = new QVBoxLayout(contentFrame());
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(titleBar);
    box->addSpacing(16);
    box->addWidget(m_caption);
    box->addSpacing(16);
    m_panels = new QHBoxLayout();
    m_panels->setContentsMargins(0, 0, 0, 0);
    m_panels->setSpacing(0);
    m_panels->addWidget(m_left);
    m_panels->addWidget(m_right);
    box->addLayout(m_panels);
    box->addStretch(1);
    // Does nothing while the right answers are empty, which leaves the rows unmarked.
    setAllResultIcon(answers, results);
}

// Returns the panel and, through box, its layout, so that the caller can add rows below the
// heading.
QFrame* AnswerResultWidget::makePanel(const char* headingId, QVBoxLayout** box) {
    auto* panel = new QFrame(contentFrame());
    panel->setFixedSize(200, 200);
    *box = new QVBoxLayout(panel);
    (*box)->setContentsMargins(0, 0, 0, 0);
    (*box)->setSpacing(10);
    auto* heading = new QLabel(Locale::Text(headingId), panel);
    heading->setObjectName(QStringLiteral("AnswerResultWidget_msg"));
    heading->setAlignment(Qt::AlignCenter);
    (*box)->addWidget(heading);
    return panel;
}

QWidget* AnswerResultWidget::createResultWidget(QVector<QString> results) {
    QVBoxLayout* box = nullptr;
    QFrame* panel = makePanel("IDS_RIGHT_RESULTS", &box);
    if (results.isEmpty()) {
        // While the right answers are unknown, five numbered rows with blank text hold the place.
        for (int i = 0; i < kPlaceholderRows; ++i) box->addLayout(createAnswerLayout(i, QString(), false));
    } else {
        for (int i = 0; i < results.size(); ++i) box->addLayout(createAnswerLayout(i, results[i], false));
    }
    box->addStretch(1);
    return panel;
}

QWidget* AnswerResultWidget::createAnswerWidget(const QVector<QString>& answers, QVector<QString> results) {
    QVBoxLayout* box = nullptr;
    QFrame* panel = makePanel("IDS_MY_ANSWERS", &box);
    // Drops only the pointers. The old labels are deleted with their panel, and the rows built
    // below enter the new ones.
    m_icons.clear();
    if (results.isEmpty()) {
        for (int i = 0; i < answers.size(); ++i) box->addLayout(createAnswerLayout(i, answers[i], true));
    } else {
        for (int i = 0; i < results.size(); ++i) {
            // The right answers set the number of rows. With two answers and three results, the
            // third row shows "-".
            box->addLayout(createAnswerLayout(i, i < answers.size() ? answers[i] : QStringLiteral("-"), true));
        }
    }
    box->addStretch(1);
    return panel;
}

// The labels are made without a parent and get the panel as their parent once the caller adds the
// row to the panel's layout.
QHBoxLayout* AnswerResultWidget::createAnswerLayout(int index, const QString& text, bool withIcon) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch(1);
    auto* number = new QLabel(QString::number(index + 1));
    number->setObjectName(QStringLiteral("AnswerResultWidget_msg"));
    row->addWidget(number);
    auto* answer = new QLabel(text);
    answer->setObjectName(QStringLiteral("AnswerResultWidget_answer"));
    answer->setMinimumSize(44, 28);
    answer->setMaximumHeight(28);
    answer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = QApplication::font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    answer->setFont(font);
    row->addWidget(answer);
    if (withIcon) {
        auto* icon = new QLabel();
        icon->setFixedSize(17, 17);
        // The key is the zero-based question index, although the row shows index + 1.
        m_icons.insert(index, icon);
        row->addWidget(icon);
    }
    row->addStretch(1);
    return row;
}

void AnswerResultWidget::setAllResultIcon(const QVector<QString>& answers, QVector<QString> results) {
    if (answers.isEmpty() || results.isEmpty()) return;
    for (auto it = m_icons.constBegin(); it != m_icons.constEnd(); ++it) {
        const int i = it.key();
        // A row without an own answer, or whose right answer is empty, keeps its blank icon.
        if (i >= answers.size() || i >= results.size() || results[i].isEmpty()) continue;
        QLabel* icon = it.value();
        // The strings must match exactly: "A" against "AC" is wrong, with no partial credit.
        icon->setObjectName(answers[i] == results[i] ? QStringLiteral("AnswerResultWidget_right")
                                                     : QStringLiteral("AnswerResultWidget_wrong"));
        // Style sheet rules chosen by object name are not applied again when the name changes, so
        // the label has to be repolished.
        icon->style()->unpolish(icon);
        icon->style()->polish(icon);
    }
}

void AnswerResultWidget::redoLeftWidget(const QVector<QString>& answers, QVector<QString> results) {
    QWidget* panel = createAnswerWidget(answers, results);
    delete m_panels->replaceWidget(m_left, panel);  // the old panel's layout item is ours
    // Replacing the widget in the layout does not delete it, so the old panel is deleted
    // separately, along with its rows.
    delete m_left;
    m_left = panel;
    // A child created after its parent was shown starts hidden, so the new panel is shown
    // explicitly.
    if (isVisible()) panel->show();
}

void AnswerResultWidget::redoRightWidget(QVector<QString> results) {
    QWidget* panel = createResultWidget(results);
    delete m_panels->replaceWidget(m_right, panel);
    delete m_right;
    m_right = panel;
    if (isVisible()) panel->show();
}

void AnswerResultWidget::setResult(const QVector<QString>& results) {
    redoLeftWidget(m_myAnswers, results);
    redoRightWidget(results);
    // Must follow redoLeftWidget, which fills m_icons with the labels of the new panel.
    setAllResultIcon(m_myAnswers, results);
    // Replaces any caption put there by setText.
    m_caption->setText(Locale::Text("IDS_ANSWER_END"));
}

void AnswerResultWidget::setText(const QString& text) { m_caption->setText(text); }

}  // namespace Lyn
