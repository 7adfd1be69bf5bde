// The room's shared state through the class window: live key-value changes, the whole store at join,
// graph records for the boards and id grants written back to the store.
#include <gtest/gtest.h>

#include <QMap>
#include <QMultiMap>
#include <QSignalSpy>
#include <algorithm>
#include <memory>
#include <utility>

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "ClassroomWindow/Gadget/PK/PKObject.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "DispatchTestSupport.h"
#include "FakeZoneFrame.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace DispatchTest {
namespace {

constexpr unsigned int kRotateKey = 0x06000000;
constexpr unsigned int kRankingKey = 0x07000000;
constexpr unsigned int kContestMetaKey = 0x09000000;
constexpr unsigned int kCameraKey = 0x05000000;
constexpr unsigned int kTotalKey = 0x02000000;
constexpr unsigned int kMetaKey = 0x01000000;
constexpr unsigned int kSheetUserKey = 0x08000000;
constexpr unsigned int kSheetBoardKey = 0x080003E8;
constexpr unsigned int kSheetActionKey = 0x080003E9;
// A board object's key: any member with the pen writes under it.
constexpr unsigned int kBoardObjectKey = 0x64000001;

QByteArray rotation(bool on) {
    Lyn::RotateStageData data;
    data.is_on = on;
    data.time = 12;
    return json(data);
}

bool rotating() { return PStageManager::getInstance()->IsRotatingStage(); }

QByteArray sheetUser(quint32 uid, int page) {
    Lyn::AnswerSheetUserCmd user;
    user.id = uid;
    user.page = page;
    return json(user);
}
QByteArray sheetBoard(int id) {
    Lyn::AnswerSheetBoardCmd board;
    board.boardId = id;
    return json(board);
}
QByteArray sheetAction(int page, Lyn::ASAction action) {
    Lyn::AnswerSheetActionCmd cmd;
    cmd.page = page;
    cmd.action = action;
    return json(cmd);
}

// The teacher's placement of the student's tile, at the canvas's centre.
Lyn::UserCameraStateCmd studentTileLayout() {
    Lyn::UserCameraStateItem item;
    item.uid = kStudentUid;
    item.x = 9600;
    item.y = 5400;
    item.width = 320;
    item.height = 240;
    Lyn::UserCameraStateCmd layout;
    layout.data.append(item);
    return layout;
}

class DispatchStoreTest : public DispatchFixture {
protected:
    // A window opened afresh whose strip holds the staged student's tile (null when it has none).
    Lyn::PeerView* freshWindowWithTheStudentsTile() {
        openWindow();
        if (!window()->canvasView() || !window()->cameraView()) return nullptr;
        PUserManager::getInstance()->on_remote_user_add(
            roomMember(kStudentUid, Parlo::ezone_student, Parlo::UserStateStage));
        window()->cameraView()->addUser(PUserManager::getInstance()->getUser(kStudentUid));
        return Lyn::PeerViewManager::GetInstance()->peerViewForUid(kStudentUid);
    }
};

TEST_F(DispatchStoreTest, LiveRotationFollowsTheEntryAndItsDeletion) {
    window()->OnKVOpNotify(1, kRotateKey, rotation(true));
    EXPECT_TRUE(rotating());
    EXPECT_EQ(logLines(QStringLiteral("rotate_stage_data->is_on=1")).size(), 1);
    // Deleting the entry ends the rotation whatever the canvas does with the key.
    window()->OnKVOpNotify(2, kRotateKey, QByteArray());
    EXPECT_FALSE(rotating());
    // Another key's deletion, an unknown operation and an unreadable body leave it alone.
    window()->OnKVOpNotify(1, kRotateKey, rotation(true));
    window()->OnKVOpNotify(2, kRotateKey + 1, QByteArray());
    window()->OnKVOpNotify(3, kRotateKey, rotation(false));
    window()->OnKVOpNotify(1, kRotateKey, QByteArray("{broken"));
    EXPECT_TRUE(rotating());
    EXPECT_EQ(logLines(QStringLiteral("parse kv json failed: {broken")).size(), 1);
}

TEST_F(DispatchStoreTest, ContestPackageNumberIsTheKeysLowBits) {
    // Raw bytes, not JSON: never decoded.
    window()->OnKVOpNotify(1, 0x0A000003, QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7));
    EXPECT_EQ(logLines(QStringLiteral("contest member package group=3,size=7")).size(), 1);
    EXPECT_TRUE(logLines(QStringLiteral("parse kv json failed")).isEmpty());
    window()->OnKVOpNotify(1, 0x0AFFFFFF, QByteArray(14, '\x01'));
    EXPECT_EQ(logLines(QStringLiteral("contest member package group=16777215,size=14")).size(), 1);
}

