// The undo commands: identities and their order, how far down an item reaches, the erase record of a
// stroke, the board data file records, clones, and when a command calls its board back.
#include <gtest/gtest.h>

#include <limits>

#include <QBuffer>
#include <QDataStream>
#include <QMap>
#include <vector>

#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Undo/PUndoWbPenCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbPictureCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbShapeCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbStickerCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbTextCmd.h"

namespace {

using ItemId = PUndoWbCmd::ItemId;

// A board that only writes down what its commands ask of it.
class RecordingBoard : public PUndoWbCmd::CallbackObj {
public:
    void doDeleteObj(const Lyn::BoardSyncEvent* sync, const Lyn::GraphEvent* graph) override {
        // The entry names which pointers came in, so a test can tell a stroke's erase record
        // ("delete graph") from an object's event ("delete sync").
        calls.push_back(std::string("delete") + (sync ? " sync" : "") + (graph ? " graph" : ""));
        if (graph) erasedType = graph->type;
    }
    void doAddObj(const Lyn::BoardSyncEvent* sync, const QList<Lyn::GraphEvent*>& graph, const ItemId&,
                  qint64& newUnitId) override {
        calls.push_back(std::string("add") + (sync ? " sync" : "") + " " + std::to_string(graph.size()));
        // The reference is written only when segments came along, as for a stroke. An object's add
        // has an empty list and leaves the caller's value as it was.
        if (!graph.isEmpty()) newUnitId = nextUnit;
    }
    void doModifyObj(const Lyn::BoardSyncEvent*) override { calls.push_back("modify"); }
    std::vector<std::string> calls;
    int erasedType = 0;
    qint64 nextUnit = 0;
};

// One stroke segment with just the fields these tests look at: header, page and the two vertical
// ends. Type 11 shows up again as 0b at the head of the written record.
Lyn::GraphRawWritingWriteEventV2 seg(qint16 board, quint8 version, qint16 page, qint32 y1, qint32 y2) {
    Lyn::GraphRawWritingWriteEventV2 s;
    s.header.type = 11;
    s.header.version = version;
    s.header.targetId = board;
    s.page = page;
    s.y1 = y1;
    s.y2 = y2;
    return s;
}

TEST(PUndoWbCmdTest, ItemIdsOrderAndCompare) {
    const ItemId add(7, 777, PUndoWbCmd::ItemTypeWriting, true);
    const ItemId del(7, 777, PUndoWbCmd::ItemTypeWriting, false);
    // The unit id fills the high half and the writer uid the low half. The cast comes before the
    // shift because a 32-bit int can't be shifted by 32.
    EXPECT_EQ(add.uniqueId, (qint64(7) << 32) | 777);
    // Equality leaves isAdd out while the ordering takes it in, so an add and a removal of one
    // item are equal and still two keys. QMap goes by operator< alone.
    EXPECT_TRUE(add == del);
    EXPECT_TRUE(add < del);
    EXPECT_FALSE(del < add);
    QMap<ItemId, int> map;
    // Inserted in reverse, so that the add coming first below is the work of the comparison and
    // not of insertion.
    map.insert(del, 2);
    map.insert(add, 1);
    EXPECT_EQ(map.size(), 2);
    EXPECT_TRUE(map.firstKey().isAdd);
    // A writer uid with the top bit set stays in the low half.
    EXPECT_EQ(ItemId(1, 0xFFFFFFFFu, PUndoWbCmd::ItemTypeWriting, true).uniqueId, (qint64(1) << 32) | 0xFFFFFFFFll);
    // Objects: by id, after strokes of the same number by type.
    EXPECT_TRUE(ItemId(5, PUndoWbCmd::ItemTypeWriting, true) < ItemId(5, PUndoWbCmd::ItemTypeObject, true));
    const QString log = add.toLogString();
    EXPECT_TRUE(log.startsWith("unitId=7")) << log.toStdString();
    // 7 * 4294967296 + 777 = 30064771849, the same id in decimal.
    EXPECT_TRUE(log.contains("uniqueId=30064771849")) << log.toStdString();
    EXPECT_TRUE(log.contains("isAdd=true")) << log.toStdString();
}

TEST(PUndoWbCmdTest, LowestPoints) {
    RecordingBoard board;
    // A page is 10800 high, so the first segment reaches 2 * 10800 + 500 = 22100 and the second
    // 10800 + 900 = 11700. The larger y on the earlier page must not win, and in the first segment
    // the lower end is y2.
    EXPECT_EQ(PUndoWbPenCmd(false, 1, 2, {seg(3, 2, 2, 100, 500), seg(3, 2, 1, 900, 0)}, &board, nullptr).getMaxY(),
              22100);
    EXPECT_EQ(PUndoWbPenCmd(false, 1, 2, {}, &board, nullptr).getMaxY(), 0);
    Lyn::BoardStickerSyncEvent sticker;
    sticker.page = 1;
    sticker.pos_y = 100;
    sticker.height = 50;
    // A box reaches down to its page's top plus position plus height: 10800 + 100 + 50.
    EXPECT_EQ(PUndoWbStickerCmd(sticker, &board, nullptr).getMaxY(), 10950);
    Lyn::BoardTextSyncEvent text;
    text.page = 1;
    text.pos_y = 100;
    text.height = 50;
    EXPECT_EQ(PUndoWbTextCmd(text, &board, nullptr).getMaxY(), 10950);
    Lyn::BoardPictureSyncEvent picture;
    picture.page = 1;
    picture.pos_y = 100;
    picture.height = 50;
    EXPECT_EQ(PUndoWbPictureCmd(picture, &board, nullptr).getMaxY(), 10950);
    Lyn::BoardShapeSyncEvent shape;
    EXPECT_EQ(PUndoWbShapeCmd(shape, &board, nullptr).getMaxY(), 0);
    // A point is given as page, x, y, so the second one lies at 2 * 10800 + 40 = 21640, below the
    // first at 300.
    shape.points = {{0, 0, 300}, {2, 0, 40}};
    EXPECT_EQ(PUndoWbShapeCmd(shape, &board, nullptr).getMaxY(), 21640);
}

// Boxes whose page, position and height add up beyond an int, as a damaged file or a peer may give them:
// the bottom is cut to the int range, not wrapped.
TEST(PUndoWbCmdTest, TheLowestPointOfAnOutOfRangeBoxIsCutToTheIntRange) {
    RecordingBoard board;
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        qint16 page;
        qint32 y;
        quint16 height;
        int bottom;
    };
    // First row: 31086 * 10800 = 335728800, and with 1885688697 that makes 2221417497, above the
    // int maximum of 2147483647. The last row shows that only the int range cuts: -10800 + 50 =
    // -10750 is not raised to zero.
    const Case cases[] = {
        {31086, 1885688697, 10, kMax},  // the page and the position together pass the top
        {0, kMax - 5, 60000, kMax},     // the height alone takes it over
        {32767, kMax, 65535, kMax},
        {-32768, kMin, 0, kMin},
        {-1, 0, 50, 50 - 10800},  // in range below zero: kept as it is
    };
    for (const Case& c : cases) {
        // The three expectations are shared by all rows, so the trace tells which row failed.
        SCOPED_TRACE(testing::Message() << c.page << " " << c.y << " " << c.height);
        Lyn::BoardStickerSyncEvent sticker;
        sticker.page = c.page;
        sticker.pos_y = c.y;
        sticker.height = c.height;
        EXPECT_EQ(PUndoWbStickerCmd(sticker, &board, nullptr).getMaxY(), c.bottom);
        Lyn::BoardTextSyncEvent text;
        text.page = c.page;
        text.pos_y = c.y;
        text.height = c.height;
        EXPECT_EQ(PUndoWbTextCmd(text, &board, nullptr).getMaxY(), c.bottom);
        Lyn::BoardPictureSyncEvent picture;
        picture.page = c.page;
        picture.pos_y = c.y;
        picture.height = c.height;
        EXPECT_EQ(PUndoWbPictureCmd(picture, &board, nullptr).getMaxY(), c.bottom);
    }
}

