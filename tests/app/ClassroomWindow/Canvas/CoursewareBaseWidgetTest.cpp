// The courseware base widget through a test kind: z-order raising, state and board commands, meta data,
// keys, the bottom bar's timers and the slides package fix.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/PPTSyncCommand.h"
#include "TestWait.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

using BoardTest::LateBoard;

// Stands in for a concrete courseware kind. Sync is replaced and only counted, while the other two
// overrides record their argument and still run the base's code.
class TestKind : public CoursewareBaseWidget {
public:
    TestKind(ClassMode mode, const CoursewareInfo& info) : CoursewareBaseWidget(mode, info, nullptr) {}
    // Gives the widget a board that is not ready yet. The widget is its parent and so deletes it.
    // The connection made here is what applies the waiting commands once the board reports ready;
    // without it they would stay queued.
    LateBoard* addBoard() {
        auto* board = new LateBoard;
        board->setParent(this);
        board->setId(static_cast<short>(cw_info_.id));
        board_view_ = board;
        connect(board, &BoardView::ready, this, &CoursewareBaseWidget::processPendingBoardCommands);
        return board;
    }
    // The base is not called, so the count is the only trace a sync leaves.
    void Sync() override { ++syncs; }
    void SetSlideOperable(bool operable) override {
        slideCalls.append(operable);
        CoursewareBaseWidget::SetSlideOperable(operable);
    }
    void OnCWConverted(const QString& url) override {
        converted.append(url);
        CoursewareBaseWidget::OnCWConverted(url);
    }
    int syncs = 0;
    QList<bool> slideCalls;
    QStringList converted;
};

// The defaults describe a board its member may operate. The sync type is left at its initial
// value, which the state tests rely on being 0.
CoursewareInfo record(quint16 id, quint16 zorder, CoursewareType type = CW_BOARD, bool operable = true) {
    CoursewareInfo info;
    info.id = id;
    info.zorder = zorder;
    info.type = type;
    info.operable = operable;
    info.file_name = QStringLiteral("f%1").arg(id);
    return info;
}

class CoursewareBaseWidgetTest : public CanvasTest::CanvasFixture {};

TEST_F(CoursewareBaseWidgetTest, SlidesStoredAsPackageGetTheirPackageUrl) {
    CoursewareInfo info = record(11, 2, CW_SLIDES);
    info.original_file_url = QStringLiteral("http://h/deck.zip");
    // The package URL is already there when the constructor returns, so a temporary is enough to
    // read it.
    EXPECT_EQ(TestKind(ClassModeLive, info).GetCoursewareInfo().zip_file_url, QStringLiteral("http://h/deck.zip"));
    // The ending is compared with case: ".ZIP" does not count as a package. The PDF record below
    // shows that the type must be slides as well.
    info.original_file_url = QStringLiteral("http://h/deck.ZIP");
    EXPECT_TRUE(TestKind(ClassModeLive, info).GetCoursewareInfo().zip_file_url.isEmpty());
    info.type = CW_PDF;
    info.original_file_url = QStringLiteral("http://h/deck.zip");
    EXPECT_TRUE(TestKind(ClassModeLive, info).GetCoursewareInfo().zip_file_url.isEmpty());
}

TEST_F(CoursewareBaseWidgetTest, PressTakesANewZOrderOnlyBelowTheTop) {
    // The highest z-order is shared between widgets. The one at 5 equals it and is left alone; the
    // one at 3 takes 5 + 1 = 6, and the shared value moves to 6 with it.
    SetMaxZOrderId(5);
    TestKind top(ClassModeLive, record(11, 5));
    QTest::mouseClick(&top, Qt::LeftButton);
    EXPECT_EQ(top.syncs, 0);
    EXPECT_EQ(top.GetZOrder(), 5);
    TestKind low(ClassModeLive, record(12, 3));
    QTest::mouseClick(&low, Qt::LeftButton);
    EXPECT_EQ(low.syncs, 1);
    EXPECT_EQ(low.GetZOrder(), 6);
    EXPECT_EQ(GetCurrMaxZOrderId(), 6);
    low.SetTopWidget();  // already on top
    EXPECT_EQ(low.syncs, 1);
}

