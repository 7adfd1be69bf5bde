// The board's objects: local items out to the room as key-value entries, entries from the room in as
// items, and the undo registration of the local user's objects.
#include <QMap>
#include <QRect>
#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Shape/BoardArrowShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardCircleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardDiamondShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardLineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardPolylineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardShape.h"
#include "ClassroomWindow/Board/Shape/BoardTriangleShapeObject.h"
#include "ClassroomWindow/Board/Sticker/BoardStickerObject.h"
#include "ClassroomWindow/Board/Undo/PUndoWbModifyCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbPictureCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbShapeCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbStickerCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbTextCmd.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BoardAudioSyncEvent.h"
#include "Common/SyncTypeConvert/BoardPictureSyncEvent.h"
#include "Common/SyncTypeConvert/BoardPlayerSyncEvent.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/BoardStickerSyncEvent.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "Common/SyncTypeConvert/BoardVideoSyncEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

namespace {

using ShapeCreator = std::function<BoardShapeObject*(BoardObjectLayer*)>;

// Shape kinds of the room's entries to the items that draw them; made once, kept for the process.
const QMap<int, ShapeCreator>& shapeFactory() {
    // A kind with no row here yields no item: handleShapeSyncEvent looks its type up and drops the
    // entry when the lookup fails. The two polyline kinds share one class and differ only in the
    // flag passed to its constructor, true for closed and false for open.
    static const QMap<int, ShapeCreator> table = {
        {BoardShapeLine, [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardLineShapeObject(l); }},
        {BoardShapeArrow, [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardArrowShapeObject(l); }},
        {BoardShapeCircle, [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardCircleShapeObject(l); }},
        {BoardShapeRectangle,
         [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardRectangleShapeObject(l); }},
        {BoardShapeTriangle, [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardTriangleShapeObject(l); }},
        {BoardShapeDiamond, [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardDiamondShapeObject(l); }},
        {kBoardShapeClosedPolyline,
         [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardPolylineShapeObject(true, l); }},
        {kBoardShapeOpenPolyline,
         [](BoardObjectLayer* l) -> BoardShapeObject* { return new BoardPolylineShapeObject(false, l); }},
    };
    return table;
}

// A size in pixels as the room holds it: whole pixels in 16 bits, then standard units in 16 bits.
void toStandardSize(const QSizeF& size, quint16* width, quint16* height) {
    // The narrowing to 16 bits comes before the unit conversion, so the conversion starts from a
    // whole pixel count and any fraction is already gone. Width goes through the horizontal
    // conversion and height through the vertical one; fromStandardSize must keep the same pairing.
    const auto w = static_cast<quint16>(BoardEventHandler::truncated(size.width()));
    const auto h = static_cast<quint16>(BoardEventHandler::truncated(size.height()));
    *width = static_cast<quint16>(TransformXToStandard(w));
    *height = static_cast<quint16>(TransformYToStandard(h));
}

// Counterpart of toStandardSize for sizes read from an entry. Since whole units were stored, a
// size that went out and came back need not equal the item's exact size.
QSizeF fromStandardSize(quint16 width, quint16 height) {
    return QSizeF(TransformXFromStandard(width), TransformYFromStandard(height));
}

// Puts the entry's creator next to the local user's id, so a log line shows which branch isOwn
// took for that entry.
QString creatorLine(quint32 creator) {
    return QStringLiteral("event->creatorId=%1").arg(RuvDebugString(creator)) + QStringLiteral(",") +
           QStringLiteral("Lyn::BoardGlobalData::getInstance().getUserId()=%1")
               .arg(RuvDebugString(BoardGlobalData::getInstance()->getUserId()));
}

// The local id is narrowed to the 32 bits an entry's creator id has, so both sides compare at the
// same width. The answer picks the kind of undo step: own objects get a placing command, those of
// others a modify command or none.
bool isOwn(quint32 creator) {
    return creator == static_cast<quint32>(BoardGlobalData::getInstance()->getUserId());
}

}  // namespace

// Gives null both for an unknown id and for an item destroyed while still listed, because the map
// holds QPointers that clear themselves. Callers have to check the result.
BoardStandardObject* BoardEventHandler::getObject(quint16 objectId) const { return m_objects.value(objectId).data(); }

// Entries carry the id as a signed 16-bit number, while the maps here use the unsigned form. An id
// of 40000 would arrive as -25536 and is refused, as is 0, the "no id" value; 1 to 32767 pass.
bool BoardEventHandler::isAcceptedObjectId(qint16 objectId) { return objectId > 0; }

// --- Attaching to items, removal.