// The join map with every kind of entry: each is applied once. A rotation counts only under its own key:
// the one under the next key is any member's write and changes nothing (both ways round, so neither order
// of the values can pass by chance); of two contest packages the later key's is applied.
TEST_F(DispatchStoreTest, JoinMapAppliesEachKindOnceAndARotationOnlyFromItsOwnKey) {
    struct Case {
        bool lowerOn;
        bool higherOn;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        openWindow();
        PStageManager::getInstance()->setIsRotatingStage(false, false);
        QMap<unsigned int, QByteArray> map;
        map.insert(kMetaKey + 1, json(*CanvasTest::meta(1, 2, Lyn::CW_BOARD, QStringLiteral("board"), Lyn::kCWFlagMainBoard)));
        map.insert(1, json(*CanvasTest::mainView(1, 2, 0)));
        map.insert(kTotalKey, json(*CanvasTest::total(10)));
        map.insert(kCameraKey, json(Lyn::UserCameraStateCmd()));
        // Two rotation entries under two keys.
        map.insert(kRotateKey, rotation(c.lowerOn));
        map.insert(kRotateKey + 1, rotation(c.higherOn));
        map.insert(kRankingKey, json(Lyn::PraiseRankingData()));
        map.insert(kSheetUserKey + 1, sheetUser(kStudentUid, 1));
        map.insert(kSheetBoardKey, json(Lyn::AnswerSheetBoardCmd()));
        map.insert(kSheetActionKey, json(Lyn::AnswerSheetActionCmd()));
        map.insert(kContestMetaKey, json(Lyn::PKMetaSyncCmd()));
        map.insert(0x0A000002, QByteArray(7, '\x02'));
        map.insert(0x0A000005, QByteArray(14, '\x05'));
        map.insert(0x03000000, json(Lyn::WindowStateSyncCmd()));
        map.insert(0x04000000, QByteArray("not json"));

        Lyn::BoardEventHandler::setSynchronizationFinished(true);
        window()->OnKVSyncNotify(map);
        EXPECT_TRUE(Lyn::BoardEventHandler::isSynchronizationFinished());
        ASSERT_NE(window()->canvasView(), nullptr);
        EXPECT_NE(window()->canvasView()->cwWidget(1), nullptr);
        EXPECT_EQ(rotating(), c.lowerOn);
        EXPECT_EQ(logLines(QStringLiteral("rotate_stage_data->is_on=")).size(), 1);
        // One contest package, the later key's, numbered by its low bits.
        EXPECT_EQ(logLines(QStringLiteral("contest member package group=")),
                  logLines(QStringLiteral("contest member package group=5,size=14")));
        EXPECT_EQ(logLines(QStringLiteral("contest member package group=")).size(), 1);
        EXPECT_EQ(logLines(QStringLiteral("parse kv sync json data failed: not json")).size(), 1);
        EXPECT_EQ(logLines(QStringLiteral("kv sync entries=15,metas=1,states=1,sheet users=1,kept types=6 9 10 11 41 42 44"))
                      .size(),
                  1)
            << logLines(QStringLiteral("kv sync entries")).join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(DispatchStoreTest, AJoinMapWithoutTotalStateStillBuildsTheCanvas) {
    becomes(BoardTest::Role::Teacher);
    window()->OnKVSyncNotify({});
    ASSERT_NE(window()->canvasView(), nullptr);
    EXPECT_TRUE(window()->canvasView()->initSyncDone());
    EXPECT_FALSE(window()->canvasView()->cwIds().isEmpty());
    EXPECT_TRUE(Lyn::BoardEventHandler::isSynchronizationFinished());
}

// The teacher's tile layout, live and in the join map: the student's tile leaves the window's own strip
// for the canvas before the dispatch returns (the strip's direct-move request reaches the canvas through
// the window synchronously); deleting the key sends it back.
TEST_F(DispatchStoreTest, ATileLayoutLiveOrAtJoinPutsTheStripsTileOnTheCanvas) {
    becomes(BoardTest::Role::Student);
    const Lyn::UserCameraStateCmd layout = studentTileLayout();
    for (const bool atJoin : {false, true}) {
        Lyn::PeerView* tile = freshWindowWithTheStudentsTile();
        ASSERT_TRUE(tile) << atJoin;
        Lyn::CanvasView* canvas = window()->canvasView();
        ASSERT_EQ(tile->GetMode(), Lyn::PeerView::CameraViewMode);

        if (atJoin) {
            window()->OnKVSyncNotify({{kCameraKey, json(layout)}});
        } else {
            window()->OnKVOpNotify(1, kCameraKey, json(layout));
        }
        EXPECT_EQ(canvas->peerViewUids(), QList<quint32>{kStudentUid}) << atJoin;
        EXPECT_EQ(tile->parentWidget(), canvas) << atJoin;
        ASSERT_TRUE(canvas->lastCameraStateCmd());
        EXPECT_EQ(canvas->lastCameraStateCmd()->data.size(), 1);

        window()->OnKVOpNotify(2, kCameraKey, QByteArray());
        EXPECT_TRUE(canvas->peerViewUids().isEmpty()) << atJoin;
        EXPECT_FALSE(canvas->lastCameraStateCmd());
    }
}

// A tile placement or a rotation that a member writes under a key other than the teacher's (the room refuses
// only those two keys to students) changes nothing, live or at join; nor does deleting another key of the
// placement's kind.
TEST_F(DispatchStoreTest, APlacementOrARotationUnderAnotherKeyChangesNothing) {
    becomes(BoardTest::Role::Student);
    const Lyn::UserCameraStateCmd layout = studentTileLayout();
    const std::pair<unsigned int, QByteArray> forgeries[] = {
        {kCameraKey + 1, json(layout)}, {0x64000001u, json(layout)}, {kRotateKey + 1, rotation(true)},
        {0x64000002u, rotation(true)}};
    for (const auto& [key, forged] : forgeries) {
        for (const bool atJoin : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << key << (atJoin ? " at join" : " live"));
            Lyn::PeerView* tile = freshWindowWithTheStudentsTile();
            ASSERT_TRUE(tile);
            PStageManager::getInstance()->setIsRotatingStage(false, false);
            Lyn::CanvasView* canvas = window()->canvasView();
            if (atJoin) {
                window()->OnKVSyncNotify({{key, forged}});
            } else {
                window()->OnKVOpNotify(1, key, forged);
            }
            EXPECT_FALSE(rotating());
            EXPECT_TRUE(canvas->peerViewUids().isEmpty());
            EXPECT_EQ(tile->GetMode(), Lyn::PeerView::CameraViewMode);
            EXPECT_FALSE(canvas->lastCameraStateCmd());
        }
    }
    // The teacher's placement lays the tile out; another key of its kind deleted leaves it there.
    window()->OnKVOpNotify(1, kCameraKey, json(layout));
    ASSERT_EQ(window()->canvasView()->peerViewUids(), QList<quint32>{kStudentUid});
    window()->OnKVOpNotify(2, kCameraKey + 1, QByteArray());
    EXPECT_EQ(window()->canvasView()->peerViewUids(), QList<quint32>{kStudentUid});
    EXPECT_TRUE(window()->canvasView()->lastCameraStateCmd());
}

// The praise ranking, the answer sheet's participant, board and phase, and the team contest act only under
// the keys the teacher's client writes them to, the ones the room refuses students. The same record under a
// board object's key (or, for a participant, another page's key) is logged and skipped, live and at join,
// where it would come after the teacher's records. Each runs beside the teacher's sheet (participant of page
// 0, board 5, the students writing), which a forged participant, board (77) or phase (collected) would
// change; a running sheet keeps its board, so a live board record comes after the teacher's participant
// alone, and a forged one opens no sheet.
TEST_F(DispatchStoreTest, ATeacherOnlyRecordActsOnlyUnderItsOwnKey) {
    becomes(BoardTest::Role::Student);
    constexpr int kForgedBoard = 77;
    Lyn::PKMetaSyncCmd contest;
    contest.available = true;
    const QByteArray ranking = json(Lyn::PraiseRankingData());
    const QByteArray participant = sheetUser(kAuthorisedUid, 1);
    const QByteArray board = sheetBoard(kForgedBoard);
    const QByteArray collected = sheetAction(0, Lyn::ASCheck);
    const struct Row {
        qint32 type;
        unsigned int key;
        QByteArray record;
        bool acts;
    } rows[] = {
        {Lyn::kSyncCmdPraiseRanking, kRankingKey, ranking, true},
        {Lyn::kSyncCmdPraiseRanking, kBoardObjectKey, ranking, false},
        {Lyn::kSyncCmdAnswerSheetUser, kSheetUserKey + 1, participant, true},
        {Lyn::kSyncCmdAnswerSheetUser, kBoardObjectKey, participant, false},
        {Lyn::kSyncCmdAnswerSheetUser, kSheetUserKey + 2, participant, false},
        {Lyn::kSyncCmdAnswerSheetBoard, kSheetBoardKey, board, true},
        {Lyn::kSyncCmdAnswerSheetBoard, kBoardObjectKey, board, false},
        {Lyn::kSyncCmdAnswerSheetAction, kSheetActionKey, collected, true},
        {Lyn::kSyncCmdAnswerSheetAction, kBoardObjectKey, collected, false},
        {Lyn::kSyncCmdPKMeta, kContestMetaKey, json(contest), true},
        {Lyn::kSyncCmdPKMeta, kBoardObjectKey, json(contest), false},
    };
    // Whether the row's record took effect on the canvas.
    const auto acted = [](qint32 type, Lyn::CanvasView* canvas) {
        const Lyn::AnswerSheetView* sheet = canvas->answerSheetView();
        switch (type) {
            case Lyn::kSyncCmdPraiseRanking:
                return canvas->praiseRankingWidget() != nullptr && canvas->praiseRankingWidget()->isVisible();
            case Lyn::kSyncCmdAnswerSheetUser:
                return std::any_of(canvas->answerSheetUsers().cbegin(), canvas->answerSheetUsers().cend(),
                                   [](const Lyn::ASUser& user) { return user.uid == kAuthorisedUid; });
            case Lyn::kSyncCmdAnswerSheetBoard: return sheet && sheet->getBoardId() == kForgedBoard;
            case Lyn::kSyncCmdAnswerSheetAction: return sheet && sheet->action() == Lyn::ASCheck;
            case Lyn::kSyncCmdPKMeta: return canvas->pkObject() != nullptr && canvas->pkObject()->isPKAvailable();
            default: return false;
        }
    };
    const QMap<unsigned int, QByteArray> teachersSheet{{kSheetUserKey, sheetUser(kStudentUid, 0)},
                                                       {kSheetBoardKey, sheetBoard(5)},
                                                       {kSheetActionKey, sheetAction(0, Lyn::ASPeek)}};
    for (const Row& row : rows) {
        for (const bool atJoin : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << row.type << " under " << std::hex << row.key
                                            << (atJoin ? " at join" : " live"));
            openWindow();
            Lyn::CanvasView* canvas = window()->canvasView();
            ASSERT_NE(canvas, nullptr);
            clearLog();
            const bool sheetFirst = atJoin || row.type != Lyn::kSyncCmdAnswerSheetBoard;
            if (atJoin) {
                QMap<unsigned int, QByteArray> store = teachersSheet;
                store.insert(row.key, row.record);
                window()->OnKVSyncNotify(store);
            } else {
                for (auto it = teachersSheet.cbegin(); it != teachersSheet.cend(); ++it) {
                    if (sheetFirst || it.key() == kSheetUserKey) window()->OnKVOpNotify(1, it.key(), it.value());
                }
                window()->OnKVOpNotify(1, row.key, row.record);
            }
            EXPECT_EQ(acted(row.type, canvas), row.acts);
            if (sheetFirst) {
                ASSERT_NE(canvas->answerSheetView(), nullptr) << "the teacher's sheet is shown";
            }
            if (!row.acts && sheetFirst) {
                EXPECT_EQ(canvas->answerSheetView()->getBoardId(), 5);
                EXPECT_EQ(canvas->answerSheetView()->action(), Lyn::ASPeek);
                EXPECT_EQ(canvas->answerSheetUsers().size(), 1);
            } else if (!row.acts) {
                EXPECT_EQ(canvas->answerSheetView(), nullptr);
            }
            const QString skipped = QStringLiteral("record of type %1 under a key not its own %2: key=%3")
                                        .arg(row.type)
                                        .arg(QLatin1String(atJoin ? "skipped" : "ignored"))
                                        .arg(row.key, 8, 16, QLatin1Char('0'));
            EXPECT_EQ(logLines(skipped).size(), row.acts ? 0 : 1);
            EXPECT_EQ(logLines(QStringLiteral("under a key not its own")).size(), row.acts ? 0 : 1);
        }
    }
}

