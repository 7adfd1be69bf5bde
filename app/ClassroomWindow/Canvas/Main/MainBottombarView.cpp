/*
 * Builds three checkable buttons from one table, relays their clicks as a single
 * buttonClicked(id), and keeps the unread badge and the hand-up lock. The bar listens to its own
 * signal: onButtonClicked clears the badge for the chat button and starts the lock for the hand-up
 * button. Sending a hand or opening a panel is left to the other listeners. The object names carry
 * the light or dark look and are set once.
 */
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/ChatCountView.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {
constexpr int kStudent = 6;
constexpr int kTeacher = 9;
constexpr int kAdmin = 12;
constexpr QSize kButtonSize(44, 44);
constexpr QSize kBadgeSmall(20, 20);
constexpr QSize kBadgeWide(28, 20);
constexpr int kBadgeWideFrom = 10;

struct ButtonRow {
    MainBottombarView::BottomButtonId id;
    const char* name;
    const char* tooltip;
};
constexpr ButtonRow kRows[] = {
    {MainBottombarView::HandUp, "BottomHandUpButton", "IDS_HANDUP"},
    {MainBottombarView::ChatRoom, "BottomChatRoomButton", "IDS_CHAT"},
    {MainBottombarView::UserList, "BottomUserListButton", "IDS_USER_LIST"},
};

// The suffix gives a style sheet a name to select by: "ChatCountLabel" on a light board,
// "ChatCountLabelBlack" on a dark one.
QString skinned(const char* name, bool black) {
    return QString::fromLatin1(name) + (black ? QStringLiteral("Black") : QString());
}
}  // namespace

MainBottombarView::MainBottombarView(QWidget* parent) : QFrame(parent) {
    const QSharedPointer<PCourse> course = PCourseManager::getInstance()->getCurrentCourse();
    m_black = course && course->getInfo().board != 0;
    // The order matters: initLabel makes the badge a child of the chat button, which initView must
    // have created.
    initView();
    initLabel();
    initTimer();
    initEvents();
}

void MainBottombarView::initView() {
    setObjectName(QStringLiteral("MainBottombarView"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(16, 20, 16, 20);
    for (const ButtonRow& row : kRows) {
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        button->setToolTip(Locale::Text(row.tooltip));
        button->setObjectName(skinned(row.name, m_black));
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(kButtonSize);
        button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        const int id = row.id;
        connect(button, &QPushButton::clicked, this, [this, id] { emit buttonClicked(id); });
        layout->addWidget(button);
        m_buttons.insert(row.id, button);
    }
    m_handupButton = m_buttons.value(HandUp);
    m_chatButton = m_buttons.value(ChatRoom);
    m_userListButton = m_buttons.value(UserList);
}

void MainBottombarView::initLabel() {
    m_countLabel = new QLabel(m_chatButton);
    m_countLabel->hide();
    m_countLabel->setAlignment(Qt::AlignCenter);
    m_countLabel->setObjectName(skinned("ChatCountLabel", m_black));
}

void MainBottombarView::initTimer() {
    if (m_handupTimer) return;
    m_handupTimer = new QTimer(this);
    m_handupTimer->setInterval(kHandupLockMs);
    m_handupTimer->setSingleShot(true);
    connect(m_handupTimer, &QTimer::timeout, this, &MainBottombarView::unlockHandup);
}

void MainBottombarView::initEvents() {
    // Connected before anybody else, so the bar's own state is right when the canvas hears the click.
    connect(this, &MainBottombarView::buttonClicked, this, &MainBottombarView::onButtonClicked, Qt::UniqueConnection);
}

void MainBottombarView::setHandupLockMs(int ms) { m_handupTimer->setInterval(ms); }

// A student (6) gets hand-up and chat, a teacher (9) or admin (12) gets chat and the user list,
// and other values leave chat alone.
void MainBottombarView::setIdentity(int identity) {
    m_handupButton->setVisible(identity == kStudent);
    m_userListButton->setVisible(identity == kTeacher || identity == kAdmin);
    m_chatButton->setVisible(true);
}

QPushButton* MainBottombarView::button(int id) const {
    // The check comes before the cast, so button(0) or button(4) gives null and callers can pass
    // ids on unchecked.
    if (id < HandUp || id > UserList) return nullptr;
    return m_buttons.value(static_cast<BottomButtonId>(id));
}

void MainBottombarView::setButtonPressed(int id, bool pressed) {
    if (QPushButton* b = button(id)) b->setChecked(pressed);
}

bool MainBottombarView::isButtonPressed(int id) const {
    QPushButton* b = button(id);
    return b && b->isChecked();
}

void MainBottombarView::increaseChatCount() {
    ++m_chatCount;
    if (!m_countLabel) return;
    m_countLabel->show();
    // Size comes before position, because the badge is aligned to the button's right edge by its
    // own width: a count of 9 gives 20 pixels and x = 44 - 20 = 24, a count of 10 gives 28 pixels
    // and x = 16.
    m_countLabel->resize(m_chatCount < kBadgeWideFrom ? kBadgeSmall : kBadgeWide);
    m_countLabel->move(m_chatButton->width() - m_countLabel->width(), 0);
    // The count goes on; the badge shows no more than the other chat badge does.
    m_countLabel->setText(QString::number(qMin(m_chatCount, ChatCountView::kMaxShownCount)));
}

void MainBottombarView::clearChatCount() {
    m_chatCount = 0;
    m_countLabel->hide();
    m_countLabel->setText(QStringLiteral("0"));
}

QPoint MainBottombarView::mapButtonPosition(int id, QWidget* target) const {
    QPushButton* b = button(id);
    if (!b) return QPoint(0, 0);
    // Through the screen: the target need not be an ancestor of the bar.
    const QWidget* to = target ? target : b->window();
    return to->mapFromGlobal(b->mapToGlobal(QPoint(0, 0)));
}

// A click on a checkable button toggles it, so the hand-up button is set to checked explicitly and
// then disabled, which keeps further clicks out until unlockHandup. A call while the timer runs
// does not extend the lock.
void MainBottombarView::onButtonClicked(int id) {
    if (id == ChatRoom) {
        clearChatCount();
    } else if (id == HandUp && !m_handupTimer->isActive()) {
        m_handupTimer->start();
        m_handupButton->setChecked(true);
        m_handupButton->setEnabled(false);
    }
}

void MainBottombarView::unlockHandup() {
    m_handupButton->setChecked(false);
    m_handupButton->setEnabled(true);
}

}  // namespace Lyn
