// Board data files: the local user's present strokes and objects written as tagged records, and read
// back into a board as new items of the local user.
#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"
#include "ClassroomWindow/Board/Undo/PUndoWbModifyCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbPenCmd.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/SyncTypeConvert/BoardPictureSyncEvent.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/BoardStickerSyncEvent.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"

namespace Lyn {

namespace {

// The sum of the widths readSegment reads for one segment: 1+1+2 for the header, 1+2+1+4 for
// flags, page, color and unit id, 16 for the four coordinates, 1+1 for width and spare. It has to
// change together with readSegment, because readCount uses it to judge whether a stroke's count
// can fit in the file.
constexpr int kSegmentBytes = 30;
// Three 32-bit fields per shape point: p, x and y.
constexpr int kPointBytes = 12;
// An object record begins with to_uid, ver, type, cw_cmd_type, cw_id and cw_zorder, four bytes each.
constexpr int kFixedHeaderFields = 6;

// An item is named by its unique id and its kind: a stroke and an object may share a number.
using ItemKey = QPair<qint64, int>;
// The kind is stored as an int so that the pair can be hashed by QSet without a hash function for
// the enum.
ItemKey keyOf(const PUndoWbCmd::ItemId& id) { return qMakePair(id.uniqueId, static_cast<int>(id.type)); }

// A null command counts as no modify command, since dynamic_cast of null gives null.
bool isModify(const QUndoCommand* cmd) { return dynamic_cast<const PUndoWbModifyCmd*>(cmd) != nullptr; }

// Reads the records of one file. Every count and length is held against the bytes the file still has,
// so a hostile file costs no more memory or time than its own size.
class RecordReader {
public:
    // The stream version has to match the one doSaveDataToFile sets, so both take it from
    // getQtStreamVersion.
    explicit RecordReader(QFile* file) : m_file(file), m_stream(file) {
        m_stream.setVersion(BoardEventHandler::getQtStreamVersion());
    }

    // Both kinds of failure stay set once they occur, so callers may read a whole record and ask
    // once at its end.
    bool ok() const { return m_stream.status() == QDataStream::Ok && !m_corrupt; }
    bool atEnd() const { return m_stream.atEnd(); }
    // QDataStream keeps no read buffer of its own, so the file's position is also the stream's
    // position and the difference is what is still unread.
    qint64 left() const { return m_file->size() - m_file->pos(); }

    template <typename T>
    T read() {
        // A read past the end gives 0 and sets the stream status instead of stopping, so a value
        // counts only once ok() has been checked.
        T value = 0;
        m_stream >> value;
        return value;
    }

    // A count of fixed-size entries; more than the file can still hold marks the record as broken.
    int readCount(int entryBytes) {
        const qint32 count = read<qint32>();
        // The product is taken in 64 bits so that a huge count cannot wrap around. With 600 bytes
        // left, a count of 20 segments (20 * 30 = 600) passes and 21 (630) marks the record as
        // broken.
        if (count > 0 && static_cast<qint64>(count) * entryBytes > left()) {
            m_corrupt = true;
            return 0;
        }
        // A negative count is read as an empty list and does not mark the record as broken.
        return std::max<qint32>(count, 0);
    }

    // Takes apart by hand the form in which QDataStream writes a QString: a byte length, then
    // UTF-16 units with the high byte first. That way the length can be checked before memory is
    // set aside for it.
    QString readString() {
        const quint32 bytes = read<quint32>();
        // 0xFFFFFFFF is QDataStream's mark for a null string. It has to be caught before the next
        // test, which would take it for an odd and oversized length.
        if (!ok() || bytes == 0xFFFFFFFFu) return QString();
        // Each UTF-16 unit takes two bytes, so an odd length cannot belong to a string.
        if ((bytes & 1u) != 0 || static_cast<qint64>(bytes) > left()) {
            m_corrupt = true;
            return QString();
        }
        if (bytes == 0) return QString(QLatin1String(""));
        QByteArray raw(static_cast<int>(bytes), Qt::Uninitialized);
        if (m_stream.readRawData(raw.data(), raw.size()) != raw.size()) {
            m_corrupt = true;
            return QString();
        }
        QString text(raw.size() / 2, Qt::Uninitialized);
        const auto* units = reinterpret_cast<const uchar*>(raw.constData());
        // Joining the bytes by shifts gives the same text on hosts of either byte order: 0x00 0x41
        // becomes 0x0041, the letter A.
        for (int i = 0; i < text.size(); ++i) text[i] = QChar(ushort((units[2 * i] << 8) | units[2 * i + 1]));
        return text;
    }

