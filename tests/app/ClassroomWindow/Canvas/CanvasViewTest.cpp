// The canvas background and the canvas: composition, the courseware set, the courseware commands and
// the join, over the recording fake facade.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>

#include <unistd.h>

#include "CanvasTestSupport.h"
#include "TestWait.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/Main/MainTabView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "ClassroomWindow/CoursewareSource/H5OperableCourseware.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/CWTotalStateSyncCmd.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// Adds nothing to CanvasFixture: the background view under test creates its canvas itself, so the
// set-up makes none.
class CanvasBGViewTest : public CanvasTest::CanvasFixture {};

// The canvas takes the largest 16:9 rectangle that fits the frame, and the spare length is split
// evenly. A 1600 x 1200 frame gives 1600 x 900 with 300 spare rows, so y is 150; 2000 x 900 gives
// the same size with 400 spare columns, so x is 200; 1920 x 1080 fits exactly.
TEST_F(CanvasBGViewTest, KeepsTheCanvasAtSixteenToNineCentred) {
    QWidget host;
    auto* bg = new CanvasBGView(ClassModeLive, &host);
    EXPECT_EQ(bg->objectName(), QStringLiteral("CavasBGView"));
    QSignalSpy moved(bg, &CanvasBGView::signal_canvasPosChanged);
    const struct {
        QSize frame;
        QRect canvas;
    } cases[] = {{{1600, 1200}, {0, 150, 1600, 900}}, {{2000, 900}, {200, 0, 1600, 900}}, {{1920, 1080}, {0, 0, 1920, 1080}}};
    for (const auto& c : cases) {
        bg->resize(c.frame);
        // The host is not shown, and Qt holds back the resize event of a hidden widget until it is
        // shown. The event is therefore sent by hand, or the layout code would not run here.
        QResizeEvent event(c.frame, QSize());
        QCoreApplication::sendEvent(bg, &event);
        EXPECT_EQ(bg->GetCanvasView()->geometry(), c.canvas);
        // The local view size is shared state outside the widget, so it has to follow each resize
        // along with the geometry.
        EXPECT_EQ(GetLocalViewSize(), c.canvas.size());
        // takeLast needs a non-empty list, hence the assert. Comparing the last emission alone
        // leaves the view free to signal more than once per resize.
        ASSERT_FALSE(moved.isEmpty());
        EXPECT_EQ(moved.takeLast().at(0).toRect(), c.canvas);
    }
    EXPECT_EQ(CanvasBGView::backgroundColor(), QColor(QStringLiteral("#EEEEEE")));
}

// A live teacher's canvas in a hidden 1600 x 900 host. The tests feed it the room's records
// directly and then check three things: the views and tabs, the global id and z-order counters,
// and the writes and deletions that reached the fake facade.
class CanvasViewTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(1600, 900);
        // The host is the parent and owns the canvas; the raw pointer is valid until host.reset().
        canvas = new CanvasView(ClassModeLive, host.get());
        canvas->resize(1600, 900);
        applyRights(canvas, Role::Teacher);
        // Comes last, so that whatever building the canvas and granting the rights sent is not
        // counted in a test that expects no writes.
        clearCalls();
    }
    // Opens courseware the way a record from the room does, not as this member's own open, so it
    // causes no write. The id is narrowed for the lookup and has to fit 16 bits; a refused kind
    // has no view and gives null.
    CoursewareBaseWidget* openMeta(int id, int zorder, CoursewareType type = CW_BOARD, quint32 flags = 0) {
        canvas->HandleCWCmd(CanvasTest::meta(id, zorder, type, QStringLiteral("cw%1").arg(id), flags));
        return canvas->cwWidget(static_cast<quint16>(id));
    }
    void TearDown() override {
        // Deletes the canvas while the base fixture is still up; the other order would leave a
        // live canvas behind after the base has been torn down.
        host.reset();
        CanvasTest::CanvasFixture::TearDown();
    }
    std::unique_ptr<QWidget> host;
    CanvasView* canvas = nullptr;
};

// A replay canvas has null bars and a null chat view, so code that reaches for them has to check
// first. The fixture's live canvas serves as the counterpart at the end.
TEST_F(CanvasViewTest, ReplayCanvasHasNoBars) {
    CanvasView replay(ClassModeReplay, nullptr);
    EXPECT_EQ(replay.tabbarView(), nullptr);
    EXPECT_EQ(replay.toolbarView(), nullptr);
    EXPECT_EQ(replay.GetChatView(), nullptr);
    EXPECT_FALSE(replay.GetToolbarViewGeometry().isValid());
    // 0x50 is 0x40 and 0x10 together, the two bits that grant rights on a live canvas. In replay
    // they grant nothing, and the call has to cope with the missing bars.
    replay.SetOperable(0x50, false);
    EXPECT_FALSE(replay.isOperable());
    EXPECT_NE(canvas->GetChatView(), nullptr);
    EXPECT_EQ(canvas->objectName(), QStringLiteral("CanvasView"));
}

