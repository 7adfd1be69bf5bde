// The board's event handler over the recording fake facade: the local user's strokes as undo steps and
// what undo and redo send, replayed ink, group steps, objects out to the room and in from it, and the
// rules that keep other members' objects and the room's id range safe.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "BoardRelay.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Board/Shape/BoardPolylineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Sticker/BoardStickerObject.h"
#include "ClassroomWindow/Board/Undo/PUndoWbPenCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbTextCmd.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/SyncTypeConvert/BoardAudioSyncEvent.h"
#include "Common/SyncTypeConvert/BoardPictureSyncEvent.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/BoardStickerSyncEvent.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

namespace BoardTest {
namespace {

// The uid of another member. It has to differ from kOwnUid, because the handler makes undo steps
// from arriving entries and replayed ink when they carry the own uid, and none when they carry
// this one.
constexpr quint32 kOther = 888;

// Gives each test one plain board with id 3, its event handler and an emptied call record. The
// tests act through scene signals, the view or the handler, then compare the undo stack, the
// command map and what the fake facade recorded as sent.
class BoardEventHandlerTest : public BoardFixture {
protected:
    // The base fixture goes first, since the board and the fake facade are used on top of it. The
    // board id 3 is what later shows up as targetId in ink records and as cw_id in room entries.
    void SetUp() override {
        BoardFixture::SetUp();
        view = plainBoard(1920, 1080);
        view->setId(3);
        handler = view->getEventHandler();
        // The room's id block for this member: ids 100 ..
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 200);
        // Comes last, so that anything sent while the board was being set up does not count in a
        // test's expectations.
        fake()->clearCalls();
    }
    // The board is destroyed while the base fixture's environment still stands. From the reset on,
    // the handler pointer must not be used.
    void TearDown() override {
        view.reset();
        BoardFixture::TearDown();
    }
    Lyn::BoardWritingLayer* writing() const { return view->getScene()->getWritingLayer(); }
    // Draws one whole mouse stroke. The writing action is set each time, so a test may call this
    // at any point whatever the scene's action was before. N distinct points give N - 1 segments:
    // three points make two.
    void stroke(const QList<QPointF>& points) {
        view->getScene()->setAction(Lyn::ActionWriting);
        viewStroke(view.get(), points);
    }
    // Every ink record sent since the last clearCalls, in a copy that a later clear does not
    // touch. Erase records travel under the same call name as written segments, so tests tell them
    // apart by header.type.
    std::vector<SkyvaneTest::FakeZoneFrame::Call> graph() const { return fake()->callsNamed("send_graph_data"); }
    // The entry's fields, the object's own next to the courseware state's.
    static QJsonObject data(const SkyvaneTest::FakeZoneFrame::Call& call) {
        // Lifts the members of "detail" up beside those of "data", so a test can read pos_x and
        // cw_id from one object. Where both levels hold the same name, the one from "detail" wins,
        // as insert replaces an existing value.
        QJsonObject fields = QJsonDocument::fromJson(QByteArray::fromStdString(call.data)).object().value("data").toObject();
        const QJsonObject detail = fields.value("detail").toObject();
        for (auto it = detail.begin(); it != detail.end(); ++it) fields.insert(it.key(), it.value());
        return fields;
    }
    // A text entry as the room would deliver it. Positions are in room units, ten to one layer
    // unit on this board: x = 1920 puts the text at 192.
    Lyn::BoardTextSyncEvent textEvent(qint16 id, quint32 creator, int x) const {
        Lyn::BoardTextSyncEvent text;
        text.object_id = id;
        text.creator_id = creator;
        text.z = 4;
        text.value = QStringLiteral("room");
        text.pos_x = x;
        text.pos_y = 2000;
        text.font_size = 30;
        text.color = 2;
        return text;
    }

    // Owned by the fixture and released in TearDown, ahead of the base fixture's own teardown.
    std::unique_ptr<Lyn::PlainBoardView> view;
    // Borrowed from the view in SetUp and valid just as long as the view lives.
    Lyn::BoardEventHandler* handler = nullptr;
};

// Follows one stroke through undo and redo. The redone stroke is a new unit to the room, so
// everything that refers to it by id, the command map included, has to move from unit 1 to unit 2.
TEST_F(BoardEventHandlerTest, StrokeUndoErasesEverywhereRedoResendsUnderANewUnitId) {
    stroke({QPointF(100, 100), QPointF(200, 100), QPointF(300, 150)});
    ASSERT_EQ(writing()->getUnitCount(), 1);
    const auto drawn = graph();
    // Three points give two segments, and each segment goes out as a call of its own.
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(handler->getUndoStack()->count(), 1);
    const auto* cmd = dynamic_cast<const PUndoWbPenCmd*>(handler->getUndoStack()->command(0));
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->getSegments().size(), 2);
    EXPECT_EQ(int(cmd->getSegments().at(0).header.targetId), 3);
    const qint64 first = cmd->getItemId().uniqueId;
    // A stroke's unique id holds the unit id in the upper 32 bits and the writer's uid in the
    // lower 32. The first stroke is unit 1, hence (1 << 32) | kOwnUid.
    EXPECT_EQ(first, (qint64(1) << 32) | kOwnUid);