    // The marker as stored, or an empty array when it cannot be the 16 bytes of a digest.
    QByteArray readMarker() {
        // A QByteArray is stored as a 32-bit length followed by its bytes. An array returned empty
        // from here cannot equal a digest, so the caller's comparison fails without a separate
        // error path.
        const quint32 length = read<quint32>();
        if (!ok() || length != 16u) return QByteArray();
        QByteArray marker(16, '\0');
        if (m_stream.readRawData(marker.data(), 16) != 16) return QByteArray();
        return marker;
    }

    // The file's addressee, version, command kinds, courseware and courseware z-order are read past: a
    // record from a file goes to the room as a board object of this board, with the fixed fields every
    // board object carries (as a new event holds them), whatever the file says. Only the object's own
    // fields are taken.
    void readHeader(BoardSyncEvent* event) {
        // The values are discarded; the reads only move the stream 6 * 4 = 24 bytes on, to the
        // object type.
        for (int field = 0; field < kFixedHeaderFields; ++field) read<qint32>();
        const BoardSyncEvent fixed;
        event->to_uid = fixed.to_uid;
        event->ver = fixed.ver;
        static_cast<BaseCmd*>(event)->type = static_cast<const BaseCmd&>(fixed).type;
        event->cw_cmd_type = fixed.cw_cmd_type;
        event->cw_id = fixed.cw_id;
        event->cw_zorder = fixed.cw_zorder;
        // Kept from the file, unlike the fields above, and checked against the record's tag by
        // fitsTag before the object is used.
        event->object_type = read<qint8>();
        event->z = read<qint32>();
        event->page = read<qint16>();
        // This id and the creator below are read to keep the stream in step; doLoadDataFromFile
        // replaces both before the event is applied.
        event->object_id = read<qint16>();
        event->creator_id = static_cast<quint32>(read<qint32>());
    }

    // The file carries no field names or separators, so the order and width of these reads are the
    // format itself. The function reads all 30 bytes even when a field holds an unexpected value,
    // which leaves the stream at the next segment; false means that the file ended or that the
    // record was already broken.
    bool readSegment(GraphRawWritingWriteEventV2* s) {
        s->header.type = static_cast<quint8>(read<qint8>());
        s->header.version = static_cast<quint8>(read<qint8>());
        s->header.targetId = read<qint16>();
        s->flags = static_cast<quint8>(read<qint8>());
        s->page = read<qint16>();
        s->color = read<qint8>();
        s->unitId = read<qint32>();
        s->x1 = read<qint32>();
        s->y1 = read<qint32>();
        s->x2 = read<qint32>();
        s->y2 = read<qint32>();
        s->width = read<qint8>();
        s->spare = static_cast<quint8>(read<qint8>());
        return ok();
    }

