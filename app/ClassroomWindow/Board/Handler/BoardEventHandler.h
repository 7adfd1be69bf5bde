#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <memory>

#include "ClassroomWindow/Board/Handler/BoardEventSender.h"
#include "ClassroomWindow/Board/Handler/BoardSyncType.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"

namespace Lyn {

class BoardAudioSyncEvent;
class BoardMultimediaSyncEvent;
class BoardPictureSyncEvent;
class BoardPlayerSyncEvent;
class BoardScene;
class BoardShapeObject;
class BoardShapeSyncEvent;
class BoardStandardObject;
class BoardStickerObject;
class BoardStickerSyncEvent;
class BoardSyncEvent;
class BoardTextObject;
class BoardTextSyncEvent;
class BoardVideoSyncEvent;
class BoardView;
struct BoardWritingData;

// The link between one board's scene and the room. Local ink, erasures and the pointer go out as graph
// records; local objects go out as key-value entries under their object keys; the same data from the
// other members is applied to the scene; and the local user's changes are kept as an undo history that
// the room follows. Lives exactly as long as its board view, its parent.
class BoardEventHandler : public BoardEventSender, public PUndoWbCmd::CallbackObj {
    Q_OBJECT

public:
    using CommandMap = QMap<PUndoWbCmd::ItemId, QPointer<PUndoWbCmd>>;

    BoardEventHandler(BoardScene* scene, BoardView* view);
    ~BoardEventHandler() override;

    // --- Live graph records of the other members, and replayed ink.
    void handleGraphEvent(const GraphEvent* event);
    void handlePointerEvent(const GraphPointerEvent* event);
    void handleWritingWriteEvent(const GraphWritingWriteEvent* event, bool showIndicator);
    void handleWritingEraseEvent(const GraphWritingEraseEvent* event);
    // One stroke's replayed segments; the local user's own make one undo command.
    void handleWritingWriteEvents(const QList<GraphWritingWriteEvent>& segments, bool showIndicator);
    static GraphWritingWriteEvent toGraphWritingWriteEvent(const GraphRawWritingWriteEventV2& raw, int uid);
    static void setSynchronizationFinished(bool finished) { m_synchronizationFinished = finished; }
    static bool isSynchronizationFinished() { return m_synchronizationFinished; }

    // --- Objects out.
    void addBoardTextCmd(const BoardTextSyncEvent& event);
    void addBoardPictureCmd(const BoardPictureSyncEvent& event);
    void addBoardShapeCmd(const BoardShapeSyncEvent& event);
    void addBoardStickerCmd(const BoardStickerSyncEvent& event);
    void updateEventDataMap(const BoardSyncEvent* event, PUndoWbCmd::ItemType type);

    // --- Objects in.
    void handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* event);
    void handleClearSyncEvent();
    void handleTextSyncEvent(const BoardTextSyncEvent* event);
    void handlePictureSyncEvent(const BoardPictureSyncEvent* event);
    void handleShapeSyncEvent(const BoardShapeSyncEvent* event);
    void handleStickerSyncEvent(const BoardStickerSyncEvent* event);
    void handleAudioSyncEvent(const BoardAudioSyncEvent* event);
    void handleVideoSyncEvent(const BoardVideoSyncEvent* event);
    void handlePlayerSyncEvent(const BoardPlayerSyncEvent* event);
    // A live entry moves the play position only when it reports a seek; -2 keeps the position.
    int getEffectiveMediaPos(const BoardMultimediaSyncEvent* event) const;
    // A live entry sets the play state only for a seek or a play-state change; -1 leaves it.
    int getEffectiveMediaPlay(const BoardMultimediaSyncEvent* event) const;
    void updateIdMap(qint64 objectId, qint64 newObjectId, PUndoWbCmd::ItemType type);
    void updateIdMap(qint64 unitId, qint64 userId, qint64 newUnitId, PUndoWbCmd::ItemType type);
    void updateIdMap(const QList<QPair<PUndoWbCmd::ItemId, PUndoWbCmd::ItemId>>& pairs);

    // --- The undo history.
    void addUndoWbCmd(PUndoWbCmd* cmd, bool clone, bool isGroup);
    bool canUndo() const { return m_undoStack.canUndo(); }
    bool canRedo() const { return m_undoStack.canRedo(); }
    void doDeleteObj(const BoardSyncEvent* syncEvent, const GraphEvent* graphEvent) override;
    void doAddObj(const BoardSyncEvent* syncEvent, const QList<GraphEvent*>& graphEvents,
                  const PUndoWbCmd::ItemId& itemId, qint64& newUnitId) override;
    void doModifyObj(const BoardSyncEvent* syncEvent) override;

    // --- Board data files.
    int doSaveDataToFile(const QString& path);
    int doLoadDataFromFile(const QString& path, bool send);
    static int getQtStreamVersion() { return QDataStream::Qt_5_12; }
    // The marker of a board data file: the MD5 digest of the data version's decimal text.
    static QByteArray getIntMD5(int value);