// Boards, PDFs and documents get a view and a tab, documents sharing the PDF view. Pictures, the
// none kind and an unknown number are refused, which leaves neither view nor tab.
TEST_F(CanvasViewTest, KindsGetTheirViewsAndTabs) {
    EXPECT_NE(qobject_cast<BoardCWView*>(openMeta(11, 2, CW_BOARD)), nullptr);
    EXPECT_NE(qobject_cast<PDFView*>(openMeta(12, 3, CW_PDF)), nullptr);
    EXPECT_NE(qobject_cast<PDFView*>(openMeta(13, 4, CW_DOCUMENT)), nullptr);
    EXPECT_EQ(openMeta(14, 5, CW_PICTURE), nullptr);
    EXPECT_EQ(openMeta(15, 6, CW_NONE), nullptr);
    EXPECT_EQ(openMeta(16, 7, static_cast<CoursewareType>(42)), nullptr);
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{11, 12, 13}));
    EXPECT_EQ(canvas->tabbarView()->tabIds(), (QList<short>{11, 12, 13}));
    // The picture's higher z-order still raised the counter; the display stayed.
    EXPECT_EQ(GetCurrMaxZOrderId(), 7);
    // 13 has z-order 4, the highest among views that exist; 5 to 7 came with refused records.
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(13));
    // Exactly one view is unhidden at a time. isHidden is asked because isVisible would be false
    // for all of them under a host that is not shown.
    for (quint16 id : canvas->cwIds()) EXPECT_EQ(!canvas->cwWidget(id)->isHidden(), id == 13) << id;
}

// Follows both counters through live commands. Each only rises: the courseware counter goes from
// 20 to 30, and the z-order counter from 2 to 5 to 6. A view takes the display only when its
// z-order is above the maximum so far, not when it equals it.
TEST_F(CanvasViewTest, LiveMetaAndStateCommands) {
    SetMaxCoursewareId(20);
    CoursewareBaseWidget* twelve = openMeta(12, 2);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(GetCurrMaxCoursewareId(), 20);  // not lowered
    CoursewareBaseWidget* thirty = openMeta(30, 5);
    EXPECT_EQ(GetCurrMaxCoursewareId(), 30);
    EXPECT_EQ(canvas->currDisplayWidget(), thirty);
    // The same meta again: nothing changes.
    canvas->HandleCWCmd(CanvasTest::meta(30, 9, CW_BOARD, QStringLiteral("cw30")));
    // The same pointer shows that the view was kept, not rebuilt. The repeated record's z-order of
    // 9 is ignored as well, so the counter stays at 5.
    EXPECT_EQ(canvas->cwWidget(30), thirty);
    EXPECT_EQ(GetCurrMaxZOrderId(), 5);
    // A state with the same z-order as the maximum updates but does not raise.
    canvas->HandleCWCmd(CanvasTest::mainView(12, 5, 0));
    EXPECT_EQ(canvas->currDisplayWidget(), thirty);
    canvas->HandleCWCmd(CanvasTest::mainView(12, 6, 0));
    EXPECT_EQ(canvas->currDisplayWidget(), twelve);
    EXPECT_EQ(GetCurrMaxZOrderId(), 6);
    // States for absent views and unknown commands are dropped.
    canvas->HandleCWCmd(CanvasTest::mainView(99, 50, 0));
    canvas->HandleCWCmd(CanvasTest::total(7));
    canvas->HandleCWCmd(nullptr);
    // The state for 99 carried z-order 50. A state without a view leaves the counter alone, unlike
    // a refused meta record, which raises it.
    EXPECT_EQ(GetCurrMaxZOrderId(), 6);
    // Applying what came from the room must not write it back, or members would keep answering
    // each other's records.
    EXPECT_TRUE(kvSets().isEmpty());
}

TEST_F(CanvasViewTest, RoomMetaForAnotherFileReplacesTheView) {
    canvas->HandleCWCmd(CanvasTest::meta(12, 2, CW_PDF, QStringLiteral("a.pdf"), 0, QStringLiteral("/a.pdf"),
                                         QStringLiteral("http://h/a.pdf")));
    // A QPointer turns null when its object is destroyed, so the check below proves that the old
    // view is gone as soon as the command returns, with no event loop run in between.
    QPointer<CoursewareBaseWidget> first = canvas->cwWidget(12);
    canvas->HandleCWCmd(CanvasTest::meta(12, 3, CW_BOARD, QStringLiteral("b.bs"), 0, QStringLiteral("/b.bs")));
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(qobject_cast<BoardCWView*>(canvas->cwWidget(12)), nullptr);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(12));
    // One child in the layer means that the old view does not linger beneath its replacement.
    EXPECT_EQ(canvas->cwLayer()->findChildren<CoursewareBaseWidget*>().size(), 1);
}

