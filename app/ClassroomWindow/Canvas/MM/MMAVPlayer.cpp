/*
 * Wraps the media player and maps its states to the three the courseware view knows. A start is
 * tracked by m_awaitingStart: play() sets it, the first Playing state after that turns it into one
 * started() signal, and a stop cancels it. Position and error signals pass through unchanged.
 */
#include "ClassroomWindow/Canvas/MM/MMAVPlayer.h"

#include "ClassroomWindow/Canvas/MM/MMVideoOutput.h"
#include "Common/Log/RuvLog.h"
#include "Common/media/MediaGraphicsItemSink.h"

namespace Lyn {

MMAVPlayer::MMAVPlayer(QObject* parent) : QObject(parent), m_player(new MediaPlayer(this)) {
    // Registered so that the enum can travel through queued connections.
    qRegisterMetaType<Lyn::MMAVPlayer::State>();
    // The last picture stays when the medium ends, as a stopped video shows it.
    m_player->setKeepLastFrame(true);
    connect(m_player, &MediaPlayer::stateChanged, this, &MMAVPlayer::onStateChanged);
    connect(m_player, &MediaPlayer::positionChanged, this, &MMAVPlayer::positionChanged);
    connect(m_player, &MediaPlayer::error, this, &MMAVPlayer::error);
}

MMAVPlayer::~MMAVPlayer() = default;

void MMAVPlayer::setRenderer(MMVideoOutput* output) { m_player->setFrameSink(output ? output->sink() : nullptr); }

void MMAVPlayer::play(const QString& file) {
    m_player->setSource(file);
    play();
}

void MMAVPlayer::play() {
    if (m_player->source().isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("no media to play"));
        return;
    }
    // Set before the call, so that a Playing state reported from inside it still counts as the
    // start.
    m_awaitingStart = true;
    m_player->play();
}

void MMAVPlayer::pause(bool paused) { m_player->pause(paused); }

void MMAVPlayer::stop() {
    // A start that is withdrawn before playback began must not be announced later.
    m_awaitingStart = false;
    m_player->stop();
}

void MMAVPlayer::seek(qint64 ms) { m_player->seek(ms); }

void MMAVPlayer::setSpeed(qreal speed) { m_player->setSpeed(speed); }

MMAVPlayer::State MMAVPlayer::state() const {
    switch (m_player->state()) {
    case MediaPlayer::State::Playing:
        return PlayingState;
    case MediaPlayer::State::Paused:
        return PausedState;
    case MediaPlayer::State::Stopped:
        break;
    }
    return StoppedState;
}

void MMAVPlayer::onStateChanged(MediaPlayer::State state) {
    switch (state) {
    case MediaPlayer::State::Stopped:
        // The old start's stop, while a new one is already under way.
        if (m_player->isRunning()) return;
        m_awaitingStart = false;
        emit stateChanged(StoppedState);
        return;
    case MediaPlayer::State::Paused:
        emit stateChanged(PausedState);
        return;
    case MediaPlayer::State::Playing:
        // The state goes out first, so a listener to started() has already recorded that the
        // medium plays.
        emit stateChanged(PlayingState);
        // Resuming from a pause also reports Playing, but the flag is down by then and started()
        // is not repeated.
        if (m_awaitingStart) {
            m_awaitingStart = false;
            emit started();
        }
        return;
    }
}

}  // namespace Lyn
