/*
 * Shows one member's raised hand as a row that fades in, stays for a set time, fades out and
 * closes. Showing the row requests the fade-in and the display timer requests the fade-out; each
 * request is also signalled with the row as argument. Playing is a separate call, startAnimation,
 * so a listener can decide when each row moves. The end of the fade-in starts the timer, and the
 * end of the fade-out closes and thereby deletes the row.
 */
#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimations.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ui/RORirode.h"
#include "model/others/PStageManager.h"

namespace Lyn {

namespace {

// Bits of state_bits; they are independent, so 3 means both.
constexpr uint32_t kMicBit = 1;
constexpr uint32_t kStageBit = 2;

QString normalColor() { return RORirode::getStyleColor(QStringLiteral("#B2000000")); }
QString hoverColor() { return RORirode::getStyleColor(QStringLiteral("#CC000000")); }

}  // namespace

// m_info is the row's own copy, so later changes reach it only through OnUserStageStateChange and
// OnUserMicStateChange.
HandupItem::HandupItem(const Parlo::UserInfo& info, QWidget* parent) : QFrame(parent), m_info(info) {
    setObjectName(QStringLiteral("HandupItem"));
    // close() also deletes the row, so no pointer to it may be used after the fade-out has ended.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(itemSize().width());
    // The height may be anything from 0 to the full row, while the width is fixed.
    setMinimumHeight(0);
    setMaximumHeight(itemSize().height());
    setBackgroundColor(normalColor());

    m_nameLabel = new QLabel(QString::fromStdString(m_info.nick_name), this);
    m_nameLabel->setObjectName(QStringLiteral("HandupItemNameLabel"));
    // Nick names are the members' own text: never markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFixedWidth(75);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("HandupItemIcon"));
    icon->setFixedSize(16, 16);
    m_actionBtn = new QPushButton(this);
    m_actionBtn->setObjectName(QStringLiteral("HandupItemActionBtn"));
    m_actionBtn->setFixedSize(50, 32);
    m_actionBtn->setCursor(Qt::PointingHandCursor);
    // Lays the button out by its real 50x32 rectangle, not by the style's own margins, which
    // differ on macOS.
    m_actionBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The gaps and widgets take 10+75+10+16+10+50 = 171 pixels; the stretch at the end takes what
    // is left of the row.
    layout->addSpacing(10);
    layout->addWidget(m_nameLabel, 0, Qt::AlignCenter);
    layout->addSpacing(10);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addSpacing(10);
    layout->addWidget(m_actionBtn, 0, Qt::AlignCenter);
    layout->addStretch();

    m_opacityEffect = new QGraphicsOpacityEffect(this);
    // Starts fully transparent, so the row is not seen before its fade-in plays.
    m_opacityEffect->setOpacity(0.0);
    setGraphicsEffect(m_opacityEffect);
    m_animations = new HandupItemAnimations(this);
    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setInterval(kDisplayMs);

    SetActionBtnState();
    connect(m_actionBtn, &QPushButton::clicked, this, &HandupItem::OnClickSpeak);
    connect(m_displayTimer, &QTimer::timeout, this, &HandupItem::applyHideAnimation);
    connect(m_animations, &HandupItemAnimations::hideAnimationFinished, this, &HandupItem::onHideAnimationFinished);
    connect(m_animations, &HandupItemAnimations::showAnimationFinished, this, &HandupItem::onShowAnimationFinished);
}

// On a running timer this starts the wait again with the new length.
void HandupItem::setDisplayMs(int ms) { m_displayTimer->setInterval(ms); }

bool HandupItem::isDisplayTimerActive() const { return m_displayTimer->isActive(); }

void HandupItem::setBackgroundColor(const QString& colorText) {
    // The selector names this object, so the labels and the button inside do not take on the
    // background.
    setStyleSheet(QStringLiteral("QFrame#HandupItem{background-color:%1;border:none;border-radius:4px;}").arg(colorText));
}

void HandupItem::showEvent(QShowEvent* event) {
    // Every showing plays the fade-in again and restarts the display time.
    applyShowAnimation();
    QFrame::showEvent(event);
}

void HandupItem::enterEvent(QEvent* event) {
    setBackgroundColor(hoverColor());
    QFrame::enterEvent(event);
}

void HandupItem::leaveEvent(QEvent* event) {
    setBackgroundColor(normalColor());
    update();
    QFrame::leaveEvent(event);
}

void HandupItem::applyShowAnimation() {
    Ruv::RuvLogFuncHelper logger(QString::fromLatin1(Q_FUNC_INFO), QString::fromLatin1(__FILE__),
                                 QString::number(__LINE__));
    // Requested before the signal, so a listener that calls startAnimation at once finds the
    // fade-in already asked for. applyHideAnimation keeps the same order.
    m_animations->shouldStartShowAnimation();
    emit applyStartShow(this);
}

void HandupItem::applyHideAnimation() {
    Ruv::RuvLogFuncHelper logger(QString::fromLatin1(Q_FUNC_INFO), QString::fromLatin1(__FILE__),
                                 QString::number(__LINE__));
    m_animations->shouldStartHideAnimation();
    emit applyStartHide(this);
}

void HandupItem::startAnimation() { m_animations->start(); }

bool HandupItem::waitForStartHideAnimation() const { return m_animations->state() == HandupItemAnimations::HideState; }

void HandupItem::onShowAnimationFinished() {
    emit animationFinished(this);
    // The display time counts from the end of the fade-in, so a delayed or slow fade does not
    // shorten it.
    m_displayTimer->start();
}

void HandupItem::onHideAnimationFinished() {
    // Signalled before close(), while listeners can still use the pointer they are given.
    emit animationFinished(this);
    close();
}

void HandupItem::OnClickSpeak() {
    // The row leaves the view at once; its display timer still removes it from the list later.
    hide();
    // The peer view is touched only when the stage manager accepts the change. A refusal is just
    // logged, and the row stays hidden. The button text is not changed here; it follows the
    // microphone state.
    if (PStageManager::getInstance()->setUserHeadState(m_info.uid, true)) {
        PeerViewManager::GetInstance()->makePeerViewFall(m_info.uid);
    } else {
        RUV_LOG_INFO(QStringLiteral("PStageManager::getInstance()->setUserHeadState failed=") +
                     QStringLiteral("PStageManager::getInstance()->setUserHeadState failed"));
    }
}

void HandupItem::OnUserStageStateChange(bool set) {
    // Changes one bit and keeps the others: state 1 becomes 3 when set, and 1 again when cleared.
    m_info.state_bits = set ? (m_info.state_bits | kStageBit) : (m_info.state_bits & ~kStageBit);
    SetActionBtnState();
}

void HandupItem::OnUserMicStateChange(bool set) {
    m_info.state_bits = set ? (m_info.state_bits | kMicBit) : (m_info.state_bits & ~kMicBit);
    SetActionBtnState();
}

void HandupItem::SetActionBtnState() {
    // Only the microphone bit decides the text: states 1 and 3 give IDS_ALREADY_SPEAK, while 2, on
    // stage without the microphone, still gives IDS_GO_ON_STAGE_AND_SPEAK.
    const bool speaking = (m_info.state_bits & kMicBit) != 0;
    m_actionBtn->setText(Locale::GetInstance().GetStringFromID(
        speaking ? QStringLiteral("IDS_ALREADY_SPEAK") : QStringLiteral("IDS_GO_ON_STAGE_AND_SPEAK")));
}

}  // namespace Lyn
