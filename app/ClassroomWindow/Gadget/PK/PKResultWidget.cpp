/*
 * Shows the winner's picture with both scores on top and closes itself after a set time. The first
 * show starts the timer; when it runs out, resultTimeout() goes out and the window closes, which
 * also deletes it.
 */
#include "ClassroomWindow/Gadget/PK/PKResultWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace Lyn {

namespace {
int g_lifetimeMs = PKResultWidget::kLifetimeMs;

QLatin1String pictureName(PKResultWidget::Result result) {
    switch (result) {
        case PKResultWidget::RedTeamVictory: return QLatin1String("PKResultRedTeamVictory");
        case PKResultWidget::BlueTeamVictory: return QLatin1String("PKResultBlueTeamVictory");
        case PKResultWidget::Tied: break;
    }
    // A tie, and a value outside the enum as well, ends up here.
    return QLatin1String("PKResultTied");
}

QLabel* scoreLabel(QWidget* parent, int score, const QPoint& at) {
    auto* label = new QLabel(QString::number(score), parent);
    label->setObjectName(QStringLiteral("PKResultScore"));
    label->adjustSize();
    label->move(at);
    return label;
}
}  // namespace

// Applies to windows first shown afterwards; zero or a negative time brings back the 3000 ms.
void PKResultWidget::setLifetimeMs(int ms) { g_lifetimeMs = ms > 0 ? ms : kLifetimeMs; }

PKResultWidget::PKResultWidget(Result result, int redScore, int blueScore, QWidget* parent)
    : MaskLayerWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PKResultWidget"));
    setFixedSize(460, 265);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel(this);
    m_picture->setObjectName(pictureName(result));
    m_picture->setFixedSize(460, 265);
    layout->addWidget(m_picture);
    m_redScore = scoreLabel(this, redScore, QPoint(180, 162));
    m_blueScore = scoreLabel(this, blueScore, QPoint(252, 162));
}

void PKResultWidget::showEvent(QShowEvent* event) {
    MaskLayerWidget::showEvent(event);
    // Showing the window again neither restarts nor extends its time.
    if (!m_timerStarted) {
        m_timerStarted = true;
        QTimer::singleShot(g_lifetimeMs, this, [this] {
            // Emitted before close(), while receivers can still use the window.
            emit resultTimeout();
            close();
        });
    }
    // The scores are placed by hand over the picture, so they must be stacked above it.
    m_redScore->raise();
    m_blueScore->raise();
    raise();
}

}  // namespace Lyn