    fake()->clearCalls();
    handler->onUndoRequested(true);
    EXPECT_EQ(writing()->getUnitCount(), 0);
    auto calls = graph();
    ASSERT_EQ(calls.size(), 1u);
    Lyn::GraphWritingEraseEvent erase;
    // The record is copied out of the string's bytes, because those have no guaranteed alignment
    // for the struct and reading them through a cast pointer would be undefined.
    std::memcpy(static_cast<void*>(&erase), calls[0].data.data(), sizeof erase);
    // Type 12 marks an erase record; written segments carry 11. One erase with the unique id
    // covers both segments of the stroke.
    EXPECT_EQ(int(erase.header.type), 12);
    EXPECT_EQ(int(erase.header.targetId), 3);
    EXPECT_EQ(qint64(erase.uniqueId), first);

    fake()->clearCalls();
    handler->onUndoRequested(false);
    EXPECT_EQ(writing()->getUnitCount(), 1);
    calls = graph();
    // Redo sends the stored segments again, one call each, now with unit id 2.
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        Lyn::GraphRawWritingWriteEventV2 seg;
        std::memcpy(static_cast<void*>(&seg), call.data.data(), sizeof seg);
        EXPECT_EQ(qint32(seg.unitId), 2);
        EXPECT_EQ(int(seg.header.targetId), 3);
    }
    const qint64 second = (qint64(2) << 32) | kOwnUid;
    EXPECT_NE(writing()->getUnit(static_cast<quint64>(second)), nullptr);
    // The eraser later finds the re-created stroke's add command under its new id.
    EXPECT_TRUE(handler->getCommandMap().contains(PUndoWbCmd::ItemId(second, PUndoWbCmd::ItemTypeWriting, true)));
    emit view->getScene()->writingErased(second, false);
    // The add step and the new erase step. The erase has to be recorded although the stroke on the
    // board came from a redo and no longer has the id it was drawn with.
    EXPECT_EQ(handler->getUndoStack()->count(), 2);
}

// The smart pen hovering while a mouse stroke is drawn: its positions go to the room between the stroke's
// segments and as the last record before the release, yet the stroke stays one whole undo step, and undo and
// redo take it away and bring it back whole on both boards.
TEST_F(BoardEventHandlerTest, HoverRecordsNeitherSplitNorEndAMouseStrokesStep) {
    // A second board of another size that receives what the first one sends, so the test can check
    // that both hold the same stroke.
    auto peer = plainBoard(1280, 720);
    BoardRelay relay;
    relay.link(view.get(), {peer.get()});
    BoardRelay::useLocalSize(view.get());
    // Feeds the view a hovering pen sample while the mouse button is still held down by the
    // surrounding events.
    const auto hover = [&](const QPointF& from, const QPointF& to) {
        const Lyn::PenEvent event(Lyn::PenEvent::PenHovering, from, to, 0, 1.0);
        view->handlePenEvent(&event);
    };
    view->getScene()->setAction(Lyn::ActionWriting);
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(100, 100));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(200, 100));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(300, 120));
    hover(QPointF(900, 900), QPointF(910, 900));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(400, 140));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(500, 160));
    // Placed right before the release, so the last record the room gets ahead of the stroke's end
    // is a hover and not a segment of the stroke.
    hover(QPointF(910, 900), QPointF(920, 900));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(500, 160));
    // Four stroke segments (100 to 200, 300, 400 and 500) plus two hover records. The release
    // repeats the last position and adds no segment.
    EXPECT_EQ(relay.segmentsRelayed, 6);
    const quint64 first = (1ull << 32) | kOwnUid;
    // Gives -1 for a unit the board does not have, which keeps "no such stroke" apart from a
    // stroke with zero segments.
    const auto segmentsOn = [](Lyn::BoardView* board, quint64 key) {
        Lyn::BoardAbstractWritingUnit* unit = board->getScene()->getWritingLayer()->getUnit(key);
        return unit ? unit->getSegments().size() : -1;
    };
    // The peer holds the four real segments under the stroke's key; the two hover records were not
    // added to it.
    EXPECT_EQ(segmentsOn(peer.get(), first), 4);
    ASSERT_EQ(handler->getUndoStack()->count(), 1);
    const auto* cmd = dynamic_cast<const PUndoWbPenCmd*>(handler->getUndoStack()->command(0));
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->getSegments().size(), 4);
    EXPECT_EQ(cmd->getItemId().uniqueId, static_cast<qint64>(first));

    handler->onUndoRequested(true);
    // Delivers what the undo sent before the peer is looked at; the same is needed after the redo
    // below.
    relay.flush();
    EXPECT_EQ(writing()->getUnitCount(), 0);
    EXPECT_EQ(peer->getScene()->getWritingLayer()->getUnitCount(), 0);

    handler->onUndoRequested(false);
    relay.flush();
    const quint64 second = (2ull << 32) | kOwnUid;
    // All four segments come back under unit 2 on both boards. A step split by the hover would
    // have brought back a part.
    EXPECT_EQ(segmentsOn(view.get(), second), 4);
    EXPECT_EQ(segmentsOn(peer.get(), second), 4);
    EXPECT_EQ(peer->getScene()->getWritingLayer()->getUnitCount(), 1);
}

