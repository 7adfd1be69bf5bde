#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace Lyn {

PublicChatView::PublicChatView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PublicChatView"));
    resize(320, 420);
    auto* layout = new QVBoxLayout(this);
    m_prohibitButton = new QPushButton(this);
    m_prohibitButton->setObjectName(QStringLiteral("ChatProhibitButton"));
    m_prohibitButton->setCheckable(true);
    m_prohibitButton->hide();
    layout->addStretch(1);
    layout->addWidget(m_prohibitButton);
    connect(m_prohibitButton, &QPushButton::clicked, this, &PublicChatView::prohibitButtonClicked);
}

void PublicChatView::setIdentity(bool teacher) { m_prohibitButton->setVisible(teacher); }

void PublicChatView::setProhibit(bool prohibit) { m_prohibit = prohibit; }

void PublicChatView::insertMessage(int uid, const QString& text, quint32 groupId) {
    Q_UNUSED(groupId);
    m_messages.append(QString::number(uid) + QLatin1Char(':') + text);
}

}  // namespace Lyn