void BoardEventHandler::onElementAdded(BoardStandardObject* object) {
    // Registers an item with the handler under the id it carries at this moment, so the id has to
    // be set beforehand. Call it once per item: the connections are not unique ones, and a second
    // call would make each later change go out twice.
    if (!object) return;
    const quint16 id = object->getObjectId();
    if (id == 0 || !isValidObjectId(id)) {
        // Id 0 is "no id": such items would overwrite each other's entries in the room.
        RUV_LOG_WARNING(QStringLiteral("board item without a room object id, not shared") + QStringLiteral(":") +
                        QStringLiteral("objectId=%1").arg(RuvDebugString(id)));
        // Leaving here skips both the connections and the map, so later changes to the item are
        // not sent and getObject does not find it.
        return;
    }
    // The first matching cast decides which send method serves the item. Text, shapes, stickers
    // and pictures connect to slots that find their item through sender(), so those slots work
    // only when called by a signal.
    if (auto* text = qobject_cast<BoardTextObject*>(object)) {
        connect(text, &BoardStandardObject::created, this, &BoardEventHandler::requestZOrder);
        connect(text, &BoardStandardObject::modified, this, &BoardEventHandler::sendTextSyncEvent);
    } else if (auto* shape = qobject_cast<BoardShapeObject*>(object)) {
        connect(shape, &BoardStandardObject::created, this, &BoardEventHandler::requestZOrder);
        connect(shape, &BoardStandardObject::modified, this, &BoardEventHandler::sendShapeSyncEvent);
    } else if (auto* sticker = qobject_cast<BoardStickerObject*>(object)) {
        connect(sticker, &BoardStandardObject::created, this, &BoardEventHandler::requestZOrder);
        connect(sticker, &BoardStandardObject::modified, this, &BoardEventHandler::sendStickerSyncEvent);
    } else if (auto* picture = qobject_cast<BoardPictureObject*>(object)) {
        connect(picture, &BoardStandardObject::created, this, &BoardEventHandler::requestZOrder);
        connect(picture, &BoardStandardObject::modified, this, &BoardEventHandler::sendPictureSyncEvent);
    } else if (auto* audio = qobject_cast<BoardAudioMediaObject*>(object)) {
        connect(audio, &BoardStandardObject::created, this, &BoardEventHandler::requestZOrder);
        // Media items go through lambdas because the send method also needs to know what happened:
        // 0 for modified, 1 for seeked, 2 for changed. The receiving side uses that number in
        // getEffectiveMediaPos and getEffectiveMediaPlay, so the values must stay the same for
        // audio, video and player. Qt drops the connection when the item or the handler dies, so
        // the captured pointer is not used after that.
        connect(audio, &BoardStandardObject::modified, this, [this, audio] { sendAudioSyncEvent(0, audio); });
        connect(audio, &BoardMediaObject::seeked, this, [this, audio] { sendAudioSyncEvent(1, audio); });
        connect(audio, &BoardMediaObject::changed, this, [this, audio] { sendAudioSyncEvent(2, audio); });
    } else if (auto* video = qobject_cast<BoardVideoMediaObject*>(object)) {
        connect(video, &BoardStandardObject::created, this, &BoardEventHandler::requestZOrder);
        connect(video, &BoardStandardObject::modified, this, [this, video] { sendVideoSyncEvent(0, video); });
        connect(video, &BoardMediaObject::seeked, this, [this, video] { sendVideoSyncEvent(1, video); });
        connect(video, &BoardMediaObject::changed, this, [this, video] { sendVideoSyncEvent(2, video); });
    } else if (auto* player = qobject_cast<BoardPlayerMediaObject*>(object)) {
        // Unlike the other kinds, a player does not ask for a z-order when created; it sends its
        // entry at once, as a change with key 2.
        connect(player, &BoardStandardObject::created, this, [this, player] { sendPlayerSyncEvent(2, player); });
        connect(player, &BoardStandardObject::modified, this, [this, player] { sendPlayerSyncEvent(0, player); });
        connect(player, &BoardMediaObject::seeked, this, [this, player] { sendPlayerSyncEvent(1, player); });
        connect(player, &BoardMediaObject::changed, this, [this, player] { sendPlayerSyncEvent(2, player); });
    }
    // An item of a class that matched no branch above is still listed here, only without
    // connections. An earlier item under the same id loses its place in the map, and
    // onElementRemoved later recognises it as no longer the holder of the id.
    m_objects.insert(id, QPointer<BoardStandardObject>(object));
}

