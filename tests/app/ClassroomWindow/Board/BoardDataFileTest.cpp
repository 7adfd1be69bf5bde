// Board data files: the bytes a board writes, checked against records laid out by hand; reading them back
// into other boards as the user's own new items, shared or not; and files that are cut off, of another
// kind or of a later version.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <functional>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/Undo/PUndoWbPenCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbShapeCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbTextCmd.h"
#include "Common/SyncTypeConvert/BoardPictureSyncEvent.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/BoardStickerSyncEvent.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"

namespace BoardTest {
namespace {

// Big-endian bytes written out field by field, independent of QDataStream.
struct Bytes {
    QByteArray b;
    // Keeps the low eight bits, so negative or larger values wrap just as they would in a raw
    // byte.
    Bytes& i8(int v) { b.append(char(v & 0xFF)); return *this; }
    // The high byte goes first: 300 becomes 01 2C.
    Bytes& i16(int v) { return i8(v >> 8).i8(v); }
    // Takes 64 bits so that unsigned 32-bit values such as uids fit without turning negative.
    Bytes& i32(qint64 v) { return i16(int((v >> 16) & 0xFFFF)).i16(int(v & 0xFFFF)); }
    // A string is its length in bytes, not characters, followed by UTF-16 units. A text of two
    // such units is written as length 4 and four bytes.
    Bytes& str(const QString& s) {
        i32(s.size() * 2);
        for (QChar c : s) i16(c.unicode());
        return *this;
    }
    Bytes& raw(const QByteArray& r) { b.append(r); return *this; }
    // to_uid, ver, type, cw_cmd_type, cw_id, cw_zorder, object_type, z, page, object_id, creator_id.
    Bytes& header(int objectType, int z, int page, int objectId, int creator, int cwId = 3) {
        // The header takes 37 bytes: six 32-bit fields, the one-byte object type, z in four bytes,
        // page and object id in two each, and the creator in four. With the record tag before it,
        // an object's own fields start at byte 41 of its record.
        return i32(0).i32(1).i32(5).i32(1).i32(cwId).i32(0).i8(objectType).i32(z).i16(page).i16(objectId).i32(creator);
    }
};

// The 24 bytes in front of the records: the version, the marker's length of 16, and the marker
// itself, which depends on the version.
const QByteArray kHeader = QByteArray::fromHex("00000001" "00000010" "c4ca4238a0b923820dcc509a6f75849b");

class BoardDataFileTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        view = plainBoard(1920, 1080);
        // This id appears as cw_id and as the segments' target in the expected bytes, so it has to
        // match the 3 used in segment() and Bytes::header.
        view->setId(3);
        handler = view->getEventHandler();
        // New objects of the local user take their ids from this block, starting one above its
        // base.
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(200, 300);
        // Drops the calls made while the board was being set up, so that tests count only their
        // own.
        fake()->clearCalls();
    }
    void TearDown() override {
        // The boards go before the base fixture takes down what they run on. The handler pointer
        // belongs to the view and must not be used after this.
        view.reset();
        other.reset();
        BoardFixture::TearDown();
    }
    QString file(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
    // A file that cannot be opened reads as empty, so a missing file shows up as a mismatch in the
    // comparison.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The ASSERT ends only this helper; the calling test is marked as failed but continues.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A segment of the local user on board 3, with colour and width fixed. Segments that share a
    // unit id belong to one stroke.
    static Lyn::GraphWritingWriteEvent segment(qint32 unit, qint16 page, qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
        Lyn::GraphWritingWriteEvent s;
        s.header.type = Lyn::GraphEvent::TypeWritingWrite;
        s.header.version = 2;
        s.header.targetId = 3;
        s.flags = 0;
        s.page = page;
        s.color = 2;
        s.unitId = unit;
        s.x1 = x1;
        s.y1 = y1;
        s.x2 = x2;
        s.y2 = y2;
        s.width = 4;
        s.uid = kOwnUid;
        return s;
    }
    // One of each kind, all the local user's, as if they arrived back from the room.
    void fillBoard() {
        // Both segments have unit 5 and the second starts where the first ends, so they form one
        // stroke and one undo step.
        handler->handleWritingWriteEvents({segment(5, 0, 100, 200, 300, 400), segment(5, 0, 300, 400, 350, 500)}, false);
        Lyn::BoardTextSyncEvent text;
        text.object_id = 101;
        text.creator_id = kOwnUid;
        text.cw_id = 3;
        text.z = 7;
        text.pos_x = 1000;
        text.pos_y = 2000;
        text.width = 300;
        text.height = 120;
        text.color = 1;
        text.value = QStringLiteral("板书");
        text.font_size = 30;
        handler->handleTextSyncEvent(&text);
        Lyn::BoardShapeSyncEvent shape;
        shape.object_id = 102;
        shape.creator_id = kOwnUid;
        shape.cw_id = 3;
        shape.z = 8;
        shape.type = 1;
        shape.width = 4;
        shape.style = 0;
        shape.color = 3;
        // A point is page, x, y. The lowest one here is 5000 on page 0.
        shape.points = {{0, 2000, 3000}, {0, 4000, 5000}};
        handler->handleShapeSyncEvent(&shape);
        Lyn::BoardShapeSyncEvent line;
        // A polyline travels in the same event as a shape and differs by its object type. In the
        // file the two share record tag 2 as well.
        line.object_type = Lyn::kBoardObjectPolyline;
        line.object_id = 103;
        line.creator_id = kOwnUid;
        line.cw_id = 3;
        line.z = 9;
        line.type = 52;
        line.width = 2;
        line.color = 4;
        // These points are on page 1, so they lie one standard page height, 10800, further down
        // when the lowest point is worked out.
        line.points = {{1, 100, 200}, {1, 300, 400}, {1, 500, 100}};
        handler->handleShapeSyncEvent(&line);
        Lyn::BoardStickerSyncEvent sticker;
        sticker.object_id = 104;
        sticker.creator_id = kOwnUid;
        sticker.cw_id = 3;
        sticker.z = 10;
        sticker.type = 2;
        sticker.color = 5;
        sticker.width = 800;
        sticker.height = 600;
        sticker.pos_x = 6000;
        sticker.pos_y = 7000;
        handler->handleStickerSyncEvent(&sticker);
        Lyn::BoardPictureSyncEvent picture;
        picture.object_id = 105;
        picture.creator_id = kOwnUid;
        picture.cw_id = 3;
        picture.z = 11;
        picture.pos_x = 9000;
        picture.pos_y = 1000;
        picture.width = 1920;
        picture.height = 1080;
        picture.path = QStringLiteral("/p.png");
        picture.angle = 90;
        handler->handlePictureSyncEvent(&picture);
    }
    // The records follow the order of the undo stack. The tag is 0 for a stroke, 1 for text, 2 for
    // shape or polyline, 3 for a sticker and 4 for a picture. Changing the values in fillBoard
    // means changing them here too.
    QByteArray expectedFull() const {
        Bytes e;
        e.raw(kHeader);
        // A stroke has a tag and a segment count in place of an object header, followed by 30
        // bytes for each segment.
        e.i32(0).i32(2);
        e.i8(11).i8(2).i16(3).i8(0).i16(0).i8(2).i32(5).i32(100).i32(200).i32(300).i32(400).i8(4).i8(0);
        e.i8(11).i8(2).i16(3).i8(0).i16(0).i8(2).i32(5).i32(300).i32(400).i32(350).i32(500).i8(4).i8(0);
        e.i32(1).header(1, 7, 0, 101, kOwnUid).i32(1000).i32(2000).i16(300).i16(120).i8(1).str(QStringLiteral("板书")).i8(30);
        e.i32(2).header(3, 8, 0, 102, kOwnUid).i32(1).i32(4).i32(0).i32(3).i32(2);
        e.i32(0).i32(2000).i32(3000).i32(0).i32(4000).i32(5000);
        e.i32(2).header(4, 9, 0, 103, kOwnUid).i32(52).i32(2).i32(0).i32(4).i32(3);
        e.i32(1).i32(100).i32(200).i32(1).i32(300).i32(400).i32(1).i32(500).i32(100);
        e.i32(3).header(8, 10, 0, 104, kOwnUid).i32(2).i8(5).i16(800).i16(600).i32(6000).i32(7000);
        e.i32(4).header(2, 11, 0, 105, kOwnUid).i32(9000).i32(1000).i16(1920).i16(1080).str(QStringLiteral("/p.png")).i32(90);
        return e.b;
    }
    std::unique_ptr<Lyn::PlainBoardView> view;
    std::unique_ptr<Lyn::PlainBoardView> other;
    // Owned by the view and valid only as long as it lives.
    Lyn::BoardEventHandler* handler = nullptr;
};

TEST_F(BoardDataFileTest, StreamVersionAndMarker) {
    // The stream version can alter how QDataStream encodes values, so changing it could change the
    // layout of saved files.
    EXPECT_EQ(Lyn::BoardEventHandler::getQtStreamVersion(), 18);
    // The marker is the MD5 of the number written as decimal text, not of its four raw bytes.
    EXPECT_EQ(Lyn::BoardEventHandler::getIntMD5(1).toHex(), QByteArray("c4ca4238a0b923820dcc509a6f75849b"));
    EXPECT_EQ(Lyn::BoardEventHandler::getIntMD5(2).toHex(), QByteArray("c81e728d9d4c2f636f067f89cc14862c"));
}

TEST_F(BoardDataFileTest, AnEmptyHistorySavesTheHeaderAloneAndLoadsNothing) {
    // Saving returns the lowest point written, which is 0 when there is nothing to write.
    EXPECT_EQ(handler->doSaveDataToFile(file("empty.bs")), 0);
    EXPECT_EQ(read(file("empty.bs")), kHeader);
    // A valid header with no record after it still counts as nothing loaded, and nothing goes to
    // the room even though sharing is on.
    EXPECT_EQ(handler->doLoadDataFromFile(file("empty.bs"), true), -1);
    EXPECT_TRUE(fake()->calls().empty());
    // A target that cannot be opened for writing gives -2, while loading reports its failures as
    // -1.
    EXPECT_EQ(handler->doSaveDataToFile(home.path() + QStringLiteral("/no/such/dir/x.bs")), -2);
    EXPECT_EQ(handler->doLoadDataFromFile(file("missing.bs"), false), -1);
}

TEST_F(BoardDataFileTest, EveryKindSavesByteForByteAndReportsItsLowestPoint) {
    fillBoard();
    // Seven events make six steps, since the stroke's two segments share one.
    ASSERT_EQ(handler->getUndoStack()->count(), 6);
    // The polyline on page 1 reaches 10800 + 400, below the sticker's 7000 + 600.
    EXPECT_EQ(handler->doSaveDataToFile(file("all.bs")), 11200);
    const QByteArray bytes = read(file("all.bs"));
    const QByteArray expected = expectedFull();
    // Header, stroke, text, shape, polyline, sticker and picture, 468 bytes in all. The second
    // number in a pair is the variable part: string bytes, or 12 bytes for each point.
    EXPECT_EQ(bytes.size(), 24 + (8 + 60) + (59 + 4) + (61 + 24) + (61 + 36) + 58 + (61 + 12));
    // Compared as hex so that a mismatch can be read in the test output.
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST_F(BoardDataFileTest, ARemovedItemIsNotWrittenUndoneItemsNeither) {
    fillBoard();
    const int full = expectedFull().size();
    auto* text = handler->getObject(101);
    ASSERT_NE(text, nullptr);
    // The signal is sent while the text is still in the scene. The removal is then a seventh step
    // on top of the six that created the items.
    emit view->getScene()->elementRemoved(text);
    view->getScene()->removeElement(text);
    ASSERT_EQ(handler->getUndoStack()->index(), 7);
    EXPECT_EQ(handler->doSaveDataToFile(file("a.bs")), 11200);
    // Exactly the text's 63 bytes are gone. Its creating step is still on the stack, so the save
    // must look at what is on the board and not just at the steps.
    EXPECT_EQ(read(file("a.bs")).size(), full - 63);
    // The removal undone: the text is back, under a new id, and written as it is now.
    handler->onUndoRequested(true);
    EXPECT_EQ(handler->doSaveDataToFile(file("b.bs")), 11200);
    const QByteArray b = read(file("b.bs"));
    ASSERT_EQ(b.size(), full);
    // The text record starts after the 24-byte header and the 68-byte stroke. Its length is
    // unchanged, but the new object id makes the bytes differ.
    EXPECT_NE(b.mid(24 + 68, 63), expectedFull().mid(24 + 68, 63));
    // The polyline's step undone as well: only what is in effect is written.
    handler->onUndoRequested(true);  // picture
    handler->onUndoRequested(true);  // sticker
    handler->onUndoRequested(true);  // polyline
    // Stroke, text and shape remain. They reach down to 500, 2000 + 120 and 5000, so the shape
    // decides the result.
    EXPECT_EQ(handler->doSaveDataToFile(file("c.bs")), 5000);
    EXPECT_EQ(read(file("c.bs")).size(), 24 + 68 + 63 + 85);
}

TEST_F(BoardDataFileTest, LoadingRecreatesEveryItemAsTheUsersOwnUnderNewIds) {
    fillBoard();
    ASSERT_EQ(handler->doSaveDataToFile(file("all.bs")), 11200);
    // Another board of another member's id block, nothing shared.
    other = plainBoard(1280, 720);
    other->setId(4);
    // The next five objects get 401 to 405, which shows that the ids in the file, 101 to 105, are
    // not reused.
    Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(400, 500);
    fake()->clearCalls();
    Lyn::BoardEventHandler* loader = other->getEventHandler();
    // The same 11200 as when saving, although this board is smaller, because the file holds
    // standard coordinates.
    EXPECT_EQ(loader->doLoadDataFromFile(file("all.bs"), false), 11200);
    // Without sharing the load stays local: no pen data is sent and no object is stored in the
    // room.
    EXPECT_TRUE(fake()->callsNamed("send_graph_data").empty());
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    ASSERT_EQ(loader->getUndoStack()->count(), 6);
    EXPECT_EQ(loader->getUndoStack()->index(), 6);
    EXPECT_EQ(other->getScene()->getWritingLayer()->getUnitCount(), 1);
    EXPECT_EQ(loader->getObjectCount(), 5);
    const auto* pen = dynamic_cast<const PUndoWbPenCmd*>(loader->getUndoStack()->command(0));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->getItemId().userId, kOwnUid);
    // The stroke also gets a new unit id, and its segments are redirected from board 3 to this
    // board.
    EXPECT_NE(pen->getItemId().unitId, 5);
    ASSERT_EQ(pen->getSegments().size(), 2);
    EXPECT_EQ(int(pen->getSegments().at(1).header.targetId), 4);
    EXPECT_EQ(pen->getSegments().at(1).y2, 500);
    for (int i = 1; i < 6; ++i) {
        const auto* cmd = dynamic_cast<const PUndoWbCmd*>(loader->getUndoStack()->command(i));
        ASSERT_NE(cmd, nullptr);
        // Ids are given out in file order: step 1 is the text with 401 and step 5 the picture with
        // 405.
        EXPECT_EQ(cmd->getItemId().uniqueId, 401 + i - 1) << i;
    }
    const auto* line = dynamic_cast<const PUndoWbShapeCmd*>(loader->getUndoStack()->command(3));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(int(line->getEvent().object_type), int(Lyn::kBoardObjectPolyline));
    EXPECT_EQ(line->getEvent().creator_id, kOwnUid);
    ASSERT_EQ(line->getEvent().points.size(), 3);
    EXPECT_EQ(line->getEvent().points.at(2).x, 500);
    const auto* text = dynamic_cast<const PUndoWbTextCmd*>(loader->getUndoStack()->command(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getEvent().value, QStringLiteral("板书"));

    // Loaded again with sharing: the first load's items go from board and room, then come back anew.
    fake()->clearCalls();
    EXPECT_EQ(loader->doLoadDataFromFile(file("all.bs"), true), 11200);
    // The old stroke is taken back with a single erase, and the new one goes out segment by
    // segment.
    EXPECT_EQ(fake()->callsNamed("send_graph_data").size(), 1u + 2u);  // one erase, two segments
    EXPECT_EQ(fake()->callsNamed("kv_delete").size(), 5u);
    EXPECT_EQ(fake()->callsNamed("kv_set").size(), 5u);
    // A load replaces the history instead of adding to it; otherwise there would be twelve steps.
    EXPECT_EQ(loader->getUndoStack()->count(), 6);
    EXPECT_EQ(other->getScene()->getWritingLayer()->getUnitCount(), 1);
    EXPECT_EQ(loader->getObjectCount(), 5);
    // The second load used 406 to 410, so 410 is its last object and 401 from the first load is
    // gone.
    EXPECT_NE(loader->getObject(410), nullptr);
    EXPECT_EQ(loader->getObject(401), nullptr);
}

TEST_F(BoardDataFileTest, AStrokeRecordGoesToTheRoomAsAWritingSegmentWhateverTheFileSays) {
    // A crafted file: one stroke whose records claim to be an erase, a pointer, a segment of another
    // version with unknown flag bits, beside a plain segment.
    const auto segmentBytes = [](int type, int version, int flags, qint32 y2) {
        Bytes b;
        // The same 30-byte layout as in expectedFull, with type, version, flags and y2 left open.
        // The y2 values differ so that each record can be recognised after loading.
        b.i8(type).i8(version).i16(3).i8(flags).i16(0).i8(2).i32(5).i32(100).i32(200).i32(300).i32(y2).i8(4).i8(0);
        return b.b;
    };
    Bytes crafted;
    // Tag 0 starts a stroke, and the count of 4 includes the records that will be dropped.
    crafted.raw(kHeader).i32(0).i32(4);
    crafted.raw(segmentBytes(Lyn::GraphEvent::TypeWritingWrite, 2, 0, 400));
    crafted.raw(segmentBytes(Lyn::GraphEvent::TypeWritingErase, 1, 0, 410));
    crafted.raw(segmentBytes(Lyn::GraphEvent::TypePointer, 1, 0, 420));
    // Of the flag bits in 0xF9 only the lowest falls within the mask 0x07 checked below; the
    // others must be cleared. Version 7 must go out as 2.
    crafted.raw(segmentBytes(Lyn::GraphEvent::TypeWritingWrite, 7, 0xF9, 430));
    write(file("crafted.bs"), crafted.b);
    fake()->clearCalls();
    EXPECT_GE(handler->doLoadDataFromFile(file("crafted.bs"), true), 0);
    const auto sent = fake()->callsNamed("send_graph_data");
    // The erase and the pointer, with y2 410 and 420, are dropped. Sent as they stand, they would
    // reach the room as commands other than writing.
    ASSERT_EQ(sent.size(), 2u) << "only the writing segments";
    const qint32 y2s[] = {400, 430};
    for (size_t i = 0; i < sent.size(); ++i) {
        // The size is checked before the copy, because memcpy would otherwise read past a shorter
        // message.
        ASSERT_EQ(sent[i].data.size(), sizeof(Lyn::GraphRawWritingWriteEventV2)) << i;
        Lyn::GraphRawWritingWriteEventV2 segment;
        // Copies the bytes into a local struct, since the message buffer need not be aligned for
        // it.
        std::memcpy(static_cast<void*>(&segment), sent[i].data.data(), sizeof segment);
        EXPECT_EQ(int(segment.header.type), int(Lyn::GraphEvent::TypeWritingWrite)) << i;
        EXPECT_EQ(int(segment.header.version), 2) << i;
        EXPECT_EQ(int(segment.header.targetId), 3) << i;
        EXPECT_EQ(segment.flags & ~0x07, 0) << i << ": no bit the board does not know";
        EXPECT_EQ(segment.y2, y2s[i]) << i;
    }
    // What the board shows and can take back is the same two segments.
    ASSERT_EQ(handler->getUndoStack()->count(), 1);
    const auto* pen = dynamic_cast<const PUndoWbPenCmd*>(handler->getUndoStack()->command(0));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->getSegments().size(), 2);
}

TEST_F(BoardDataFileTest, AnObjectRecordGoesToTheRoomAsABoardObjectWhateverItsHeaderSays) {
    // Crafted records of each object kind whose header claims another addressee, version, command kind
    // (a courseware's main view) and courseware, and a z-order above any courseware's: what goes to the
    // room is a board object of this board with the fixed header of every board object, keeping the
    // object's own kind, stacking and page.
    const auto craftedHeader = [](Bytes& b, int objectType) {
        // The same field order as Bytes::header. The values from 77 to the large z-order, as well
        // as creator 4242, must be replaced; object type, z 12 and page 1 must be kept.
        b.i32(77).i32(9).i32(6).i32(2).i32(99).i32(0x7FFFFFF0).i8(objectType).i32(12).i16(1).i16(55).i32(4242);
    };
    struct Case {
        const char* name;
        int tag;
        int objectType;
        // Appends the fields that follow the header, whose layout depends on the kind.
        std::function<void(Bytes&)> body;
    };
    const std::vector<Case> cases = {
        {"text", 1, Lyn::kBoardObjectText,
         [](Bytes& b) { b.i32(1000).i32(2000).i16(300).i16(120).i8(1).str(QStringLiteral("x")).i8(30); }},
        {"shape", 2, Lyn::kBoardObjectShape,
         [](Bytes& b) { b.i32(1).i32(4).i32(0).i32(3).i32(2).i32(1).i32(100).i32(200).i32(1).i32(400).i32(500); }},
        {"sticker", 3, Lyn::kBoardObjectSticker,
         [](Bytes& b) { b.i32(2).i8(5).i16(800).i16(600).i32(6000).i32(7000); }},
        {"picture", 4, Lyn::kBoardObjectPicture,
         [](Bytes& b) { b.i32(9000).i32(1000).i16(1920).i16(1080).str(QStringLiteral("/p.png")).i32(90); }},
    };
    for (const Case& c : cases) {
        Bytes crafted;
        crafted.raw(kHeader).i32(c.tag);
        craftedHeader(crafted, c.objectType);
        c.body(crafted);
        write(file("crafted.bs"), crafted.b);
        fake()->clearCalls();
        // One board serves all the cases, as a load first clears away what the previous one
        // brought in.
        EXPECT_GE(handler->doLoadDataFromFile(file("crafted.bs"), true), 0) << c.name;
        const auto sets = fake()->callsNamed("kv_set");
        // The calls were cleared just before the load, so this counts the new object alone and not
        // those of earlier cases.
        ASSERT_EQ(sets.size(), 1u) << c.name;
        const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(sets[0].data)).object();
        EXPECT_EQ(root.value("to_uid").toInt(), 0) << c.name;
        EXPECT_EQ(root.value("ver").toInt(), 1) << c.name;
        EXPECT_EQ(root.value("type").toInt(), 5) << c.name;
        const QJsonObject data = root.value("data").toObject();
        EXPECT_EQ(data.value("cw_cmd_type").toInt(), 1) << c.name;
        EXPECT_EQ(data.value("cw_zorder").toInt(), 0) << c.name;
        // The file says 99, but the object has to belong to the board that loads it.
        EXPECT_EQ(data.value("cw_id").toInt(), 3) << c.name << ": this board";
        const QJsonObject detail = data.value("detail").toObject();
        EXPECT_EQ(detail.value("object_type").toInt(), c.objectType) << c.name;
        EXPECT_EQ(detail.value("z").toInt(), 12) << c.name;
        EXPECT_EQ(detail.value("page").toInt(), 1) << c.name;
        // The creator becomes the local user, which makes the object the user's own whoever is
        // named in the file.
        EXPECT_EQ(detail.value("creator_id").toInt(), int(kOwnUid)) << c.name;
    }
}

