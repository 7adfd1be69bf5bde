/*
 * Draws the overlays on a tile: the AFK label, the device permission label and the hand-up
 * animation. Each is created as a child of the tile when first needed, then hidden and reused. The
 * AFK and permission labels share the centre, so their two handlers keep the AFK label in front by
 * hiding the other.
 */
#include "Common/Camera/PeerView.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QLabel>
#include <QMovie>
#include <QStyle>

#include "Common/Camera/DelayTimer.h"

namespace Lyn {

namespace {
constexpr int kAfkWidth = 84;
constexpr int kAfkHeight = 29;
constexpr int kGifSide = 48;

// The name serves both as the label's object name and as the mark of which look is currently
// applied.
struct DevAuthLook {
    const char* name;
    int width;
    int height;
};
const DevAuthLook kMicCamera{"PeerViewMicCameraUnAuthState", 150, 28};
const DevAuthLook kMic{"PeerViewMicUnAuthState", 104, 28};
const DevAuthLook kCamera{"PeerViewCameraUnAuthState", 104, 28};

// Labels drawn for 1920 px screens shrink on screens where a strip tile is narrower than they are.
QSize devAuthSize(const DevAuthLook& look, QWidget* tileParent) {
    QWidget* window = tileParent ? tileParent->window() : nullptr;
    if (!window) return QSize(look.width, look.height);
    const int screen = QApplication::desktop()->screenGeometry(window).width();
    // Cross-multiplied so the test loses nothing to integer division. The 150 px label keeps its
    // size from a 1600 px screen upwards; at 1366 px the width becomes 1366 * 180 / 1920 = 128 and
    // the height 23.
    if (screen * 180 >= look.width * 1920) return QSize(look.width, look.height);
    const int d = screen * 180 / 1920;
    return QSize(d, static_cast<int>(float(d) / float(look.width) * float(look.height)));
}
}  // namespace

void PeerView::OnUserAFKStateChanged() {
    if (!m_pUser) return;
    if (m_pUser->isOnAFKState()) {
        if (!m_afkLabel) {
            m_afkLabel = new QLabel(this);
            m_afkLabel->setObjectName(QStringLiteral("PeerViewAFKIcon"));
            m_afkLabel->setFixedSize(kAfkWidth, kAfkHeight);
            centreInTile(m_afkLabel);
        }
        m_afkLabel->show();
        m_afkLabel->raise();
        if (m_devAuthLabel) m_devAuthLabel->hide();
    } else if (m_afkLabel) {
        m_afkLabel->hide();
        // The permission state may have changed while the label was hidden, so it is worked out
        // again instead of just showing the old label.
        OnUserDeviceAuthStateChanged();
    }
}

void PeerView::OnUserDeviceAuthStateChanged() {
    if (!m_pUser) return;
    const bool mic = m_pUser->isOnDevAuthStateMic();
    const bool camera = m_pUser->isOnDevAuthStateCamera();
    if (!mic && !camera) {
        if (m_devAuthLabel) m_devAuthLabel->hide();
        return;
    }
    const DevAuthLook& look = mic && camera ? kMicCamera : (mic ? kMic : kCamera);
    if (!m_devAuthLabel) m_devAuthLabel = new QLabel(this);
    const QString name = QString::fromLatin1(look.name);
    // Restyling happens only when the look changes. Unpolish and polish make Qt match the style
    // rules against the new object name, and centring comes last because it depends on the new
    // size.
    if (m_devAuthLabel->objectName() != name) {
        m_devAuthLabel->setObjectName(name);
        m_devAuthLabel->setFixedSize(devAuthSize(look, parentWidget()));
        m_devAuthLabel->style()->unpolish(m_devAuthLabel);
        m_devAuthLabel->style()->polish(m_devAuthLabel);
        centreInTile(m_devAuthLabel);
    }
    const bool away = m_afkLabel && m_afkLabel->isVisible();
    m_devAuthLabel->setVisible(!away);
    if (!away) m_devAuthLabel->raise();
}

void PeerView::setClock(DelayClock* clock) {
    // Kept for a hand-up timer that does not exist yet; OnUserHandup passes it on when it creates
    // one.
    m_clock = clock;
    if (m_handupTimer) m_handupTimer->setClock(clock);
    if (m_functionView) m_functionView->setClock(clock);
}

void PeerView::OnUserHandup() {
    // The shade, the gif label, the movie and the timer are created together, so testing the timer
    // covers all four.
    if (!m_handupTimer) {
        m_handupShade = new QLabel(this);
        m_handupShade->setObjectName(QStringLiteral("PeerHandUpBgLabel"));
        m_handupShade->resize(size());
        m_handupShade->hide();
        m_handupGif = new QLabel(this);
        m_handupGif->hide();
        m_handupMovie = new QMovie(QStringLiteral(":/Lottie/Handup.gif"), QByteArray(), this);
        m_handupTimer = new DelayTimer(this);
        m_handupTimer->setClock(m_clock);
        connect(m_handupTimer, &DelayTimer::timeout, this, [this] {
            if (m_handupShade) m_handupShade->hide();
            if (m_handupGif) m_handupGif->hide();
            if (m_handupMovie) m_handupMovie->stop();
        });
    }
    // A second hand-up during the first starts the movie and the full showing time over.
    if (m_handupTimer->isActive()) {
        m_handupShade->hide();
        m_handupTimer->stop();
        m_handupGif->hide();
        m_handupMovie->stop();
    }
    m_handupGif->setMovie(m_handupMovie);
    m_handupGif->setAlignment(Qt::AlignCenter);
    m_handupGif->setFixedSize(kGifSide, kGifSide);
    centreInTile(m_handupGif);
    m_handupMovie->setScaledSize(m_handupGif->size());
    m_handupShade->show();
    // The shade is raised before the gif, otherwise it would cover it.
    m_handupShade->raise();
    m_handupGif->show();
    m_handupGif->raise();
    m_handupMovie->start();
    m_handupTimer->start(m_handupShowMs);
}

}  // namespace Lyn