TEST_F(CanvasViewTest, AReplacedViewHandsTheDisplayToItsReplacementAndWritesNothing) {
    // Two members opened a file at the same instant under one id: the room's record names the other file,
    // the earlier opener's.
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    openMeta(2, 3, CW_PDF, kCWFlagMainCourseware);
    openMeta(11, 4);
    openMeta(12, 5);
    ASSERT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(12));
    // The first case replaces the displayed view, the second a hidden one. They share one canvas,
    // so the second runs with 12 already replaced by a PDF view. Each record repeats the z-order
    // its courseware has, so nothing here is a reason to raise a view.
    const struct {
        int id;
        int zorder;
        const char* name;
    } cases[] = {{12, 5, "theirs.pdf"}, {11, 4, "other.pdf"}};
    for (const auto& c : cases) {
        clearCalls();
        QPointer<CoursewareBaseWidget> old = canvas->cwWidget(static_cast<quint16>(c.id));
        auto theirs = CanvasTest::meta(c.id, c.zorder, CW_PDF, QLatin1String(c.name), 0,
                                       QStringLiteral("/cloud/") + QLatin1String(c.name),
                                       QStringLiteral("http://h/") + QLatin1String(c.name));
        // The lower opener uid wins, and no uid is lower than 0, so this record cannot lose to the
        // one already held.
        theirs->uid = 0;
        canvas->HandleCWCmd(theirs);
        EXPECT_TRUE(old.isNull()) << c.id;
        CoursewareBaseWidget* replacement = canvas->cwWidget(static_cast<quint16>(c.id));
        ASSERT_NE(qobject_cast<PDFView*>(replacement), nullptr) << c.id;
        // 12 was displayed: its replacement is; 11 was not: 12's replacement stays.
        EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(12)) << c.id;
        EXPECT_FALSE(canvas->cwWidget(12)->isHidden()) << c.id;
        // Removing a displayed view normally hands the display to another one, and showing a view
        // by user action gives it a new z-order and writes it. Courseware 2 still at 3, the
        // maximum still at 5 and no writes show that the replacement skips that path.
        EXPECT_EQ(canvas->cwWidget(2)->GetZOrder(), 3) << "the lecture took no z-order, case " << c.id;
        EXPECT_EQ(GetCurrMaxZOrderId(), 5) << c.id;
        EXPECT_TRUE(kvSets().isEmpty()) << "nothing the user did goes to the room, case " << c.id;
        EXPECT_TRUE(kvDeletes().isEmpty()) << c.id;
        // Counted, not just looked up: the replacement must neither lose the tab nor add a second
        // one for the same id.
        EXPECT_EQ(canvas->tabbarView()->tabIds().count(static_cast<short>(c.id)), 1) << c.id;
    }
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{1, 2, 11, 12}));
}

// The room's record of an earlier opener replaces the displayed courseware: the replacement's tab is the
// current one, drawn so, and the tabs go on switching the display.
TEST_F(CanvasViewTest, TheReplacementOfTheDisplayedCoursewareHasTheCurrentTab) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    openMeta(11, 3);
    MainTabbarView* tabs = canvas->tabbarView();
    ASSERT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(11));
    // The current tab is drawn as a disabled button, and click() on a disabled button does
    // nothing. A replacement whose tabs had the wrong enabled state would therefore also make the
    // clicks below fail to switch.
    ASSERT_FALSE(tabs->tabView(11)->button()->isEnabled());
    auto theirs = CanvasTest::meta(11, 3, CW_PDF, QStringLiteral("theirs.pdf"), 0, QStringLiteral("/cloud/theirs.pdf"),
                                   QStringLiteral("http://h/theirs.pdf"));
    theirs->uid = 0;
    canvas->HandleCWCmd(theirs);
    ASSERT_NE(qobject_cast<PDFView*>(canvas->currDisplayWidget()), nullptr);
    EXPECT_EQ(tabs->getCurrentTab(), 11);
    EXPECT_FALSE(tabs->tabView(11)->button()->isEnabled()) << "drawn as the current tab";
    EXPECT_TRUE(tabs->tabView(1)->button()->isEnabled());
    tabs->tabView(1)->button()->click();
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(1));
    EXPECT_TRUE(tabs->tabView(11)->button()->isEnabled());
    tabs->tabView(11)->button()->click();
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(11));
    EXPECT_FALSE(tabs->tabView(11)->button()->isEnabled());
}