// The teacher drops a tile from the strip: it is on the canvas when the strip's signal returns, and the
// new layout is written for the room; a direct move from the strip lands it the same way.
TEST_F(DispatchStoreTest, ATileTheTeacherDropsFromTheStripLandsOnTheCanvasAndIsWritten) {
    PUserManager::getInstance()->on_remote_user_add(roomMember(kStudentUid, Parlo::ezone_student, Parlo::UserStateStage));
    PUserManager::getInstance()->on_remote_user_add(roomMember(kAuthorisedUid, Parlo::ezone_student, Parlo::UserStateStage));
    Lyn::CameraView* strip = window()->cameraView();
    ASSERT_TRUE(strip);
    strip->addUser(PUserManager::getInstance()->getUser(kStudentUid));
    strip->addUser(PUserManager::getInstance()->getUser(kAuthorisedUid));
    Lyn::PeerView* dropped = Lyn::PeerViewManager::GetInstance()->peerViewForUid(kStudentUid);
    Lyn::PeerView* moved = Lyn::PeerViewManager::GetInstance()->peerViewForUid(kAuthorisedUid);
    ASSERT_TRUE(dropped && moved);
    fake()->clearCalls();

    emit strip->signal_peerViewForward(dropped);
    EXPECT_EQ(window()->canvasView()->peerViewUids(), QList<quint32>{kStudentUid});
    EXPECT_EQ(dropped->parentWidget(), window()->canvasView());
    const auto sets = kvSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].first, kCameraKey);

    emit strip->signal_peerViewDirectMove(moved, QRect(0, 0, 320, 240));
    EXPECT_EQ(window()->canvasView()->peerViewUids(), (QList<quint32>{kStudentUid, kAuthorisedUid}));
    EXPECT_EQ(moved->parentWidget(), window()->canvasView());
}

