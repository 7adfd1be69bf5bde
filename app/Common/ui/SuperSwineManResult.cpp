/*
 * Shows a finished round's scores and turns clicks or a released Space into nextRound or
 * needClose. It does not close itself on either signal; whoever listens must do that. The keyboard
 * is grabbed on show and released on close, so Space works without focus.
 */
#include "Common/ui/SuperSwineManResult.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"

namespace Lyn {

SuperSwineManResult::SuperSwineManResult(int score, int highestScore, QWidget* parent) : MaskLayerWidget(parent) {
    setObjectName(QStringLiteral("SuperSwineManResult"));
    setStyleSheet(QStringLiteral("QFrame#SuperSwineManResult{border-radius: 12px; background: white;}"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 51, 0, 0);
    layout->setSpacing(0);
    auto* picture = new QLabel(this);
    picture->setFixedSize(160, 174);
    picture->setStyleSheet(QStringLiteral("QLabel{border-image:url(:/Image/OurNimbo/result.png);}"));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    const QString textStyle = QStringLiteral("QLabel{color: #2A3554; font-size: 16px;}");
    auto* scoreLabel = new QLabel(Locale::Text("IDS_CURRENT_SCORE_V3").arg(score), this);
    scoreLabel->setObjectName(QStringLiteral("SuperSwineManScore"));
    scoreLabel->setStyleSheet(textStyle);
    layout->addWidget(scoreLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(3);
    auto* bestLabel = new QLabel(Locale::Text("IDS_HIGHEST_SCORE_V2").arg(highestScore), this);
    bestLabel->setObjectName(QStringLiteral("SuperSwineManBest"));
    bestLabel->setStyleSheet(textStyle);
    layout->addWidget(bestLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(33);
    auto* next = new QPushButton(Locale::Text("IDS_NEXT_ROUND"), this);
    next->setObjectName(QStringLiteral("SuperSwineManNext"));
    next->setFixedSize(160, 46);
    next->setStyleSheet(QStringLiteral("QPushButton{border-radius: 23px; background: #2A3554; color: white;}"));
    next->setCursor(Qt::PointingHandCursor);
    // Without focus the button cannot react to Space itself, so the key goes only through the
    // guarded handler below.
    next->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(next, 0, Qt::AlignHCenter);
    layout->addStretch();

    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("SuperSwineManClose"));
    // Placed by hand outside the layout, 10 pixels from the top and right edges: 300 + 40 + 10 =
    // 350.
    close->setGeometry(300, 10, 40, 40);
    close->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/Image/OurNimbo/close_btn.png);}"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &SuperSwineManResult::needClose);
    connect(next, &QPushButton::clicked, this, &SuperSwineManResult::nextRound);
}

SuperSwineManResult::~SuperSwineManResult() = default;

void SuperSwineManResult::showEvent(QShowEvent* event) {
    grabKeyboard();
    // The darkening goes under the game's pictures and labels, so only the dialog stands out.
    if (maskFrame()) maskFrame()->lower();
    // The delay is read here, so setReadyDelay() must be called before showing. With this as
    // context, the timer does nothing if the dialog is destroyed first.
    QTimer::singleShot(m_readyDelayMs, this, [this] { m_ready = true; });
    MaskLayerWidget::showEvent(event);
}

void SuperSwineManResult::keyReleaseEvent(QKeyEvent* event) {
    // A held key also sends automatic releases, which must not count. With the default delay, a
    // real release after 300 ms is passed on to the base class, while one after 700 ms starts the
    // next round. The button has no such wait.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_ready) {
        emit nextRound();
        return;
    }
    MaskLayerWidget::keyReleaseEvent(event);
}

void SuperSwineManResult::closeEvent(QCloseEvent* event) {
    // Pairs with the grab in showEvent(), leaving the keyboard free for the next round.
    releaseKeyboard();
    MaskLayerWidget::closeEvent(event);
}

}  // namespace Lyn