// Two members opened other files under one id at once. Every member keeps the record of the lower opener
// uid whatever order the records come in, and of one opener uid (an H5 page carries the class host's uid
// whoever opens it) the record of the lower file address; a member whose own record lost writes the winner
// again, since a room without echo keeps the last write, which may be the loser's. The two same-uid rows of
// an own open are the two openers of one pair: both end on a.pdf, and the room's last write is a.pdf's.
TEST_F(CanvasViewTest, OpenersOfOneIdAtOnceSettleOnTheLowerUidsRecord) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    // Every record has id 11, z-order 3 and the PDF kind; only uid and name differ. Both addresses
    // end in the name, so a.pdf has the lower address and b.pdf the later one.
    const auto record = [](quint32 uid, const QString& name) {
        auto cmd = CanvasTest::meta(11, 3, CW_PDF, name, 0, QStringLiteral("/cloud/") + name,
                                    QStringLiteral("http://h/") + name);
        cmd->uid = uid;
        return cmd;
    };
    const auto shown = [this] { return canvas->cwWidget(11)->GetCoursewareInfo().file_name; };
    // Lists the meta records among the writes as key:name, the key in hex without leading zeros.
    // Courseware 11 has the key 0x01000000 + 11, printed as 100000b. Other commands fail the cast
    // and are left out.
    const auto written = [this] {
        QStringList names;
        for (const auto& set : kvSets()) {
            if (auto* meta = dynamic_cast<const CWMetaSyncCmd*>(set.second.get())) {
                names << QStringLiteral("%1:%2").arg(set.first, 0, 16).arg(meta->cw_name);
            }
        }
        return names;
    };
    // With an own open of uid 20, a record of uid 30 is kept out and nothing is written, because
    // it is the other member, whose record lost, who writes the winner. A record of uid 10 wins,
    // so it is shown and written once. When the first record came from the room too, neither
    // outcome is this member's to repair, so writes stay empty.
    const struct {
        const char* name;
        bool ownOpen;  // the first record is this member's own open
        quint32 firstUid;
        const char* first;
        quint32 secondUid;
        const char* second;
        const char* shows;
        QStringList writes;
    } cases[] = {
        {"a later opener's record is kept out", true, 20, "first.pdf", 30, "second.pdf", "first.pdf", {}},
        {"an earlier opener's record wins over the own one, written again", true, 20, "first.pdf", 10, "second.pdf",
         "second.pdf", {QStringLiteral("100000b:second.pdf")}},
        {"the same opener's record of a later address is kept out", true, 20, "a.pdf", 20, "b.pdf", "a.pdf", {}},
        {"the same opener's record of an earlier address wins over the own one, written again", true, 20, "b.pdf", 20,
         "a.pdf", "a.pdf", {QStringLiteral("100000b:a.pdf")}},
        {"another's loss: the winner shows, nothing written", false, 20, "first.pdf", 10, "second.pdf", "second.pdf", {}},
        {"another's record kept, nothing written", false, 20, "first.pdf", 30, "second.pdf", "first.pdf", {}},
        {"another's records of one opener: the earlier address shows", false, 20, "b.pdf", 20, "a.pdf", "a.pdf", {}},
        {"another's records of one opener: the later address is kept out", false, 20, "a.pdf", 20, "b.pdf", "a.pdf", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = QLatin1String(c.first);
        if (c.ownOpen) {
            // An own open takes this path and writes to the room; the other branch only receives.
            // The canvas has to remember which it was, since that decides whether a loss is
            // answered with a write.
            CoursewareInfo info = canvas->FillCWInfo(record(c.firstUid, first));
            ASSERT_TRUE(canvas->OpenAndSyncCW(info));
        } else {
            canvas->HandleCWCmd(record(c.firstUid, first));
        }
        ASSERT_EQ(shown(), first);
        // Drops the write of the own open itself, so that what remains was caused by the second
        // record.
        clearCalls();
        canvas->HandleCWCmd(record(c.secondUid, QLatin1String(c.second)));
        EXPECT_EQ(shown(), QLatin1String(c.shows));
        EXPECT_EQ(written(), c.writes);
        bool wasGame = false;
        // Frees id 11, or the next case's first record would have to compete with this case's
        // winner. The wasGame result is not used.
        canvas->CloseCWWidget(11, wasGame);
    }
    // Three at once: the own record (30) loses to 20, then 20 to 10; each loss writes the winner, so that
    // this member's last write is the winner's whichever write the room got last. 20 again is kept out.
    ASSERT_TRUE(canvas->OpenAndSyncCW(canvas->FillCWInfo(record(30, QStringLiteral("c.pdf")))));
    clearCalls();
    canvas->HandleCWCmd(record(20, QStringLiteral("b.pdf")));
    canvas->HandleCWCmd(record(10, QStringLiteral("a.pdf")));
    canvas->HandleCWCmd(record(20, QStringLiteral("b.pdf")));
    EXPECT_EQ(shown(), QStringLiteral("a.pdf"));
    EXPECT_EQ(written(), (QStringList{QStringLiteral("100000b:b.pdf"), QStringLiteral("100000b:a.pdf")}));
}