// --- Graph records.

constexpr qint16 kBoardId = 7;
constexpr quint32 kWriterUid = kStudentUid;

QByteArray segment(quint8 version, qint32 unit, int size) {
    return graphWritingSegment(kBoardId, unit, 1000, version).left(size);
}

qint64 strokeOf(quint32 uid, qint32 unit) { return uniqueStrokeId(uid, unit); }

TEST_F(DispatchStoreTest, WritingSegmentsOfKnownVersionsReachTheBoardWithTheSender) {
    BoardTest::TestBoardView board(1080, 1);
    board.resize(1920, 1080);
    board.setId(kBoardId);
    Lyn::BoardViewManager::getInstance()->addBoard(&board);
    ASSERT_TRUE(board.isReady());
    auto* layer = board.getScene()->getWritingLayer();

    struct Row {
        const char* name;
        QByteArray bytes;
        qint32 unit;
        bool drawn;
    };
    const Row rows[] = {
        {"version 1, 28 bytes", segment(1, 11, 28), 11, true},
        {"version 2, 30 bytes", segment(2, 12, 30), 12, true},
        {"version 2 longer than needed", segment(2, 13, 30) + QByteArray(4, '\x7f'), 13, true},
        {"version 0", segment(0, 14, 30), 14, false},
        {"negative version", segment(0x80, 15, 30), 15, false},
        {"version 1 cut short", segment(1, 16, 27), 16, false},
        {"version 2 cut short", segment(2, 17, 29), 17, false},
        {"header only", segment(2, 18, 4), 18, false},
        {"less than a header", segment(2, 19, 3), 19, false},
    };
    for (const Row& row : rows) {
        clearLog();
        window()->OnGraphData(kWriterUid, row.bytes);
        EXPECT_EQ(layer->getUnit(strokeOf(kWriterUid, row.unit)) != nullptr, row.drawn) << row.name;
        if (!row.drawn) {
            EXPECT_FALSE(logLines(QStringLiteral("dropped")).isEmpty()) << row.name;
        }
    }
    Lyn::BoardViewManager::getInstance()->removeBoard(&board);
}