// Undone commands stay in the command map as long as they can be redone. A new stroke ends that,
// and the map must then let go of them together with the undo stack, or it would keep keys of
// commands that no longer exist.
TEST_F(BoardEventHandlerTest, TwoUndosAndANewStrokePurgeTheUndoneCommands) {
    stroke({QPointF(100, 100), QPointF(200, 100)});
    stroke({QPointF(100, 300), QPointF(200, 300)});
    handler->onUndoRequested(true);
    handler->onUndoRequested(true);
    EXPECT_TRUE(handler->canRedo());
    // Both strokes are undone, yet their commands can still be redone and so keep their entries.
    EXPECT_EQ(handler->getCommandMap().size(), 2);
    stroke({QPointF(100, 500), QPointF(200, 500)});
    EXPECT_FALSE(handler->canRedo());
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
    ASSERT_EQ(handler->getCommandMap().size(), 1);
    // The new stroke is unit 3: ids 1 and 2 are not handed out again after their commands are
    // purged.
    EXPECT_EQ(handler->getCommandMap().firstKey().unitId, 3);
    // Nothing to redo, nothing changes.
    fake()->clearCalls();
    handler->onUndoRequested(false);
    EXPECT_TRUE(graph().empty());
}

// One undo or redo takes two neighbouring steps together when both carry the group flag. The stack
// index shows how many steps are applied, so a jump of two means that a group moved as one.
TEST_F(BoardEventHandlerTest, AGroupIsTwoFlaggedNeighbours) {
    // Puts a one-segment pen command straight on the stack, without drawing a stroke, so the group
    // flag can be chosen freely for each step.
    auto pen = [&](int unit, bool group) {
        Lyn::GraphRawWritingWriteEventV2 seg;
        seg.header.type = 11;
        seg.header.version = 2;
        seg.unitId = unit;
        handler->addUndoWbCmd(new PUndoWbPenCmd(group, unit, kOwnUid, {seg}, handler, nullptr), false, group);
    };
    pen(1, false);
    pen(2, true);
    // A flagged step next to an unflagged one goes alone.
    handler->onUndoRequested(true);
    // Index 2 to 1: unit 2 is flagged, but unit 1 below it is not.
    EXPECT_EQ(handler->getUndoStack()->index(), 1);
    handler->onUndoRequested(false);
    pen(3, true);
    handler->onUndoRequested(true);
    // Units 2 and 3 are both flagged now, so a single undo goes from index 3 to 1.
    EXPECT_EQ(handler->getUndoStack()->index(), 1);
    handler->onUndoRequested(false);
    EXPECT_EQ(handler->getUndoStack()->index(), 3);
}

// Cutting a stroke removes the old unit and adds the remaining piece. These are two steps on the
// stack but one action to the user, so undo has to take both or the board would be left with
// neither form of the stroke.
TEST_F(BoardEventHandlerTest, APartialEraseIsUndoneInOneStep) {
    stroke({QPointF(100, 100), QPointF(400, 100), QPointF(700, 100)});
    const qint64 whole = (qint64(1) << 32) | kOwnUid;
    // The eraser's cut: the stroke goes and a remaining piece takes its place, both flagged.
    writing()->doRestRequested(static_cast<quint64>(whole), 1, kOwnUid, {{QLineF(100, 100, 400, 100)}}, false);
    // The drawn stroke, its removal and the piece that remains.
    ASSERT_EQ(handler->getUndoStack()->count(), 3);
    // The count is 1 before and after the cut, so the next check on the old id is what proves that
    // the unit was exchanged.
    EXPECT_EQ(writing()->getUnitCount(), 1);
    EXPECT_EQ(writing()->getUnit(static_cast<quint64>(whole)), nullptr);
    handler->onUndoRequested(true);
    EXPECT_EQ(handler->getUndoStack()->index(), 1);
    // The piece is gone and the original is back, which again makes one unit. An undo of just one
    // step would leave none.
    EXPECT_EQ(writing()->getUnitCount(), 1);
    handler->onUndoRequested(false);
    EXPECT_EQ(handler->getUndoStack()->index(), 3);
}

