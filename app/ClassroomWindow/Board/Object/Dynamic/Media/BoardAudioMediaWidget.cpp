/*
 * Builds the card's child widgets at fixed positions in one frame, embeds that frame in the
 * graphics item, and switches the controls as playback starts, stops or ends. Clicks and slider
 * moves are forwarded to the base widget's signals and slots, and state comes back through the
 * setters. The play button, pause button and animation share one rectangle, so visibility and
 * stacking order decide which of them the user sees.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "Common/ui/LottieView.h"

namespace Lyn {

// The frame is created without a parent because a graphics proxy only embeds a top-level widget.
BoardAudioMediaWidget::BoardAudioMediaWidget(QGraphicsItem* parent) : BoardMediaWidget(parent), m_frame(new QFrame) {
    initUI();
    initEvents();
    writeTimeLabel();
}

BoardAudioMediaWidget::~BoardAudioMediaWidget() = default;

void BoardAudioMediaWidget::initUI() {
    m_frame->setObjectName(QStringLiteral("AudioFrame"));
    m_frame->setFixedSize(kWidth, kHeight);
    m_frame->setCursor(Qt::SizeAllCursor);

    m_nameLabel = new QLabel(m_frame);
    m_nameLabel->setObjectName(QStringLiteral("AudioNameLabel"));
    m_nameLabel->setGeometry(104, 19, 395, 30);
    // A name comes from the room: shown as text, never as markup.
    m_nameLabel->setTextFormat(Qt::PlainText);

    auto* timeLabel = new QLabel(m_frame);
    timeLabel->setObjectName(QStringLiteral("AudioTimeLabel"));
    timeLabel->setGeometry(104, 56, 130, 25);
    timeLabel->setTextFormat(Qt::RichText);
    m_timeLabel = timeLabel;

    auto* slider = new QSlider(Qt::Horizontal, m_frame);
    slider->setObjectName(QStringLiteral("AudioTimeSlider"));
    slider->setGeometry(0, 85, 522, 19);
    // The slider starts hidden and disabled; setPlay() enables it only while playing.
    slider->hide();
    slider->setEnabled(false);
    slider->setCursor(Qt::PointingHandCursor);
    m_timeSlider = slider;

    m_playButton = new QPushButton(m_frame);
    m_playButton->setObjectName(QStringLiteral("AudioPlayButton"));
    m_playButton->setGeometry(21, 18, 65, 65);
    m_playButton->setCursor(Qt::PointingHandCursor);

    m_pauseButton = new QPushButton(m_frame);
    m_pauseButton->setObjectName(QStringLiteral("AudioPauseButton"));
    m_pauseButton->setGeometry(21, 18, 65, 65);
    m_pauseButton->setCursor(Qt::PointingHandCursor);
    m_pauseButton->hide();

    setWidget(m_frame);
}

void BoardAudioMediaWidget::initEvents() {
    // Both filters end in eventFilter(): the slider's for presses, the pause button's for
    // hovering.
    m_timeSlider->installEventFilter(this);
    m_pauseButton->installEventFilter(this);
    connect(m_playButton, &QPushButton::clicked, this, &BoardMediaWidget::playButtonClicked);
    connect(m_pauseButton, &QPushButton::clicked, this, &BoardMediaWidget::pauseButtonClicked);
    connect(m_timeSlider, &QSlider::sliderMoved, this, &BoardMediaWidget::onTimeSliderMoved);
    connect(m_timeSlider, &QSlider::sliderReleased, this, &BoardMediaWidget::onTimeSliderReleased);
}

QString BoardAudioMediaWidget::timeText() const {
    // Both values go into one arg() call, the position dark and the duration grey.
    return QStringLiteral("<font color='#333333'>%1</font><font color='#BFBFBF'>/%2</font>")
        .arg(clockText(m_pos), clockText(m_time));
}

void BoardAudioMediaWidget::setPos(int pos) { applyPos(pos); }

void BoardAudioMediaWidget::setTime(int time) { applyTime(time); }

void BoardAudioMediaWidget::setLoop(bool) {}

// Safe to repeat with the same value: the animation is made only when there is none, and deleting
// a null pointer does nothing.
void BoardAudioMediaWidget::setPlay(bool play) {
    m_timeSlider->setEnabled(play);
    m_playButton->setHidden(play);
    m_pauseButton->setVisible(play);
    if (play) {
        if (!m_playingAnimation) {
            m_playingAnimation = new LottieView(QString::fromLatin1(kPlayingAnimation), LottieView::AutoPlay, m_frame);
            m_playingAnimation->setGeometry(21, 18, 65, 65);
            // Mouse events pass through the animation to the pause button beneath, which would
            // otherwise get neither the hover nor the click.
            m_playingAnimation->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child added to a parent that is already visible stays hidden until it is shown.
            m_playingAnimation->show();
        }
    } else {
        // The QPointer becomes null by itself on deletion, so the next start builds a new
        // animation.
        delete m_playingAnimation.data();
    }
}

void BoardAudioMediaWidget::setName(const QString& name) {
    const QFontMetrics metrics(m_nameLabel->font());
    // The label holds only the shortened text, so the full name cannot be read back from it.
    m_nameLabel->setText(metrics.elidedText(name, Qt::ElideRight, m_nameLabel->width()));
}

// Returns the card to its idle look at position 0. Passing false changes nothing, as setPlay()
// restores the playing look.
void BoardAudioMediaWidget::setFinished(bool finished) {
    if (!finished) return;
    setPos(0);
    m_timeSlider->setEnabled(false);
    m_playButton->show();
    m_pauseButton->hide();
    delete m_playingAnimation.data();
}

bool BoardAudioMediaWidget::eventFilter(QObject* watched, QEvent* event) {
    filterSliderPress(watched, event);
    if (watched == m_pauseButton) {
        if (event->type() == QEvent::Enter) {
            // Entering lifts the pause button above the animation; leaving puts the animation back
            // on top if it still exists.
            m_pauseButton->raise();
        } else if (event->type() == QEvent::Leave && m_playingAnimation) {
            m_playingAnimation->raise();
        }
    }
    return BoardMediaWidget::eventFilter(watched, event);
}

}  // namespace Lyn
