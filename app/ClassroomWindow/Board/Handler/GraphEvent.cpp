/*
 * Works out how long a received graph record must be from its first two bytes, type and version,
 * and widens stroke segments into the form the board handles. The size rules serve both the
 * completeness check and the widening, so the two agree on where a record ends.
 */
#include "ClassroomWindow/Board/Handler/GraphEvent.h"

#include <cstring>

namespace Lyn {

namespace {

int writingSize(quint8 version) {
    if (version == 1) return GraphRawWritingWriteEventV2::kVersion1Size;
    // Read as signed, so 2 to 127 pass, while 200 becomes -56 and falls through with version 0.
    if (static_cast<qint8>(version) >= 2) return static_cast<int>(sizeof(GraphRawWritingWriteEventV2));
    // Versions a receiver does not know carry nothing it reads beyond the header.
    return static_cast<int>(sizeof(GraphEvent));
}

}  // namespace

int graphEventSize(const QByteArray& record) {
    if (record.size() < static_cast<int>(sizeof(GraphEvent))) return static_cast<int>(sizeof(GraphEvent));
    const auto type = static_cast<quint8>(record.at(0));
    switch (type) {
        case GraphEvent::TypePointer:
            return static_cast<int>(sizeof(GraphPointerEvent));
        case GraphEvent::TypeWritingWrite:
            return writingSize(static_cast<quint8>(record.at(1)));
        case GraphEvent::TypeWritingErase:
            return static_cast<int>(sizeof(GraphWritingEraseEvent));
        default:
            return 0;
    }
}

bool isCompleteGraphEvent(const QByteArray& record) {
    if (record.size() < static_cast<int>(sizeof(GraphEvent))) return false;
    const int size = graphEventSize(record);
    // A size of 0 marks an unknown type, which is thus never complete.
    return size > 0 && record.size() >= size;
}

// The type byte is not checked, so the caller must already know that this is a segment.
bool widenGraphWritingWriteEvent(const QByteArray& record, quint32 uid, GraphWritingWriteEvent* out) {
    if (!out || record.size() < static_cast<int>(sizeof(GraphEvent))) return false;
    const int size = writingSize(static_cast<quint8>(record.at(1)));
    if (record.size() < size) return false;
    GraphWritingWriteEvent widened;
    widened.header.type = GraphEvent::TypeWritingWrite;
    widened.header.version = 2;
    widened.uid = uid;
    // Overwrites the header defaults set above as well. A version 1 record fills bytes 0 to 27 and
    // leaves width at 0; uid starts at byte 30, beyond either copy.
    if (size > static_cast<int>(sizeof(GraphEvent))) std::memcpy(static_cast<void*>(&widened), record.constData(), static_cast<size_t>(size));
    *out = widened;
    return true;
}

}  // namespace Lyn