// Runs for removals by the user and for those the room asked for. The undo part comes first and
// does not depend on the map; the part that tells the room is skipped when the id was already
// taken out of m_objects.
void BoardEventHandler::onElementRemoved(BoardStandardObject* object) {
    if (!object) return;
    const quint16 id = object->getObjectId();
    // Media items are left out, as they get no undo commands when they are sent either.
    const bool undoable = qobject_cast<BoardTextObject*>(object) || qobject_cast<BoardShapeObject*>(object) ||
                          qobject_cast<BoardStickerObject*>(object) || qobject_cast<BoardPictureObject*>(object);
    // Looks for the command that placed this item. The key found is tested for isAdd again below,
    // so only a command stored as an addition is used.
    const PUndoWbCmd::ItemId identity(id, PUndoWbCmd::ItemTypeObject, true);
    const auto found = m_commandMap.find(identity);
    const auto* picture = qobject_cast<BoardPictureObject*>(object);
    if (picture && picture->isRefused()) {
        // Taken back because this machine does not decode its file: not a step of the user's. Its placing
        // leaves the history as well (dropped at its undo), or a redo would put the empty item back.
        if (found != m_commandMap.end() && found.key().isAdd) {
            // Marking comes before the erase, since erasing makes the iterator invalid. The map
            // may hold an entry whose command is gone, hence the null test.
            if (found.value()) found.value()->setObsolete(true);
            m_commandMap.erase(found);
        }
    } else if (undoable && found != m_commandMap.end() && found.key().isAdd) {
        // Hands over the same command that placed the item, with the first flag true where newly
        // made commands pass false.
        addUndoWbCmd(found.value().data(), true, false);
    }
    const auto entry = m_objects.find(id);
    // Two cases end here. If the id is not listed, the room's own deletion or takeItemOfClass took
    // it out first, and deleting the entry again would be an echo or would hit the replacement. If
    // the id now belongs to another living item, that one's registration and entry must stay. A
    // listed pointer that has become null counts as this item.
    if (entry == m_objects.end() || (entry.value() && entry.value() != object)) return;
    m_objects.erase(entry);
    // The remembered entry goes with the item; otherwise a new object under the same id would be
    // compared with the old one's state in recordForeignChange.
    m_lastEvents.remove(id);
    deleteKeyValue(static_cast<short>(id));
}

// Works only as a slot: called directly, sender() is null and nothing happens. The item is put
// among the pending ones before the request leaves, so it is already waiting when an answer comes.
void BoardEventHandler::requestZOrder() {
    auto* object = qobject_cast<BoardStandardObject*>(sender());
    if (!object) return;
    BoardGlobalData::getInstance()->insertPendingZObject(object);
    ZoneFrameWrapper::GetInstance()->RequestBoardObjectZOrder();
}

// --- Building events.

void BoardEventHandler::toStandardPosition(const BoardStandardObject* item, const QPointF& scaled, qint16* page,
                                           qint32* x, qint32* y) const {
    // The item's coordinates are scaled, the room's are not, so the scale is taken off before the
    // conversion to page and standard units. fromStandard undoes these steps in reverse.
    toStandard(item->transformFromScaled(scaled), -1, page, x, y);
}

// Goes from standard units to a pixel offset on the page, then through the view to a board
// position, and last to the item's scaled coordinates. Without a view the page has no effect and
// the offset itself serves as the position; without an item the result stays unscaled.
QPointF BoardEventHandler::fromStandard(qint16 page, qint32 x, qint32 y, const BoardStandardObject* item) const {
    BoardOffset offset;
    offset.page = page;
    offset.offset = QPointF(TransformXFromStandardReal(x), TransformYFromStandardReal(y));
    const QPointF point = m_view ? m_view->convertOffsetToPosition(offset) : offset.offset;
    return item ? item->transformToScaled(point) : point;
}

// Fills what all kinds of entry share. On false the event is untouched and must not be sent, which
// is why each fill method passes the result on.
bool BoardEventHandler::fillHeader(const BoardStandardObject* item, qint8 objectType, BoardSyncEvent* event) const {
    const quint16 id = item->getObjectId();
    if (id == 0 || !isValidObjectId(id)) {
        RUV_LOG_WARNING(QStringLiteral("board item without a valid object id, not sent") + QStringLiteral(":") +
                        QStringLiteral("objectId=%1").arg(RuvDebugString(id)));
        return false;
    }
    event->to_uid = 0;
    event->ver = 1;
    event->cw_cmd_type = kCWCmdBoard;
    event->cw_id = 0;
    event->cw_zorder = 0;
    event->cw_sync_type = 0;
    event->object_type = objectType;
    event->z = item->getZ();
    // A starting value: kinds with a single position overwrite it through toStandardPosition,
    // while shapes leave it at 0 and keep a page with each point.
    event->page = 0;
    event->object_id = static_cast<qint16>(id);
    // The creator is the item's, not the member who is sending. Moving another member's object
    // therefore leaves it theirs, and isOwn still gives false for the event.
    event->creator_id = item->getCreatorId();
    // Entries built here are not live, so a receiver takes both position and play state from them
    // whatever the key.
    event->live = false;
    return true;
}

// Refuses a missing item and one whose z is still -1; no other kind has that second check. It
// serves both for sending and, in handleTextSyncEvent, for reading back what the item holds after
// an entry was applied.
bool BoardEventHandler::fillTextEvent(const BoardTextObject* text, BoardTextSyncEvent* event) const {
    if (!text || text->getZ() == -1) return false;
    if (!fillHeader(text, kBoardObjectText, event)) return false;
    toStandardPosition(text, text->getPosition(), &event->page, &event->pos_x, &event->pos_y);
    // The bounding rectangle is in scaled coordinates, so its size is turned back before it is
    // stored, as the position is.
    toStandardSize(text->transformFromScaled(text->boundingRect().size()), &event->width, &event->height);
    event->color = static_cast<qint8>(castFromColor(text->getColor()));
    event->value = text->getText(true);
    event->font_size = static_cast<qint8>(text->getFontSize());
    return true;
}

