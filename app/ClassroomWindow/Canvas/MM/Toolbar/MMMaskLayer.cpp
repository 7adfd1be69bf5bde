/*
 * Lays a pause icon, an end toast, a loading animation and the tool bar over a picture and keeps
 * them in line with one play state. User input travels outwards: bar buttons, the slider, the key
 * time mark and clicks on the picture become signals, and a click on the picture changes no state
 * here. The answer comes back through SetState, which sets the icons and the bar together and then
 * announces the stage. An event filter on the bar drives the hide timer and the key time tip.
 */
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QTimer>

#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/PMMSpeedWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/MovieLabel.h"

namespace Lyn {

namespace {

void centreIn(QWidget* child, const QSize& area) {
    child->move((area.width() - child->width()) / 2, (area.height() - child->height()) / 2);
}

}  // namespace

MMMaskLayer::MMMaskLayer(bool withLoopButtons, QWidget* parent, bool withSpeedButton) : QFrame(parent) {
    m_pauseIcon = new QLabel(this);
    m_pauseIcon->setObjectName(QStringLiteral("ReplayMaskLayerPauseIcon"));
    m_pauseIcon->setFixedSize(60, 60);
    m_endToast = new QLabel(this);
    m_endToast->setObjectName(QStringLiteral("ReplayMaskLayerEndToast"));
    m_endToast->setFixedSize(150, 50);
    m_endToast->setAlignment(Qt::AlignCenter);
    m_loadingBack = new QLabel(this);
    m_loadingBack->setObjectName(QStringLiteral("ReplayMaskLayerLoadingBackLabel"));
    m_loadingBack->setFixedSize(60, 60);
    m_loading = new MovieLabel(this);
    m_loading->setFixedSize(48, 48);
    m_loading->setAutoStartDisabled();
    m_movie = new QMovie(QStringLiteral(":/Image/Main/ReloadIcon.gif"), QByteArray(), this);
    m_movie->setScaledSize(QSize(48, 48));
    m_loading->setMovie(m_movie);

    m_toolbar = new MMToolbarView(withLoopButtons, this, withSpeedButton);
    // Brings the bar's enter, leave and hide events to eventFilter; without them the hide timer
    // would run out under a resting pointer.
    m_toolbar->installEventFilter(this);
    connect(m_toolbar, &MMToolbarView::playButtonClicked, this, &MMMaskLayer::signal_play);
    connect(m_toolbar, &MMToolbarView::pauseButtonClicked, this, &MMMaskLayer::signal_pause);
    connect(m_toolbar, &MMToolbarView::sliderPosChanged, this, &MMMaskLayer::signal_posChanged);
    connect(m_toolbar, &MMToolbarView::loopBtnClicked, this, &MMMaskLayer::signal_loopClicked);
    connect(m_toolbar, &MMToolbarView::notLoopBtnClicked, this, &MMMaskLayer::signal_notLoopClicked);
    connect(m_toolbar, &MMToolbarView::sigSpeedBtnClicked, this, &MMMaskLayer::showSpeedPanel);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setInterval(kHideToolbarMs);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, m_toolbar, &QWidget::hide);

    // Move events have to arrive with no button held, since mouseMoveEvent is what brings a hidden
    // bar back.
    setAttribute(Qt::WA_MouseTracking);
    // Touches the labels, the movie and the bar, so it can only run once all of them exist.
    SetState(Playing);
}

void MMMaskLayer::SetState(PlayStatus status) {
    RUV_LOG_INFO(QStringLiteral("status=%1").arg(static_cast<int>(status)));
    switch (status) {
    case Playing:
    case Paused:
    case Ended:
        m_pauseIcon->setVisible(status == Paused);
        m_endToast->setVisible(status == Ended);
        HideLoadingGif();
        m_toolbar->setState(status == Playing  ? MMToolbarView::Playing
                            : status == Paused ? MMToolbarView::Paused
                                               : MMToolbarView::Ended);
        break;
    case Loading:
        m_pauseIcon->hide();
        m_endToast->hide();
        ShowLoadingGif();
        m_toolbar->setState(MMToolbarView::Paused);
        break;
    }
    // Stored before the signal goes out, so a receiver that calls GetState already sees the new
    // stage.
    m_state = status;
    emit sigStageChanged(status);
}

void MMMaskLayer::SetControllable(bool controllable) {
    m_controllable = controllable;
    m_toolbar->setUserControlEnable(controllable);
}

void MMMaskLayer::SetLoopState(bool loop) { m_toolbar->setLoopMode(loop); }

void MMMaskLayer::SetTotalTime(int seconds) { m_toolbar->setTotalTime(seconds); }

void MMMaskLayer::SetCurrTime(int seconds) { m_toolbar->setCurrentTime(seconds); }

int MMMaskLayer::GetCurrTime() const { return m_toolbar->getCurrentTime(); }

void MMMaskLayer::SetEndTip(const QString& text) { m_endToast->setText(text); }

void MMMaskLayer::setToolBarKeyTime(int seconds) {
    m_toolbar->setKeyTime(seconds);
    // The bar creates the mark only when the key time lies inside the slider's range, so the total
    // time has to be set before this call. Installing the same filter again does not make events
    // arrive twice.
    if (QLabel* mark = m_toolbar->keyTimeMark()) mark->installEventFilter(this);
}