// Replayed ink carries the writer's uid. Strokes by the own uid get an undo step again, one for
// each unit and not for each segment, while other members' ink and hover records leave the stack
// alone.
TEST_F(BoardEventHandlerTest, ReplayedOwnStrokesBecomeUndoableOthersAndHoverDoNot) {
    // A horizontal segment for board 3. The parameters are what the cases differ in: the writer,
    // the unit id and the flags.
    auto seg = [](quint32 uid, qint32 unit, quint8 flags) {
        Lyn::GraphWritingWriteEvent s;
        s.header.type = 11;
        s.header.version = 2;
        s.header.targetId = 3;
        s.flags = flags;
        s.unitId = unit;
        s.x1 = 1000;
        s.y1 = 1000;
        s.x2 = 3000;
        s.y2 = 1000;
        s.width = 2;
        s.uid = uid;
        return s;
    };
    view->handleWritingWriteEvent(QList<Lyn::GraphWritingWriteEvent>{seg(kOwnUid, 4, 4), seg(kOwnUid, 4, 4)});
    view->handleWritingWriteEvent(QList<Lyn::GraphWritingWriteEvent>{seg(kOther, 4, 4)});
    // The hover case: unit id 0 with flags 3. It carries the own uid, so the uid alone must not be
    // enough to make a step.
    view->handleWritingWriteEvent(QList<Lyn::GraphWritingWriteEvent>{seg(kOwnUid, 0, 3)});
    ASSERT_EQ(handler->getUndoStack()->count(), 1);
    EXPECT_EQ(handler->getCommandMap().firstKey().uniqueId, (qint64(4) << 32) | kOwnUid);
    // The own stroke of two segments and the other member's stroke; the hover record makes no
    // unit.
    EXPECT_EQ(writing()->getUnitCount(), 2);
}

// Follows a new text from creation to removal and undo. A text must have its z from the room
// before it may be sent, and the sending that had to wait is made up for as soon as the z arrives.
TEST_F(BoardEventHandlerTest, ATextGoesOutWithItsZOnceAndMovesRefreshItsAddStep) {
    auto* text = new PlainText(view->getScene()->getObjectLayer());
    text->setObjectId(Lyn::BoardGlobalData::getInstance()->newObjectId());
    text->setCreatorId(kOwnUid);
    view->getScene()->addElement(text);
    const quint16 id = text->getObjectId();
    ASSERT_EQ(handler->getObject(id), text);
    emit text->created();
    // Creation asks the room for a z. Until the answer comes, the text exists just on this board.
    EXPECT_EQ(fake()->callsNamed("request_atomic_id").size(), 1u);
    // Without its z nothing goes out.
    emit text->modified();
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    Lyn::BoardGlobalData::getInstance()->updatePendingZObject(17);
    auto sets = fake()->callsNamed("kv_set");
    // The arriving z sends the text by itself, once, though both created and modified were emitted
    // before.
    ASSERT_EQ(sets.size(), 1u);
    // The room key is 0x64000000 plus the object id, so the object with id 8, for example, lies
    // under 0x64000008.
    EXPECT_EQ(sets[0].args[0], 0x64000000 + id);
    EXPECT_EQ(data(sets[0]).value("z").toInt(), 17);
    EXPECT_EQ(data(sets[0]).value("value").toString(), " ");
    EXPECT_EQ(data(sets[0]).value("cw_id").toInt(), 3);
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
    text->setPosition(QPointF(500, 400));
    emit text->modified();
    // Moving an own text adds no step. The add step takes over the new state instead, so that
    // redoing the add would bring the text back where it was last put.
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
    const auto* add = dynamic_cast<const PUndoWbTextCmd*>(handler->getUndoStack()->command(0));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->getEvent().pos_x, data(fake()->callsNamed("kv_set").back()).value("pos_x").toInt());

    // Removed by the user: its delete step and the room entry goes.
    fake()->clearCalls();
    // Emitted while the text is still in the scene, because the handler has to read its state for
    // the delete step and its id for the room key. The element itself is taken out afterwards.
    emit view->getScene()->elementRemoved(text);
    EXPECT_EQ(handler->getUndoStack()->count(), 2);
    ASSERT_EQ(fake()->callsNamed("kv_delete").size(), 1u);
    EXPECT_EQ(fake()->callsNamed("kv_delete")[0].args[0], 0x64000000 + id);
    view->getScene()->removeElement(text);
    // Undo brings it back under a new id and key.
    fake()->clearCalls();
    handler->onUndoRequested(true);
    sets = fake()->callsNamed("kv_set");
    ASSERT_EQ(sets.size(), 1u);
    const int newId = data(sets[0]).value("object_id").toInt();
    // The deleted id is not used again. The command has to work with the new id from here on, and
    // the entry's key follows it.
    EXPECT_NE(newId, id);
    EXPECT_EQ(sets[0].args[0], 0x64000000 + newId);
    EXPECT_NE(handler->getObject(static_cast<quint16>(newId)), nullptr);
}