// The usual path of a local change: build the event, write it to the room under the object's id,
// then register it for undo. A sender that is not a text item becomes null in the cast and ends in
// the fill method's false.
void BoardEventHandler::sendTextSyncEvent() {
    BoardTextSyncEvent event;
    if (!fillTextEvent(qobject_cast<BoardTextObject*>(sender()), &event)) return;
    updateKeyValue(event.object_id, &event);
    addBoardTextCmd(event);
}

void BoardEventHandler::sendPictureSyncEvent() {
    auto* picture = qobject_cast<BoardPictureObject*>(sender());
    if (!picture) return;
    // A picture from a local file has no cloud path until its upload is done; it goes out then.
    if (!picture->isPrepared()) {
        RUV_LOG_INFO(QStringLiteral("picture->isPrepared()=%1").arg(RuvDebugString(false)));
        return;
    }
    // Built in place, not in a fill method, because no handler needs to read a picture back;
    // handlePictureSyncEvent remembers the received entry itself.
    BoardPictureSyncEvent event;
    if (!fillHeader(picture, kBoardObjectPicture, &event)) return;
    toStandardPosition(picture, picture->getPosition(), &event.page, &event.pos_x, &event.pos_y);
    event.path = picture->getCloudPath();
    toStandardSize(picture->getSize(), &event.width, &event.height);
    event.angle = picture->getAngle();
    updateKeyValue(event.object_id, &event);
    addBoardPictureCmd(event);
}

bool BoardEventHandler::fillShapeEvent(const BoardShapeObject* shape, BoardShapeSyncEvent* event) const {
    if (!shape) return false;
    // The object type only separates polylines from the other shapes. A receiver sends both to
    // handleShapeSyncEvent, which picks the class by the event's own type field.
    const bool polyline = qobject_cast<const BoardPolylineShapeObject*>(shape) != nullptr;
    if (!fillHeader(shape, polyline ? kBoardObjectPolyline : kBoardObjectShape, event)) return false;
    event->type = shape->getType();
    event->width = castToStandard(shape->getBorderWidth());
    event->style = shape->getBorderStyle();
    event->color = static_cast<qint32>(castFromColor(shape->getBorderColor()));
    // Each point keeps its own page, so a shape may reach across a page border: one end can lie on
    // page 1 and the other on page 2.
    for (const QPointF& point : shape->getPoints()) {
        qint16 page = 0;
        BoardSyncPoint standard;
        toStandardPosition(shape, point, &page, &standard.x, &standard.y);
        standard.p = page;
        event->points.append(standard);
    }
    // Fewer than two points make no shape to send. The event is already filled at this stage, so
    // callers must go by the result and not by its contents.
    return event->points.size() >= 2;
}

void BoardEventHandler::sendShapeSyncEvent() {
    BoardShapeSyncEvent event;
    if (!fillShapeEvent(qobject_cast<BoardShapeObject*>(sender()), &event)) return;
    updateKeyValue(event.object_id, &event);
    addBoardShapeCmd(event);
}

// Shared by sendStickerSyncEvent and handleStickerSyncEvent, so a sticker sent and one read back
// after an entry are described in exactly the same way, which sameEntry depends on.
bool BoardEventHandler::fillStickerEvent(const BoardStickerObject* sticker, BoardStickerSyncEvent* event) const {
    if (!sticker) return false;
    if (!fillHeader(sticker, kBoardObjectSticker, event)) return false;
    event->type = sticker->getType();
    event->color = static_cast<qint8>(castFromColor(sticker->getColor()));
    toStandardSize(sticker->getSize(), &event->width, &event->height);
    toStandardPosition(sticker, sticker->getPosition(), &event->page, &event->pos_x, &event->pos_y);
    return true;
}

void BoardEventHandler::sendStickerSyncEvent() {
    BoardStickerSyncEvent event;
    if (!fillStickerEvent(qobject_cast<BoardStickerObject*>(sender()), &event)) return;
    updateKeyValue(event.object_id, &event);
    addBoardStickerCmd(event);
}

template <typename Item, typename Event>
bool BoardEventHandler::fillMediaEvent(int key, QObject* object, qint8 objectType, Event* event) const {
    // A null or foreign-class object turns into null here and is refused with the other cases
    // below, so callers may cast the same object again after a true result without testing it.
    auto* item = qobject_cast<Item*>(object);
    // Only the owner's media drive the others, and only once the room's own entries are in.
    if (!item || !m_synchronizationFinished || !item->isMine()) return false;
    if (!fillHeader(item, objectType, event)) return false;
    toStandardPosition(item, item->getPosition(), &event->page, &event->pos_x, &event->pos_y);
    // Tells receivers which signal caused the entry; the rest of the fields describe the full
    // state each time.
    event->key = key;
    event->pos = item->getPos();
    event->time = item->getTime();
    event->loop = item->isLooping();
    event->play = item->isPlaying();
    event->name = item->getName();
    event->url = item->getPath();
    return true;
}