    // The overloads are picked by the event's static type, which is why the caller casts to the
    // concrete class first. Each starts right after the fields readHeader has read, and leaves
    // failures to the caller's ok() check.
    void readBody(BoardTextSyncEvent* e) {
        e->pos_x = read<qint32>();
        e->pos_y = read<qint32>();
        e->width = read<quint16>();
        e->height = read<quint16>();
        e->color = read<qint8>();
        e->value = readString();
        e->font_size = read<qint8>();
    }
    void readBody(BoardShapeSyncEvent* e) {
        e->type = read<qint32>();
        e->width = read<qint32>();
        e->style = read<qint32>();
        e->color = read<qint32>();
        const int count = readCount(kPointBytes);
        // The count has already been held against the bytes left, so the reservation is at most
        // one point for every 12 bytes of the rest of the file.
        e->points.reserve(count);
        for (int i = 0; i < count && ok(); ++i) {
            BoardSyncPoint point;
            point.p = read<qint32>();
            point.x = read<qint32>();
            point.y = read<qint32>();
            e->points.append(point);
        }
    }
    void readBody(BoardStickerSyncEvent* e) {
        e->type = read<qint32>();
        e->color = read<qint8>();
        e->width = read<quint16>();
        e->height = read<quint16>();
        e->pos_x = read<qint32>();
        e->pos_y = read<qint32>();
    }
    void readBody(BoardPictureSyncEvent* e) {
        e->pos_x = read<qint32>();
        e->pos_y = read<qint32>();
        e->width = read<quint16>();
        e->height = read<quint16>();
        e->path = readString();
        e->angle = read<qint32>();
    }

private:
    QFile* m_file;
    QDataStream m_stream;
    // Set for damage the stream cannot notice itself, such as a length that reads well but exceeds
    // the file. Nothing resets it, so one broken record ends the load.
    bool m_corrupt = false;
};

// The stored object type wins (a polyline is a shape record) as long as it names a kind of the record.
bool fitsTag(qint32 tag, qint8 objectType) {
    // The tag decided which event class was built and which body was read, while objectType comes
    // from inside the record. A shape tag with the polyline type passes; a text tag with the
    // polyline type does not.
    switch (tag) {
        case PUndoWbCmd::TagText:
            return objectType == kBoardObjectText;
        case PUndoWbCmd::TagShape:
            return objectType == kBoardObjectShape || objectType == kBoardObjectPolyline;
        case PUndoWbCmd::TagSticker:
            return objectType == kBoardObjectSticker;
        case PUndoWbCmd::TagPicture:
            return objectType == kBoardObjectPicture;
        default:
            return false;
    }
}

// Segments are stored whole, as the version that every member sends.
constexpr quint8 kFileSegmentVersion = 2;
// Flag bits outside these three are cleared from a loaded segment before it is drawn, sent or kept
// in the history.
constexpr quint8 kKnownSegmentFlags =
    BoardWritingData::FlagPenWidth | BoardWritingData::FlagHover | BoardWritingData::FlagSmooth;

// The int parameter takes the tag as read, so the log shows the number from the file.
void logCorrupt(int tag) {
    RUV_LOG_WARNING(QStringLiteral("record is cut off or broken, dropped") + QStringLiteral(":") +
                    QStringLiteral("type=%1").arg(tag));
}

}  // namespace

QByteArray BoardEventHandler::getIntMD5(int value) {
    // The digest covers the number's text, not its four bytes: version 1 hashes the single
    // character "1". The result is 16 raw bytes, the length readMarker insists on.
    return QCryptographicHash::hash(QString::number(value).toLatin1(), QCryptographicHash::Md5);
}

quint16 BoardEventHandler::takeObjectId() {
    // A board linked to the room has to draw from the shared block so that its keys do not meet
    // those of other members. The caller must be ready for an id it cannot use and check it.
    if (!isLocalOnly()) return BoardGlobalData::getInstance()->newObjectId();
    // The numbers run from 1 to kMaxObjectId and then start at 1 again, so 0 is not handed out
    // here; 0 stands for "no id" in doLoadDataFromFile.
    m_localObjectId = m_localObjectId >= kMaxObjectId ? 1 : m_localObjectId + 1;
    return m_localObjectId;
}

qint32 BoardEventHandler::takeUnitId() {
    if (!isLocalOnly()) return BoardGlobalData::getInstance()->newUnitId();
    // The first local stroke gets 1. Strokes count apart from objects, so stroke 1 and object 1
    // can exist together, which is why ItemKey carries the kind.
    return ++m_localUnitId;
}

// Writes the items of the commands in effect and returns the greatest getMaxY among them, or 0
// when none lies above 0. Success is therefore never negative, and -2 can stand for a file that
// could not be opened or written whole.
int BoardEventHandler::doSaveDataToFile(const QString& path) {
    RUV_LOG_FUNC();
    // Commands below the index are in effect; those from the index on have been undone and are
    // left out of the file.
    const int index = m_undoStack.index();
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(path) + QStringLiteral(",") + QStringLiteral("index=%1").arg(index));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        RUV_LOG_WARNING(QStringLiteral("board data file not writable") + QStringLiteral(":") +
                        QStringLiteral("filePath=%1").arg(path));
        return -2;
    }
    // Built in memory and written at once: field-sized writes through the file's buffer cost more than
    // the records themselves.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(getQtStreamVersion());
    // The file starts with 24 bytes: 4 for the version, 4 for the marker's length and 16 for the
    // marker.
    stream << static_cast<qint32>(m_dataVersion) << getIntMD5(m_dataVersion);

    // Collected in a pass of its own because a removal stands later in the history than the add it
    // cancels. With "add stroke 5" at 0 and "remove stroke 5" at 1, the second pass must already
    // know of the removal when it reaches 0. Once the removal is undone the index is 1, and the
    // stroke is written again.
    QSet<ItemKey> removed;
    // Changes of another member's object: only the latest one in effect says how it looks now.
    QHash<qint64, int> lastChange;
    for (int i = 0; i < index; ++i) {
        const auto* cmd = dynamic_cast<const PUndoWbCmd*>(m_undoStack.command(i));
        if (!cmd) continue;
        if (!cmd->getItemId().isAdd) removed.insert(keyOf(cmd->getItemId()));
        // insert replaces an earlier entry, so the highest position remains: after changes to
        // object 7 at 2 and 5 the map holds 5, and the second pass writes only that one.
        if (isModify(cmd)) lastChange.insert(cmd->getItemId().uniqueId, i);
    }
    int maxH = 0;
    for (int i = 0; i < index; ++i) {
        // QUndoStack hands out its commands as const; the cast gives back the writable pointer for
        // doWriteStream.
        auto* cmd = dynamic_cast<PUndoWbCmd*>(const_cast<QUndoCommand*>(m_undoStack.command(i)));
        if (!cmd || !cmd->getItemId().isAdd || removed.contains(keyOf(cmd->getItemId()))) continue;
        if (isModify(cmd)) {
            if (lastChange.value(cmd->getItemId().uniqueId) != i) continue;
            // Gone from the board meanwhile (its owner removed it): nothing of it to keep.
            if (!m_objects.value(static_cast<quint16>(cmd->getItemId().uniqueId))) continue;
        }
        // Each command writes its own record, tag included, in the layout that RecordReader reads
        // back; a change to one side needs the same change on the other.
        cmd->doWriteStream(stream);
        const int y = cmd->getMaxY();
        if (y > maxH) {
            maxH = y;
            RUV_LOG_INFO(cmd->toLogString() + QStringLiteral(":") + QStringLiteral("maxH=%1").arg(maxH) +
                         QStringLiteral(",") +
                         QStringLiteral("cmd->getItemId().unitId=%1").arg(RuvDebugString(cmd->getItemId().unitId)));
        }
    }
    // The flush pushes QFile's buffer to the system here, so that a full disk is noticed while the
    // result can still be reported.
    const bool written = stream.status() == QDataStream::Ok && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // The error is read after close because closing can fail as well.
    if (!written || file.error() != QFileDevice::NoError) {
        RUV_LOG_WARNING(QStringLiteral("board data file not written whole") + QStringLiteral(":") +
                        QStringLiteral("filePath=%1").arg(path));
        return -2;
    }
    return maxH;
}