// Drives the handler from the room's side: an entry makes an item, a later one with the same id
// updates it, and a delete removes it. None of this may add more than the single step for the own
// user's text.
TEST_F(BoardEventHandlerTest, RoomEntriesCreateUpdateAndDeleteItems) {
    Lyn::BoardTextSyncEvent text = textEvent(5, kOwnUid, 1920);
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &text);
    auto* item = qobject_cast<Lyn::BoardTextObject*>(handler->getObject(5));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getText(false), "room");
    EXPECT_EQ(item->getZ(), 4);
    // The own user's object is undoable again, once.
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
    text.pos_x = 3840;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &text);
    // The same object is updated in place, so pointers to it stay valid; 3840 room units put it at
    // 384.
    EXPECT_EQ(handler->getObject(5), item);
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
    EXPECT_NEAR(item->transformFromScaled(item->getPosition()).x(), 384, 0.5);

    // Shapes: an unknown kind makes nothing, 51 a closed polyline; a kind change of an id replaces it.
    Lyn::BoardShapeSyncEvent shape;
    shape.object_id = 6;
    shape.creator_id = kOther;
    shape.type = 7;
    shape.points = {{0, 1000, 1000}, {0, 4000, 3000}};
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &shape);
    EXPECT_EQ(handler->getObject(6), nullptr);
    shape.type = 51;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &shape);
    auto* polyline = qobject_cast<Lyn::BoardPolylineShapeObject*>(handler->getObject(6));
    ASSERT_NE(polyline, nullptr);
    EXPECT_TRUE(polyline->isClosed());
    // A QPointer turns null when its object is destroyed, so the old text can be asked about after
    // the replacement without touching freed memory.
    QPointer<Lyn::BoardTextObject> guard(item);
    shape.object_id = 5;
    shape.type = 4;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &shape);
    EXPECT_NE(qobject_cast<Lyn::BoardRectangleShapeObject*>(handler->getObject(5)), nullptr);
    // Objects released with deleteLater are destroyed when the event loop handles the request. No
    // loop runs here, so the pending deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || !guard->scene());

    // Sticker: an existing one keeps its kind and colour.
    Lyn::BoardStickerSyncEvent sticker;
    sticker.object_id = 8;
    sticker.type = 1;
    sticker.color = 2;
    sticker.width = 1000;
    sticker.height = 1000;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &sticker);
    auto* star = qobject_cast<Lyn::BoardStickerObject*>(handler->getObject(8));
    ASSERT_NE(star, nullptr);
    sticker.type = 2;
    sticker.width = 2000;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &sticker);
    // The kind stays 1 although the entry now says 2, while the width from the same entry is
    // applied: 2000 room units become 200.
    EXPECT_EQ(star->getType(), 1);
    EXPECT_NEAR(star->getSize().width(), 200, 0.5);

    // Ids outside the room's range and id 0 make nothing.
    for (qint16 bad : {qint16(0), qint16(-5)}) {
        // As an unsigned id, -5 would wrap to 65531, which is the id the lookup below asks for. An
        // entry let in by mistake would be found there.
        Lyn::BoardTextSyncEvent odd = textEvent(bad, kOther, 0);
        handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &odd);
        EXPECT_EQ(handler->getObject(static_cast<quint16>(bad)), nullptr);
    }

    // Clearing deletes every entry in the room, the items wait for the deletions to come back.
    fake()->clearCalls();
    const int before = handler->getObjectCount();
    handler->handleBoardSyncEvent(Lyn::BoardSyncClear, 0, nullptr);
    // One deletion for each object on the board. The items themselves stay until the room
    // confirms, so the board does not run ahead of what the room holds.
    EXPECT_EQ(static_cast<int>(fake()->callsNamed("kv_delete").size()), before);
    EXPECT_EQ(handler->getObjectCount(), before);
    fake()->clearCalls();
    handler->handleBoardSyncEvent(Lyn::BoardSyncDelete, 0x64000008, nullptr);
    // The second deletion of the same key finds no object and must be harmless.
    handler->handleBoardSyncEvent(Lyn::BoardSyncDelete, 0x64000008, nullptr);
    EXPECT_EQ(handler->getObject(8), nullptr);
    // A deletion that came from the room is not sent back to it.
    EXPECT_TRUE(fake()->callsNamed("kv_delete").empty());
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
}