// A record's id is an int while views are kept by 16-bit id, so the range has to be checked before
// narrowing.
TEST_F(CanvasViewTest, IdsBeyondSixteenBitsAreDroppedLiveAsAtTheJoin) {
    CoursewareBaseWidget* board = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    QPointer<CoursewareBaseWidget> kept = board;
    clearCalls();
    // 65537 and -65535 would be courseware 1 in 16 bits, 65547 courseware 11.
    for (const int id : {65537, -65535, 65547, -1, 0x7FFFFFFF}) {
        // If narrowed, the meta for 65537 would replace the main board with a PDF and the state
        // would lift it from z-order 2 to 9. -1 and 0x7FFFFFFF would both become 65535.
        canvas->HandleCWCmd(CanvasTest::meta(id, 9, CW_PDF, QStringLiteral("x.pdf"), 0, QStringLiteral("/x.pdf"),
                                             QStringLiteral("http://h/x.pdf")));
        canvas->HandleCWCmd(CanvasTest::mainView(id, 9, 300));
    }
    // Has to be an assert: board is a raw pointer and is dereferenced just below.
    ASSERT_FALSE(kept.isNull()) << "the main board stays";
    EXPECT_EQ(canvas->cwIds(), QList<quint16>{1});
    EXPECT_EQ(board->GetZOrder(), 2);
    EXPECT_EQ(GetCurrMaxZOrderId(), 2);
    EXPECT_EQ(canvas->currDisplayWidget(), board);
    EXPECT_TRUE(kvSets().isEmpty());
}

// The public flag, the game type and the slide sync setting live in the opener's view. An incoming
// record of the same file must update the view's information without resetting them.
TEST_F(CanvasViewTest, TheOpenersOwnRecordBackFromTheRoomKeepsWhatOnlyTheOpenerKnows) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    CoursewareInfo info;
    info.type = CW_BOARD;
    info.file_name = QStringLiteral("plan.bs");
    info.net_path = QStringLiteral("/cloud/plan.bs");
    info.original_file_url = QStringLiteral("http://h/plan.bs");
    info.is_public = true;
    info.game_type = GameTypeFirst;
    clearCalls();
    ASSERT_TRUE(canvas->OpenAndSyncCW(info));
    // The info names no id, so the open takes the next free one; generated ids start at 11.
    CoursewareBaseWidget* view = canvas->cwWidget(11);
    ASSERT_NE(view, nullptr);
    // Set after the open, so the record captured below was written before this value existed; a
    // plain overwrite from it would lose the setting.
    view->setSyncSlideByTeacher(1);
    CanvasTest::Cmd own;
    // A courseware writes under two keys, its state under the bare id and its meta record under
    // 0x01000000 plus the id. The meta record is the one wanted.
    for (const auto& [key, cmd] : kvSets()) {
        if (key == 0x01000000u + 11) own = cmd;
    }
    ASSERT_NE(own, nullptr);
    // A room that echoes its writers hands the record back; a later record of the same file (its
    // conversion's, say) is no different.
    auto later = std::make_shared<CWMetaSyncCmd>(*std::static_pointer_cast<CWMetaSyncCmd>(own));
    later->cw_conv_url = QStringLiteral("http://h/plan-converted.bs");
    for (const CanvasTest::Cmd& record : {own, std::static_pointer_cast<BaseCmd>(later)}) {
        canvas->HandleCWCmd(record);
        // Keeping the view matters beyond its flags: a rebuilt one would leave the pointer used on
        // the next line dangling.
        ASSERT_EQ(canvas->cwWidget(11), view);
        const CoursewareInfo now = view->GetCoursewareInfo();
        EXPECT_TRUE(now.is_public);
        EXPECT_EQ(now.game_type, GameTypeFirst);
        EXPECT_TRUE(now.isGame());
        EXPECT_EQ(now.sync_type, 1);
    }
    // What the record does carry is taken over, so keeping the local fields does not mean ignoring
    // the record.
    EXPECT_EQ(view->GetCoursewareInfo().converted_file_url, QStringLiteral("http://h/plan-converted.bs"));
}

// A close command from the page arrives in a call made through the view itself. Deleting the view
// there would return into a destroyed object, so the close has to wait until the call has unwound.
TEST_F(CanvasViewTest, AWebPagesCloseRunsAfterThePagesCallHasReturned) {
    // The page's web view cannot sandbox itself for root (the program switches the sandbox off then too).
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    auto* page = qobject_cast<H5OperableCourseware*>(openMeta(21, 3, CW_H5));
    ASSERT_NE(page, nullptr);
    QPointer<CoursewareBaseWidget> alive = page;
    clearCalls();
    // As the page's channel delivers it: the page, its channel and this call are still on the stack.
    page->onCommandReceivedString(QStringLiteral("qor_cw_cmd://{\"command\":\"close\"}"));
    // Together with the next check this shows that the close is merely pending: the view is alive
    // and still registered under its id.
    EXPECT_FALSE(alive.isNull()) << "the view was deleted inside the page's own call";
    EXPECT_EQ(canvas->cwWidget(21), page);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return alive.isNull(); }));
    EXPECT_EQ(canvas->cwIds(), QList<quint16>{1});
    // A close asked for by the page counts as this member's own, so both keys of the courseware
    // are deleted, state first and then meta.
    EXPECT_EQ(kvDeletes(), (QVector<unsigned>{21u, 0x01000000u + 21}));
    // Handles deletions still queued now, while the fixture is up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CanvasViewTest, TotalStateRaisesOnly) {
    SetMaxCoursewareId(10);
    canvas->HandleCWTotalStateCmd(CanvasTest::total(8));
    EXPECT_EQ(GetCurrMaxCoursewareId(), 10);
    canvas->HandleCWTotalStateCmd(CanvasTest::total(25));
    EXPECT_EQ(GetCurrMaxCoursewareId(), 25);
    // 70000 is beyond 16 bits and is ignored whole; narrowed it would be 4464 and would still
    // raise the counter from 25. The command after it is not a total at all and is dropped as
    // well.
    canvas->HandleCWTotalStateCmd(CanvasTest::total(70000));
    canvas->HandleCWTotalStateCmd(CanvasTest::mainView(1, 1, 0));
    EXPECT_EQ(GetCurrMaxCoursewareId(), 25);
}

