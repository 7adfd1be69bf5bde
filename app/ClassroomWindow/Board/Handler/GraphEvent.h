#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Lyn {

// The room's live board records: packed, little-endian, positions in the standard space within a page.
#pragma pack(push, 1)

struct GraphEvent {
    enum Type : quint8 {
        TypePointer = 1,
        TypeWritingWrite = 11,
        TypeWritingErase = 12,
    };
    quint8 type = 0;
    quint8 version = 0;
    qint16 targetId = 0;  // the board
};

// The remote pointer. (-1, -1) shows it, (-2, -2) hides it; both markers go with page 0.
struct GraphPointerEvent {
    static constexpr qint32 kShow = -1;
    static constexpr qint32 kHide = -2;
    GraphEvent header;
    qint16 page = 0;
    qint32 x = 0;
    qint32 y = 0;
};

// One stroke segment as every member sends it (version 2; version 1 is its first 28 bytes).
struct GraphRawWritingWriteEventV2 {
    static constexpr int kVersion1Size = 28;
    GraphEvent header;
    quint8 flags = 0;  // bit 0 smart-pen width, bit 1 hovering pen (no ink)
    qint16 page = 0;   // of the start point; the end point is on the same page
    qint8 color = 0;   // BoardColor
    qint32 unitId = 0;
    qint32 x1 = 0;
    qint32 y1 = 0;
    qint32 x2 = 0;
    qint32 y2 = 0;
    qint8 width = 0;
    quint8 spare = 0;
};

// One stroke segment as a board receives it: the sent record followed by the writer's uid.
struct GraphWritingWriteEvent {
    GraphEvent header;
    quint8 flags = 0;
    qint16 page = 0;
    qint8 color = 0;
    qint32 unitId = 0;
    qint32 x1 = 0;
    qint32 y1 = 0;
    qint32 x2 = 0;
    qint32 y2 = 0;
    qint8 width = 0;
    quint8 spare = 0;
    quint32 uid = 0;
};

struct GraphWritingEraseEvent {
    GraphEvent header;
    qint64 uniqueId = 0;  // (unit id << 32) | writer uid
};

#pragma pack(pop)

static_assert(sizeof(GraphEvent) == 4, "graph event header");
static_assert(sizeof(GraphPointerEvent) == 14, "pointer record");
static_assert(sizeof(GraphRawWritingWriteEventV2) == 30, "writing segment");
static_assert(sizeof(GraphWritingWriteEvent) == 34, "handled writing segment");
static_assert(sizeof(GraphWritingEraseEvent) == 12, "writing erase");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the records are read in place");

// The 64-bit identity of a stroke: unit id in the high half, writer uid in the low half, both unsigned.
inline qint64 strokeUniqueId(qint64 unitId, qint64 userId) {
    return static_cast<qint64>((static_cast<quint64>(static_cast<quint32>(unitId)) << 32) |
                               static_cast<quint32>(userId));
}

// The bytes a received record of its type (and, for segments, version) needs; 0 for a type no board reads.
int graphEventSize(const QByteArray& record);
// Whether the record is at least as long as its kind; shorter records are dropped, never read past.
bool isCompleteGraphEvent(const QByteArray& record);
// The handled form of a received segment: version 1 copies 28 bytes, versions 2 to 127 copy 30, any
// other version gives an empty segment of board 0 from that writer. False (and nothing written) when
// the record is shorter than its version needs.
bool widenGraphWritingWriteEvent(const QByteArray& record, quint32 uid, GraphWritingWriteEvent* out);

}  // namespace Lyn