// Changing another member's object is undoable, but its arrival is not a step. Undo therefore has
// to go back to the state before the change; treating the object as the own user's addition would
// delete it for everybody.
TEST_F(BoardEventHandlerTest, UndoOfAChangeToAnotherMembersObjectRestoresItNeverDeletesIt) {
    Lyn::BoardTextSyncEvent text = textEvent(9, kOther, 1920);
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &text);
    auto* item = qobject_cast<Lyn::BoardTextObject*>(handler->getObject(9));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(handler->getUndoStack()->count(), 0);
    item->setPosition(item->transformToScaled(QPointF(800, 600)));
    emit item->modified();
    ASSERT_EQ(handler->getUndoStack()->count(), 1);
    // Layer x 800 goes out as 8000 room units.
    EXPECT_EQ(data(fake()->callsNamed("kv_set").back()).value("pos_x").toInt(), 8000);
    fake()->clearCalls();
    handler->onUndoRequested(true);
    EXPECT_TRUE(fake()->callsNamed("kv_delete").empty());
    ASSERT_EQ(fake()->callsNamed("kv_set").size(), 1u);
    EXPECT_EQ(data(fake()->callsNamed("kv_set")[0]).value("pos_x").toInt(), 1920);
    // The restored entry still names the original creator, so the object does not change hands
    // through an undo.
    EXPECT_EQ(data(fake()->callsNamed("kv_set")[0]).value("creator_id").toInt(), int(kOther));
    EXPECT_EQ(handler->getObject(9), item);
    EXPECT_NEAR(item->transformFromScaled(item->getPosition()).x(), 192, 0.5);
    // Removing it records nothing; its entry goes.
    fake()->clearCalls();
    emit view->getScene()->elementRemoved(item);
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
    EXPECT_EQ(fake()->callsNamed("kv_delete").size(), 1u);
}

// Another member's text, box shape and sticker clicked on (a release without a change): each goes to the room
// again as it came, and leaves no step to take back. A real change is one step, and its undo and redo put the
// shape back exactly where and as large as it was.
TEST_F(BoardEventHandlerTest, ReleasingAnotherMembersItemUnchangedLeavesNoStep) {
    Lyn::BoardTextSyncEvent text = textEvent(9, kOther, 1920);
    Lyn::BoardShapeSyncEvent shape;
    shape.object_id = 10;
    shape.creator_id = kOther;
    shape.z = 5;
    shape.type = 4;
    shape.width = 2;  // 4 pixels
    shape.style = 1;
    shape.color = 1;
    shape.points = {{0, 1000, 1000}, {0, 4000, 3000}};
    Lyn::BoardStickerSyncEvent sticker;
    sticker.object_id = 11;
    sticker.creator_id = kOther;
    sticker.z = 6;
    sticker.type = 1;
    sticker.color = 2;
    sticker.pos_x = 12000;
    sticker.pos_y = 6000;
    sticker.width = 1000;
    sticker.height = 1000;
    for (const Lyn::BoardSyncEvent* entry :
         std::initializer_list<const Lyn::BoardSyncEvent*>{&text, &shape, &sticker}) {
        handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, entry);
    }
    auto* box = qobject_cast<Lyn::BoardRectangleShapeObject*>(handler->getObject(10));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(handler->getObject(9), nullptr);
    ASSERT_NE(handler->getObject(11), nullptr);
    // Reads the shape back from the last entry sent, using the program's own conversion. With
    // nothing sent, or another kind of entry, the list is empty and the comparison with the
    // expected points fails.
    const auto pointsSent = [this]() {
        QVector<QPoint> points;
        const auto sets = fake()->callsNamed("kv_set");
        if (sets.empty()) return points;
        const std::shared_ptr<Lyn::BaseCmd> cmd =
            Lyn::ConvertJsonToSyncCmd(QByteArray::fromStdString(sets.back().data));
        if (const auto* sent = dynamic_cast<const Lyn::BoardShapeSyncEvent*>(cmd.get())) {
            for (const Lyn::BoardSyncPoint& point : sent->points) points << QPoint(point.x, point.y);
        }
        return points;
    };
    const QVector<QPoint> given{{1000, 1000}, {4000, 3000}};
    // Repeated three times, because a rounding error or a pen-width margin added on each pass
    // could go unnoticed once and then grow with every click.
    for (int click = 0; click < 3; ++click) {
        for (quint16 id : {9, 10, 11}) {
            fake()->clearCalls();
            emit handler->getObject(id)->modified();
            EXPECT_EQ(fake()->callsNamed("kv_set").size(), 1u) << id;
            if (id == 10) EXPECT_EQ(pointsSent(), given) << click;
        }
    }
    EXPECT_EQ(handler->getUndoStack()->count(), 0);
    // The corners in layer units, a tenth of the room's 1000, 1000 and 4000, 3000. They must be
    // the shape's points and not its outline widened by the 4 pixel pen.
    EXPECT_EQ(box->getPoints(), (QVector<QPointF>{{100, 100}, {400, 300}}));

    // Moved 50 pixels right: one step; undo and redo send it back and forth unchanged in size.
    box->setPos(box->pos() + QPointF(50, 0));
    emit box->modified();
    ASSERT_EQ(handler->getUndoStack()->count(), 1);
    // 50 pixels are 500 room units: both x values grow by 500 and both y values stay.
    EXPECT_EQ(pointsSent(), (QVector<QPoint>{{1500, 1000}, {4500, 3000}}));
    // Going back and forth several times shows that neither the sent points nor those on the board
    // drift.
    for (int round = 0; round < 3; ++round) {
        fake()->clearCalls();
        handler->onUndoRequested(true);
        EXPECT_EQ(pointsSent(), given) << round;
        EXPECT_EQ(box->getPoints(), (QVector<QPointF>{{100, 100}, {400, 300}})) << round;
        fake()->clearCalls();
        handler->onUndoRequested(false);
        EXPECT_EQ(pointsSent(), (QVector<QPoint>{{1500, 1000}, {4500, 3000}})) << round;
        EXPECT_EQ(box->getPoints(), (QVector<QPointF>{{150, 100}, {450, 300}})) << round;
    }
    emit box->modified();
    // The shape is where the redo put it, so a further release is again no change and adds no
    // step.
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
}

