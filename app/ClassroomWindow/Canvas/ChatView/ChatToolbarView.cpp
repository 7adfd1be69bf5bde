#include "ClassroomWindow/Canvas/ChatView/ChatToolbarView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "Base/Locale.h"

namespace Lyn {

namespace {

constexpr QSize kToolbarSize(270, 40);
constexpr QSize kButtonSize(26, 26);

struct ToolButtonEntry {
    int id;
    const char* objectName;
    const char* tooltipKey;
};

constexpr ToolButtonEntry kToolButtons[] = {
    {ChatToolbarView::EmotionButton, "ChatEmotionButton", "IDS_EMOJI"},
};

}  // namespace

ChatToolbarView::ChatToolbarView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChatToolbarView"));
    setFixedSize(kToolbarSize);
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(13, 7, 13, 7);
    for (const ToolButtonEntry& entry : kToolButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(entry.objectName));
        button->setFixedSize(kButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(Locale::GetInstance().GetStringFromID(QLatin1String(entry.tooltipKey)));
        const int id = entry.id;
        connect(button, &QPushButton::clicked, this, [this, id] { emit toolButtonClicked(id); });
        m_layout->addWidget(button);
        m_toolButtons.insert(id, button);
    }
    m_layout->addStretch();
}

void ChatToolbarView::setIdentity(bool teacher) {
    if (!teacher || m_prohibitButton) return;
    m_prohibitButton = new QPushButton(this);
    m_prohibitButton->setObjectName(QStringLiteral("ChatProhibitButton"));
    m_prohibitButton->setFixedSize(kButtonSize);
    m_prohibitButton->setCursor(Qt::PointingHandCursor);
    m_prohibitButton->setCheckable(true);
    connect(m_prohibitButton, &QPushButton::clicked, this, [this] {
        emit prohibitButtonClicked(m_prohibitButton->isChecked());
    });
    m_layout->addWidget(m_prohibitButton);
}

void ChatToolbarView::setProhibit(bool prohibit) {
    for (QPushButton* button : qAsConst(m_toolButtons)) button->setEnabled(!prohibit);
}

void ChatToolbarView::setGlobalProhibit(bool muted) {
    if (!m_prohibitButton) return;
    m_prohibitButton->setChecked(muted);
    m_prohibitButton->setToolTip(Locale::GetInstance().GetStringFromID(
        muted ? QStringLiteral("IDS_GLOBAL_PROHIBIT_OFF") : QStringLiteral("IDS_GLOBAL_PROHIBIT_ON")));
}

void ChatToolbarView::reset() {
    if (QPushButton* button = m_toolButtons.value(EmotionButton)) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }
}

}  // namespace Lyn
