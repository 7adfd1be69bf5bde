#pragma once

#include <QColor>
#include <QString>

#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

class BoardMediaWidget;
class BoardMultimediaLayer;

// Base of the audio, video and player items: the playback state every participant shares (position in
// whole seconds, -1 finished; duration; loop and playing flags; name; the media's address). The items play
// nothing: their signals reach the media layer, which drives the engine, and the engine's reports come
// back through the setters. Only the owner's changes are announced.
class BoardMediaObject : public BoardStandardObject {
    Q_OBJECT

public:
    // Positions given to setPos: -1 finished, -2 leaves the position as it is.
    static constexpr int kFinished = -1;
    static constexpr int kKeepPosition = -2;

    BoardMediaObject(bool squeezable, BoardMediaWidget* widget, BoardMultimediaLayer* layer);
    ~BoardMediaObject() override;

    virtual quint16 getMediaId() const = 0;

    int getPos() const { return m_pos; }
    int getTime() const { return m_time; }
    bool isLooping() const { return m_loop; }
    bool isPlaying() const { return m_playing; }
    QString getName() const { return m_name; }
    QString getPath() const { return m_path; }
    BoardMediaWidget* getWidget() const { return m_widget; }

    // The item's place keeps its usual setters beside the playback position's.
    using QGraphicsItem::setPos;
    void setPos(int pos);
    void setTime(int time);
    void setLoop(bool loop);
    void setName(const QString& name);
    void setPath(const QString& path);
    void setPlay(bool play);
    void update(int pos);
    void setFinished();
    void pause();
    void doReplayPause(bool pause);
    void SetSpeed(float speed);
    void setupDropShadow(double dx, double dy, double blur, const QColor& color);

    // The media was put on the board here (addMultimedia), so a local file may be played; a path that
    // came from the room plays only from the service's own hosts.
    void setAddedHere(bool here) { m_addedHere = here; }
    bool isAddedHere() const { return m_addedHere; }

    void squeeze() override;
    void unsqueeze() override;

signals:
    void played();
    void paused();
    void seeked();
    void changed();
    void speedChanged(float speed);

public slots:
    void onPlayButtonClicked();
    void onPauseButtonClicked();
    void onProgressSliderDragged(int value);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void objectPositionChanged(const QPointF& position) override;

    int m_pos = 0;
    int m_time = 0;
    bool m_loop = false;
    bool m_playing = false;
    QString m_name;
    QString m_path;
    bool m_squeezed = false;
    bool m_replayPaused = false;
    BoardMediaWidget* m_widget = nullptr;  // child item

private:
    bool m_addedHere = false;
};

}  // namespace Lyn