// Undoing a deletion needs a fresh object id from the block the room assigned. Without a block,
// nothing may be created or sent, because id 0 is not a valid object.
TEST_F(BoardEventHandlerTest, NoObjectIsReCreatedWithoutARoomGivenId) {
    Lyn::BoardTextSyncEvent text = textEvent(12, kOwnUid, 1920);
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &text);
    emit view->getScene()->elementRemoved(handler->getObject(12));
    view->getScene()->removeElement(handler->getObject(12));
    // Takes the id block away after the delete step was recorded, so the undo below finds a step
    // to run but no id to run it with.
    Lyn::BoardGlobalData::getInstance()->reset();
    fake()->clearCalls();
    handler->onUndoRequested(true);
    EXPECT_EQ(handler->getObject(0), nullptr);
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
}

TEST_F(BoardEventHandlerTest, LiveMediaEntriesApplyPositionAndPlayStateByKey) {
    // Expected results by entry kind. A position of -2 means leave it alone, and so does a play
    // state of -1. Live entries pass on the position with key 1 and the play state with keys 1 and
    // 2; entries that are not live pass on both, whatever the key.
    struct Case {
        bool live;
        int key;
        int pos;
        int play;
    } cases[] = {
        {true, 0, -2, -1}, {true, 1, 70, 1}, {true, 2, -2, 1}, {false, 0, 70, 1}, {false, 2, 70, 1},
    };
    for (const Case& c : cases) {
        Lyn::BoardAudioSyncEvent audio;
        audio.live = c.live;
        audio.key = c.key;
        audio.pos = 70;
        audio.play = true;
        EXPECT_EQ(handler->getEffectiveMediaPos(&audio), c.pos) << c.live << c.key;
        EXPECT_EQ(handler->getEffectiveMediaPlay(&audio), c.play) << c.live << c.key;
    }
    Lyn::BoardAudioSyncEvent finished;
    finished.pos = -1;
    // -1 is a position in its own right and is handed through, which is why "leave it alone" needs
    // the separate value -2.
    EXPECT_EQ(handler->getEffectiveMediaPos(&finished), -1);
    EXPECT_EQ(handler->getEffectiveMediaPos(nullptr), -2);
    EXPECT_EQ(handler->getEffectiveMediaPlay(nullptr), -1);
}

