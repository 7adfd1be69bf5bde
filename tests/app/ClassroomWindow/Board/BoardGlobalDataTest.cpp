// Board-wide state over the fake facade: ids and id blocks, roles, pen and text defaults, the pending
// z orders, the stroke-image test file, and the clamping of drags to the visible board.
#include <limits>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Global/TrimMouseEvent.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"

using BoardTest::BoardFixture;
using BoardTest::Role;
using Lyn::BoardGlobalData;

namespace {

// Drives the process-wide board data object through its setters and getters, with a fake library
// behind it that supplies the members and records the requests for id blocks. As that object is
// shared, values set in one step carry on into the next, and several tests rely on reset() to
// return to the starting state. The pending z order test adds real board items, and the last test
// checks trimMouseEvent against a live graphics view instead of the shared data.
class BoardGlobalDataTest : public BoardFixture {
protected:
    BoardGlobalData* data() const { return BoardGlobalData::getInstance(); }
    // Counts requests since the log was last cleared, whether or not a block was granted in
    // answer.
    int blockRequests() const { return static_cast<int>(fake()->callsNamed("request_atomic_id").size()); }
};

// The base itself is not handed out and the limit is: a block of 99 to 1098 yields 100 up to 1098.
// An id of 0 means there is none to give, and callers have to check for it.
TEST_F(BoardGlobalDataTest, ObjectIdsStayInsideTheGrantedBlock) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data()->newObjectId(), 0);
    EXPECT_FALSE(data()->isObjectIdBaseLimitValid());
    data()->setObjectIdBaseLimitValue(99, 1098);
    EXPECT_TRUE(data()->isObjectIdBaseLimitValid());
    EXPECT_EQ(data()->newObjectId(), 100);
    EXPECT_EQ(data()->newObjectId(), 101);
    EXPECT_EQ(data()->newObjectId(), 102);
    // Up to nine tenths of the block nothing is asked for.
    quint16 id = 102;
    while (id < 998) id = data()->newObjectId();
    // Nine tenths of the 999 ids end at 99 + 899 = 998, so 998 passes quietly and 999 sends the
    // request. Loops like the one above must stop inside the block, because an exhausted block
    // returns 0 again and again and the condition would stay true.
    EXPECT_EQ(blockRequests(), 0);
    EXPECT_EQ(data()->newObjectId(), 999);
    ASSERT_EQ(blockRequests(), 1);
    const auto request = fake()->callsNamed("request_atomic_id").front();
    ASSERT_EQ(request.args.size(), 2u);
    EXPECT_EQ(request.args[1], 5000);  // a teacher's block
    while (id < 1098) id = data()->newObjectId();
    EXPECT_EQ(blockRequests(), 1);  // once until granted
    // Running out returns 0 and does not wrap round to ids already used.
    EXPECT_EQ(data()->newObjectId(), 0);
    EXPECT_EQ(data()->newObjectId(), 0);
    // A new grant replaces the old block at once, so the next id is 6000 + 1.
    data()->setObjectIdBaseLimitValue(6000, 10999);
    EXPECT_EQ(data()->newObjectId(), 6001);
}