TEST(PUndoWbCmdTest, TheStrokesEraseRecordFollowsItsFirstSegmentAndItsIdentity) {
    RecordingBoard board;
    // With no segment to copy a header from, the record falls back to version 1 and board 0 but
    // keeps the erase type, 12.
    PUndoWbPenCmd empty(false, 1, 2, {}, &board, nullptr);
    const auto* e = reinterpret_cast<const Lyn::GraphWritingEraseEvent*>(empty.getDelGraphEvent());
    EXPECT_EQ(int(e->header.type), 12);
    EXPECT_EQ(int(e->header.version), 1);
    EXPECT_EQ(int(e->header.targetId), 0);
    PUndoWbPenCmd pen(false, 4, 777, {seg(3, 2, 0, 0, 0)}, &board, nullptr);
    // The identity is changed after construction, and the record must carry the new unit 9, not
    // the 4 passed in above. A record with the old id would name another stroke.
    pen.setItemId(ItemId(9, 777, PUndoWbCmd::ItemTypeWriting, true));
    const auto* erase = reinterpret_cast<const Lyn::GraphWritingEraseEvent*>(pen.getDelGraphEvent());
    EXPECT_EQ(int(erase->header.version), 2);
    EXPECT_EQ(int(erase->header.targetId), 3);
    EXPECT_EQ(qint64(erase->uniqueId), (qint64(9) << 32) | 777);
}

