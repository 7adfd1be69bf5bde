#pragma once

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <functional>

#include "ClassroomWindow/Board/BoardAction.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"

namespace Lyn {

class BoardBoundingLayer;
class BoardIndicatorLayer;
class BoardLayer;
class BoardLayerObject;
class BoardMouseIndicator;
class BoardMultimediaLayer;
class BoardObjectLayer;
class BoardPenIndicator;
class BoardShapeObject;
class BoardStandardObject;
class BoardView;
class BoardWritingIndicator;
class BoardWritingLayer;
class IBoardMouseEventHandler;
class IBoardUploadNotifier;
class PenEvent;
struct GraphWritingEraseEvent;
struct GraphWritingWriteEvent;

enum BoardMultimedia : int {
    BoardMultimediaAudio = 1,
    BoardMultimediaVideo = 2,
};

// The graphics scene of one board: five full-size layers that hold every item, the current tool,
// the indicators, squeezing of what is out of view, the table of items waiting for an upload, and
// deletion of item groups in a fixed order. Its board view creates it as its child.
class BoardScene : public QGraphicsScene {
    Q_OBJECT

public:
    // Stacking of the layers: strokes over objects, indicators over strokes, media over those,
    // boxes, bands and the remote pointer over everything.
    static constexpr double kObjectLayerZ = 101;
    static constexpr double kWritingLayerZ = 102;
    static constexpr double kIndicatorLayerZ = 103;
    static constexpr double kMultimediaLayerZ = 104;
    static constexpr double kBoundingLayerZ = 200;

    explicit BoardScene(QObject* parent);
    ~BoardScene() override;

    BoardView* getView() const;
    BoardObjectLayer* getObjectLayer() const { return m_objectLayer; }
    BoardWritingLayer* getWritingLayer() const { return m_writingLayer; }
    BoardBoundingLayer* getBoundingLayer() const { return m_boundingLayer; }
    BoardIndicatorLayer* getIndicatorLayer() const { return m_indicatorLayer; }
    BoardMultimediaLayer* getMultimediaLayer() const { return m_multimediaLayer; }
    BoardPenIndicator* getPenIndicator() const { return m_penIndicator; }
    BoardMouseIndicator* getMouseIndicator() const { return m_mouseIndicator; }
    IBoardMouseEventHandler* getCurrentHandler() const { return m_currentHandler; }

    BoardAction getAction() const { return m_action; }
    void setAction(BoardAction action);

    bool squeezable() const { return m_squeezable; }
    void setSqueezable(bool squeezable) { m_squeezable = squeezable; }
    void setAllOperable(bool operable);
    void setPenOperable(bool operable);
    void DoReplayPause(bool pause);
    void SetSpeed(float speed);
    QRectF getSelectionBoundingRect() const;

    void squeeze();
    void unsqueeze();
    // A squeezable item was shown: it stays squeezed unless it lies in the viewport.
    void addSqueezableObject(BoardLayerObject* object);

    void addElement(BoardStandardObject* object);
    void addShapeElement(BoardShapeObject* object);
    // A picture from the cloud (0) or from a local file, shown at once and announced once uploaded (the id
    // its upload reports back under). A local file this machine does not decode (too large, unreadable)
    // places nothing: kPictureRefused, and it is not to be uploaded. 0 also without an object id. A cloud
    // picture whose file turns out to be one this machine does not decode is removed again, from every
    // board, and pictureRefused tells the user's side.
    int addPicture(const QString& path);
    static constexpr int kPictureRefused = -2;
    void addMultimedia(BoardMultimedia kind, const QString& path, const QString& name);
    void removeElement(BoardStandardObject* object);