TEST_F(BoardDataFileTest, BadFilesTable) {
    fillBoard();
    ASSERT_GT(handler->doSaveDataToFile(file("all.bs")), 0);
    const QByteArray good = read(file("all.bs"));
    // The length up to the end of the text record, 155 bytes.
    const int strokeAndText = 24 + 68 + 63;
    Bytes unknown;
    // A tag no record kind has, after two good records. Loading stops there and keeps both, so the
    // lowest point is the text's 2000 + 120.
    unknown.raw(good.left(strokeAndText)).i32(7).i32(0).i32(0);
    Bytes v2;
    // A later version is accepted if the marker matches its number; the records after it are read
    // as usual.
    v2.i32(2).i32(16).raw(Lyn::BoardEventHandler::getIntMD5(2)).raw(good.mid(24));
    Bytes wrongMarker;
    // Version 2 with the marker of version 1. The header is refused before the board is touched.
    wrongMarker.i32(2).i32(16).raw(Lyn::BoardEventHandler::getIntMD5(1)).raw(good.mid(24));
    Bytes hugeCount;
    // Claims 0x7FFFFFFF segments but supplies one, the 30 bytes after header, tag and count. The
    // load has to notice the end of the data and drop the whole stroke, including its complete
    // segment.
    hugeCount.raw(kHeader).i32(0).i32(0x7FFFFFFF).raw(good.mid(32, 30));
    Bytes hugeString;
    // A good stroke, then a text whose string claims far more bytes than the file has. The stroke
    // is kept and gives the result of 500.
    hugeString.raw(good.left(24 + 68)).i32(1).header(1, 7, 0, 101, kOwnUid).i32(1).i32(2).i16(3).i16(4).i8(1).i32(0x7FFFFFF0);
    Bytes oddString = hugeString;
    // Replaces the huge length with 3, which cannot be a whole number of UTF-16 units. Three bytes
    // and a font size follow, so the data itself does not run out.
    oddString.b.chop(4);
    oddString.i32(3).i16(0x41).i8(0).i8(9);
    Bytes wrongKind;
    // Tag 3 says sticker, but the header's object type is 1, that of text. The contradiction makes
    // the record invalid although its length is right.
    wrongKind.raw(kHeader).i32(3).header(1, 7, 0, 101, kOwnUid).i32(2).i8(5).i16(8).i16(6).i32(60).i32(70);
    struct Case {
        const char* name;
        QByteArray bytes;
        int result;       // of the load
        int items;        // undo steps afterwards; -1: the board as it was
        // An id can be used up by a record that is then dropped: the text cut short takes one and
        // leaves no item.
        int objectIdsUsed;
    };
    // A bad header leaves the board alone, shown by -1 items. Once the header is accepted the old
    // content is cleared, so a bad first record leaves 0 steps, and a later one keeps the records
    // before it.
    const std::vector<Case> cases = {
        {"tag 7 after two records", unknown.b, 10800 * 0 + 2120, 2, 2},
        {"version 2 with its own marker", v2.b, 11200, 6, 5},
        {"marker of another version", wrongMarker.b, -1, -1, 0},
        {"not a board file", QByteArray("%PDF-1.4\n"), -1, -1, 0},
        {"header cut off", good.left(20), -1, -1, 0},
        {"cut inside the text record", good.left(strokeAndText - 5), 500, 1, 1},
        {"cut inside the stroke", good.left(24 + 40), -1, 0, 0},
        {"segment count past the end", hugeCount.b, -1, 0, 0},
        {"string length past the end", hugeString.b, 500, 1, 1},
        {"string of an odd length", oddString.b, 500, 1, 1},
        {"sticker record claiming to be text", wrongKind.b, -1, 0, 1},
    };
    for (const Case& c : cases) {
        other = plainBoard(1920, 1080);
        other->setId(4);
        Lyn::BoardEventHandler* loader = other->getEventHandler();
        // Set again for each case, so that the count of used ids starts from the same place.
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(1000, 2000);
        // One stroke of its own before the load, to tell "left alone" from "cleared".
        loader->handleWritingWriteEvents({segment(9, 0, 1, 2, 3, 4)}, false);
        ASSERT_EQ(loader->getUndoStack()->count(), 1);
        write(file("bad.bs"), c.bytes);
        EXPECT_EQ(loader->doLoadDataFromFile(file("bad.bs"), true), c.result) << c.name;
        if (c.items < 0) {
            EXPECT_EQ(loader->getUndoStack()->count(), 1) << c.name;
            EXPECT_EQ(other->getScene()->getWritingLayer()->getUnitCount(), 1) << c.name;
        } else {
            EXPECT_EQ(loader->getUndoStack()->count(), c.items) << c.name;
        }
        // Asking for an id takes the next one, which shows how many the load used: after five
        // objects it is 1006.
        EXPECT_EQ(int(Lyn::BoardGlobalData::getInstance()->newObjectId()), 1001 + c.objectIdsUsed) << c.name;
        // Destroys this board before the next pass builds its own; assigning over it would have
        // both alive for a moment.
        other.reset();
    }
}

}  // namespace
}  // namespace BoardTest