TEST_F(BoardGlobalDataTest, AStudentAsksForASmallerBlock) {
    setRole(Role::Student);
    // A block of ten ids, 1 to 10, small enough to use up completely. The call after the last one
    // returns 0, and the single request shows that running out does not ask a second time.
    data()->setObjectIdBaseLimitValue(0, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(data()->newObjectId(), i + 1);
    EXPECT_EQ(data()->newObjectId(), 0);
    ASSERT_EQ(blockRequests(), 1);
    EXPECT_EQ(fake()->callsNamed("request_atomic_id").front().args[1], 1000);
}

// Unlike object ids, unit ids need no grant: they start at 1 with no base set, and a base of 40
// gives 41 next.
TEST_F(BoardGlobalDataTest, UnitIdsCountFromTheBase) {
    EXPECT_EQ(data()->newUnitId(), 1);
    EXPECT_EQ(data()->newUnitId(), 2);
    data()->setUnitIdBase(40);
    EXPECT_EQ(data()->newUnitId(), 41);
    // A base the room set at the top of int's range goes on as the wire's unsigned ids do.
    data()->setUnitIdBase(std::numeric_limits<int>::max());
    // One past the largest int is 0x80000000, negative as an int but the right successor once read
    // as unsigned, which is why the comparison casts.
    EXPECT_EQ(static_cast<quint32>(data()->newUnitId()), 0x80000000u);
    data()->reset();
    EXPECT_EQ(data()->newUnitId(), 1);
}

// The local user is 777 and is not in the member list; -1 stands for the local user too. Questions
// about other ids are answered from the list, whatever role the local user has.
TEST_F(BoardGlobalDataTest, RolesFromTheMembers) {
    using BoardTest::member;
    setRemoteMembers({{801, member(801, Role::Teacher, "Teacher Wu")},
                      {802, member(802, Role::Student, "Li")},
                      {803, member(803, Role::AuthorizedStudent, "Zhang")}});
    const struct {
        Role role;
        bool teacher;
        bool authorised;
    } locals[] = {{Role::Teacher, true, false}, {Role::Student, false, false}, {Role::AuthorizedStudent, false, true}};
    for (const auto& c : locals) {
        setRole(c.role);
        EXPECT_EQ(data()->isTeacher(-1), c.teacher);
        EXPECT_EQ(data()->isTeacher(777), c.teacher);
        EXPECT_EQ(data()->isAllAuthorized(-1), c.authorised);
        EXPECT_TRUE(data()->isEditable(777));
        // Another user's object can be edited by a teacher alone; an authorised student may change
        // their own and no more. The id 9999, which belongs to no member, follows the same rule.
        EXPECT_EQ(data()->isEditable(802), c.teacher);
        EXPECT_EQ(data()->isEditable(9999), c.teacher);
    }
    EXPECT_TRUE(data()->isTeacher(801));
    EXPECT_FALSE(data()->isTeacher(802));
    EXPECT_TRUE(data()->isAllAuthorized(803));
    EXPECT_FALSE(data()->isAllAuthorized(802));
    EXPECT_FALSE(data()->isTeacher(9999));
    EXPECT_EQ(data()->getUserNameById(801), QStringLiteral("Teacher Wu"));
    // The name comes from the member list, so the local user, who is not in it, has an empty one
    // here.
    EXPECT_EQ(data()->getUserNameById(777), QString());
    EXPECT_EQ(data()->getUserId(), 777);
    EXPECT_TRUE(data()->isMe(777));
    EXPECT_FALSE(data()->isMe(801));
    // A failed member lookup reads as nobody.
    setRemoteMembers({{801, member(801, Role::Teacher, "Teacher Wu")}}, -1);
    EXPECT_FALSE(data()->isTeacher(801));
    EXPECT_EQ(data()->getUserNameById(801), QString());
}

TEST_F(BoardGlobalDataTest, DefaultsAndTheirSignals) {
    QSignalSpy writingColor(data(), &BoardGlobalData::writingColorChanged);
    QSignalSpy textColor(data(), &BoardGlobalData::textColorChanged);
    QSignalSpy writingWidth(data(), &BoardGlobalData::writingWidthChanged);
    EXPECT_EQ(data()->getWritingColor(), QColor("#3381FF"));
    EXPECT_EQ(data()->getTextSize(), 50);
    EXPECT_EQ(data()->getWritingWidth(), 4);
    // Setting a value that is already there must not signal. The three setters are given their
    // current defaults, and the summed count has to stay 0.
    data()->setWritingColor(QColor("#3381FF"));
    data()->setWritingWidth(4);
    data()->setTextColor(QColor("#3381FF"));
    EXPECT_EQ(writingColor.count() + textColor.count() + writingWidth.count(), 0);
    data()->setWritingColor(QColor("#48BD32"));
    data()->setWritingWidth(8);
    data()->setTextColor(QColor("#48BD32"));
    // Changed so that the return to 50 after switchToMode can be seen.
    data()->setTextSize(30);
    EXPECT_EQ(writingColor.count(), 1);
    EXPECT_EQ(writingWidth.count(), 1);
    EXPECT_EQ(textColor.count(), 1);
    // Switching the mode puts colours, text size and width back to that mode's defaults, dropping
    // what the user had chosen. The final sum of 3 shows that it does so without signals; code
    // that displays these values has to read them again after a switch.
    data()->switchToMode(true);
    EXPECT_EQ(data()->getWritingColor(), QColor("#EC3450"));
    EXPECT_EQ(data()->getTextColor(), QColor("#EC3450"));
    EXPECT_EQ(data()->getTextSize(), 50);
    EXPECT_EQ(data()->getWritingWidth(), 4);
    data()->switchToMode(false);
    EXPECT_EQ(data()->getWritingColor(), QColor("#3381FF"));
    EXPECT_EQ(writingColor.count() + textColor.count() + writingWidth.count(), 3);
}

// Items wait in a list for z values that the room grants one at a time, each going to the first
// item still alive. The first two here disappear in different ways before any grant arrives, so
// the grant of 7 must reach the third.
TEST_F(BoardGlobalDataTest, ZOrderGrantsSkipItemsGoneAnyWay) {
    // Declared before the items that hang from it, and alive until the test ends.
    Lyn::BoardObjectLayer layer(nullptr);
    auto* destroyedFirst = new BoardTest::MediaItem(&layer, QRectF(0, 0, 10, 10), 1);
    auto* deletedSecond = new BoardTest::MediaItem(&layer, QRectF(0, 0, 10, 10), 2);
    auto* third = new BoardTest::MediaItem(&layer, QRectF(0, 0, 10, 10), 3);
    QSignalSpy modified(third, &Lyn::BoardStandardObject::modified);
    data()->updatePendingZObject(4);  // empty list: only the log line
    data()->insertPendingZObject(destroyedFirst);
    data()->insertPendingZObject(deletedSecond);
    data()->insertPendingZObject(third);
    destroyedFirst->destroy();
    delete deletedSecond;  // without destroy(): through the graphics tree or the board going
    // Deferred deletions wait for an event loop, which the test does not return to, so they are
    // carried out here. Otherwise the first item would still exist when the grant comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    data()->updatePendingZObject(7);
    EXPECT_EQ(third->getZ(), 7);
    EXPECT_EQ(third->zValue(), 7);
    // One grant gives one modified signal, even though both the stored z and the graphics item's z
    // value change.
    EXPECT_EQ(modified.count(), 1);
    data()->updatePendingZObject(8);  // nothing left
    EXPECT_EQ(third->getZ(), 7);
}

TEST_F(BoardGlobalDataTest, StrokeImageTestFile) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/AI.txt");
    // Lines are trimmed and a blank one stays as an empty entry, while names with a path separator
    // are left out, so the list cannot lead outside its folder. Five lines therefore give three
    // entries.
    ASSERT_TRUE(SkyvaneTest::writeFile(path, "a\n\n  b  \n../outside\nsub/dir\n"));
    // Writing the file is not enough: the entries count as available once getAITestDirectoryList
    // has read them.
    EXPECT_FALSE(data()->isAITestAvailable());
    const QStringList entries = data()->getAITestDirectoryList();
    // Removed before the checks, so that the file is gone even if one of them fails, and so that
    // the read after reset() finds none.
    QFile::remove(path);
    EXPECT_EQ(entries, (QStringList{"a", "", "b"}));
    // Until one is chosen, the first entry is the current one.
    EXPECT_EQ(data()->getAITestDirectory(), QStringLiteral("a"));
    EXPECT_TRUE(data()->isAITestAvailable());
    data()->setAITestDirectory(QStringLiteral("b"));
    EXPECT_EQ(data()->getAITestDirectory(), QStringLiteral("b"));
    data()->reset();
    EXPECT_FALSE(data()->isAITestAvailable());
    EXPECT_TRUE(data()->getAITestDirectoryList().isEmpty());  // no file: nothing
}