// Media stop at writing the entry: no command is registered and nothing is remembered for undo.
// The same holds for video and player.
void BoardEventHandler::sendAudioSyncEvent(int key, QObject* object) {
    BoardAudioSyncEvent event;
    if (!fillMediaEvent<BoardAudioMediaObject>(key, object, kBoardObjectAudio, &event)) return;
    updateKeyValue(event.object_id, &event);
}

void BoardEventHandler::sendVideoSyncEvent(int key, QObject* object) {
    BoardVideoSyncEvent event;
    if (!fillMediaEvent<BoardVideoMediaObject>(key, object, kBoardObjectVideo, &event)) return;
    event.icon = qobject_cast<BoardVideoMediaObject*>(object)->getIcon();
    updateKeyValue(event.object_id, &event);
}

void BoardEventHandler::sendPlayerSyncEvent(int key, QObject* object) {
    BoardPlayerSyncEvent event;
    if (!fillMediaEvent<BoardPlayerMediaObject>(key, object, kBoardObjectPlayer, &event)) return;
    auto* player = qobject_cast<BoardPlayerMediaObject*>(object);
    event.mid = player->getMediaId();
    event.max = player->isMax();
    // Of the media kinds only the player carries a size in its entry, and handlePlayerSyncEvent
    // applies it.
    toStandardSize(player->getSize(), &event.width, &event.height);
    updateKeyValue(event.object_id, &event);
}

// --- Undo registration.

void BoardEventHandler::rememberEvent(const BoardSyncEvent& event) {
    // A copy is needed because the events passed in are mostly locals of the send methods and are
    // gone afterwards. If copyEvent gives none, the previously remembered state stays.
    std::shared_ptr<BoardSyncEvent> copy = PUndoWbModifyCmd::copyEvent(event);
    if (copy) m_lastEvents.insert(static_cast<quint16>(event.object_id), std::move(copy));
}

// The result says whose object it is, not whether a step was recorded: true means another
// member's, and the caller must then not add a placing command.
bool BoardEventHandler::recordForeignChange(const BoardSyncEvent& event) {
    if (isOwn(event.creator_id)) return false;
    // Another member's object: taking the change back restores what it was, never removes it. A release
    // that changed nothing (a click on it) sends it again as it was, and leaves nothing to take back.
    const std::shared_ptr<BoardSyncEvent> before = m_lastEvents.value(static_cast<quint16>(event.object_id));
    if (before && !sameEntry(*before, event)) {
        addUndoWbCmd(new PUndoWbModifyCmd(*before, event, this, nullptr), false, false);
    }
    rememberEvent(event);
    return true;
}

// Compares the serialised text of both entries, so a difference in any serialised field counts as
// a change. Work is done on copies because one field is cleared first. If either cannot be copied
// the answer is false, that is, changed.
bool BoardEventHandler::sameEntry(const BoardSyncEvent& a, const BoardSyncEvent& b) {
    const std::shared_ptr<BoardSyncEvent> left = PUndoWbModifyCmd::copyEvent(a);
    const std::shared_ptr<BoardSyncEvent> right = PUndoWbModifyCmd::copyEvent(b);
    if (!left || !right) return false;
    // The board the entry is stored for is no part of what it holds.
    left->cw_id = 0;
    right->cw_id = 0;
    return ConvertSyncCmdToJson(left.get()) == ConvertSyncCmdToJson(right.get());
}

// Keeps one placing command per object. Draw a shape and move it twice: the first send creates the
// command, the next two find it in m_commandMap and only refresh its data, so the moves add no
// steps of their own. A listed but dead command counts as missing and a new one is made.
template <typename Command, typename Event>
void BoardEventHandler::addObjectCmd(const Event& event) {
    const PUndoWbCmd::ItemId identity(static_cast<quint16>(event.object_id), PUndoWbCmd::ItemTypeObject, true);
    const auto found = m_commandMap.constFind(identity);
    rememberEvent(event);
    if (found != m_commandMap.constEnd() && found.key().isAdd && found.value()) {
        updateEventDataMap(&event, PUndoWbCmd::ItemTypeObject);
        return;
    }
    addUndoWbCmd(new Command(event, this, nullptr), false, false);
}

void BoardEventHandler::addBoardTextCmd(const BoardTextSyncEvent& event) {
    if (recordForeignChange(event)) return;
    addObjectCmd<PUndoWbTextCmd>(event);
}

