#pragma once

#include <QtGlobal>

namespace Lyn {

// The room's live board records: packed, little-endian, positions in the standard space.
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

// One stroke segment as a board receives it: the sent record followed by the writer's uid.
struct GraphWritingWriteEvent {
    GraphEvent header;
    quint8 flags = 0;  // bit 0 smart-pen width, bit 1 hovering pen (no ink)
    qint16 page = 0;
    qint8 color = 0;  // BoardColor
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
static_assert(sizeof(GraphWritingWriteEvent) == 34, "handled writing segment");
static_assert(sizeof(GraphWritingEraseEvent) == 12, "writing erase");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the records are read in place");

}  // namespace Lyn