void BoardEventHandler::clearHistoryItems() {
    const int index = m_undoStack.index();
    // Starts with the items already removed and then also takes in each item dealt with below, so
    // that no item is taken off twice.
    QSet<ItemKey> delIds;
    for (int i = 0; i < index; ++i) {
        const auto* cmd = dynamic_cast<const PUndoWbCmd*>(m_undoStack.command(i));
        if (cmd && !cmd->getItemId().isAdd) delIds.insert(keyOf(cmd->getItemId()));
    }
    // Listing every id on every line would make clearing a large board quadratic.
    const auto idsText = [&delIds] {
        constexpr int kListed = 16;
        if (delIds.size() > kListed) return QStringLiteral("%1 ids").arg(delIds.size());
        QStringList ids;
        for (const ItemKey& key : qAsConst(delIds)) ids << QString::number(key.first);
        return ids.join(QStringLiteral(" "));
    };
    for (int i = 0; i < index; ++i) {
        // Undo and redo are called on the commands themselves, not through the stack. The stack's
        // index stays put, and the two loops split the history at a fixed place.
        auto* cmd = dynamic_cast<PUndoWbCmd*>(const_cast<QUndoCommand*>(m_undoStack.command(i)));
        if (!cmd) continue;
        RUV_LOG_INFO(QStringLiteral("itemId=%1").arg(cmd->getItemId().toLogString()) + QStringLiteral(",") +
                     QStringLiteral("delIds=%1").arg(idsText()));
        if (!cmd->getItemId().isAdd || delIds.contains(keyOf(cmd->getItemId()))) continue;
        // Two changes to object 7 give two commands with the same key; the first deletes the
        // object and the second is skipped by the test above.
        delIds.insert(keyOf(cmd->getItemId()));
        RUV_LOG_INFO(QStringLiteral("itemId.uniqueId=%1").arg(RuvDebugString(cmd->getItemId().uniqueId)));
        // Undoing a change would only bring back the object's former look, so a changed object is
        // deleted outright.
        if (auto* change = dynamic_cast<PUndoWbModifyCmd*>(cmd)) {
            // The changed object was saved as the user's own copy; the copy replaces it.
            if (m_objects.value(static_cast<quint16>(cmd->getItemId().uniqueId)))
                doDeleteObj(change->getBoardSyncEvent(), nullptr);
            continue;
        }
        // Undoing an add takes its item away again.
        cmd->undo();
    }
    for (int i = index; i < m_undoStack.count(); ++i) {
        auto* cmd = dynamic_cast<PUndoWbCmd*>(const_cast<QUndoCommand*>(m_undoStack.command(i)));
        if (!cmd) continue;
        RUV_LOG_INFO(QStringLiteral("itemId=%1").arg(cmd->getItemId().toLogString()) + QStringLiteral(",") +
                     QStringLiteral("delIds=%1").arg(idsText()));
        // An undone removal has put its item back. Redoing it takes the item off, even when the
        // history holds no add command for it.
        if (!cmd->getItemId().isAdd) cmd->redo();
    }
    // Comes last because the loops need the commands, and clear() deletes them without undoing or
    // redoing anything. The removal itself can therefore not be undone afterwards.
    m_undoStack.clear();
    m_commandMap.clear();
}