// Changes to another member's picture leave here without an undo step, unlike text, shapes and
// stickers, which go through recordForeignChange.
void BoardEventHandler::addBoardPictureCmd(const BoardPictureSyncEvent& event) {
    if (!isOwn(event.creator_id)) return;
    addObjectCmd<PUndoWbPictureCmd>(event);
}

void BoardEventHandler::addBoardShapeCmd(const BoardShapeSyncEvent& event) {
    if (recordForeignChange(event)) return;
    addObjectCmd<PUndoWbShapeCmd>(event);
}

void BoardEventHandler::addBoardStickerCmd(const BoardStickerSyncEvent& event) {
    if (recordForeignChange(event)) return;
    addObjectCmd<PUndoWbStickerCmd>(event);
}

void BoardEventHandler::updateEventDataMap(const BoardSyncEvent* event, PUndoWbCmd::ItemType type) {
    if (!event) return;
    const quint16 id = static_cast<quint16>(event->object_id);
    // An object can be listed under an addition and a removal; both must hold its latest state, or
    // undoing one of them would bring back an older one. The flag is compared again after the
    // lookup, so a match of the other sort is not taken.
    for (bool add : {true, false}) {
        const auto found = m_commandMap.constFind(PUndoWbCmd::ItemId(id, type, add));
        if (found != m_commandMap.constEnd() && found.key().isAdd == add && found.value()) {
            found.value()->updateEventData(event);
        }
    }
}

// --- Entries from the room.

template <typename Item>
Item* BoardEventHandler::takeItemOfClass(quint16 objectId) {
    // Gives the item to update, or null when the caller has to create one: nothing under the id,
    // an item already destroyed, or one of another class, which is removed here.
    const QPointer<BoardStandardObject> found = m_objects.value(objectId);
    if (!found) return nullptr;
    if (auto* item = qobject_cast<Item*>(found.data())) return item;
    // Another kind under the id: it goes, or it would stay on the board beyond the room's reach.
    m_objects.remove(objectId);
    // The id has already left m_objects, so onElementRemoved finds no registration and does not
    // delete the room's entry, which by now describes the new item.
    if (m_scene) m_scene->removeElement(found.data());
    return nullptr;
}

// Deletions are identified by the key alone and may come without an event; updates are identified
// by the event, and the key is not looked at.
void BoardEventHandler::handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* event) {
    switch (type) {
        case BoardSyncClear:
            handleClearSyncEvent();
            return;
        case BoardSyncDelete: {
            // The low 16 bits of the key are the object id: 0x00030005 gives 5.
            const quint16 id = static_cast<quint16>(key & 0xFFFF);
            if (!isValidObjectId(id)) return;
            // Taken out of the map before the scene removes the item. Otherwise onElementRemoved
            // would still find it and send a deletion back to the room that has just reported it.
            const QPointer<BoardStandardObject> item = m_objects.take(id);
            m_lastEvents.remove(id);
            if (item && m_scene) m_scene->removeElement(item.data());
            return;
        }
        case BoardSyncUpdate:
            break;
        default:
            return;
    }
    if (!event || !m_scene) return;
    if (!isAcceptedObjectId(event->object_id)) {
        RUV_LOG_WARNING(QStringLiteral("board entry with an object id outside the room's range, dropped") +
                        QStringLiteral(":") + QStringLiteral("objectId=%1").arg(RuvDebugString(event->object_id)));
        return;
    }
    switch (event->object_type) {
        case kBoardObjectText:
            // If the event's class does not fit its object_type, the cast gives null and the
            // handler returns without doing anything. The other cases rely on the same check.
            handleTextSyncEvent(dynamic_cast<const BoardTextSyncEvent*>(event));
            return;
        case kBoardObjectPicture:
            handlePictureSyncEvent(dynamic_cast<const BoardPictureSyncEvent*>(event));
            return;
        case kBoardObjectShape:
        case kBoardObjectPolyline:
            handleShapeSyncEvent(dynamic_cast<const BoardShapeSyncEvent*>(event));
            return;
        case kBoardObjectAudio:
            handleAudioSyncEvent(dynamic_cast<const BoardAudioSyncEvent*>(event));
            return;
        case kBoardObjectVideo:
            handleVideoSyncEvent(dynamic_cast<const BoardVideoSyncEvent*>(event));
            return;
        case kBoardObjectPlayer:
            handlePlayerSyncEvent(dynamic_cast<const BoardPlayerSyncEvent*>(event));
            return;
        case kBoardObjectSticker:
            handleStickerSyncEvent(dynamic_cast<const BoardStickerSyncEvent*>(event));
            return;
        default:
            return;
    }
}

void BoardEventHandler::handleClearSyncEvent() {
    // The room reports each deletion back; the items go then.
    const QList<quint16> ids = m_objects.keys();
    for (quint16 id : ids) deleteKeyValue(static_cast<short>(id));
}