    // What the board holds, for its callers and its tests.
    BoardStandardObject* getObject(quint16 objectId) const;
    int getObjectCount() const { return m_objects.size(); }
    const CommandMap& getCommandMap() const { return m_commandMap; }
    const QUndoStack* getUndoStack() const { return &m_undoStack; }
    int getDataVersion() const { return m_dataVersion; }

    // Truncated toward zero, held inside 32 bits (a point far off the board must not overflow).
    static qint32 truncated(double value);

signals:
    void sigCanUndoChanged(bool canUndo);
    void sigCanRedoChanged(bool canRedo);

public slots:
    void onUndoRequested(bool on);
    void requestZOrder();
    void sendTextSyncEvent();
    void sendPictureSyncEvent();
    void sendShapeSyncEvent();
    void sendStickerSyncEvent();
    void sendAudioSyncEvent(int key, QObject* object);
    void sendVideoSyncEvent(int key, QObject* object);
    void sendPlayerSyncEvent(int key, QObject* object);

private:
    void initElementEvents();
    void initPointerEvents();
    void initWritingEvents();

    void onElementAdded(BoardStandardObject* object);
    void onElementRemoved(BoardStandardObject* object);
    void onPointerShow();
    void onPointerHide();
    void onPointerMove(const QPointF& point);
    void onWritingWrited(const BoardWritingData& data);
    void onWriteFinished(qint64 uniqueId, bool isGroup);
    void onWritingErased(qint64 uniqueId, bool isGroup);

    void sendPointer(qint16 page, qint32 x, qint32 y);
    // A scene point as (page, x, y) in standard units within the page; always scaled.
    void toStandard(const QPointF& scenePoint, int pageHint, qint16* page, qint32* x, qint32* y) const;
    // An item position (scaled layer units) as the event's page and standard position.
    void toStandardPosition(const BoardStandardObject* item, const QPointF& scaled, qint16* page, qint32* x,
                            qint32* y) const;
    QPointF fromStandard(qint16 page, qint32 x, qint32 y, const BoardStandardObject* item) const;
    // Header fields every object event carries; false for an item the room cannot hold.
    bool fillHeader(const BoardStandardObject* item, qint8 objectType, BoardSyncEvent* event) const;
    // The item under the event's id when it is of the wanted class; any other item there goes first.
    template <typename Item>
    Item* takeItemOfClass(quint16 objectId);
    // The entries this board sends for its items as they stand; false for an item the room cannot hold.
    bool fillTextEvent(const BoardTextObject* text, BoardTextSyncEvent* event) const;
    bool fillShapeEvent(const BoardShapeObject* shape, BoardShapeSyncEvent* event) const;
    bool fillStickerEvent(const BoardStickerObject* sticker, BoardStickerSyncEvent* event) const;
    // The state an object had before a local change, for the undo of a change to another member's object:
    // the entry as this board sends the item, so that sending it unchanged reads as no change.
    void rememberEvent(const BoardSyncEvent& event);
    bool recordForeignChange(const BoardSyncEvent& event);
    // Both entries hold the same object, whatever board they are stored for.
    static bool sameEntry(const BoardSyncEvent& a, const BoardSyncEvent& b);
    template <typename Command, typename Event>
    void addObjectCmd(const Event& event);
    template <typename Item, typename Event>
    bool fillMediaEvent(int key, QObject* object, qint8 objectType, Event* event) const;
    // The media item under the event's id, made on the multimedia layer when missing; shown, with its z.
    template <typename Item, typename Event>
    Item* applyMediaEvent(const Event* event);
    template <typename Item, typename Event>
    void finishMediaEvent(Item* item, const Event* event);
    void purgeDeadCommands();
    // Ids for loaded items: the room's block, or the board's own numbers on a local-only board.
    quint16 takeObjectId();
    qint32 takeUnitId();
    // Removes every item the history holds on the board and in the room, then forgets the history.
    void clearHistoryItems();
    // Received object entries a board refuses: ids outside the object range, and id 0.
    static bool isAcceptedObjectId(qint16 objectId);

    const int m_dataVersion = 1;
    BoardView* m_view = nullptr;
    BoardScene* m_scene = nullptr;
    PUndoWbCmd::ItemId m_currentStroke;
    QList<GraphRawWritingWriteEventV2> m_currentSegments;
    QHash<quint16, QPointer<BoardStandardObject>> m_objects;
    QUndoStack m_undoStack;
    CommandMap m_commandMap;
    QHash<quint16, std::shared_ptr<BoardSyncEvent>> m_lastEvents;
    // While a command acts on the board, what it changes is not recorded again.
    bool m_inCallback = false;
    quint16 m_localObjectId = 0;
    qint32 m_localUnitId = 0;

    static bool m_synchronizationFinished;
};

}  // namespace Lyn
