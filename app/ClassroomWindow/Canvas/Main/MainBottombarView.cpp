#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "Base/Locale.h"

namespace Lyn {

namespace {
constexpr int kHandup = 1;
constexpr int kChat = 2;
constexpr int kUserList = 3;
constexpr int kTeacherIdentity = 9;
}  // namespace

MainBottombarView::MainBottombarView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MainBottombarView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const struct {
        int id;
        const char* name;
        const char* text;
    } buttons[] = {{kHandup, "BottomHandupButton", "IDS_HANDUP"},
                   {kChat, "BottomChatButton", "IDS_CHAT"},
                   {kUserList, "BottomUserListButton", "IDS_USER_LIST"}};
    for (const auto& entry : buttons) {
        const QString text = Locale::Text(entry.text);
        auto* button = new QPushButton(text.isEmpty() ? QString::fromLatin1(entry.text) : text, this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setCheckable(entry.id != kHandup);
        layout->addWidget(button);
        m_buttons.insert(entry.id, button);
        const int id = entry.id;
        connect(button, &QPushButton::clicked, this, [this, id] { emit buttonClicked(id); });
    }
}

void MainBottombarView::setIdentity(int identity) {
    // The teacher has nobody to raise a hand to.
    m_buttons.value(kHandup)->setVisible(identity != kTeacherIdentity);
}

void MainBottombarView::setButtonPressed(int id, bool pressed) {
    if (QPushButton* button = m_buttons.value(id)) button->setChecked(pressed);
}

bool MainBottombarView::isButtonPressed(int id) const {
    QPushButton* button = m_buttons.value(id);
    return button && button->isChecked();
}

void MainBottombarView::increaseChatCount() { ++m_chatCount; }

void MainBottombarView::clearChatCount() { m_chatCount = 0; }

QPoint MainBottombarView::mapButtonPosition(int id, QWidget* to) const {
    QPushButton* button = m_buttons.value(id);
    if (!button) return QPoint(0, 0);
    QWidget* target = to ? to : window();
    return target->mapFromGlobal(button->mapToGlobal(QPoint(0, 0)));
}

}  // namespace Lyn
