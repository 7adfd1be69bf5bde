// The board's outgoing graph records byte for byte (written by hand from the record layouts), the
// widening of received segments, object entries under their keys, and what waits while out of the room or
// while the library has no room.
#include <QByteArray>
#include <cstring>
#include <QJsonDocument>
#include <QJsonObject>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "Common/ZoneFrameWrapper/SendBacklog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "TestWait.h"

namespace BoardTest {
namespace {

// Emits the scene's drawing signals or calls the board's event handler, then compares what reaches
// a fake of the room library. Pointer, segment and erase records arrive as send_graph_data bytes;
// object entries arrive as kv_set and kv_delete under a key built from the object id. Refused
// writes wait in the handler's outbox or, for object writes in the room, in the session's backlog,
// and the later tests change the fake's answers to watch them leave in order. A result set on the
// fake holds until it is set again, so the order of setResult, clearCalls and the action under
// test matters.
class BoardEventSenderTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Standard units are ten times the local pixels.
        Lyn::SetLocalViewSize(1920, 1080);
        view = std::make_unique<TestBoardView>(1080, 3);
        // Appears as the bytes 07 00 in the expected records and as cw_id 7 in the object entries,
        // so changing it means rewriting both.
        view->setId(7);
        // Drops whatever the setup itself sent, so that the call counts in the tests start at
        // zero.
        fake()->clearCalls();
    }
    // Returns a snapshot by value: take it after the last emit, since later sends do not show up
    // in it.
    std::vector<SkyvaneTest::FakeZoneFrame::Call> sent() const { return fake()->callsNamed("send_graph_data"); }
    // Lower-case digits with one space between bytes; the expected strings have to be written in
    // the same form.
    static std::string hex(const std::string& bytes) { return QByteArray::fromStdString(bytes).toHex(' ').toStdString(); }

    std::unique_ptr<TestBoardView> view;
};

// Little-endian layout of the 14 bytes: type 1, version 1, board id in two bytes, page in two,
// then x and y in four each. Showing and hiding have no type of their own but are moves to the
// reserved positions (-1, -1) and (-2, -2), which is why a real move must never encode to either.
TEST_F(BoardEventSenderTest, PointerRecordsByteForByte) {
    Lyn::BoardScene* scene = view->getScene();
    emit scene->pointerShow();
    // 100 and 50 local pixels become 1000 and 500 standard units, e8 03 and f4 01 in the record.
    emit scene->pointerMove(QPointF(100, 50));
    // On the second page, left of and above the page's corner: scaled like every position.
    emit scene->pointerMove(QPointF(-5, 2 * 1080 - 7));
    // A move that scales to the show marker goes one unit further out (past the hide marker too).
    emit scene->pointerMove(QPointF(-0.1, -0.1));
    // Hiding goes out as -2 in both coordinates. The move before it scaled to -1, the show marker,
    // and was sent as -3, since -2 would have read as this hide.
    emit scene->pointerHide();
    const auto calls = sent();
    ASSERT_EQ(calls.size(), 5u);
    // In the third record y is 2 * 1080 - 7 = 2153, which is page 1 with 1073 left over, so 10730
    // units or ea 29; x is -5, so -50 or ce ff ff ff. The page is taken from y, and a negative x
    // stays negative.
    const std::vector<std::string> expected = {
        "01 01 07 00 00 00 ff ff ff ff ff ff ff ff",
        "01 01 07 00 00 00 e8 03 00 00 f4 01 00 00",
        "01 01 07 00 01 00 ce ff ff ff ea 29 00 00",
        "01 01 07 00 00 00 fd ff ff ff fd ff ff ff",
        "01 01 07 00 00 00 fe ff ff ff fe ff ff ff",
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(hex(calls[i].data), expected[i]) << i;
        // The second argument is the record's length. The first is 0 for pointer records and 1 for
        // the segments and erases of the next test.
        EXPECT_EQ(calls[i].args, (std::vector<int64_t>{0, 14})) << i;
    }
}

