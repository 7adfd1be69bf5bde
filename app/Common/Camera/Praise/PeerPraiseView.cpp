/*
 * Builds the tile's count row and runs the give and receive sides of a praise. Two guards keep
 * them apart: m_praising turns away a second press, and m_praiseAnimation turns away a second
 * animation. An accepted give leaves m_praising set; it is the timer started in setPraised that
 * clears it, together with the remembered animation. A refused give clears it at once.
 */
#include "Common/Camera/Praise/PeerPraiseView.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QSoundEffect>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/LottieView.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {

const char* const kAnimationPath = ":/Lottie/PraiseAnimation.json";
// The qrc: form is needed here because the sound is loaded through a QUrl, while the animation
// takes a plain resource path.
const char* const kSoundUrl = "qrc:/sound/Praise.wav";

}  // namespace

PeerPraiseView::PeerPraiseView(unsigned int uid, QWidget* parent) : QWidget(parent), m_praiseId(uid) { initView(); }

void PeerPraiseView::initView() {
    setObjectName(QStringLiteral("PraiseView"));
    auto* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("m_mainVBoxLayout"));
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 2, 5);
    row->addStretch();
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_praiseIcon = new QLabel(this);
    m_praiseIcon->setObjectName(QStringLiteral("PraiseIcon"));
    m_praiseIcon->setFixedSize(kIconSize, kIconSize);
    m_praiseLabel = new QLabel(this);
    m_praiseLabel->setObjectName(QStringLiteral("PraiseLabel"));
    m_praiseLabel->setFixedSize(kLabelWidth, kIconSize);
    m_praiseLabel->setAlignment(Qt::AlignCenter);
    // White digits must stay readable over a bright camera picture.
    auto* shadow = new QGraphicsDropShadowEffect(m_praiseLabel);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(5);
    shadow->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#272727"))));
    m_praiseLabel->setGraphicsEffect(shadow);
    // Both start hidden to match m_displayedCount, which starts at 0: setPraiseCount(0) on a new
    // view returns early and would not hide them.
    m_praiseIcon->hide();
    m_praiseLabel->hide();
    row->addWidget(m_praiseIcon, 2);
    row->addWidget(m_praiseLabel, 2);

    main->addLayout(row);
    main->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void PeerPraiseView::praise() {
    RUV_LOG_INFO(Ruv::logPiece("m_praising", m_praising));
    if (m_praising) return;
    onPraiseButtonClicked();
}

void PeerPraiseView::onPraiseButtonClicked() {
    RUV_LOG_INFO(Ruv::logPiece("m_praiseId", m_praiseId));
    // Set before the manager is asked, so a praise() that arrives during praiseUser is already
    // turned away.
    m_praising = true;
    PUserManager* users = PUserManager::getInstance();
    if (users->canPraise()) {
        // A refusal (a give still unanswered) leaves nothing under way: the next press may try again.
        if (!users->praiseUser(m_praiseId)) m_praising = false;
        return;
    }
    const QString text = Locale::Text("IDS_PRAISE_EXCEEDED").arg(users->getPraiseTotalCount());
    m_praising = false;
    ToastWidget::Display(this, text, kToastMs);
}

void PeerPraiseView::setPraised() {
    RUV_LOG_INFO(Ruv::logPiece("m_praiseAnimation == nullptr", m_praiseAnimation.isNull()));
    if (m_praiseAnimation) return;
    playPraiseAnimation();
    // Passing this as the context drops the timer with the view, so the lambda cannot run on a
    // deleted one.
    QTimer::singleShot(m_praisingMs, this, [this] {
        m_praising = false;
        // The animation deletes itself once played; only the memory of it goes here.
        m_praiseAnimation.clear();
    });
}

void PeerPraiseView::playPraiseAnimation() {
    // Created on the first praise and reused, so a tile that is never praised loads no sound.
    if (!m_praiseSound) {
        m_praiseSound = new QSoundEffect(this);
        m_praiseSound->setLoopCount(1);
        m_praiseSound->setSource(QUrl(QString::fromLatin1(kSoundUrl)));
    }
    // Played before the animation check: a direct call while an animation is remembered repeats
    // the sound alone.
    m_praiseSound->play();
    if (m_praiseAnimation) return;
    m_praiseAnimation = new LottieView(
        QString::fromLatin1(kAnimationPath),
        LottieView::PlayOnce | LottieView::AutoPlay | LottieView::DeleteOnFinished, this);
    // Lifts this layer above its sibling widgets, so they do not cover the animation.
    raise();
    emit animationStarted();
    // Scaled to the tile: the file's own 160 x 120 would cover a small tile's corner only.
    m_praiseAnimation->resize(size());
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    m_praiseAnimation->show();
    connect(m_praiseAnimation.data(), &LottieView::finished, this, &PeerPraiseView::onPraiseAnimationFinished);
}

void PeerPraiseView::onPraiseAnimationFinished() {}

void PeerPraiseView::setPraiseCount(int count) {
    if (count == m_displayedCount) return;
    m_displayedCount = count;
    // Zero hides both icon and label; a count of 3 shows them, with the "IDS_MULTIPLY" text
    // followed by "3".
    m_praiseIcon->setVisible(count != 0);
    m_praiseLabel->setVisible(count != 0);
    m_praiseLabel->setText(Locale::Text("IDS_MULTIPLY") + QString::number(count));
}

void PeerPraiseView::resizeEvent(QResizeEvent* event) {
    // An animation sized for the old tile would play cut off or stretched (the tile moved between the
    // strip and the canvas): it goes at once.
    if (m_praiseAnimation) {
        // Hidden first because deleteLater waits for the event loop. Clearing the pointer lets the
        // next setPraised start a new animation; m_praising is left as it is.
        m_praiseAnimation->hide();
        m_praiseAnimation->deleteLater();
        m_praiseAnimation.clear();
    }
    QWidget::resizeEvent(event);
}

}  // namespace Lyn