void BoardEventHandler::handleTextSyncEvent(const BoardTextSyncEvent* event) {
    if (!event || !m_scene) return;
    const quint16 id = static_cast<quint16>(event->object_id);
    BoardTextObject* text = takeItemOfClass<BoardTextObject>(id);
    // Id and creator are set before the item joins the scene, because registration goes by the id
    // it has then and later events take their creator from the item.
    if (!text) {
        text = new BoardTextObject(false, m_scene->getObjectLayer());
        text->setObjectId(id);
        text->setCreatorId(event->creator_id);
        m_scene->addElement(text);
    }
    text->setZ(event->z);
    text->setText(event->value);
    text->setColor(castToColor(static_cast<BoardColor>(event->color)));
    text->setFontSize(event->font_size);
    text->setPosition(fromStandard(event->page, event->pos_x, event->pos_y, text));
    RUV_LOG_INFO(creatorLine(event->creator_id));
    BoardTextSyncEvent shown;
    // Remembers what this machine would send for the item, not the entry as received. Turning
    // units into pixels and back can shift a value slightly, and sameEntry would then take a mere
    // click for a change. The received entry is used only when the item cannot be read back.
    rememberEvent(fillTextEvent(text, &shown) ? shown : *event);
    // The user's own objects coming from the room get their placing command here. Those of others
    // must not go further, since recordForeignChange would treat the other member's change as a
    // step of the local user's.
    if (isOwn(event->creator_id)) addBoardTextCmd(*event);
}

void BoardEventHandler::handlePictureSyncEvent(const BoardPictureSyncEvent* event) {
    if (!event || !m_scene) return;
    RUV_LOG_INFO(QStringLiteral("PictureSyncEvent") + QStringLiteral(":") +
                 QStringLiteral("event->toLogString()=%1")
                     .arg(QStringLiteral("rect=%1").arg(RuvDebugString(QRect(event->pos_x, event->pos_y, event->width,
                                                                             event->height))) +
                          QStringLiteral(",") + QStringLiteral("angle=%1").arg(RuvDebugString(event->angle)) +
                          QStringLiteral(",") + QStringLiteral("path=%1").arg(event->path)));
    const quint16 id = static_cast<quint16>(event->object_id);
    BoardPictureObject* picture = takeItemOfClass<BoardPictureObject>(id);
    // Kept because showing and unsqueezing below apply to a new item only; on an update these
    // states stay as they are.
    const bool created = picture == nullptr;
    if (created) {
        picture = new BoardPictureObject(m_scene->getObjectLayer());
        picture->setObjectId(id);
        picture->setCreatorId(event->creator_id);
        m_scene->addElement(picture);
    }
    picture->setZ(event->z);
    picture->setProperties(fromStandard(event->page, event->pos_x, event->pos_y, picture),
                           fromStandardSize(event->width, event->height), event->angle);
    if (created) picture->setVisible(true);
    // The item's own rule decides which hosts a room path may load from.
    picture->setCloudPath(event->path);
    if (created && !m_scene->squeezable()) picture->unsqueeze();
    RUV_LOG_INFO(creatorLine(event->creator_id));
    rememberEvent(*event);
    if (isOwn(event->creator_id)) addBoardPictureCmd(*event);
}

void BoardEventHandler::handleShapeSyncEvent(const BoardShapeSyncEvent* event) {
    if (!event || !m_scene) return;
    const quint16 id = static_cast<quint16>(event->object_id);
    BoardShapeObject* shape = takeItemOfClass<BoardShapeObject>(id);
    if (!shape) {
        // The type matters only for a new item. An existing shape keeps its class and type, and
        // the entry changes its z, border and points.
        const auto creator = shapeFactory().constFind(event->type);
        if (creator == shapeFactory().constEnd()) return;
        shape = creator.value()(m_scene->getObjectLayer());
        shape->setType(event->type);
        shape->setObjectId(id);
        shape->setCreatorId(event->creator_id);
        m_scene->addElement(shape);
    }
    shape->setZ(event->z);
    // Only the low 8 bits of the 32-bit colour field are the palette value: 0x1203 gives 3.
    shape->setBorderProperties(castFromStandard(event->width), event->style,
                               castToColor(static_cast<BoardColor>(static_cast<quint8>(event->color & 0xFF))));
    QVector<QPointF> points;
    points.reserve(event->points.size());
    for (const BoardSyncPoint& point : event->points) {
        // Each point is converted with its own page, the counterpart of the loop in
        // fillShapeEvent.
        points.append(fromStandard(static_cast<qint16>(point.p), point.x, point.y, shape));
    }
    shape->setPoints(points);
    QStringList texts;
    for (const QPointF& point : qAsConst(points)) texts << RuvDebugString(point);
    RUV_LOG_INFO(QStringLiteral("sync") + QStringLiteral(":") +
                 QStringLiteral("event->type=%1").arg(RuvDebugString(event->type)) + QStringLiteral(",") +
                 QStringLiteral("points=%1").arg(texts.join(',')));
    m_scene->update();
    BoardShapeSyncEvent shown;
    rememberEvent(fillShapeEvent(shape, &shown) ? shown : *event);
    if (isOwn(event->creator_id)) addBoardShapeCmd(*event);
}