// A segment takes 30 bytes: the four-byte header, flags at byte 4, colour index at byte 7, the
// unit id, two points of two four-byte coordinates, and the width in the last two bytes. What the
// width means depends on the flag: 4 with FlagSmooth is sent as 2, while 2.0 with FlagPenWidth is
// sent as 25 (19 00).
TEST_F(BoardEventSenderTest, SegmentsInBothWidthFormsAndTheErase) {
    Lyn::BoardScene* scene = view->getScene();
    Lyn::BoardWritingData mouse;
    mouse.flags = Lyn::BoardWritingData::FlagSmooth;
    mouse.width = 4;
    // The colour is given as the palette's entry 2 because the record carries the index, 02 at
    // byte 7, and not the RGB value.
    mouse.color = Lyn::castToColor(static_cast<Lyn::BoardColor>(2));
    mouse.unitId = 5;
    mouse.userId = kOwnUid;
    mouse.point1 = QPointF(10, 20);
    // The end lies on the next page: expressed on the start's page.
    mouse.point2 = QPointF(30, 1080 + 40);
    // The second y is (1080 + 40) * 10 = 11200, or c0 2b. It runs past the page height because a
    // segment names one page for both of its points.
    emit scene->writingWrited(mouse);
    Lyn::BoardWritingData pen = mouse;
    pen.flags = Lyn::BoardWritingData::FlagPenWidth;
    pen.width = 2.0;
    pen.point2 = QPointF(30, 40);
    emit scene->writingWrited(pen);
    // The key holds the unit id in the upper 32 bits and the user id in the lower 32. Written
    // little-endian, the user comes first: 777 as 09 03 00 00, then unit 5. The cast to qint64 has
    // to come before the shift, as an int cannot be shifted by 32.
    emit scene->writingErased((qint64(5) << 32) | kOwnUid, false);
    const auto calls = sent();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(hex(calls[0].data),
              "0b 02 07 00 04 00 00 02 05 00 00 00 64 00 00 00 c8 00 00 00 2c 01 00 00 c0 2b 00 00 02 00");
    EXPECT_EQ(hex(calls[1].data),
              "0b 02 07 00 01 00 00 02 05 00 00 00 64 00 00 00 c8 00 00 00 2c 01 00 00 90 01 00 00 19 00");
    EXPECT_EQ(hex(calls[2].data), "0c 01 07 00 09 03 00 00 05 00 00 00");
    EXPECT_EQ(calls[0].args, (std::vector<int64_t>{1, 30}));
    EXPECT_EQ(calls[2].args, (std::vector<int64_t>{1, 12}));
}

// A received segment may be in the short version 1 form of 28 bytes or the version 2 form of 30.
// The version byte decides how much is copied, the length only whether there is enough for it, and
// the sender's uid is added from outside the record.
TEST_F(BoardEventSenderTest, WideningByVersion) {
    QByteArray v2 = QByteArray::fromHex("0b020700040000020500000064000000c80000002c010000900100001900");
    struct Case {
        quint8 version;
        int size;
        bool taken;
        int width;
        qint16 board;
        qint32 unit;
        quint8 keptVersion;
    } cases[] = {
        {1, 28, true, 0, 7, 5, 1},    // the first 28 bytes; width and spare stay 0
        {2, 30, true, 0x19, 7, 5, 2}, // the whole record
        {0, 30, true, 0, 0, 0, 2},    // nothing of it: board 0, every field 0
        {128, 30, true, 0, 0, 0, 2},  // a negative version likewise
        {2, 29, false, 0, 0, 0, 0},   // short of its version: dropped
        {1, 27, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QByteArray record = v2.left(c.size);
        // Overwrites the version byte alone, so that version and real length can disagree. The
        // value 128 turns into -128 when read as a signed byte.
        record[1] = static_cast<char>(c.version);
        Lyn::GraphWritingWriteEvent out;
        // A marker that no case produces: if it is still there after a refusal, the output was
        // left untouched.
        out.unitId = -9;
        ASSERT_EQ(Lyn::widenGraphWritingWriteEvent(record, 4242, &out), c.taken) << int(c.version);
        if (!c.taken) {
            EXPECT_EQ(qint32(out.unitId), -9);
            continue;
        }
        EXPECT_EQ(int(out.header.type), 11);
        // For versions 0 and 128 nothing is copied, so the version 2 seen here is the event's own
        // starting value and not the record's byte.
        EXPECT_EQ(int(out.header.version), c.keptVersion);
        EXPECT_EQ(int(out.header.targetId), c.board);
        EXPECT_EQ(qint32(out.unitId), c.unit);
        EXPECT_EQ(int(out.width), c.width);
        EXPECT_EQ(quint32(out.uid), 4242u);
    }
    // The handled form is the raw record followed by the uid.
    Lyn::GraphRawWritingWriteEventV2 raw;
    // Copies sizeof raw bytes out of a 30-byte array, so the struct must stay packed at 30 bytes;
    // padding would read past the end of the array.
    std::memcpy(static_cast<void*>(&raw), v2.constData(), sizeof raw);
    const Lyn::GraphWritingWriteEvent handled = Lyn::BoardEventHandler::toGraphWritingWriteEvent(raw, 4242);
    // 30 record bytes plus four for the uid make 34. The uid 4242 is 0x1092, hence 92 10 00 00 at
    // the end.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&handled), 34).toHex(),
              v2.toHex() + QByteArray("92100000"));
    // The type decides the length needed: a pointer record of 7 bytes falls short of 14, and an
    // erase needs all 12, so 11 are refused.
    EXPECT_FALSE(Lyn::isCompleteGraphEvent(QByteArray::fromHex("01010700000000")));
    EXPECT_FALSE(Lyn::isCompleteGraphEvent(QByteArray::fromHex("0c0107000903000005000000").left(11)));
    EXPECT_TRUE(Lyn::isCompleteGraphEvent(QByteArray::fromHex("0c0107000903000005000000")));
}