// A deletion is sorted by its key's high byte: some keys remove an object from a board, a bare id
// closes a courseware, and others, such as meta keys, change nothing here.
TEST_F(CanvasViewTest, DeletedKeysByKind) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    openMeta(5, 3);
    auto* five = qobject_cast<BoardCWView*>(canvas->cwWidget(5));
    ASSERT_NE(five, nullptr);
    five->HandleBoardSyncCmd(CanvasTest::boardText(5, 7, 1));
    five->HandleBoardSyncCmd(CanvasTest::boardText(5, 0x23, 1));
    BoardEventHandler* handler = five->GetBoardView()->getEventHandler();
    ASSERT_NE(handler->getObject(7), nullptr);
    canvas->HandleDeleteKey(0x01000000 + 5);  // a meta key: nothing
    EXPECT_NE(canvas->cwWidget(5), nullptr);
    // The object id sits above twelve bits of courseware id: (7 << 12) + 5 is 0x7005, object 7 on
    // courseware 5.
    canvas->HandleDeleteKey(0x03000000 + (7 << 12) + 5);
    EXPECT_EQ(handler->getObject(7), nullptr);
    // This key holds the object id without a courseware id, so the canvas itself has to find the
    // board with the object.
    canvas->HandleDeleteKey(0x64000000 + 0x23);
    EXPECT_EQ(handler->getObject(0x23), nullptr);
    canvas->HandleDeleteKey(0x080003E8);
    canvas->HandleDeleteKey(4097);  // 16-bit ids: not courseware 1
    EXPECT_NE(canvas->cwWidget(1), nullptr);
    // The bare id is the key of the courseware's state, and its deletion closes the view. The meta
    // key above did not, so one close in the room is acted on once.
    canvas->HandleDeleteKey(5);
    EXPECT_EQ(canvas->cwWidget(5), nullptr);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(1));
    EXPECT_TRUE(kvDeletes().isEmpty());  // a deletion seen is not deleted again
}

// Two rules meet at a tie. The display moves only to a strictly higher z-order, so 3, opened first
// at 9, stays shown when 2 arrives at 9. The search for the top view prefers the lower id, so it
// names 2.
TEST_F(CanvasViewTest, TopViewTiesGoToTheLowerIdAndClosingPicksTheTop) {
    openMeta(3, 9);
    openMeta(2, 9);
    openMeta(1, 5);
    EXPECT_EQ(canvas->GetTopCWWidget(), canvas->cwWidget(2));
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(3));  // the first with the new highest z-order
    clearCalls();
    // Closing a hidden view leaves the display.
    canvas->CloseCW(1);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(3));
    // CloseCW is the user's close and tells the room, deleting the state key and then the meta
    // key; HandleDeleteKey closes without doing so.
    EXPECT_EQ(kvDeletes(), (QVector<unsigned>{1u, 0x01000001u}));
    // Closing the displayed one shows the top remaining view.
    canvas->CloseCW(3);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(2));
    EXPECT_FALSE(canvas->cwWidget(2)->isHidden());
    canvas->CloseCW(2);
    EXPECT_EQ(canvas->currDisplayWidget(), nullptr);
    // The closed tabs shrink away.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return canvas->tabbarView()->tabIds().isEmpty(); }));
}

// A click on a tab raises its courseware to one above the maximum, here from 2 to 4 as 12 is at 3,
// and writes that state once. Clicking the tab already displayed must not take a new z-order, or
// repeated clicks would flood the room.
TEST_F(CanvasViewTest, TabClickRaisesAndDisplaysOnce) {
    openMeta(11, 2);
    openMeta(12, 3);
    clearCalls();
    canvas->onTabbarTabClicked(11);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(11));
    EXPECT_EQ(canvas->cwWidget(11)->GetZOrder(), 4);
    const auto sets = kvSets();
    ASSERT_EQ(sets.size(), 1);  // the board's state with its new z-order
    EXPECT_EQ(sets[0].first, 11u);
    clearCalls();
    canvas->onTabbarTabClicked(11);
    EXPECT_TRUE(kvSets().isEmpty());
}

