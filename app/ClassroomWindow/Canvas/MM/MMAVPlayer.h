#pragma once

#include <QObject>
#include <QString>

#include "Common/media/MediaError.h"
#include "Common/media/MediaPlayer.h"

namespace Lyn {

class MMVideoOutput;

// The media courseware's player: the program's media player with the calls, states and signals the
// courseware view works with. started() comes once per start, when playback really begins (the duration
// is known then); a stop reported by a start that a newer start replaced is not passed on.
class MMAVPlayer : public QObject {
    Q_OBJECT
public:
    enum State { StoppedState = 0, PlayingState = 1, PausedState = 2 };
    Q_ENUM(State)

    explicit MMAVPlayer(QObject* parent = nullptr);
    ~MMAVPlayer() override;

    // Pictures go to the output (null: nowhere).
    void setRenderer(MMVideoOutput* output);
    // Plays the file or address from the start.
    void play(const QString& file);
    // Plays the current file again from the start; without one, nothing happens.
    void play();
    void pause(bool paused);
    void stop();
    void seek(qint64 ms);
    void setSpeed(qreal speed);

    State state() const;
    QString file() const { return m_player->file(); }
    qint64 duration() const { return m_player->duration(); }
    qint64 position() const { return m_player->position(); }
    qreal speed() const { return m_player->speed(); }
    MediaPlayer* mediaPlayer() const { return m_player; }

signals:
    void started();
    void stateChanged(Lyn::MMAVPlayer::State state);
    void positionChanged(qint64 position);
    void error(const Lyn::MediaError& error);

private:
    void onStateChanged(MediaPlayer::State state);

    MediaPlayer* m_player;  // child
    bool m_awaitingStart = false;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::MMAVPlayer::State)