TEST(PUndoWbCmdTest, CommandsCallBackOnlyOnceStarted) {
    RecordingBoard board;
    PUndoWbPenCmd pen(false, 4, 777, {seg(3, 2, 0, 0, 0), seg(3, 2, 0, 0, 0)}, &board, nullptr);
    pen.redo();
    pen.undo();
    EXPECT_TRUE(board.calls.empty());
    pen.start();
    pen.undo();
    // Must be set before redo(), since the board hands the id out during the add call itself.
    board.nextUnit = 11;
    pen.redo();
    // Nothing from before start() is listed, and the stroke comes back in a single call holding
    // both segments.
    EXPECT_EQ(board.calls, (std::vector<std::string>{"delete graph", "add 2"}));
    EXPECT_EQ(board.erasedType, 12);
    // Not re-keyed by the board: the command adopts the new unit id itself.
    EXPECT_EQ(pen.getItemId().unitId, 11);
    // The writer's 777 stays in the low half; only the unit part changes.
    EXPECT_EQ(pen.getItemId().uniqueId, (qint64(11) << 32) | 777);
    // A removal undoes by re-creating.
    Lyn::BoardTextSyncEvent text;
    text.object_id = 6;
    // The clone outlives the temporary it is made from, so it can't lean on that command's data.
    // The caller owns it and deletes it below.
    PUndoWbCmd* removal = PUndoWbTextCmd(text, &board, nullptr).clone(false);
    removal->start();
    board.calls.clear();
    removal->undo();
    removal->redo();
    // The reverse of the stroke above: with isAdd false, undo adds and redo deletes. The object
    // travels as a sync event, hence zero graph records.
    EXPECT_EQ(board.calls, (std::vector<std::string>{"add sync 0", "delete sync"}));
    delete removal;
}