TEST_F(BoardEventSenderTest, ObjectEntriesAreStampedAndKeyed) {
    Lyn::BoardEventHandler* handler = view->getEventHandler();
    Lyn::BoardTextSyncEvent text;
    // A wrong board id on purpose: updateKeyValue writes the board's own id into the caller's
    // event before it is turned into JSON, so 99 must survive neither in the struct nor in the
    // entry.
    text.cw_id = 99;
    text.object_id = 5;
    text.value = QStringLiteral("hi");
    handler->updateKeyValue(5, &text);
    EXPECT_EQ(text.cw_id, 7);
    const auto sets = fake()->callsNamed("kv_set");
    ASSERT_EQ(sets.size(), 1u);
    // The key is 0x64000000 plus the object id, and the delete further down has to arrive at the
    // same one.
    EXPECT_EQ(sets[0].args[0], 0x64000005);
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(sets[0].data)).object();
    EXPECT_EQ(json.value("data").toObject().value("cw_id").toInt(), 7) << sets[0].data;
    EXPECT_EQ(json.value("data").toObject().value("detail").toObject().value("value").toString(), "hi") << sets[0].data;
    handler->deleteKeyValue(5);
    ASSERT_EQ(fake()->callsNamed("kv_delete").size(), 1u);
    EXPECT_EQ(fake()->callsNamed("kv_delete")[0].args[0], 0x64000005);
    // Ids past 32767 would leave the board-object key range: refused both ways.
    handler->updateKeyValue(static_cast<short>(40000), &text);
    // As a short, 40000 wraps to 40000 - 65536 = -25536, so the handler sees a negative id. The
    // counts below stay at the one set and one delete made before.
    handler->deleteKeyValue(static_cast<short>(40000));
    EXPECT_EQ(fake()->callsNamed("kv_set").size(), 1u);
    EXPECT_EQ(fake()->callsNamed("kv_delete").size(), 1u);
    EXPECT_EQ(handler->makeObjectKey(32767), 0x64007FFFu);
}

TEST_F(BoardEventSenderTest, WithoutFacadeNothingIsSentAndNothingFails) {
    // The board goes before the facade, and the sender below is built on its own, with no view or
    // handler around it.
    view.reset();
    dropFacade();
    Lyn::BoardEventSender sender;
    sender.setTargetId(3);
    Lyn::GraphWritingEraseEvent erase;
    erase.header.type = 12;
    sender.sendGraphEvent(&erase.header, 12, true);
    // The board id is stamped into the caller's header even though there is nobody to send to.
    EXPECT_EQ(erase.header.targetId, 3);
    sender.sendGraphEvent(nullptr, 12, true);
    // Neither the unsent record nor the null header is kept: without a facade nothing is queued
    // for later.
    EXPECT_EQ(sender.getOutboxSize(), 0);
}

