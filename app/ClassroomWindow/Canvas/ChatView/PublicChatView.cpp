#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QMetaMethod>
#include <QMouseEvent>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatEmotionView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatInputView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatToolbarView.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupFilterView.h"
#include "ClassroomWindow/Canvas/ChatView/Helper.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/RORirode.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

QString text(const char* id) { return Locale::GetInstance().GetStringFromID(QString::fromLatin1(id)); }

constexpr uint32_t kRoleTeacher = 9;
constexpr uint32_t kRoleAdmin = 12;

}  // namespace

PublicChatView::PublicChatView(QWidget* parent) : QWidget(parent) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(text("IDS_CHAT"));
    setWindowIcon(QIcon(QStringLiteral(":/Icon/logo.ico")));

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("PublicChatView"));
    m_frame->setFixedSize(kWidth, kHeight);
    m_inputView = new ChatInputView(m_frame);
    m_displayView = new ChatDisplayView(m_frame);
    m_toolbarView = new ChatToolbarView(m_frame);
    m_emotionView = new ChatEmotionView(m_displayView);
    if (PCourseManager::getInstance()->isGroup()) m_groupFilterView = new ChatGroupFilterView(m_frame);

    m_closeButton = new PUClickeWidget(m_frame);
    m_closeButton->setObjectName(QStringLiteral("ChatCloseButton"));
    m_closeButton->setFixedSize(16, 16);
    m_closeButton->setUseDefaultPaint(false);
    m_closeButton->setBackgroundImage(
        PUDefines::StatusInfo(RORirode::getSourcePath(QStringLiteral("://style/svg/chat/chat_close_normal.svg")),
                              RORirode::getSourcePath(QStringLiteral("://style/svg/chat/chat_close_hover.svg")),
                              RORirode::getSourcePath(QStringLiteral("://style/svg/chat/chat_close_press.svg")),
                              QString()));
    m_closeButton->setMouseTracking(true);
    m_closeButton->setOpenPointingHandCursor(true);
    connect(m_closeButton, &PUClickeWidget::sigClicked, this, [this] { hide(); });

    setFixedSize(kWidth, kHeight);
    setObjectName(QStringLiteral("PublicChatView"));
    m_inputView->move(14, 352);
    m_displayView->move(1, 55);
    m_toolbarView->move(1, 312);
    m_emotionView->move(3, 127);
    if (m_groupFilterView) {
        // The bar's lowest height: taller, it would hide the first lines of the conversation below it.
        m_groupFilterView->resize(m_groupFilterView->width(), 30);
        m_groupFilterView->move(1, 31);
    }
    m_closeButton->move(247, 8);
    setFocusProxy(m_inputView);
    static_cast<QWidget*>(m_emotionView)->hide();

    connect(m_inputView, &ChatInputView::inputFast, this, &PublicChatView::onInputFast);
    connect(m_inputView, &ChatInputView::inputSent, this, &PublicChatView::onInputSent);
    connect(m_toolbarView, &ChatToolbarView::toolButtonClicked, this, &PublicChatView::onToolButtonClicked);
    connect(m_toolbarView, &ChatToolbarView::prohibitButtonClicked, this, &PublicChatView::prohibitButtonClicked);
    connect(m_emotionView, &ChatEmotionView::emotionChosen, this, &PublicChatView::onEmotionChosen);
    if (m_groupFilterView)
        connect(m_groupFilterView, &ChatGroupFilterView::sigGroupChanged, this, &PublicChatView::slotGroupChanged);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame, 0, Qt::AlignCenter);
}

PublicChatView::~PublicChatView() {
    // The picker holds the mouse while it waits; nothing may wait for it once the panel is gone.
    if (m_choosingEmotion) endEmotionChoice(true);
}

void PublicChatView::show() {
    QWidget::show();
    m_displayView->refresh();
}

uint32_t PublicChatView::currentGroup() const { return m_groupFilterView ? m_groupFilterView->getCurrentGrpId() : 0; }

void PublicChatView::setIdentity(bool teacher) {
    m_identity = teacher;
    m_inputView->setIdentity(teacher);
    m_toolbarView->setIdentity(teacher);
    if (m_groupFilterView) m_groupFilterView->setIdentity(teacher);
    if (teacher) m_toolbarView->setGlobalProhibit(m_globalProhibit);
    // A teacher is never muted; a mute taken before the mode was known must not stay on the box.
    applyMute();
}

void PublicChatView::setProhibit(bool prohibit) {
    m_prohibit = prohibit;
    if (m_identity) return;
    applyMute();
}