TEST_F(CoursewareBaseWidgetTest, MemberWhoMayNotOperateOnlyLooks) {
    becomes(Role::Student);
    SetMaxZOrderId(9);
    // At 3 the view lies well below the top value of 9, so a press would raise it if the member
    // could operate it. Neither the view's z-order nor the shared one may change.
    TestKind view(ClassModeLive, record(11, 3, CW_BOARD, false));
    QTest::mouseClick(&view, Qt::LeftButton);
    view.SetTopWidget();
    EXPECT_EQ(view.syncs, 0);
    EXPECT_EQ(view.GetZOrder(), 3);
    EXPECT_EQ(GetCurrMaxZOrderId(), 9);
}

TEST_F(CoursewareBaseWidgetTest, StateCommandsByRolePhaseAndKind) {
    // Each row sends one command to a fresh view at z-order 2 with sync type 0. The last three
    // columns are the sync type afterwards, the arguments passed to SetSlideOperable and the
    // number of tips.
    const struct {
        Role role;
        bool init;
        CanvasTest::Cmd cmd;
        int syncType;
        QList<bool> slideCalls;
        int tips;
    } cases[] = {
        {Role::Student, false, CanvasTest::pdfState(11, 7, 1), 1, {true}, 1},
        {Role::Student, true, CanvasTest::pdfState(11, 7, 1), 1, {true}, 0},
        {Role::Student, false, CanvasTest::mainView(11, 7, 0, 1), 1, {true}, 1},
        {Role::Student, false, CanvasTest::pdfState(11, 7, 0), 0, {}, 0},  // unchanged
        {Role::Teacher, false, CanvasTest::pdfState(11, 7, 1), 0, {}, 0},
        {Role::Teacher, true, CanvasTest::pdfState(11, 7, 1), 1, {}, 0},  // taken silently at join
    };
    int row = 0;
    for (const auto& c : cases) {
        becomes(c.role);
        TestKind view(ClassModeLive, record(11, 2));
        QSignalSpy tips(&view, &CoursewareBaseWidget::sigSyncSlideChangedTip);
        if (c.init) {
            view.HandleInitSyncCmd(c.cmd);
        } else {
            view.HandleSyncCmd(c.cmd);
        }
        // The z-order is taken in every row, also where the teacher's live command leaves the sync
        // type as it was.
        EXPECT_EQ(view.GetZOrder(), 7) << row;
        EXPECT_EQ(view.GetCoursewareInfo().sync_type, c.syncType) << row;
        EXPECT_EQ(view.slideCalls, c.slideCalls) << row;
        EXPECT_EQ(tips.count(), c.tips) << row;
        ++row;
    }
    // Slides state: only the z-order.
    becomes(Role::Student);
    TestKind view(ClassModeLive, record(11, 2));
    auto ppt = std::make_shared<PPTSyncCommand>();
    ppt->cw_zorder = 4;
    // The command carries sync type 1, yet the view must stay at 0.
    ppt->cw_sync_type = 1;
    view.HandleSyncCmd(ppt);
    EXPECT_EQ(view.GetZOrder(), 4);
    EXPECT_EQ(view.GetCoursewareInfo().sync_type, 0);
    // A null command and one of a kind not handled here must both pass without effect, so the
    // z-order stays at 4.
    view.HandleSyncCmd(nullptr);
    view.HandleSyncCmd(CanvasTest::meta(11, 9, CW_PDF, QStringLiteral("x")));
    EXPECT_EQ(view.GetZOrder(), 4);
}

