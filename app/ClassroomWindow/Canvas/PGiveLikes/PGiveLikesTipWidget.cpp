/*
 * Carries one toast from its show event to its deletion, asking for each animation but leaving the
 * start to the column's queue. Being shown records the fade-in and emits applyStartShow; the queue
 * answers through startAnimation(). When the fade-in ends, animationFinished frees the queue and
 * the display timer starts, whose timeout asks for the fold in the same way. The end of the fold
 * frees the queue again and closes the toast.
 */
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipAnimations.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/RORirode.h"

namespace {

const char* const kLikeIcon = ":/style/svg/userlist/icon_toasttip_like.svg";
const char* const kSoundUrl = "qrc:/sound/Praise.wav";
constexpr int kIconSize = 24;
constexpr int kTipMaxWidth = 56;

}  // namespace

PGiveLikesTipWidget::PGiveLikesTipWidget(QFrame* parent, uint uid) : QFrame(parent), m_uid(uid) {
    initForm();
    // No window type: the toast stays a child of the column.
    setWindowFlags(Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come before the animations object, whose constructor reads opacityEffect().
    m_opacityEffect = new QGraphicsOpacityEffect(this);
    m_opacityEffect->setOpacity(0.0);
    setGraphicsEffect(m_opacityEffect);
    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    connect(m_displayTimer, &QTimer::timeout, this, &PGiveLikesTipWidget::applyHideAnimation);
    m_animations = new PGiveLikesTipAnimations(this);
    connect(m_animations, &PGiveLikesTipAnimations::hideAnimationFinished, this,
            &PGiveLikesTipWidget::onHideAnimationFinished);
    connect(m_animations, &PGiveLikesTipAnimations::showAnimationFinished, this,
            &PGiveLikesTipWidget::onShowAnimationFinished);
    setFixedSize(itemSize());
}

void PGiveLikesTipWidget::initForm() {
    setObjectName(QStringLiteral("PGiveLikesTipWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(10);
    layout->setContentsMargins(14, 0, 14, 0);

    m_likeIcon = new PUClickeWidget(this, Qt::WindowFlags());
    RORirode::setWidgetSize(m_likeIcon, QSize(kIconSize, kIconSize));
    m_likeIcon->setBackgroundImage(RORirode::getSourcePath(QString::fromLatin1(kLikeIcon)));
    m_likeIcon->setUseDefaultPaint(false);
    m_likeIcon->setMouseTracking(true);
    RORirode::setObjectNameWidthUpdateStyle(m_likeIcon, QStringLiteral("widgetLikeIcon"));
    // A widget without a style yet takes the name directly.
    if (m_likeIcon->objectName().isEmpty()) m_likeIcon->setObjectName(QStringLiteral("widgetLikeIcon"));

    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("labelName"));
    // Nick names are the members' own text: never markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    // Seen only for a member the member list does not know.
    m_nameLabel->setText(Lyn::Locale::Text("IDS_UNKNOWN_USER"));

    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("labelLikesTip"));
    // Of the 212 in width, margins take 28, gaps 20 and this label up to 56, so a 24 wide icon
    // leaves at least 84 for the name.
    m_tipLabel->setMaximumWidth(kTipMaxWidth);
    m_tipLabel->setText(Lyn::Locale::Text("IDS_GIVE_LIKES_TIP"));

    layout->addWidget(m_likeIcon);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_tipLabel);
}

void PGiveLikesTipWidget::setNickName(QString name) {
    m_nameLabel->setText(name);
    // Heard at once, even when the toast still has to wait in the queue for its fade-in.
    playSound();
}

QString PGiveLikesTipWidget::nickName() const { return m_nameLabel->text(); }

// The effect is made on the first call and used again afterwards, so sound() is null until then.
void PGiveLikesTipWidget::playSound() {
    if (!m_sound) {
        m_sound = new QSoundEffect(this);
        m_sound->setSource(QUrl(QString::fromLatin1(kSoundUrl)));
        m_sound->setLoopCount(1);
    }
    m_sound->play();
}

void PGiveLikesTipWidget::applyShowAnimation() {
    RUV_LOG_FUNC();
    // Set before the signal: with an empty queue, enqueue() starts the animation inside the emit,
    // and start() reads the state there.
    m_animations->shouldStartShowAnimation();
    emit applyStartShow(this);
}

// While another toast's animation plays, this one stays visible past its display time until its
// turn comes.
void PGiveLikesTipWidget::applyHideAnimation() {
    RUV_LOG_FUNC();
    m_animations->shouldStartHideAnimation();
    emit applyStartHide(this);
}

void PGiveLikesTipWidget::startAnimation() { m_animations->start(); }

bool PGiveLikesTipWidget::waitForStartHideAnimation() const {
    return m_animations->state() == PGiveLikesTipAnimations::HideState;
}

void PGiveLikesTipWidget::onShowAnimationFinished() {
    emit animationFinished(this);
    // The time counts from the end of the fade-in: 200 + 2000 + 200 gives a toast that never waits
    // about 2400 ms.
    m_displayTimer->start(m_displayMs);
}

void PGiveLikesTipWidget::onHideAnimationFinished() {
    // Comes first so that the queue lets go of this toast and starts the next one before close()
    // brings on the deletion.
    emit animationFinished(this);
    close();
}

void PGiveLikesTipWidget::showEvent(QShowEvent* event) {
    applyShowAnimation();
    QFrame::showEvent(event);
}
