// Members of one room through its key-value store: what the teacher's canvas writes, a student's canvas
// joins from or applies live, and a late member rebuilds from. One canvas at a time (the courseware
// counters are the process's), each member starting from a rebuild as a new client would.
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

using namespace Lyn;
using CanvasTest::Role;
using CanvasTest::RoomStore;

namespace {

class CanvasSyncTest : public CanvasTest::CanvasFixture {
protected:
    std::unique_ptr<CanvasView> member(Role role, const QSize& size) {
        becomes(role);
        auto canvas = std::make_unique<CanvasView>(ClassModeLive, nullptr);
        SetLocalViewSize(size.width(), size.height());
        canvas->resize(size);
        canvas->show();
        CourseInfo course;
        course.host_uid = 5;
        course.mate_info.net_path = QStringLiteral("/lessons/lecture.pdf");
        course.mate_info.origin_url = QStringLiteral("http://127.0.0.1:1/lecture.pdf");
        canvas->SetCourseInfo(course);
        applyRights(canvas.get(), role);
        return canvas;
    }
    CoursewareInfo cloudFile(const QString& name, const QString& url) {
        CoursewareInfo info;
        info.type = CanvasView::GetCWTypeByFileName(name);
        info.file_name = name;
        info.net_path = QStringLiteral("/cloud/") + name;
        info.original_file_url = url;
        return info;
    }
    RoomStore room;
};

TEST_F(CanvasSyncTest, TeacherStudentAndLateMemberShareOneSet) {
    // Teacher A alone: the main board and the lecture's PDF.
    auto a = member(Role::Teacher, QSize(1600, 900));
    a->HandleInitCWCmd({}, {}, nullptr);
    ASSERT_EQ(a->cwIds(), (QList<quint16>{1, 2}));
    EXPECT_EQ(a->cwWidget(1)->GetZOrder(), 2);
    EXPECT_EQ(a->cwWidget(2)->GetZOrder(), 3);
    EXPECT_EQ(a->currDisplayWidget(), a->cwWidget(2));
    room.capture(fake());
    const RoomStore joined = room;

    // A opens a board file and a PDF from the cloud space, clicks the board's tab, scrolls it, writes
    // a text object, then deletes it.
    ASSERT_TRUE(a->HandleCWOpen(cloudFile(QStringLiteral("plan.bs"), QStringLiteral("http://127.0.0.1:1/plan.bs"))));
    ASSERT_TRUE(a->HandleCWOpen(cloudFile(QStringLiteral("extra.pdf"), QStringLiteral("http://127.0.0.1:1/extra.pdf"))));
    EXPECT_EQ(a->cwIds(), (QList<quint16>{1, 2, 11, 12}));
    a->onTabbarTabClicked(11);
    auto* boardA = qobject_cast<BoardCWView*>(a->cwWidget(11));
    ASSERT_NE(boardA, nullptr);
    boardA->plainBoard()->setBoardPosition(450);
    BoardTextSyncEvent text;
    text.cw_id = 11;
    text.object_id = 9;
    text.creator_id = BoardTest::kOwnUid;
    text.value = QStringLiteral("note");
    text.pos_x = 2000;
    text.pos_y = 2000;
    text.width = 4000;
    text.height = 900;
    text.font_size = 20;
    ZoneFrameWrapper::GetInstance()->KVSet(0x64000000 + 9, &text);
    const QVector<RoomStore::Op> opened = room.capture(fake());
    ZoneFrameWrapper::GetInstance()->KVDelete(0x64000000 + 9);
    a->tabbarView()->closeTab(12);
    const QVector<RoomStore::Op> closed = room.capture(fake());
    EXPECT_EQ(a->cwIds(), (QList<quint16>{1, 2, 11}));
    a.reset();

    // Student B, on a canvas half as high, joined before A's actions and follows them live.
    auto b = member(Role::Student, QSize(800, 450));
    joined.join(b.get());
    EXPECT_EQ(b->cwIds(), (QList<quint16>{1, 2}));
    EXPECT_EQ(b->currDisplayWidget(), b->cwWidget(2));
    RoomStore::apply(b.get(), opened);
    EXPECT_EQ(b->cwIds(), (QList<quint16>{1, 2, 11, 12}));
    EXPECT_EQ(b->currDisplayWidget(), b->cwWidget(11));
    auto* boardB = qobject_cast<BoardCWView*>(b->cwWidget(11));
    ASSERT_NE(boardB, nullptr);
    EXPECT_EQ(boardB->plainBoard()->getBoardPosition(), 225);  // the same standard position
    BoardEventHandler* handlerB = boardB->GetBoardView()->getEventHandler();
    EXPECT_NE(handlerB->getObject(9), nullptr);
    clearCalls();
    RoomStore::apply(b.get(), closed);
    EXPECT_EQ(handlerB->getObject(9), nullptr);
    EXPECT_EQ(b->cwIds(), (QList<quint16>{1, 2, 11}));
    // B's own tab close changes nothing, and B wrote nothing while following.
    b->tabbarView()->closeTab(11);
    EXPECT_EQ(b->cwIds(), (QList<quint16>{1, 2, 11}));
    EXPECT_TRUE(kvSets().isEmpty());
    EXPECT_TRUE(kvDeletes().isEmpty());
    // A state key id above 4095 does not alias the main board.
    b->HandleDeleteKey(4097);
    EXPECT_NE(b->cwWidget(1), nullptr);
    b.reset();

    // Late member C rebuilds set, display and counter from the store.
    auto c = member(Role::Student, QSize(1280, 720));
    room.join(c.get());
    EXPECT_EQ(c->cwIds(), (QList<quint16>{1, 2, 11}));
    EXPECT_EQ(c->currDisplayWidget(), c->cwWidget(11));
    // The board keeps its scroll in its own scaled units: one pixel of rounding.
    EXPECT_NEAR(qobject_cast<BoardCWView*>(c->cwWidget(11))->plainBoard()->getBoardPosition(), 360, 1);
    EXPECT_EQ(GenerateCoursewareId(), 13);
}

TEST_F(CanvasSyncTest, StudentBrowsingOnItsOwnStaysWhereItIs) {
    auto a = member(Role::Teacher, QSize(1600, 900));
    a->HandleInitCWCmd({}, {}, nullptr);
    room.capture(fake());
    auto* boardA = qobject_cast<BoardCWView*>(a->cwWidget(1));
    ASSERT_NE(boardA, nullptr);
    boardA->setSyncSlideByTeacher(1);
    boardA->plainBoard()->setBoardPosition(300);
    const auto ops = room.capture(fake());
    a.reset();
    auto b = member(Role::Student, QSize(1600, 900));
    room.join(b.get());
    auto* boardB = qobject_cast<BoardCWView*>(b->cwWidget(1));
    ASSERT_NE(boardB, nullptr);
    EXPECT_EQ(boardB->GetCoursewareInfo().sync_type, 1);
    EXPECT_EQ(boardB->plainBoard()->getBoardPosition(), 0);
}

TEST_F(CanvasSyncTest, SimultaneousOpensEndWithTheRoomsSet) {
    // Two members opened a courseware at one instant under the same id: both settle on the record of the
    // lower opener uid, and the room, which keeps the last write, is given that one last.
    auto b = member(Role::AuthorizedStudent, QSize(1600, 900));
    b->HandleInitCWCmd({CanvasTest::meta(1, 2, CW_BOARD, QStringLiteral("board"), kCWFlagMainBoard)}, {}, CanvasTest::total(10));
    CoursewareInfo mine = cloudFile(QStringLiteral("mine.bs"), QStringLiteral("http://127.0.0.1:1/mine.bs"));
    mine.uid = BoardTest::kOwnUid;
    ASSERT_TRUE(b->HandleCWOpen(mine));
    ASSERT_NE(b->cwWidget(11), nullptr);
    EXPECT_EQ(b->currDisplayWidget(), b->cwWidget(11)) << "B shows what it opened";
    // A's meta for 11 (A opened it, a lower uid) arrives after B's own write and names another file: B shows
    // it in the place of its own and writes it again (B's own write may be the room's last), nothing else.
    clearCalls();
    b->HandleCWCmd(CanvasTest::meta(11, 3, CW_PDF, QStringLiteral("theirs.pdf"), 0, QStringLiteral("/cloud/theirs.pdf"),
                                    QStringLiteral("http://127.0.0.1:1/theirs.pdf")));
    ASSERT_NE(b->cwWidget(11), nullptr);
    EXPECT_EQ(b->cwWidget(11)->GetCoursewareInfo().file_name, QStringLiteral("theirs.pdf"));
    EXPECT_EQ(b->currDisplayWidget(), b->cwWidget(11)) << "B shows the opened courseware";
    for (quint16 id : b->cwIds()) EXPECT_EQ(b->cwWidget(id)->isHidden(), id != 11) << id;
    const auto sets = kvSets();
    ASSERT_EQ(sets.size(), 1) << "B writes A's record again, nothing else";
    EXPECT_EQ(sets[0].first, 0x0100000Bu);
    const auto* again = dynamic_cast<const CWMetaSyncCmd*>(sets[0].second.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cw_name, QStringLiteral("theirs.pdf"));
    EXPECT_TRUE(kvDeletes().isEmpty());
    // B found the lecture missing and made courseware 2 itself, as any member may.
    EXPECT_EQ(b->cwIds(), (QList<quint16>{1, 2, 11}));
    EXPECT_EQ(b->tabbarView()->tabIds(), (QList<short>{1, 2, 11}));
}

}  // namespace