TEST_F(CoursewareBaseWidgetTest, BoardEventsWaitForTheBoardAndKeepTheirOrder) {
    TestKind view(ClassModeLive, record(11, 2));
    LateBoard* board = view.addBoard();
    // A join vector replaces what waited; live events are appended after it.
    view.HandleInitBoardSyncCmd({CanvasTest::boardText(11, 1, 5, QStringLiteral("stale"))});
    // This second vector drops the stale event for object 1; were the two joined, object 1 would
    // exist once the board is ready.
    view.HandleInitBoardSyncCmd({CanvasTest::boardText(11, 2, 5, QStringLiteral("first"))});
    view.HandleBoardSyncCmd(CanvasTest::boardText(11, 2, 5, QStringLiteral("second")));
    view.HandleBoardSyncCmd(CanvasTest::boardText(11, 3, 5, QStringLiteral("third")));
    view.HandleBoardSyncCmd(CanvasTest::pdfState(11, 2));  // waits, then is skipped
    // One event from the last vector and three live ones make 4. The PDF state counts while it
    // waits, though it draws nothing.
    EXPECT_EQ(view.pendingBoardCommandCount(), 4);
    EXPECT_EQ(board->getEventHandler()->getObjectCount(), 0);
    board->becomeReady();
    EXPECT_EQ(view.pendingBoardCommandCount(), 0);
    BoardEventHandler* handler = board->getEventHandler();
    EXPECT_EQ(handler->getObject(1), nullptr);
    // The cast gives null for a missing object as well as for one of another type, so the
    // assertion below covers both before the text is read.
    auto* text = qobject_cast<BoardTextObject*>(handler->getObject(2));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(false), QStringLiteral("second"));  // applied in arrival order
    EXPECT_NE(handler->getObject(3), nullptr);
    // Once ready, a live event is applied at once and a deletion by key removes it.
    view.HandleBoardSyncCmd(CanvasTest::boardText(11, 4, 5));
    EXPECT_NE(handler->getObject(4), nullptr);
    // The key is a fixed base plus the object's id, here 4.
    view.HandleDeleteBoardKey(0x64000000 + 4);
    EXPECT_EQ(handler->getObject(4), nullptr);
}

TEST_F(CoursewareBaseWidgetTest, MetaDataRoundTripAndKeys) {
    CoursewareInfo info = record(13, 4, CW_PDF);
    info.net_path = QStringLiteral("/a/b.pdf");
    info.original_file_url = QStringLiteral("http://h/b.pdf");
    info.zip_file_url = QStringLiteral("http://h/b.zip");
    TestKind view(ClassModeLive, info);
    view.SyncMetaDataToServer();
    auto sets = kvSets();
    ASSERT_EQ(sets.size(), 1);
    // The meta key is the courseware id with one high bit set: 13 becomes 0x0100000D.
    EXPECT_EQ(sets[0].first, 0x01000000u | 13);
    auto* meta = dynamic_cast<CWMetaSyncCmd*>(sets[0].second.get());
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->cw_netpath, info.net_path);
    // The record has a package URL, but for this PDF the command goes out without it.
    EXPECT_TRUE(meta->cw_package_url.isEmpty());
    // A converted URL where there was none: converted; a changed one: not again.
    info.converted_file_url = QStringLiteral("http://h/c1.pdf");
    // The stored URL was empty, so this update reports a conversion. The next one replaces c1.pdf
    // with c2.pdf in the record but reports nothing.
    view.UpdateMetaData(info);
    info.converted_file_url = QStringLiteral("http://h/c2.pdf");
    view.UpdateMetaData(info);
    EXPECT_EQ(view.converted, QStringList{QStringLiteral("http://h/c1.pdf")});
    EXPECT_EQ(view.GetCoursewareInfo().converted_file_url, QStringLiteral("http://h/c2.pdf"));
    clearCalls();
    view.ClearKey();
    // Both keys of the courseware go, the plain id first and then the meta key; the comparison
    // also holds them to that order.
    EXPECT_EQ(kvDeletes(), (QVector<unsigned>{13u, 0x01000000u | 13}));
}