// A student's close has to fail on both sides: the view stays, and no key is deleted, since a
// deletion would close the courseware for everyone.
TEST_F(CanvasViewTest, StudentsTabCloseChangesNothing) {
    becomes(Role::Student);
    applyRights(canvas, Role::Student);
    openMeta(11, 2);
    clearCalls();
    canvas->tabbarView()->closeTab(11);
    EXPECT_NE(canvas->cwWidget(11), nullptr);
    EXPECT_TRUE(kvDeletes().isEmpty());
}

TEST_F(CanvasViewTest, OperableRightsFollowTheStateBits) {
    openMeta(11, 2);
    becomes(Role::Student);
    // With 0x40 a student may draw but not operate: the toolbar appears in its pen-only mode and
    // the tab bar stays hidden. The rights are also passed down to the open courseware, whose own
    // information must agree with the canvas.
    canvas->SetOperable(0x40, false);
    EXPECT_FALSE(canvas->isOperable());
    EXPECT_TRUE(canvas->isPenOperable());
    EXPECT_EQ(canvas->toolbarView()->operationMode(), MainToolbarView::ModePenOnly);
    EXPECT_FALSE(canvas->toolbarView()->isHidden());
    EXPECT_TRUE(canvas->tabbarView()->isHidden());
    EXPECT_FALSE(canvas->cwWidget(11)->GetCoursewareInfo().operable);
    EXPECT_TRUE(canvas->cwWidget(11)->GetCoursewareInfo().pen_operable);
    canvas->SetOperable(0, false);
    EXPECT_TRUE(canvas->toolbarView()->isHidden());
    becomes(Role::AuthorizedStudent);
    // 0x10 gives an authorized student full operation, which brings the tab bar back.
    canvas->SetOperable(0x10, false);
    EXPECT_TRUE(canvas->isOperable());
    EXPECT_FALSE(canvas->tabbarView()->isHidden());
}

// Rebuild drops the rights too, so they have to be set again afterwards. The counters return to
// their start: without that, the next values after 12 and 3 would be 13 and 4 instead of 11 and 2.
TEST_F(CanvasViewTest, RebuildEmptiesAndRestartsTheCounters) {
    openMeta(11, 2);
    openMeta(12, 3);
    canvas->Rebuild();
    EXPECT_TRUE(canvas->cwIds().isEmpty());
    EXPECT_EQ(canvas->currDisplayWidget(), nullptr);
    EXPECT_FALSE(canvas->isOperable());
    EXPECT_TRUE(canvas->tabbarView()->tabIds().isEmpty());
    EXPECT_EQ(GenerateCoursewareId(), 11);
    EXPECT_EQ(GenerateZOrderId(), 2);
}

// Tests of HandleInitCWCmd, which takes the whole store at once: the meta records, the states and
// the total, which may be null.
class CanvasJoinTest : public CanvasViewTest {
protected:
    void setMainCourseware(const QString& netPath) {
        CourseInfo course;
        course.host_uid = 5;
        course.mate_info.net_path = netPath;
        course.mate_info.origin_url = QStringLiteral("http://h/") + netPath.section(QLatin1Char('/'), -1);
        canvas->SetCourseInfo(course);
    }
};

// In an empty room a teacher's join creates the main board as 1 and the lesson as 2, at z-orders 2
// and 3, so the lesson is on top. Both meta records are written and no states. The fixed ids do
// not use up generated ones, so the next is still 11.
TEST_F(CanvasJoinTest, EmptyRoomGetsMainBoardAndCourseware) {
    setMainCourseware(QStringLiteral("/lessons/lesson.pdf"));
    canvas->HandleInitCWCmd({}, {}, nullptr);
    EXPECT_TRUE(canvas->initSyncDone());
    ASSERT_NE(canvas->cwWidget(1), nullptr);
    ASSERT_NE(canvas->cwWidget(2), nullptr);
    EXPECT_EQ(canvas->cwWidget(1)->GetZOrder(), 2);
    EXPECT_EQ(canvas->cwWidget(2)->GetZOrder(), 3);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(2));
    EXPECT_EQ(canvas->cwWidget(2)->GetCoursewareInfo().file_name, QStringLiteral("lesson.pdf"));
    QList<unsigned> keys;
    for (const auto& set : kvSets()) keys.append(set.first);
    EXPECT_EQ(keys, (QList<unsigned>{0x01000001u, 0x01000002u}));
    EXPECT_EQ(GenerateCoursewareId(), 11);
}

