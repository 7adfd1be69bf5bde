/*
 * Shows either a centred caption or a row of numbered question buttons, with m_status telling
 * which; every switch goes through clearWidgets. A button's index serves as its id in m_group, its
 * position in m_buttons and its key in m_marks, so buttons are added and removed at the end.
 * Clicks leave as navTo and a removal as oneBtnRemoved. Corner marks are only recorded when a
 * question's state changes; painting places and shows them.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavWidget.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "Base/Locale.h"
#include "MainWindow/Schedule/RoundCornerMark.h"

namespace Lyn {

AnswerNavWidget::AnswerNavWidget(QWidget* parent) : QFrame(parent) {
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(20, 0, 0, 0);
    m_layout->setSpacing(14);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("AnswerNavWidget_Label"));
    m_closeBtn = new QPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("AnswerOptionWidget_btn"));
    m_closeBtn->setFixedSize(18, 18);
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->hide();
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    setFixedHeight(kHeight);
    // Without tracking, moves would arrive only with a mouse button held, and the close button
    // could not follow the pointer.
    setMouseTracking(true);
    connect(m_closeBtn, &QPushButton::clicked, this, &AnswerNavWidget::removeOneNavBtn);
    setText(0, 0);
}

void AnswerNavWidget::clearWidgets() {
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        QWidget* widget = item->widget();
        // The label is reused and must survive. The stretches have no widget, and the close button
        // is never in the layout, so it is not touched here.
        if (widget && widget != m_label) {
            m_group->removeButton(qobject_cast<QPushButton*>(widget));
            delete widget;
        }
        delete item;
    }
    m_buttons.clear();
}

void AnswerNavWidget::setText(int number, int count) {
    clearWidgets();
    m_label->show();
    m_closeBtn->hide();
    m_status = Text;
    QString caption = Locale::Text("IDS_CHOICE_ANSWER");
    // For example 2 and 5 append "2/5"; a zero in either place leaves the bare caption.
    if (number > 0 && count > 0) caption += QString::number(number) + QLatin1Char('/') + QString::number(count);
    m_label->setText(caption);
    m_layout->addStretch(1);
    m_layout->addWidget(m_label);
    m_layout->addStretch(1);
}

void AnswerNavWidget::transStatusTo(Status status) {
    clearWidgets();
    // The label stays a child of the strip even outside the layout, so it has to be hidden
    // explicitly.
    if (status != Text) m_label->hide();
    if (status == Text) m_closeBtn->hide();
    m_status = status;
}

QPushButton* AnswerNavWidget::creatNewNavBtn(int index) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("AnswerNavWidget_Btn"));
    button->setFixedSize(60, 24);
    button->setCheckable(true);
    button->setText(Locale::Text("IDS_TOPIC_NUMBER").arg(index + 1));
    button->setChecked(true);
    button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, &AnswerNavWidget::onNavBtnClicked);
    // The group is exclusive and the button arrives checked, so the newest button takes the check
    // from the earlier one.
    m_group->addButton(button, index);
    return button;
}

void AnswerNavWidget::addOneNavBtn(int index) {
    // The first button is made along with the second: index 1 on an empty strip yields buttons 0
    // and 1. The inner call has index 0, so it goes no deeper. Pass the next free index, since id
    // and list position must agree.
    if (index > 0 && m_buttons.isEmpty()) addOneNavBtn(0);
    QPushButton* button = creatNewNavBtn(index);
    if (m_status == Buttons) {
        // The last layout item is the stretch that keeps the row to the left, so the new button
        // goes in before it: with two buttons the count is 3 and it lands at 2.
        m_layout->insertWidget(m_layout->count() - 1, button);
    } else {
        clearWidgets();
        m_label->hide();
        m_status = Buttons;
        m_layout->addWidget(button);
        m_layout->addStretch(1);
    }
    // Appended after the switch above, because clearWidgets empties m_buttons.
    m_buttons.append(button);
}

void AnswerNavWidget::setCheckedBtn(int index) {
    if (index < 0 || index >= m_buttons.size()) return;
    // setChecked does not raise clicked, so selecting from code sends no navTo.
    m_buttons[index]->setChecked(true);
}

void AnswerNavWidget::onCommitableChanged(int index, bool committable) {
    if (committable) {
        removeCornerMark(index);
    } else {
        createCornerMark(index);
    }
    // The repaint is what places and shows a new mark, which starts out hidden.
    update();
}

void AnswerNavWidget::createCornerMark(int index) {
    if (index < 0 || index >= m_buttons.size() || m_marks.contains(index)) return;
    auto* mark = new RoundCornerMark(-1, -1, this);
    mark->setFixedSize(kMarkSize, kMarkSize);
    mark->hide();
    m_marks.insert(index, mark);
}

void AnswerNavWidget::removeCornerMark(int index) {
    auto it = m_marks.find(index);
    if (it == m_marks.end()) return;
    delete it.value();
    m_marks.erase(it);
}

// Runs on each paint, so the marks follow the buttons' current geometry. The checked button shows
// no mark, nor does the last one while the close button occupies its corner.
void AnswerNavWidget::showCornerMark() {
    for (auto it = m_marks.constBegin(); it != m_marks.constEnd(); ++it) {
        const int index = it.key();
        if (index >= m_buttons.size()) continue;
        QPushButton* button = m_buttons[index];
        RoundCornerMark* mark = it.value();
        const bool isLast = index == m_buttons.size() - 1;
        if (button->isChecked() || (isLast && m_closeBtn->isVisible())) {
            mark->hide();
            continue;
        }
        const QRect geometry = button->geometry();
        mark->move(geometry.right() - 5, geometry.top() - 5);
        mark->show();
        mark->raise();
    }
}

void AnswerNavWidget::removeBtn() {
    if (m_buttons.isEmpty()) return;
    QPushButton* last = m_buttons.takeLast();
    // After takeLast the size equals the removed button's index: from three buttons, size 2 names
    // the mark of button 2.
    removeCornerMark(m_buttons.size());
    m_group->removeButton(last);
    m_layout->removeWidget(last);
    delete last;
}

void AnswerNavWidget::removeOneNavBtn() {
    removeBtn();
    m_closeBtn->hide();
    // Removing the checked button leaves the group with none checked, so the new last one takes
    // over. The signal follows when the row is already in its final state.
    if (!m_group->checkedButton() && !m_buttons.isEmpty()) m_buttons.last()->setChecked(true);
    emit oneBtnRemoved();
}

void AnswerNavWidget::onNavBtnClicked() {
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button) return;
    emit navTo(m_group->id(button));
}

void AnswerNavWidget::showCloseBtn() {
    if (!m_closeBtnEnabled || !closeOffered()) return;
    const QRect last = m_buttons.last()->geometry();
    m_closeBtn->move(last.right() + 2, last.top() - 18);
    m_closeBtn->show();
    m_closeBtn->raise();
}

void AnswerNavWidget::mouseMoveEvent(QMouseEvent* event) {
    if (closeOffered()) {
        const QPoint pos = event->pos();
        const QRect last = m_buttons.last()->geometry();
        // The two areas overlap so that the pointer can reach the close button without it
        // vanishing. With a 60-wide button at x 20, right() is 79: the hover area runs to 83 and
        // the close area from 80 to 97, and the hover area also starts 3 above the button.
        const QRect hover(QPoint(last.left(), last.top() - 3), QPoint(last.left() + 63, last.bottom()));
        const QRect close(QPoint(last.right() + 1, last.top() - 18), QPoint(last.right() + 18, last.top() - 1));
        if (hover.contains(pos) || close.contains(pos)) {
            showCloseBtn();
        } else {
            m_closeBtn->hide();
        }
    }
    QFrame::mouseMoveEvent(event);
}

bool AnswerNavWidget::eventFilter(QObject* watched, QEvent* event) {
    // Entering the last button asks for the close button at once, without waiting for a move event
    // in the strip itself.
    if (closeOffered() && event->type() == QEvent::Enter && watched == m_buttons.last() && m_closeBtn->isHidden()) {
        showCloseBtn();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void AnswerNavWidget::paintEvent(QPaintEvent* event) {
    showCornerMark();
    QFrame::paintEvent(event);
}

}  // namespace Lyn