// A stroke can stand in the command map twice, as added and as erased. When its unit id changes,
// both entries have to follow, or a later lookup under the new id would miss one of them.
TEST_F(BoardEventHandlerTest, ReKeyingAStrokeMovesBothItsEntries) {
    Lyn::GraphRawWritingWriteEventV2 seg;
    seg.header.type = 11;
    auto* add = new PUndoWbPenCmd(false, 7, kOwnUid, {seg}, handler, nullptr);
    handler->addUndoWbCmd(add, false, false);
    // The same command is registered a second time, now as the erase entry; the map key differs in
    // isAdd alone.
    handler->addUndoWbCmd(add, true, false);
    ASSERT_EQ(handler->getCommandMap().size(), 2);
    handler->updateIdMap(7, kOwnUid, 9, PUndoWbCmd::ItemTypeWriting);
    // Unit 40 is not in the map, and asking to move it must leave the other entries as they are.
    handler->updateIdMap(40, kOwnUid, 41, PUndoWbCmd::ItemTypeWriting);
    const qint64 moved = (qint64(9) << 32) | kOwnUid;
    const auto& map = handler->getCommandMap();
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.firstKey().uniqueId, moved);
    EXPECT_TRUE(map.firstKey().isAdd);
    // Both entries share the unique id of unit 9, with the add entry sorted before the erase
    // entry.
    EXPECT_EQ(map.lastKey().uniqueId, moved);
    EXPECT_FALSE(map.lastKey().isAdd);
    EXPECT_EQ(add->getItemId().unitId, 9);
}


// Media objects are sent by their creator and not by whoever touches them, and their playing
// position follows live entries by key. Pictures get an undo step when they are the own user's,
// but go out just when they have a cloud path.
TEST_F(BoardEventHandlerTest, MediaAndPictureEntriesInAndOut) {
    Lyn::BoardAudioSyncEvent audio;
    audio.object_id = 20;
    audio.creator_id = kOther;
    audio.z = 2;
    audio.pos = 500;
    audio.time = 9000;
    audio.name = QStringLiteral("a.mp3");
    audio.pos_x = 1920;
    audio.pos_y = 1080;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &audio);
    auto* item = qobject_cast<Lyn::BoardAudioMediaObject*>(handler->getObject(20));
    ASSERT_NE(item, nullptr);
    // A new item takes the entry's position in full; the rules for live entries matter once it
    // exists.
    EXPECT_EQ(item->getPos(), 500);
    EXPECT_EQ(item->getTime(), 9000);
    EXPECT_EQ(item->getZ(), 2);
    // A live per-second report leaves the position; a live seek moves it.
    audio.live = true;
    audio.pos = 800;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &audio);
    EXPECT_EQ(item->getPos(), 500);
    audio.key = 1;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &audio);
    EXPECT_EQ(item->getPos(), 800);
    EXPECT_EQ(handler->getUndoStack()->count(), 0);
    // Another member's media sends nothing; the own one only once the room's entries are in.
    fake()->clearCalls();
    emit item->modified();
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    // Makes the item the own user's, so that the synchronization flag is now the one thing that
    // holds its sending back.
    item->setCreatorId(kOwnUid);
    // The flag is static and so outlives this test's board. It has to be set to true again, as is
    // done below, or tests that run later would inherit it.
    Lyn::BoardEventHandler::setSynchronizationFinished(false);
    emit item->seeked();
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    Lyn::BoardEventHandler::setSynchronizationFinished(true);
    emit item->seeked();
    // One entry for two seeks: the seek held back earlier is dropped, not queued for later.
    ASSERT_EQ(fake()->callsNamed("kv_set").size(), 1u);
    const QJsonObject sent = data(fake()->callsNamed("kv_set")[0]);
    EXPECT_EQ(sent.value("object_type").toInt(), 5);
    // Key 1 marks the entry as a seek, so receivers apply its position even while the media is
    // live.
    EXPECT_EQ(sent.value("key").toInt(), 1);
    EXPECT_EQ(sent.value("pos").toInt(), 800);
    EXPECT_EQ(sent.value("pos_x").toInt(), 1920);

    // An own picture from the room is undoable again; one without a cloud path is not sent.
    Lyn::BoardPictureSyncEvent picture;
    picture.object_id = 21;
    picture.creator_id = kOwnUid;
    picture.z = 3;
    picture.width = 4000;
    picture.height = 3000;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &picture);
    auto* shown = qobject_cast<Lyn::BoardPictureObject*>(handler->getObject(21));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
    fake()->clearCalls();
    emit shown->modified();
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    picture.object_id = 22;
    picture.creator_id = kOther;
    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, &picture);
    EXPECT_NE(handler->getObject(22), nullptr);
    // The other member's picture appears on the board, and the one step left is still that of
    // picture 21.
    EXPECT_EQ(handler->getUndoStack()->count(), 1);
}

}  // namespace
}  // namespace BoardTest