void PublicChatView::setGlobalProhibit(bool prohibit, bool force) {
    if (!force && prohibit == m_globalProhibit) return;
    m_globalProhibit = prohibit;
    if (m_identity)
        m_toolbarView->setGlobalProhibit(prohibit);
    else
        applyMute();
    // Entering an unmuted room is no news; every real change and every entry into a muted room is.
    if (prohibit || !force) addSystemMessage(text(prohibit ? "IDS_PROHIBIT_ON" : "IDS_PROHIBIT_OFF"));
}

void PublicChatView::applyMute() {
    const bool muted = !m_identity && (m_prohibit || m_globalProhibit);
    // The box empties itself on every mute call: a repeated state must not cost the user the typed text.
    if (muted == m_effectiveMute) return;
    m_effectiveMute = muted;
    m_inputView->setProhibit(muted);
    m_toolbarView->setProhibit(muted);
    setFocusProxy(muted ? nullptr : m_inputView);
    if (muted && m_choosingEmotion) endEmotionChoice(true);
}

bool PublicChatView::senderMuted(int uid) const {
    Parlo::UserInfo info;
    // A member the room does not know cannot be checked; its text is shown under "UID:n".
    if (uid < 0 || !ZoneFrameWrapper::GetInstance()->GetUserInfo(static_cast<uint>(uid), info)) return false;
    if (info.identity == kRoleTeacher || info.identity == kRoleAdmin) return false;
    return m_globalProhibit || !(info.state_bits & Parlo::UserStateChat);
}

void PublicChatView::insertMessage(int uid, const QString& message, uint32_t group) {
    // A muted client could still post; the room must not show what its members cannot say.
    if (senderMuted(uid)) {
        qInfo("PublicChatView: chat of muted member %d dropped (%d chars)", uid, message.size());
        return;
    }
    m_displayView->insertMessage(uid, ChatDisplayView::PeerChatMessage, message, group, group == currentGroup());
}

void PublicChatView::addSystemMessage(const QString& notice) {
    m_displayView->insertMessage(-1, ChatDisplayView::SystemChatMessage, notice, currentGroup(), true);
}

void PublicChatView::onInputSent(QString message) {
    const uint32_t group = currentGroup();
    if (!Helper::sendChatMessage(message, group)) {
        addSystemMessage(text("IDS_SEND_FAILED"));
        return;
    }
    // The panel makes way for the game only where a class window takes the trigger.
    static const QMetaMethod relax = QMetaMethod::fromSignal(&PublicChatView::relaxRequested);
    if (message == text("IDS_HAVE_A_RELAX") && isSignalConnected(relax)) {
        emit relaxRequested();
        hide();
    }
    m_displayView->insertMessage(static_cast<int>(Helper::getUserId()), ChatDisplayView::MyChatMessage, message, group,
                                 true);
}

void PublicChatView::onInputFast() { addSystemMessage(text("IDS_SEND_TOO_FAST")); }

void PublicChatView::onToolButtonClicked(int id) {
    if (id != ChatToolbarView::EmotionButton || m_choosingEmotion) return;
    // The choice arrives as a signal: the panel may be hidden or deleted before it does.
    m_choosingEmotion = true;
    m_emotionView->show();
    m_toolbarView->reset();
}

void PublicChatView::onEmotionChosen(int id) {
    if (!m_choosingEmotion) return;
    endEmotionChoice(false);
    if (id == -1) return;
    m_inputView->setFocus();
    m_inputView->insertEmotion(id);
}

void PublicChatView::endEmotionChoice(bool now) {
    m_choosingEmotion = false;
    // The closing animation also stops an opening one that has not begun yet.
    m_emotionView->hide();
    if (now) static_cast<QWidget*>(m_emotionView)->hide();
}

void PublicChatView::hideEvent(QHideEvent* event) {
    // No animation to wait for: the panel is gone from the screen, and the picker with its grab.
    if (m_choosingEmotion && !event->spontaneous()) endEmotionChoice(true);
    QWidget::hideEvent(event);
}

void PublicChatView::slotGroupChanged(uint32_t grpId, QString grpName) {
    Q_UNUSED(grpName);
    m_displayView->showGrpMessages(grpId);
}

void PublicChatView::mousePressEvent(QMouseEvent* event) {
    if (!m_dragOffset && QRect(0, 0, kDragStripWidth, kDragStripHeight).contains(event->pos()))
        m_dragOffset = pos() - event->globalPos();
    QWidget::mousePressEvent(event);
}

void PublicChatView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragOffset) move(event->globalPos() + *m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void PublicChatView::mouseReleaseEvent(QMouseEvent* event) {
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace Lyn