TEST_F(CoursewareBaseWidgetTest, BottomBarHidesInReplayAtOnceAndAfterItsTimeLive) {
    TestKind replay(ClassModeReplay, record(11, 2));
    auto* bar = new QWidget(&replay);
    // The bar is shown first, so that being hidden afterwards can only come from SetBottomBar.
    bar->show();
    replay.SetBottomBar(bar);
    EXPECT_TRUE(bar->isHidden());

    TestKind live(ClassModeLive, record(12, 2));
    // Short intervals, set before the bar is handed over, keep the wait below brief.
    live.setBottomBarIntervals(20, 50);
    live.resize(400, 300);
    auto* liveBar = new QWidget(&live);
    liveBar->resize(100, 30);
    live.show();
    live.SetBottomBar(liveBar);
    // No event loop has run since the bar was set, so no timer can have fired yet. The wait below
    // runs the loop and lets it hide the bar.
    EXPECT_FALSE(liveBar->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveBar->isHidden(); }, SkyvaneTest::kWaitMs));
}

TEST_F(CoursewareBaseWidgetTest, PicturesAndOverlayCallsNeedABoard) {
    TestKind plain(ClassModeLive, record(11, 2, CW_PDF));
    EXPECT_EQ(plain.AddLocalPicture(QStringLiteral("/tmp/x.png")), -1);
    // These calls have no result to check: the test is that they return on a widget without a
    // board.
    plain.SetSpeed(2.0f);
    plain.DoReplayPause(true);
    plain.HandleDeleteBoardKey(5);
    // The answer depends on the courseware type alone. None of these widgets has been given a
    // board, and the second group still says yes.
    for (CoursewareType type : {CW_AUDIO, CW_VIDEO, CW_H5}) EXPECT_FALSE(TestKind(ClassModeLive, record(1, 1, type)).canAddPicture());
    for (CoursewareType type : {CW_BOARD, CW_PDF, CW_DOCUMENT, CW_SLIDES}) {
        EXPECT_TRUE(TestKind(ClassModeLive, record(1, 1, type)).canAddPicture());
    }
}

TEST_F(CoursewareBaseWidgetTest, DirectDownloadsAreNamedLikeCacheEntries) {
    // The name is the decoded last part of the URL, an underscore and the MD5 of the URL as
    // written, still encoded: "a b.pdf_" and 32 hex digits. Files of the same name from different
    // URLs therefore do not share an entry.
    const QString path = CoursewareBaseWidget::directDownloadPath(QStringLiteral("http://h/files/a%20b.pdf"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/a b.pdf_") +
                              QString::fromLatin1(QCryptographicHash::hash("http://h/files/a%20b.pdf", QCryptographicHash::Md5).toHex())))
        << path.toStdString();
    // An empty path means there is no usable name: nothing follows the last slash here, and the
    // next URL decodes to "..".
    EXPECT_TRUE(CoursewareBaseWidget::directDownloadPath(QStringLiteral("http://h/files/")).isEmpty());
    EXPECT_TRUE(CoursewareBaseWidget::directDownloadPath(QStringLiteral("http://h/files/%2E%2E")).isEmpty());
    // An encoded separator never leaves the cache folder.
    const QString slash = CoursewareBaseWidget::directDownloadPath(QStringLiteral("http://h/a%2Fb"));
    // Either outcome is accepted, a refusal or a file directly in the folder that holds the
    // ordinary entry.
    EXPECT_TRUE(slash.isEmpty() || QFileInfo(slash).absolutePath() == QFileInfo(path).absolutePath()) << slash.toStdString();
    // Only characters that need it are encoded, byte by byte in UTF-8: the first ideograph becomes
    // %E8%AE%B2 and the space %20, while the scheme and slashes stay.
    EXPECT_EQ(CoursewareBaseWidget::GetUrlEncodePath(QStringLiteral("http://h/d/讲 义.pdf")),
              QStringLiteral("http://h/d/%E8%AE%B2%20%E4%B9%89.pdf"));
    // Text without a slash comes back unchanged.
    EXPECT_EQ(CoursewareBaseWidget::GetUrlEncodePath(QStringLiteral("noslash")), QStringLiteral("noslash"));
}

}  // namespace