TEST(PUndoWbCmdTest, ClonesAndNewIdsAndEventData) {
    RecordingBoard board;
    Lyn::BoardShapeSyncEvent shape;
    shape.object_id = 8;
    shape.points = {{0, 1, 2}, {0, 3, 4}};
    PUndoWbShapeCmd cmd(shape, &board, nullptr);
    // Group and started are both set first, so the false values on the clone prove that they
    // aren't carried over.
    cmd.setIsGroup(true);
    cmd.start();
    std::unique_ptr<PUndoWbCmd> clone(cmd.clone(false));
    auto* copy = dynamic_cast<PUndoWbShapeCmd*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->getItemId().isAdd);
    EXPECT_FALSE(copy->isStarted());
    EXPECT_FALSE(copy->isGroup());
    EXPECT_EQ(copy->getEvent().points.size(), 2);
    cmd.setItemId(ItemId(12, PUndoWbCmd::ItemTypeObject, true));
    // A new identity is written through to the event as well, replacing its object id 8.
    EXPECT_EQ(cmd.getEvent().object_id, 12);
    shape.type = 4;
    // The incoming shape still has object id 8, yet the command keeps 12: an update brings in the
    // data but not the identity.
    cmd.updateEventData(&shape);
    EXPECT_EQ(cmd.getEvent().type, 4);
    EXPECT_EQ(cmd.getItemId().uniqueId, 12);
    // Null and an event of another class are both ignored, and the type stays 4.
    cmd.updateEventData(nullptr);
    Lyn::BoardTextSyncEvent other;
    cmd.updateEventData(&other);
    EXPECT_EQ(cmd.getEvent().type, 4);
}

TEST(PUndoWbCmdTest, BoardDataRecords) {
    RecordingBoard board;
    auto written = [](PUndoWbCmd& cmd) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // A fixed stream version keeps the bytes the same whichever Qt the test is built with.
        stream.setVersion(18);
        cmd.doWriteStream(stream);
        return bytes;
    };
    Lyn::BoardStickerSyncEvent sticker;
    sticker.cw_id = 1;
    sticker.z = 3;
    sticker.object_id = 0x0102;
    sticker.creator_id = 777;
    sticker.type = 2;
    sticker.color = 5;
    sticker.width = 300;
    sticker.height = 200;
    sticker.pos_x = 10;
    sticker.pos_y = 20;
    PUndoWbStickerCmd stickerCmd(sticker, &board, nullptr);
    // Numbers are big-endian, QDataStream's default: id 0x0102 reads 0102, creator 777 is 0309,
    // width 300 is 012c and height 200 is 00c8.
    EXPECT_EQ(written(stickerCmd).toHex(),
              QByteArray("00000003"                                                     // tag
                         "00000000" "00000001" "00000005" "00000001" "00000001" "00000000"  // to_uid .. cw_zorder
                         "08" "00000003" "0000" "0102" "00000309"                           // kind, z, page, id, creator
                         "00000002" "05" "012c" "00c8" "0000000a" "00000014"));
    Lyn::BoardTextSyncEvent text;
    text.value = QStringLiteral("ab");
    PUndoWbTextCmd textCmd(text, &board, nullptr);
    // Two bytes for each UTF-16 unit of the text on top of the fixed part, so "ab" gives 63.
    EXPECT_EQ(written(textCmd).size(), 59 + 2 * 2);
    Lyn::BoardShapeSyncEvent shape;
    shape.points = {{0, 1, 2}, {0, 3, 4}, {1, 5, 6}};
    PUndoWbShapeCmd shapeCmd(shape, &board, nullptr);
    // Each point adds 12 bytes: 61 + 36 = 97 for three.
    EXPECT_EQ(written(shapeCmd).size(), 61 + 12 * 3);
    Lyn::BoardPictureSyncEvent picture;
    picture.path = QStringLiteral("/p.png");
    PUndoWbPictureCmd pictureCmd(picture, &board, nullptr);
    EXPECT_EQ(written(pictureCmd).size(), 61 + 2 * 6);
    PUndoWbPenCmd pen(false, 1, 777, {seg(3, 2, 1, 7, 8)}, &board, nullptr);
    const QByteArray stroke = written(pen);
    // Eight bytes come before the single 30-byte segment. The size is asserted because the next
    // check slices into the record.
    ASSERT_EQ(stroke.size(), 8 + 30);
    // The slice starts at the segment itself: 0b is type 11, followed by version 2.
    EXPECT_EQ(stroke.mid(8, 8).toHex(), QByteArray("0b02000300000100"));
}

}  // namespace