TEST_F(DispatchStoreTest, OtherRecordsPassUnchangedAndShortOnesAreDropped) {
    // No board 7 yet: the registry keeps what it receives for it.
    Lyn::GraphWritingEraseEvent erase;
    erase.header.type = Lyn::GraphEvent::TypeWritingErase;
    erase.header.version = 1;
    erase.header.targetId = kBoardId;
    erase.uniqueId = strokeOf(kWriterUid, 3);
    const QByteArray eraseBytes(reinterpret_cast<const char*>(&erase), sizeof erase);
    window()->OnGraphData(kWriterUid, eraseBytes);
    EXPECT_EQ(Lyn::BoardViewManager::getInstance()->pendingEraseCount(kBoardId), 1);
    window()->OnGraphData(kWriterUid, eraseBytes.left(11));
    window()->OnGraphData(kWriterUid, QByteArray("\x63\x01\x07\x00", 4));
    EXPECT_EQ(Lyn::BoardViewManager::getInstance()->pendingEraseCount(kBoardId), 1);
    EXPECT_EQ(logLines(QStringLiteral("graph record too short or of an unknown type dropped")).size(), 2);
}

// --- Id grants.

// The id record written for a grant, byte for byte: a base beyond the record's 16-bit object id gives
// object id 0 while the key, base and limit keep the whole base.
TEST_F(DispatchStoreTest, ABoardObjectIdGrantIsWrittenToTheStore) {
    struct Row {
        uint base;
        uint limit;
        const char* objectId;
    };
    for (const Row row : {Row{3000, 8000, "3000"}, Row{32767, 37767, "32767"}, Row{65000, 70000, "0"}}) {
        fake()->clearCalls();
        clearLog();
        Lyn::BoardGlobalData::getInstance()->reset();
        window()->OnAtomicIdNotify(0, row.base, row.limit);
        const auto sets = fake()->callsNamed("kv_set");
        ASSERT_EQ(sets.size(), 1u) << row.base;
        EXPECT_EQ(sets[0].args.at(0), 0x64000000 + row.base);
        EXPECT_EQ(QByteArray::fromStdString(sets[0].data),
                  QStringLiteral(R"({"data":{"cw_cmd_type":1,"cw_id":0,"cw_sync_type":0,"cw_zorder":0,"detail":)"
                                 R"({"base":%1,"creator_id":777,"limit":%2,"object_id":%3,"object_type":0,"page":0,)"
                                 R"("z":0}},"to_uid":0,"type":5,"ver":1})")
                      .arg(row.base)
                      .arg(row.limit)
                      .arg(QLatin1String(row.objectId))
                      .toUtf8());
        EXPECT_TRUE(Lyn::BoardGlobalData::getInstance()->isObjectIdBaseLimitValid()) << row.base;
        EXPECT_EQ(logLines(QStringLiteral("does not fit the record's object id")).size(), row.base > 32767 ? 1 : 0);
    }
    // A base that would spill into the key's kind byte is not written at all.
    fake()->clearCalls();
    window()->OnAtomicIdNotify(0, 0x01000000, 0x01001000);
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
}

TEST_F(DispatchStoreTest, AZOrderGrantWritesNothing) {
    window()->OnAtomicIdNotify(1, 42, 43);
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());
}

// --- The class tools' state after the join-time graph data.

TEST_F(DispatchStoreTest, TheGraphSyncFetchesClassToolStateOnlyInALiveClassWithOneClient) {
    window()->OnGraphSyncData({});
    window()->OnGraphSyncData({});
    const auto helpers = window()->findChildren<Lyn::GadgetHttpHelper*>();
    ASSERT_EQ(helpers.size(), 1);
    // Each reply is applied once, however often the state was fetched.
    emit helpers[0]->gadgetsStatePrepared(Lyn::GadgetsInitialState());
    emit helpers[0]->answercardStatusUpdated(Lyn::AnswerCardGadgetStatus());
    EXPECT_EQ(logLines(QStringLiteral("gadgets initial state fetched")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("answer card status fetched")).size(), 1);
    openWindow(Lyn::ClassModeReplay);
    window()->OnGraphSyncData({});
    EXPECT_TRUE(window()->findChildren<Lyn::GadgetHttpHelper*>().isEmpty());
}

}  // namespace
}  // namespace DispatchTest