// Replaces the history's items with those of the file, giving each a new id and the local user as
// creator; send decides whether the room gets them too. Returns the greatest getMaxY in the new
// history, or -1 when the file cannot be opened, its marker does not match, or nothing from it
// reached the history.
int BoardEventHandler::doLoadDataFromFile(const QString& path, bool send) {
    RUV_LOG_FUNC();
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(path) + QStringLiteral(",") +
                 QStringLiteral("index=%1").arg(m_undoStack.index()));
    int result = -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RUV_LOG_WARNING(QStringLiteral("board data file not readable") + QStringLiteral(":") +
                        QStringLiteral("filePath=%1").arg(path));
        return -1;
    }
    RecordReader reader(&file);
    const qint32 dataVersion = reader.read<qint32>();
    RUV_LOG_INFO(QStringLiteral("dataVersion=%1").arg(dataVersion));
    // The digest is worked out from the version just read, so the comparison tells whether this is
    // a board data file; m_dataVersion takes no part in it.
    const QByteArray md5 = reader.readMarker();
    // Checked before anything is removed: a file of another kind leaves the board as it was.
    if (!reader.ok() || md5 != getIntMD5(dataVersion)) {
        RUV_LOG_WARNING(QStringLiteral("md5 is invalid") + QStringLiteral(":") +
                        QStringLiteral("md5=%1").arg(QString::fromLatin1(md5.toHex())) + QStringLiteral(",") +
                        QStringLiteral("filePath=%1").arg(path));
        return -1;
    }
    // From here on the former items are gone. A record that turns out broken ends the loop below,
    // and what was loaded before it stays.
    clearHistoryItems();

    const int ownUid = BoardGlobalData::getInstance()->getUserId();
    // Replaces the board id stored in each segment, so that a file saved on one board can be
    // loaded into another.
    const qint16 boardId = m_view ? m_view->getId() : 0;
    while (!reader.atEnd()) {
        const qint32 tag = reader.read<qint32>();
        if (!reader.ok()) break;
        quint16 newObjectId = 0;
        // Taken before the record is read, so a record dropped later leaves a gap in the
        // numbering. Strokes use unit ids and do not spend an object id.
        if (tag != PUndoWbCmd::TagStroke) newObjectId = takeObjectId();
        RUV_LOG_INFO(QStringLiteral("type=%1").arg(tag) + QStringLiteral(",") +
                     QStringLiteral("newObjectId=%1").arg(newObjectId));
        if (tag == PUndoWbCmd::TagStroke) {
            // A count the file cannot hold comes back as 0 with the reader marked broken; the loop
            // then does nothing and the ok() check after it ends the load.
            const int count = reader.readCount(kSegmentBytes);
            QList<GraphRawWritingWriteEventV2> segments;
            segments.reserve(count);
            int foreign = 0;
            for (int i = 0; i < count; ++i) {
                GraphRawWritingWriteEventV2 segment;
                if (!reader.readSegment(&segment)) break;
                // The file says what each record is, but what goes to the room under this user's
                // rights is ink: another kind (an erase, a pointer) is not taken from a file.
                if (segment.header.type != GraphEvent::TypeWritingWrite) {
                    ++foreign;
                    // The segment has been read whole by now, so skipping it leaves the stream at
                    // the next one.
                    continue;
                }
                segment.header.version = kFileSegmentVersion;
                segment.flags &= kKnownSegmentFlags;
                segments.append(segment);
            }
            if (!reader.ok()) {
                logCorrupt(tag);
                break;
            }
            if (foreign > 0) {
                RUV_LOG_WARNING(QStringLiteral("stroke records of another kind dropped") + QStringLiteral(":") +
                                QStringLiteral("count=%1").arg(foreign));
            }
            // Reached before takeUnitId, so a stroke left without segments uses up no id and makes
            // no undo command.
            if (segments.isEmpty()) continue;
            const qint32 unitId = takeUnitId();
            // Taken by reference: the new board and unit ids have to be in the list itself,
            // because the undo command below is built from it. One unit id for all segments keeps
            // them a single stroke.
            for (GraphRawWritingWriteEventV2& segment : segments) {
                segment.header.targetId = boardId;
                segment.unitId = unitId;
                const GraphWritingWriteEvent handled = toGraphWritingWriteEvent(segment, ownUid);
                if (m_scene) m_scene->handleWritingWriteEvent(&handled, false);
                if (send) sendGraphEvent(&segment.header, static_cast<int>(sizeof(GraphRawWritingWriteEventV2)), true);
            }
            // One command for the whole stroke, added after its segments are drawn, so that a
            // single undo takes back all of it.
            addUndoWbCmd(new PUndoWbPenCmd(false, unitId, static_cast<quint32>(ownUid), segments, this, nullptr),
                         false, false);
            continue;
        }
        std::unique_ptr<BoardSyncEvent> event;
        switch (tag) {
            case PUndoWbCmd::TagText:
                event = std::make_unique<BoardTextSyncEvent>();
                break;
            case PUndoWbCmd::TagShape:
                event = std::make_unique<BoardShapeSyncEvent>();
                break;
            case PUndoWbCmd::TagSticker:
                event = std::make_unique<BoardStickerSyncEvent>();
                break;
            case PUndoWbCmd::TagPicture:
                event = std::make_unique<BoardPictureSyncEvent>();
                break;
            default:
                break;
        }
        // Records carry no length of their own, so after an unknown kind the start of the next
        // record cannot be found and reading has to stop.
        if (!event) {
            RUV_LOG_WARNING(QStringLiteral("type is no support") + QStringLiteral(":") + QStringLiteral("type=%1").arg(tag));
            break;
        }
        reader.readHeader(event.get());
        // Only the concrete type tells which fields follow the common header, so the cast selects
        // the matching readBody.
        if (auto* text = dynamic_cast<BoardTextSyncEvent*>(event.get())) reader.readBody(text);
        else if (auto* shape = dynamic_cast<BoardShapeSyncEvent*>(event.get())) reader.readBody(shape);
        else if (auto* sticker = dynamic_cast<BoardStickerSyncEvent*>(event.get())) reader.readBody(sticker);
        else if (auto* picture = dynamic_cast<BoardPictureSyncEvent*>(event.get())) reader.readBody(picture);
        if (!reader.ok()) {
            logCorrupt(tag);
            break;
        }
        // Tested only after the body has been read: the stream then stands at the next tag, and
        // continue can go on with the following record.
        if (newObjectId == 0 || !isValidObjectId(newObjectId)) {
            // Without an id of the room's block the copy would take another member's key.
            RUV_LOG_WARNING(QStringLiteral("no object id from the room: object not loaded") + QStringLiteral(":") +
                            QStringLiteral("type=%1").arg(tag));
            continue;
        }
        event->cw_sync_type = 0;
        event->live = false;
        // Whoever was the creator in the file, the copy belongs to the user who loads it.
        event->creator_id = static_cast<quint32>(ownUid);
        event->object_id = static_cast<qint16>(newObjectId);
        // The record is complete and only its content is refused, so this drops one object where a
        // broken record would end the load.
        if (!fitsTag(tag, event->object_type)) {
            RUV_LOG_WARNING(QStringLiteral("record kind and object type differ, dropped") + QStringLiteral(":") +
                            QStringLiteral("type=%1").arg(tag) + QStringLiteral(",") +
                            QStringLiteral("object_type=%1").arg(event->object_type));
            continue;
        }
        // The object is put on the board by the same methods that apply entries from the room, now
        // under its new id.
        if (auto* text = dynamic_cast<BoardTextSyncEvent*>(event.get())) handleTextSyncEvent(text);
        else if (auto* shape = dynamic_cast<BoardShapeSyncEvent*>(event.get())) handleShapeSyncEvent(shape);
        else if (auto* sticker = dynamic_cast<BoardStickerSyncEvent*>(event.get())) handleStickerSyncEvent(sticker);
        else if (auto* picture = dynamic_cast<BoardPictureSyncEvent*>(event.get())) handlePictureSyncEvent(picture);
        // The room stores the entry under the new object id, the same number the event carries.
        // Without send this step is left out.
        if (send) updateKeyValue(static_cast<short>(newObjectId), event.get());
    }

    // clearHistoryItems emptied the stack before the first record was read, so each command
    // counted here comes from this load. Starting from -1 lets an empty history show in the
    // result, where doSaveDataToFile starts from 0.
    for (int i = 0; i < m_undoStack.count(); ++i) {
        const auto* cmd = dynamic_cast<const PUndoWbCmd*>(m_undoStack.command(i));
        if (!cmd) continue;
        const int y = cmd->getMaxY();
        result = std::max(result, y);
        RUV_LOG_INFO(QString::fromLatin1(cmd->metaObject()->className()) + QStringLiteral(":") +
                     QStringLiteral("y=%1").arg(y) + QStringLiteral(",") + QStringLiteral("maxH=%1").arg(result));
    }
    return result;
}

}  // namespace Lyn
