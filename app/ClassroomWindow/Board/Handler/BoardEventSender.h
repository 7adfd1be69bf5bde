#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>
#include <deque>
#include <memory>

namespace Parlo {
class IZoneFrame;
}

namespace Lyn {

class BoardSyncEvent;
struct GraphEvent;

// Base of the board's event handler: the board id that stamps every record the board sends, the room
// keys of its objects, and the sending of graph records and object entries through the session facade.
// What the room refuses while the client is out of it waits, in order, for the bridge's next connect.
class BoardEventSender : public QObject {
    Q_OBJECT

public:
    // Keys of board objects: this byte on top, the object id below.
    static constexpr quint32 kObjectKeyBase = 0x64000000;
    // Object ids live in 0 .. 32767, where the key keeps its top byte.
    static constexpr int kMaxObjectId = 32767;
    // Records and writes kept while out of the room; past this the oldest go.
    static constexpr int kDefaultOutboxLimit = 20000;

    explicit BoardEventSender(QObject* parent = nullptr);
    ~BoardEventSender() override;

    void setTargetId(short id) { m_targetId = id; }
    short getTargetId() const { return m_targetId; }

    quint32 makeObjectKey(short id) const;
    static bool isValidObjectId(int id) { return id >= 0 && id <= kMaxObjectId; }

    // Stamps the board id into the event's cw_id and stores it under the object's key.
    void updateKeyValue(short id, const BoardSyncEvent* event);
    void deleteKeyValue(short id);
    // Stamps the board id into the caller's record and sends `length` bytes.
    void sendGraphEvent(const GraphEvent* event, int length, bool flag);

    // A board of its own (a preview): nothing it does reaches the room, now or later.
    void setLocalOnly() {
        m_localOnly = true;
        m_zoneFrame = nullptr;
        m_outbox.clear();
    }
    bool isLocalOnly() const { return m_localOnly; }

    int getOutboxSize() const { return static_cast<int>(m_outbox.size()); }
    void setOutboxLimit(int limit) { m_outboxLimit = limit > 0 ? limit : 1; }
    // Sends what waits, in order, until the room refuses again.
    void flushOutbox();

protected:
    Parlo::IZoneFrame* getZoneFrame() const { return m_zoneFrame; }

private:
    struct Pending {
        enum Kind { Graph, KVSet, KVDelete } kind = Graph;
        bool flag = false;
        quint32 key = 0;
        QByteArray bytes;  // the graph record, or the entry's JSON
    };

    bool inRoom() const;
    // Out of the room, or with older records still waiting: the object write is kept (true).
    bool keptWhileOut(int kind, quint32 key, const BoardSyncEvent* event);
    bool sendPending(const Pending& pending) const;
    void keep(Pending pending);

    qint16 m_targetId = 0;
    Parlo::IZoneFrame* m_zoneFrame = nullptr;
    bool m_localOnly = false;
    std::deque<Pending> m_outbox;
    int m_outboxLimit = kDefaultOutboxLimit;
    bool m_outboxOverflowed = false;
};

}  // namespace Lyn
