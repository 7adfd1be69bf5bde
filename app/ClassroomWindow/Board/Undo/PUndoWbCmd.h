#pragma once

#include <QDataStream>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUndoCommand>
#include <QtGlobal>

namespace Lyn {
class BoardSyncEvent;
struct GraphEvent;
}  // namespace Lyn

// One undoable change of a board: it names its item, keeps what it needs to put the item back, and
// removes or re-creates the item through its board's callback. A command only records a change that
// has already happened: until the undo stack has pushed and started it, undo and redo call nothing.
class PUndoWbCmd : public QObject, public QUndoCommand {
    Q_OBJECT

public:
    enum ItemType : int {
        ItemTypeWriting = 0,  // a stroke
        ItemTypeObject = 1,   // text, shape, sticker or picture
    };

    // The identity of an undoable item. Strokes: unit id and writer uid, unique id (unit << 32) | uid.
    // Objects: the object id, read unsigned. isAdd tells an item's add command from its removal.
    struct ItemId {
        qint64 unitId = 0;
        qint64 userId = 0;
        qint64 uniqueId = 0;
        ItemType type = ItemTypeWriting;
        bool isAdd = true;

        ItemId() = default;
        ItemId(qint64 unitId, qint64 userId, ItemType type, bool isAdd);
        ItemId(qint64 uniqueId, ItemType type, bool isAdd);

        // By unique id, then type; an add identity sorts before the removal of the same item.
        bool operator<(const ItemId& other) const;
        // The same item, added or removed alike.
        bool operator==(const ItemId& other) const;
        bool operator!=(const ItemId& other) const { return !(*this == other); }
        QString toLogString() const;
    };

    // How a command acts on its board. The board outlives its commands; nothing owns it through here.
    class CallbackObj {
    public:
        virtual void doDeleteObj(const Lyn::BoardSyncEvent* syncEvent, const Lyn::GraphEvent* graphEvent) = 0;
        virtual void doAddObj(const Lyn::BoardSyncEvent* syncEvent, const QList<Lyn::GraphEvent*>& graphEvents,
                              const ItemId& itemId, qint64& newUnitId) = 0;
        // Puts an object that stays on the board back into a stored state.
        virtual void doModifyObj(const Lyn::BoardSyncEvent* syncEvent) = 0;

    protected:
        ~CallbackObj() = default;
    };

    PUndoWbCmd(const ItemId& itemId, CallbackObj* callback, QUndoCommand* parent);
    ~PUndoWbCmd() override;

    void undo() override;
    void redo() override;
    virtual PUndoWbCmd* clone(bool isAdd) = 0;
    virtual void doWriteStream(QDataStream& stream) = 0;
    virtual int getMaxY() const = 0;
    virtual QString toLogString() const;
    virtual void updateEventData(const Lyn::BoardSyncEvent* event);
    virtual Lyn::BoardSyncEvent* getBoardSyncEvent() = 0;
    virtual QList<Lyn::GraphEvent*> getAddGraphEvents();
    virtual Lyn::GraphEvent* getDelGraphEvent();

    const ItemId& getItemId() const { return m_itemId; }
    void setItemId(const ItemId& itemId);
    void setIsGroup(bool group) { m_isGroup = group; }
    bool isGroup() const { return m_isGroup; }
    void setIsAdd(bool isAdd) { m_itemId.isAdd = isAdd; }
    CallbackObj* getCallback() const { return m_callback; }
    void start() { m_isStarted = true; }
    bool isStarted() const { return m_isStarted; }
    void doCallback(bool add);

    // The standard page, whose height counts pages in getMaxY.
    static QSize getBaseSize() { return QSize(19200, 10800); }

    // Record tags of the board data file.
    enum RecordTag : qint32 { TagStroke = 0, TagText = 1, TagShape = 2, TagSticker = 3, TagPicture = 4 };

protected:
    // The 37 bytes every object record begins with.
    static void writeObjectHeader(QDataStream& stream, const Lyn::BoardSyncEvent& event);
    // Text and picture report how far down they reach with the same line.
    static int logAndGetBottom(int height, int y, int page);
    // How far down a box of the given height at y on the page reaches, in standard units. Computed wide and
    // cut to the int range: a record from a file or a peer may carry any values.
    static int bottomOf(int height, int y, int page);

private:
    ItemId m_itemId;
    CallbackObj* m_callback = nullptr;
    bool m_isStarted = false;
    bool m_isGroup = false;
};

QDebug operator<<(QDebug stream, const PUndoWbCmd::ItemId& id);
