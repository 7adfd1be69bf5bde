/*
 * Builds the control surface over a playing video, places its parts and turns input into play,
 * pause, seek, close and maximise signals. A mode switch runs initUI(), which replaces the whole
 * frame, and in teacher mode initEvents(), which wires the new widgets. From then on state comes
 * in through the setters, and a resize reruns layoutSurface(). Widgets that a mode does not have
 * stay null, so setters and layout test a pointer before using it. Hidden flags double as state:
 * the replay frame's tells a finished video, the enter-max button's the maximised view.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaWidget.h"

#include <QFrame>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneResizeEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// The side is set here because layoutSurface() only moves buttons, centring them by their current
// width and height. The object name is what a style sheet can select a button by.
QPushButton* makeButton(QWidget* parent, const char* name, int side) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QFrame* makeFrame(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

}  // namespace

BoardPlayerMediaWidget::BoardPlayerMediaWidget(QGraphicsItem* parent)
    : BoardMediaWidget(parent), m_clock([] { return QDateTime::currentDateTime(); }) {}

BoardPlayerMediaWidget::~BoardPlayerMediaWidget() = default;

void BoardPlayerMediaWidget::initUI(bool teacher) {
    // The old frame stays alive until the new one is installed. All part pointers are cleared
    // first, so a switch from teacher to student leaves none pointing into the old surface.
    QPointer<QFrame> previous = m_frame;
    m_topFrame = nullptr;
    m_bottomFrame = nullptr;
    m_replayFrame = nullptr;
    m_finishFrame = nullptr;
    m_nameLabel = nullptr;
    m_timeLabel = nullptr;
    m_replayLabel = nullptr;
    m_finishLabel = nullptr;
    m_timeSlider = nullptr;
    m_playButton = nullptr;
    m_closeButton = nullptr;
    m_replayButton = nullptr;
    m_enterMaxButton = nullptr;
    m_leaveMaxButton = nullptr;

    m_frame = makeFrame(nullptr, "PlayerFrame");
    m_frame->setAttribute(Qt::WA_TranslucentBackground);
    const QString finishedText = Locale::Text("IDS_PLAYER_REPLAY");
    if (teacher) {
        m_topFrame = makeFrame(m_frame, "PlayerTopFrame");
        m_bottomFrame = makeFrame(m_frame, "PlayerBottomFrame");
        m_replayFrame = makeFrame(m_frame, "PlayerReplayFrame");
        // A child that was never hidden explicitly appears together with its parent. The flag set
        // here is also what hide(), setPlay() and the click handling read as "not finished".
        m_replayFrame->hide();
        m_nameLabel = new QLabel(m_frame);
        m_nameLabel->setObjectName(QStringLiteral("PlayerNameLabel"));
        m_nameLabel->setAlignment(Qt::AlignCenter);
        // A name comes from the room: shown as text, never as markup.
        m_nameLabel->setTextFormat(Qt::PlainText);
        auto* timeLabel = new QLabel(m_frame);
        timeLabel->setObjectName(QStringLiteral("PlayerTimeLabel"));
        timeLabel->resize(130, 25);
        timeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        timeLabel->setTextFormat(Qt::RichText);
        m_timeLabel = timeLabel;
        m_replayLabel = new QLabel(m_replayFrame);
        m_replayLabel->setObjectName(QStringLiteral("PlayerReplayLabel"));
        m_replayLabel->resize(72, 25);
        m_replayLabel->setAlignment(Qt::AlignCenter);
        m_replayLabel->setText(finishedText);
        auto* slider = new QSlider(Qt::Horizontal, m_frame);
        slider->setObjectName(QStringLiteral("PlayerTimeSlider"));
        slider->hide();
        m_timeSlider = slider;
        m_playButton = makeButton(m_frame, "PlayerPlayButton", 84);
        m_playButton->hide();
        m_closeButton = makeButton(m_frame, "PlayerCloseButton", 50);
        m_replayButton = makeButton(m_replayFrame, "PlayerReplayButton", 84);
        m_enterMaxButton = makeButton(m_frame, "PlayerEnterMaxButton", 50);
        m_leaveMaxButton = makeButton(m_frame, "PlayerLeaveMaxButton", 50);
        m_leaveMaxButton->hide();
        // The replay frame covers the whole surface, so it is raised over the slider, time label
        // and play button. The name, close and maximise controls are then raised above it and stay
        // usable on a finished video.
        m_replayFrame->raise();
        m_nameLabel->raise();
        m_closeButton->raise();
        m_enterMaxButton->raise();
        m_leaveMaxButton->raise();
        m_timeSlider->setCursor(Qt::PointingHandCursor);
    } else {
        m_playButton = makeButton(m_frame, "PlayerPlayButton", 82);
        m_playButton->hide();
        // For students the button only shows that the video is paused; initEvents() connects
        // nothing for them.
        m_playButton->setEnabled(false);
        m_finishFrame = makeFrame(m_frame, "PlayerFinishFrame");
        m_finishFrame->hide();
        m_finishLabel = new QLabel(m_finishFrame);
        m_finishLabel->setObjectName(QStringLiteral("PlayerFinishLabel"));
        m_finishLabel->resize(170, 48);
        m_finishLabel->setAlignment(Qt::AlignCenter);
        m_finishLabel->setText(finishedText);
    }
    // Starts the click guard for this surface: with 501 ms, a pausing click after 500 ms is
    // dropped and one after 501 ms counts.
    m_uiTime = m_clock();
    setWidget(m_frame);
    // Deferred deletion lets a handler that was started by one of the old frame's own buttons
    // return before that button goes away.
    if (previous) previous->deleteLater();
    layoutSurface(static_cast<int>(size().width()), static_cast<int>(size().height()));
}

void BoardPlayerMediaWidget::initEvents(bool teacher) {
    // The student surface has no slider or other teacher controls, so the calls below would work
    // on null pointers.
    if (!teacher) return;
    m_timeSlider->installEventFilter(this);
    connect(m_playButton, &QPushButton::clicked, this, &BoardMediaWidget::playButtonClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &BoardPlayerMediaWidget::closeButtonClicked);
    connect(m_replayButton, &QPushButton::clicked, this, &BoardPlayerMediaWidget::replyButtonClicked);
    connect(m_enterMaxButton, &QPushButton::clicked, this, &BoardPlayerMediaWidget::enterMaxButtonClicked);
    connect(m_leaveMaxButton, &QPushButton::clicked, this, &BoardPlayerMediaWidget::leaveMaxButtonClicked);
    connect(m_timeSlider, &QSlider::sliderMoved, this, &BoardMediaWidget::onTimeSliderMoved);
    connect(m_timeSlider, &QSlider::sliderReleased, this, &BoardMediaWidget::onTimeSliderReleased);
}

// The order matters: the events need the widgets built by initUI(), and the new time label is
// empty until it is written once.
void BoardPlayerMediaWidget::switchToTeacherMode() {
    initUI(true);
    initEvents(true);
    writeTimeLabel();
}

void BoardPlayerMediaWidget::switchToStudentMode() { initUI(false); }

void BoardPlayerMediaWidget::show() { setVisible(true); }

// isHidden() reads the widget's own flag, not whether it is on screen, so the test also holds
// inside an invisible parent. A student surface has no replay frame and can be hidden at any time.
void BoardPlayerMediaWidget::hide() {
    // The replay notice stays on screen.
    if (m_replayFrame && !m_replayFrame->isHidden()) return;
    setVisible(false);
}

QString BoardPlayerMediaWidget::timeText() const {
    return QStringLiteral("<font color='#FFFFFF'>%1</font><font color='#FFFFFF'> / %2</font>")
        .arg(clockText(m_pos), clockText(m_time));
}

void BoardPlayerMediaWidget::setPos(int pos) { applyPos(pos); }

void BoardPlayerMediaWidget::setTime(int time) { applyTime(time); }

void BoardPlayerMediaWidget::setLoop(bool) {}

// The text is kept only in the label, so a name has to be set after the switch to teacher mode;
// without a label the call does nothing.
void BoardPlayerMediaWidget::setName(const QString& name) {
    if (m_nameLabel) m_nameLabel->setText(name);
}

void BoardPlayerMediaWidget::setPlay(bool play) {
    // Hidden while playing, and also when paused under the replay notice, whose own button sits at
    // the same centre.
    if (m_playButton) m_playButton->setHidden((m_replayFrame && !m_replayFrame->isHidden()) ? true : play);
    if (m_timeSlider) m_timeSlider->setEnabled(play);
    // Starting to play removes the student notice; the teacher's replay frame goes only with
    // setFinished(false).
    if (play && m_finishFrame) m_finishFrame->hide();
}

// Finishing rewinds the shown position to 0 and makes the surface visible even if it was hidden
// before. Once the replay frame shows, hide() has no effect until setFinished(false).
void BoardPlayerMediaWidget::setFinished(bool finished) {
    if (finished) setPos(0);
    if (m_timeSlider) m_timeSlider->setEnabled(!finished);
    if (finished) setVisible(true);
    if (m_replayFrame) m_replayFrame->setVisible(finished);
    if (m_finishFrame) m_finishFrame->setVisible(finished);
}

// Only swaps the two buttons. The offsets for the maximised view are applied by the next
// layoutSurface(), which reads the enter-max button's flag.
void BoardPlayerMediaWidget::setMax(bool max) {
    if (m_enterMaxButton) m_enterMaxButton->setHidden(max);
    if (m_leaveMaxButton) m_leaveMaxButton->setVisible(max);
}

void BoardPlayerMediaWidget::resizeEvent(QGraphicsSceneResizeEvent* event) {
    BoardMediaWidget::resizeEvent(event);
    layoutSurface(static_cast<int>(event->newSize().width()), static_cast<int>(event->newSize().height()));
}

void BoardPlayerMediaWidget::layoutSurface(int w, int h) {
    // A resize can arrive before a mode is chosen, when there is no surface to lay out.
    if (!m_frame) return;
    const bool maximised = m_enterMaxButton && m_enterMaxButton->isHidden();
    m_frame->setGeometry(0, 0, w, h);
    if (m_replayFrame) m_replayFrame->setGeometry(0, 0, w, h);
    if (m_finishFrame) m_finishFrame->setGeometry(0, 0, w, h);
    if (m_topFrame) m_topFrame->setGeometry(0, 0, w, 70);
    if (m_bottomFrame) m_bottomFrame->setGeometry(maximised ? QRect(0, h - 150, w, 150) : QRect(0, h - 90, w, 90));
    // The maximised view lifts the slider and time label by 81. At a height of 600 the slider's
    // top moves from 580 to 499 and the 25 high time label from 553 to 472.
    const int lift = maximised ? 81 : 0;
    if (m_finishLabel) {
        m_finishLabel->setGeometry((w - m_finishLabel->width()) / 2, (h - m_finishLabel->height()) / 2,
                                   m_finishLabel->width(), m_finishLabel->height());
    }
    if (m_playButton) {
        m_playButton->setGeometry((w - m_playButton->width()) / 2, (h - m_playButton->height()) / 2,
                                  m_playButton->width(), m_playButton->height());
    }
    if (m_nameLabel) m_nameLabel->setGeometry(63, 14, w - 127, 25);
    if (m_timeLabel) m_timeLabel->move(20, h - lift - m_timeLabel->height() - 22);
    if (m_timeSlider) m_timeSlider->setGeometry(0, h - lift - 20, w, 20);
    // Close starts 15 right of the middle and the maximise buttons end 15 left of it: at a width
    // of 800 they stand at x 415 and 335. Both maximise buttons share one place, since setMax()
    // shows one at a time.
    if (m_closeButton) m_closeButton->move(w / 2 + 15, 60);
    if (m_replayButton) {
        m_replayButton->move((w - m_replayButton->width()) / 2, (h - m_replayButton->height()) / 2);
        if (m_replayLabel) {
            m_replayLabel->move((w - m_replayLabel->width()) / 2, m_replayButton->y() + m_replayButton->height() + 20);
        }
    }
    if (m_enterMaxButton) m_enterMaxButton->move(w / 2 - m_enterMaxButton->width() - 15, 60);
    if (m_leaveMaxButton) m_leaveMaxButton->move(w / 2 - m_leaveMaxButton->width() - 15, 60);
}

// The slider press is looked at first, but the base class alone decides whether the event is
// consumed.
bool BoardPlayerMediaWidget::eventFilter(QObject* watched, QEvent* event) {
    filterSliderPress(watched, event);
    return BoardMediaWidget::eventFilter(watched, event);
}

// Handles a release as a click on the picture, then passes the event on to the base class in every
// case.
bool BoardPlayerMediaWidget::sceneEventFilter(QGraphicsItem* watched, QEvent* event) {
    if (event->type() == QEvent::GraphicsSceneMouseRelease) {
        const auto* release = static_cast<QGraphicsSceneMouseEvent*>(event);
        const bool replayShown = m_replayFrame && !m_replayFrame->isHidden();
        const QPointF down = release->buttonDownScenePos(Qt::LeftButton);
        const qreal distance =
            std::abs(release->scenePos().x() - down.x()) + std::abs(release->scenePos().y() - down.y());
        // The distance is the sum of both axes: a release 2 right and 2 down of the press gives 4
        // and is a click, 3 and 2 gives 5 and is a drag.
        if (!replayShown && distance < kDragDistance) {
            // A visible play button means paused, so the click plays. Only the pausing branch
            // below is held back by the guard.
            if (m_playButton && !m_playButton->isHidden()) {
                emit playButtonClicked();
            } else {
                const qint64 msecs = m_uiTime.msecsTo(m_clock());
                if (msecs < kClickGuardMs) {
                    RUV_LOG_INFO(QStringLiteral("click too fast.") + QStringLiteral(":") +
                                 QStringLiteral("msecs=%1").arg(RuvDebugString(msecs)));
                } else {
                    emit pauseButtonClicked();
                }
            }
        }
    }
    return BoardMediaWidget::sceneEventFilter(watched, event);
}

}  // namespace Lyn
