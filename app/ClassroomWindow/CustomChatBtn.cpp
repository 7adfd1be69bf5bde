/*
 * Stacks a back view, a button and an unread counter in a fixed square. A click on the button and
 * a mouse release on the frame around it both end in signal_clicked, which also clears the
 * counter.
 */
#include "ClassroomWindow/CustomChatBtn.h"

#include <QPushButton>
#include <QResizeEvent>

#include "ClassroomWindow/Canvas/ChatView/ChatCountView.h"

namespace Lyn {

namespace {
constexpr QSize kSize(55, 55);
constexpr QSize kBackSize(35, 35);
constexpr QSize kButtonSize(19, 20);
}  // namespace

CustomChatBtn::CustomChatBtn(QWidget* parent) : QFrame(parent) {
    setFixedSize(kSize);
    m_backView = new QFrame(this);
    m_backView->setObjectName(QStringLiteral("ScreenShareChatBtnBackView"));
    m_backView->setFixedSize(kBackSize);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("ScreenShareChatBtn"));
    m_button->setFixedSize(kButtonSize);
    m_button->setCursor(Qt::PointingHandCursor);
    m_count = new ChatCountView(this);
    // Connected first, so the count is already cleared when directly connected outside receivers
    // run.
    connect(this, &CustomChatBtn::signal_clicked, m_count, &ChatCountView::clearCount);
    connect(m_button, &QPushButton::clicked, this, &CustomChatBtn::signal_clicked);
}

void CustomChatBtn::increaseCount() { m_count->increaseCount(); }

int CustomChatBtn::count() const { return m_count->count(); }

void CustomChatBtn::resizeEvent(QResizeEvent* event) {
    const int w = width(), h = height();
    // Integer halves: in the 55 x 55 frame the back view lands at (10, 10) and the 19 x 20 button
    // at (18, 17).
    m_backView->move((w - m_backView->width()) / 2, (h - m_backView->height()) / 2);
    m_button->move((w - m_button->width()) / 2, (h - m_button->height()) / 2);
    m_count->move(w - m_count->width(), 0);
    m_count->raise();
    QFrame::resizeEvent(event);
}

void CustomChatBtn::mouseReleaseEvent(QMouseEvent* event) {
    emit signal_clicked();
    QFrame::mouseReleaseEvent(event);
}

}  // namespace Lyn