void BoardEventHandler::handleStickerSyncEvent(const BoardStickerSyncEvent* event) {
    if (!event || !m_scene) return;
    const quint16 id = static_cast<quint16>(event->object_id);
    BoardStickerObject* sticker = takeItemOfClass<BoardStickerObject>(id);
    if (!sticker) {
        sticker = new BoardStickerObject(m_scene->getObjectLayer());
        // Type and colour are applied at creation only; later entries for the same sticker change
        // its z, size and position.
        sticker->setStyle(event->type, castToColor(static_cast<BoardColor>(event->color)));
        sticker->setObjectId(id);
        sticker->setCreatorId(event->creator_id);
        m_scene->addElement(sticker);
    }
    sticker->setZ(event->z);
    sticker->setSize(fromStandardSize(event->width, event->height));
    sticker->setPosition(fromStandard(event->page, event->pos_x, event->pos_y, sticker));
    BoardStickerSyncEvent shown;
    rememberEvent(fillStickerEvent(sticker, &shown) ? shown : *event);
    if (isOwn(event->creator_id)) addBoardStickerCmd(*event);
}

// Finds or creates the item and sets what all media share. Media are placed on the multimedia
// layer, not the object layer. Null means there was no usable event or no scene, and the caller
// must stop.
template <typename Item, typename Event>
Item* BoardEventHandler::applyMediaEvent(const Event* event) {
    if (!event || !m_scene) return nullptr;
    const quint16 id = static_cast<quint16>(event->object_id);
    Item* item = takeItemOfClass<Item>(id);
    if (!item) {
        item = new Item(m_scene->getMultimediaLayer());
        item->setObjectId(id);
        item->setCreatorId(event->creator_id);
        m_scene->addElement(item);
    }
    item->setVisible(true);
    item->setZ(event->z);
    return item;
}

template <typename Item, typename Event>
void BoardEventHandler::finishMediaEvent(Item* item, const Event* event) {
    // The position is passed on even when it is -2, the value for "none in this entry", while a
    // play state of -1 skips the call and leaves playback as it is.
    item->setPos(getEffectiveMediaPos(event));
    const int play = getEffectiveMediaPlay(event);
    if (play != -1) item->setPlay(play != 0);
}

void BoardEventHandler::handleAudioSyncEvent(const BoardAudioSyncEvent* event) {
    auto* audio = applyMediaEvent<BoardAudioMediaObject>(event);
    if (!audio) return;
    audio->setTime(event->time);
    audio->setLoop(event->loop);
    audio->setName(event->name);
    audio->setPath(event->url);
    // Comes after the path, so position and play state are set once the item has the file the
    // entry names.
    finishMediaEvent(audio, event);
    audio->setPosition(fromStandard(event->page, event->pos_x, event->pos_y, audio));
}

void BoardEventHandler::handleVideoSyncEvent(const BoardVideoSyncEvent* event) {
    auto* video = applyMediaEvent<BoardVideoMediaObject>(event);
    if (!video) return;
    video->setTime(event->time);
    video->setLoop(event->loop);
    video->setName(event->name);
    video->setPath(event->url);
    video->setIcon(event->icon);
    finishMediaEvent(video, event);
    video->setPosition(fromStandard(event->page, event->pos_x, event->pos_y, video));
}

void BoardEventHandler::handlePlayerSyncEvent(const BoardPlayerSyncEvent* event) {
    auto* player = applyMediaEvent<BoardPlayerMediaObject>(event);
    if (!player) return;
    player->setMax(event->max);
    player->setTime(event->time);
    player->setLoop(event->loop);
    player->setName(event->name);
    player->setPath(event->url);
    player->setMediaId(static_cast<quint16>(event->mid));
    finishMediaEvent(player, event);
    // The size is set before the position, and both come from the entry, in the units
    // toStandardSize and toStandardPosition wrote.
    player->setSize(fromStandardSize(event->width, event->height), false);
    player->setPosition(fromStandard(event->page, event->pos_x, event->pos_y, player));
}

int BoardEventHandler::getEffectiveMediaPos(const BoardMultimediaSyncEvent* event) const {
    // A live entry gives a position only for a seek, key 1. With key 2, pos 30 and play true it
    // yields -2 here and 1 from getEffectiveMediaPlay: playback starts without a jump. Entries
    // that are not live give their position for any key.
    if (!event || (event->live && event->key != 1)) return -2;
    return event->pos;
}

int BoardEventHandler::getEffectiveMediaPlay(const BoardMultimediaSyncEvent* event) const {
    // A live entry with key 0, a plain modification such as a move, says nothing about playback
    // and gives -1. Keys 1 and 2, and entries that are not live, give 1 or 0.
    if (!event || (event->live && event->key == 0)) return -1;
    return event->play ? 1 : 0;
}

}  // namespace Lyn