// Graph records and object writes share one outbox, so their relative order survives the wait.
// Here an erase, a set, a second erase and a delete have to come out in just that sequence.
TEST_F(BoardEventSenderTest, RefusedWhileOutOfTheRoomSentInOrderAtTheNextConnect) {
    Lyn::BoardEventHandler* handler = view->getEventHandler();
    fake()->setResult("send_graph_data", -1);
    fake()->setResult("get_status", 0);
    Lyn::BoardScene* scene = view->getScene();
    emit scene->writingErased(1, false);
    Lyn::BoardTextSyncEvent text;
    text.object_id = 6;
    handler->updateKeyValue(6, &text);
    emit scene->writingErased(2, false);
    handler->deleteKeyValue(6);
    EXPECT_EQ(handler->getOutboxSize(), 4);
    // With status 0 the object writes are queued without trying the library at all.
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
    fake()->clearCalls();
    fake()->setResult("send_graph_data", 0);
    fake()->setResult("get_status", 2);
    // The connect notice is posted through the fake. waitIdle lets the fake finish with it, and
    // processEvents then runs what was queued for this thread; without both steps the outbox would
    // still be full at the check.
    fake()->post([](Parlo::IWBZoneEvent* e) { e->on_connect_notify(0, 9, 0, 0, 0); });
    fake()->waitIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(handler->getOutboxSize(), 0);
    std::vector<std::string> order;
    for (const auto& call : fake()->calls()) {
        // Byte 4 is the lowest byte of the erase key, so it tells the erases apart by the 1 and 2
        // they were emitted with.
        if (call.name == "send_graph_data") order.push_back("graph " + std::to_string(call.data[4]));
        if (call.name == "kv_set" || call.name == "kv_delete") order.push_back(call.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"graph 1", "kv_set", "graph 2", "kv_delete"}));

    // Bounded: the oldest go first.
    handler->setOutboxLimit(2);
    fake()->setResult("send_graph_data", -1);
    for (int i = 1; i <= 4; ++i) emit scene->writingErased(10 + i, false);
    // The keys 11 to 14 are refused one after the other. With a limit of 2, the arrival of 13
    // pushes out 11 and that of 14 pushes out 12. The status still reads 2 here, so a refused
    // graph record is kept in the room as well.
    EXPECT_EQ(handler->getOutboxSize(), 2);
    fake()->clearCalls();
    fake()->setResult("send_graph_data", 0);
    // Sends what is waiting without a new connect notice.
    handler->flushOutbox();
    const auto again = sent();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(again[0].data[4]), 13);
    EXPECT_EQ(static_cast<unsigned char>(again[1].data[4]), 14);
}

// In the room, with the library out of room for requests: the object writes are not the board's to keep
// (it is in the room) but the session bridge's, which sends them all, in order, once there is room.
TEST_F(BoardEventSenderTest, ObjectWritesTheLibraryHasNoRoomForGoLaterInOrder) {
    constexpr int kObjects = 200;
    Lyn::BoardEventHandler* handler = view->getEventHandler();
    Lyn::SendBacklog* backlog = Lyn::ZoneFrameWrapper::GetInstance()->sendBacklog();
    fake()->setResult("kv_set", Parlo::kSendNoRoom);
    fake()->setResult("kv_delete", Parlo::kSendNoRoom);
    std::vector<std::string> expected;
    Lyn::BoardTextSyncEvent text;
    for (int id = 1; id <= kObjects; ++id) {
        text.object_id = static_cast<short>(id);
        text.value = QStringLiteral("o-%1").arg(id);
        handler->updateKeyValue(static_cast<short>(id), &text);
        expected.push_back("set " + std::to_string(0x64000000 + id) + " o-" + std::to_string(id));
        // At every tenth id the object five back is deleted: at 10 it is 5, at 20 it is 15. A
        // delete thus follows its own set with other sets in between, and a backlog that grouped
        // by kind or by key would fail the comparison.
        if (id % 10 == 0) {
            handler->deleteKeyValue(static_cast<short>(id - 5));
            expected.push_back("delete " + std::to_string(0x64000000 + id - 5));
        }
    }
    EXPECT_EQ(handler->getOutboxSize(), 0);
    // 200 sets and 20 deletes make 220 entries: none are merged and none are dropped.
    EXPECT_EQ(backlog->size(), static_cast<int>(expected.size()));
    // Clears the refused attempts before the fake starts to accept, so that the log compared below
    // holds the resends.
    fake()->clearCalls();
    fake()->setResult("kv_set", 0);
    fake()->setResult("kv_delete", 0);
    // Shortens the wait between attempts so that the backlog drains within waitUntil's time.
    backlog->setRetryInterval(1);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return backlog->size() == 0; }));
    std::vector<std::string> order;
    for (const auto& call : fake()->calls()) {
        if (call.name == "kv_delete") order.push_back("delete " + std::to_string(call.args[0]));
        if (call.name != "kv_set") continue;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(call.data)).object();
        order.push_back("set " + std::to_string(call.args[0]) + " " +
                        json.value("data").toObject().value("detail").toObject().value("value").toString().toStdString());
    }
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace BoardTest