void MMMaskLayer::setReplayKeyTimeTip() {
    // The tip is a child of the overlay, not of the bar, so the bar's edges do not clip it. It
    // therefore does not vanish with the bar, and eventFilter hides it.
    if (!m_keyTimeTip) {
        m_keyTimeTip = new QLabel(this);
        m_keyTimeTip->setObjectName(QStringLiteral("MMMaskLayerKeyTime"));
        m_keyTimeTip->setFixedSize(76, 33);
        m_keyTimeTip->hide();
    }
    placeKeyTimeTip();
}

void MMMaskLayer::placeKeyTimeTip() {
    if (!m_keyTimeTip) return;
    const QPoint mark = m_toolbar->keyTimeMarkPosition();
    // A null point is the bar's answer when there is no mark yet; the tip then stays where it is.
    if (mark.isNull()) return;
    const QSize size = m_toolbar->keyTimeMarkSize();
    // Centres the tip on the mark and rests it on the mark's top edge. For a mark 10 wide at (200,
    // 300), the 76 by 33 tip goes to x 200 + 5 - 38 = 167 and y 300 - 33 = 267.
    m_keyTimeTip->move(mark.x() + size.width() / 2 - m_keyTimeTip->width() / 2, mark.y() - m_keyTimeTip->height());
}

void MMMaskLayer::showSpeedPanel() {
    if (!m_speedPanel) {
        m_speedPanel = new PMMSpeedWidget(this);
        // Connected only when the panel is created, so reopening it does not make one choice emit
        // several times.
        connect(m_speedPanel, &PMMSpeedWidget::sigSpeedChanged, this, [this](const QString& speed) {
            m_toolbar->setSpeed(speed);
            emit sigSpeedChanged(speed.toFloat());
        });
    }
    placeSpeedPanel();
    m_speedPanel->show();
    m_speedPanel->raise();
    // The panel takes the bar's place, and mouseMoveEvent keeps the bar hidden for as long as the
    // panel is shown.
    m_toolbar->hide();
}

void MMMaskLayer::placeSpeedPanel() {
    if (!m_speedPanel) return;
    m_speedPanel->setFixedWidth(width());
    // The panel is the overlay's child: the overlay's own x within its parent keeps it aligned with the
    // parent's left edge, as the overlay normally sits at x 0.
    m_speedPanel->move(x(), height() - m_speedPanel->height());
}

bool MMMaskLayer::speedPanelShown() const { return m_speedPanel && m_speedPanel->isVisible(); }

void MMMaskLayer::ShowLoadingGif() {
    m_loading->show();
    m_movie->start();
    m_loadingBack->show();
    m_loadingBack->stackUnder(m_loading);
}

void MMMaskLayer::HideLoadingGif() {
    m_loading->hide();
    m_movie->stop();
    m_loadingBack->hide();
}

void MMMaskLayer::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    centreIn(m_pauseIcon, size());
    centreIn(m_endToast, size());
    centreIn(m_loading, size());
    centreIn(m_loadingBack, size());
    // The bar takes three quarters of the width, centred: an overlay 800 wide gives a bar of 600
    // at x 100.
    const int barWidth = width() * 3 / 4;
    m_toolbar->setGeometry((width() - barWidth) / 2, height() - kToolbarBottomGap - m_toolbar->height(), barWidth,
                           m_toolbar->height());
    // Follows the bar's new geometry, because the tip's place is worked out from the mark inside
    // the bar.
    placeKeyTimeTip();
    placeSpeedPanel();
}

void MMMaskLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (m_controllable) {
        if (event->button() == Qt::LeftButton) {
            // Only Paused and Playing answer a click on the picture; while Loading or Ended it
            // emits neither signal.
            if (m_state == Paused) {
                emit signal_play();
            } else if (m_state == Playing) {
                emit signal_pause();
            }
        }
        if (speedPanelShown()) m_speedPanel->hide();
    }
    QFrame::mouseReleaseEvent(event);
}

void MMMaskLayer::mouseMoveEvent(QMouseEvent* event) {
    if (!speedPanelShown() && m_toolbar->isHidden()) m_toolbar->show();
    QFrame::mouseMoveEvent(event);
}

void MMMaskLayer::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    m_toolbar->show();
    // Starting a running timer restarts it, so each show grants the full interval.
    m_hideTimer->start();
}

bool MMMaskLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_toolbar) {
        switch (event->type()) {
        case QEvent::Enter:
            m_hideTimer->stop();
            break;
        case QEvent::Leave:
            m_hideTimer->stop();
            m_hideTimer->start();
            break;
        case QEvent::Hide:
            if (m_keyTimeTip) m_keyTimeTip->hide();
            break;
        default:
            break;
        }
    } else if (watched == m_toolbar->keyTimeMark()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Pressing the mark seeks through the same signal as the slider, so receivers need no
            // separate case.
            emit signal_posChanged(m_toolbar->keyTime());
            break;
        case QEvent::Leave:
            if (m_keyTimeTip) m_keyTimeTip->hide();
            break;
        case QEvent::Enter:
            if (m_keyTimeTip) {
                placeKeyTimeTip();
                m_keyTimeTip->show();
                m_keyTimeTip->raise();
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace Lyn