// The metas come as 14, 11, 12 with a stray total among them, and views and tabs still end up in
// id order. The state for 99 has no view, so its z-order of 40 does not count and the maximum
// stays 9.
TEST_F(CanvasJoinTest, MetasInIdOrderStatesRoutedDisplayByZOrder) {
    canvas->HandleInitCWCmd({CanvasTest::meta(14, 9, CW_BOARD, QStringLiteral("c")),
                             CanvasTest::meta(11, 5, CW_BOARD, QStringLiteral("a"), kCWFlagMainBoard),
                             CanvasTest::meta(12, 9, CW_BOARD, QStringLiteral("b"), kCWFlagMainCourseware),
                             CanvasTest::total(3)},
                            {CanvasTest::boardText(11, 3, 42), CanvasTest::boardText(1001, 1, 42),
                             CanvasTest::boardText(500, 1, 42), CanvasTest::mainView(99, 40, 0)},
                            CanvasTest::total(8));
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{11, 12, 14}));
    EXPECT_EQ(canvas->tabbarView()->tabIds(), (QList<short>{11, 12, 14}));
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(12));  // tie 9/9: the lower id
    EXPECT_EQ(GetCurrMaxZOrderId(), 9);
    // A stale total: the counter follows the highest meta id.
    EXPECT_EQ(GetCurrMaxCoursewareId(), 14);
    // Of the two texts for boards without a view, 1001 and 500, exactly one is kept for the answer
    // sheet; the other is dropped.
    EXPECT_EQ(canvas->answerSheetBoardEvents().size(), 1);
    EXPECT_NE(canvas->cwWidget(11)->GetBoardView()->getEventHandler()->getObject(3), nullptr);
    // Both main courseware exist: nothing is created or stored.
    EXPECT_TRUE(kvSets().isEmpty());
}

TEST_F(CanvasJoinTest, StatesWithIdsBeyondSixteenBitsAreSkipped) {
    // 65547 and -65525 would be courseware 11 in 16 bits.
    canvas->HandleInitCWCmd({CanvasTest::meta(11, 5, CW_BOARD, QStringLiteral("a"), kCWFlagMainBoard),
                             CanvasTest::meta(12, 6, CW_BOARD, QStringLiteral("b"), kCWFlagMainCourseware)},
                            {CanvasTest::mainView(65547, 40, 0), CanvasTest::mainView(-65525, 41, 0)},
                            CanvasTest::total(12));
    // Narrowed, the second state would have put 11 at z-order 41 and on display in place of 12.
    EXPECT_EQ(canvas->cwWidget(11)->GetZOrder(), 5);
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(12));
    EXPECT_EQ(GetCurrMaxZOrderId(), 6);
}

TEST_F(CanvasJoinTest, TeacherWithoutOwnBlockAsksForOne) {
    canvas->HandleInitCWCmd({}, {CanvasTest::boardText(1, 3, 42)}, nullptr);
    // Either of the two calls will do, but there must be exactly one in all. The set-up cleared
    // the log, so it stems from the join.
    EXPECT_EQ(fake()->callsNamed("request_atomic_id").size() + fake()->callsNamed("get_atomic_id").size(), 1u);
}

// The same empty join that creates a main board on a live canvas creates nothing in replay.
TEST_F(CanvasJoinTest, ReplayJoinMakesNoMainBoard) {
    CanvasView replay(ClassModeReplay, nullptr);
    replay.HandleInitCWCmd({}, {}, nullptr);
    EXPECT_TRUE(replay.cwIds().isEmpty());
}

// The course information sets no kind, so it has to come from the path. The refused picture does
// not keep the main board from being created.
TEST_F(CanvasJoinTest, PictureMainCoursewareIsNotOpened) {
    setMainCourseware(QStringLiteral("/lessons/cover.png"));
    canvas->HandleInitCWCmd({}, {}, nullptr);
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{1}));
}

TEST_F(CanvasJoinTest, TeacherReplacesAChangedMainCourseware) {
    setMainCourseware(QStringLiteral("/lessons/old.pdf"));
    canvas->HandleInitCWCmd({}, {}, nullptr);
    clearCalls();
    CourseInfo course = canvas->getCourseInfo();
    // Only the path changes and the address stays the old one, so the path alone is enough to
    // count as another file.
    course.mate_info.net_path = QStringLiteral("/lessons/new.pdf");
    canvas->UpdateCourseInfo(course);
    EXPECT_EQ(canvas->cwWidget(2)->GetCoursewareInfo().net_path, QStringLiteral("/lessons/new.pdf"));
    // The old lesson's two keys are deleted and the new one opens under the same id, 2.
    EXPECT_EQ(kvDeletes(), (QVector<unsigned>{2u, 0x01000002u}));
    // From here the same update comes to a student, who must leave the view as it is: replacing
    // the main courseware is up to the teacher.
    becomes(Role::Student);
    course.mate_info.net_path = QStringLiteral("/lessons/third.pdf");
    canvas->UpdateCourseInfo(course);
    EXPECT_EQ(canvas->cwWidget(2)->GetCoursewareInfo().net_path, QStringLiteral("/lessons/new.pdf"));
}

}  // namespace