    // A smart-pen sample in scene coordinates: to the writing layer, and while the pen is on or over
    // the paper to the pen indicator.
    void handlePenEvent(const PenEvent* event);
    // A peer's stroke segment (standard space); with indicate the writer's pen follows it.
    void handleWritingWriteEvent(const GraphWritingWriteEvent* event, bool showIndicator);
    // A peer's erase; silent keeps the layer from announcing it back to the room.
    bool handleWritingEraseEvent(const GraphWritingEraseEvent* event, bool silent);
    void showPointer();
    void hidePointer();
    void movePointer(const QPointF& point);
    BoardWritingIndicator* getWritingIndicator(int uid) const { return m_writingIndicators.value(uid, nullptr); }

    // Ids rise across every scene of the process; each scene withdraws only its own entries when it
    // goes, so closing one board does not lose another board's uploads.
    int addUploadNotifier(IBoardUploadNotifier* notifier);
    void updateLocalPicture(int id, const QString& path);
    // Withdraws one entry (an item that is removed or goes away before its upload ends).
    void removeUploadNotifier(int id);
    // An item going away takes its entry out of the table (whichever scene registered it).
    static void withdrawUploadNotifier(int id, IBoardUploadNotifier* notifier);
    // A fresh process-wide table with the ids starting from 1 again.
    static void resetUploadNotifiers();

    // Calls the function for every item of the set, group by group: plain layer items; media items
    // by object id; text, shapes, pictures and stickers by object id; strokes by unique id.
    static void deleteBoardLayerObject(const QSet<BoardLayerObject*>& objects,
                                       const std::function<void(BoardLayerObject*)>& action);
    // The per-item deletion of the Delete and Backspace keys.
    void deleteLayerObject(BoardLayerObject* object);

signals:
    void elementAdded(Lyn::BoardStandardObject* object);
    void elementRemoved(Lyn::BoardStandardObject* object);
    void pointerShow();
    void pointerHide();
    void pointerMove(const QPointF& point);
    void writingErased(qint64 uniqueId, bool isGroup);
    void writingWrited(const Lyn::BoardWritingData& data);
    void sigWriteFinished(qint64 uniqueId, bool isGroup);
    void sigUndoRequested(bool on);
    // A cloud picture placed here was taken back: this machine does not decode its file.
    void pictureRefused();

public slots:
    void fit();
    void clean();
    void activate();
    void prepareUploadingSnapshot(const QString& icon);
    void onViewportChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void helpEvent(QGraphicsSceneHelpEvent* event) override;

private:
    int registerUploadNotifier(IBoardUploadNotifier* notifier);
    void setCurrentHandler(IBoardMouseEventHandler* handler);
    // The handler, unless the item behind it went away meanwhile.
    IBoardMouseEventHandler* currentHandler();
    bool isHit(const QPointF& scenePoint) const;
    void handleTextPress(QGraphicsSceneMouseEvent* event);

    bool m_squeezable = true;
    BoardAction m_action = ActionNone;
    BoardPenIndicator* m_penIndicator = nullptr;
    BoardMouseIndicator* m_mouseIndicator = nullptr;
    IBoardMouseEventHandler* m_currentHandler = nullptr;
    QPointer<QObject> m_currentHandlerObject;
    QHash<int, BoardWritingIndicator*> m_writingIndicators;
    BoardObjectLayer* m_objectLayer = nullptr;
    BoardWritingLayer* m_writingLayer = nullptr;
    BoardBoundingLayer* m_boundingLayer = nullptr;
    BoardIndicatorLayer* m_indicatorLayer = nullptr;
    BoardMultimediaLayer* m_multimediaLayer = nullptr;
    QList<BoardLayer*> m_layers;
    QList<BoardLayer*> m_fittedLayers;
    // Squeezable items now in view, guarded: an item deleted meanwhile is passed over.
    QHash<BoardLayerObject*, QPointer<BoardLayerObject>> m_unsqueezedObjects;
    // The notifier ids this scene handed out.
    QSet<int> m_ownNotifierIds;

    static QHash<int, IBoardUploadNotifier*> m_pendingUploadNotifierObjectHash;
    static int m_pendingUploadNotifierIdSeed;
};

}  // namespace Lyn
