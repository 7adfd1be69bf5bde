#pragma once

#include <QHash>
#include <QPointer>

#include "ClassroomWindow/Board/Layer/BoardLayer.h"

class QGraphicsItem;

namespace Lyn {

class BoardMediaObject;
class BoardPlayerEngine;
class BoardPlayerMediaObject;
class BoardVideoMediaObject;

// The layer of the audio, video and player items, and their playback: one engine per media id, one media
// id playing at a time on this machine, the player item when the owner plays a video, the cover of a
// video the owner has just put on the board, and the board-wide replay pause, speed and squeezing.
class BoardMultimediaLayer : public BoardLayer {
    Q_OBJECT

public:
    explicit BoardMultimediaLayer(BoardScene* scene);
    ~BoardMultimediaLayer() override;

    void activate();
    void DoReplayPause(bool pause);
    void SetSpeed(float speed);
    void squeeze() override;
    void unsqueeze() override;
    void pauseMedia(int mediaId);

    BoardPlayerEngine* createPlayerEngine(BoardMediaObject* media);
    BoardPlayerMediaObject* createPlayerObject(BoardVideoMediaObject* video);
    void createVideoSnapshot(BoardVideoMediaObject* video);
    void bindEngineAndPlayer();

    BoardPlayerEngine* currentEngine() const { return m_engine; }
    BoardPlayerEngine* engineOf(int mediaId) const { return m_engines.value(mediaId, nullptr); }
    int engineCount() const { return m_engines.size(); }
    BoardPlayerMediaObject* player() const;
    // The time activate() waits before starting the playing media again.
    void setActivateDelay(int ms) { m_activateDelayMs = ms; }

signals:
    void newMediaItem(QGraphicsItem* item);

public slots:
    void onNewMediaItem(QGraphicsItem* item);
    void onMediaObjectPlayed();
    void onMediaObjectPaused();
    void onMediaObjectSeeked();
    void onMediaObjectDestroyed();
    void onMediaSpeedChanged(float speed);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QList<BoardMediaObject*> mediaChildren() const;
    // The item's playback signals to the layer (once, however often it is called).
    void connectMedia(BoardMediaObject* media);
    // One media id plays: the others pause, its engine (made on first play) starts, the owner's video
    // gets its player item.
    void playMedia(BoardMediaObject* media);
    // A path the engine may open: the service's own hosts, or a local file put on the board here.
    static bool isPlayable(const BoardMediaObject* media);

    bool m_squeezed = false;
    BoardPlayerEngine* m_engine = nullptr;
    QHash<int, BoardPlayerEngine*> m_engines;
    QPointer<BoardPlayerMediaObject> m_player;
    int m_activateDelayMs = 100;
};

}  // namespace Lyn