TEST_F(BoardGlobalDataTest, TrimmedToTheVisibleBoard) {
    QGraphicsScene scene(0, 0, 2000, 2000);
    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.show();
    // A scroll bar limits setValue to its range, and that range depends on the laid-out view, so
    // the scrolling below has to wait until the window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.horizontalScrollBar()->setValue(100);
    view.verticalScrollBar()->setValue(200);
    // The visible part starts at the scroll position (100, 200), and a margin of 10 is kept on
    // each side. That gives 110 to 490 across and 210 to 490 down.
    const double left = 110;
    const double top = 210;
    const double right = left + 400 - 20;
    const double bottom = top + 300 - 20;
    const struct {
        QPointF in;
        QPointF out;
    } cases[] = {{{0, 0}, {left, top}},
                 {{5000, 5000}, {right, bottom}},
                 {{200, 300}, {200, 300}},
                 {{50, 400}, {left, 400}},
                 {{300, 4000}, {300, bottom}}};
    for (const auto& c : cases) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
        // The widget is how the function finds the view and its scroll position; the event at the
        // end has none.
        event.setWidget(view.viewport());
        event.setScenePos(c.in);
        event.setLastScenePos(c.in);
        // The event is changed in place and handed back, so the caller's own event carries the
        // trimmed positions.
        EXPECT_EQ(Lyn::trimMouseEvent(&event), &event);
        // Each axis is limited by itself: (50, 400) becomes (110, 400), with y untouched.
        EXPECT_EQ(event.scenePos(), c.out) << c.in.x() << "," << c.in.y();
        EXPECT_EQ(event.lastScenePos(), c.out);
    }
    QGraphicsSceneMouseEvent loose(QEvent::GraphicsSceneMouseMove);
    loose.setScenePos(QPointF(300, 300));
    loose.setLastScenePos(QPointF(-5, 7));
    Lyn::trimMouseEvent(&loose);
    // With no widget there is no visible area to trim to, and both positions become the origin,
    // even (300, 300), which lies inside the scene.
    EXPECT_EQ(loose.scenePos(), QPointF(0, 0));
    EXPECT_EQ(loose.lastScenePos(), QPointF(0, 0));
}

}  // namespace
