#include "ClassroomWindow/Board/Core/Layer/LayerBoardView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineSwitcher.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "PPTTestSupport.h"

using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

// One member's slides view over a deck page that runs by itself (clicks 0, 1, 2 unless a test picks
// others), the room's writes and control messages as the recording facade saw them.
class PPTSlideSyncTest : public WebCoursewareTest {
protected:
    static constexpr quint16 kDeckId = 31;

    void TearDown() override {
        view.reset();
        WebCoursewareTest::TearDown();
    }
    void open(const QString& clicks = QStringLiteral("0,1,2"), bool operable = true) {
        Lyn::CoursewareInfo info;
        info.id = kDeckId;
        info.type = Lyn::CW_SLIDES;
        info.operable = operable;
        info.converted_file_url = pageUrl("/local/web/deck/index.html") + QStringLiteral("?clicks=") + clicks;
        view = std::make_unique<Lyn::PPTWebEngineView>(Lyn::ClassModeLive, info, nullptr);
        view->resize(800, 450);
        view->show();
        view->switcher()->setResyncDelayMs(20);
        view->OnBringToFront();
        const int slides = clicks.split(QLatin1Char(',')).size();
        ASSERT_TRUE(waitUntil(
            [&] {
                return view->isLoadingEnd() && view->clickCounts().size() == slides && view->progressInfo().slide == 1;
            },
            kPageLoadTimeoutMs));
        ASSERT_TRUE(waitUntil([&] { return !view->switcher()->isSyncPending(); }, kScriptTimeoutMs));
    }
    // A view whose page is not up yet: it loads once the view is brought to the front.
    void makeUnloaded(const QString& clicks) {
        view.reset();
        fake->clearCalls();
        Lyn::CoursewareInfo info;
        info.id = kDeckId;
        info.type = Lyn::CW_SLIDES;
        info.operable = true;
        info.converted_file_url = pageUrl("/local/web/deck/index.html?clicks=") + clicks;
        view = std::make_unique<Lyn::PPTWebEngineView>(Lyn::ClassModeLive, info, nullptr);
        view->switcher()->setResyncDelayMs(20);
        view->resize(800, 450);
        view->show();
    }
    // Every call the page recorded, whole (a call's text may hold any character).
    QStringList pageCalls() { return eval(view->webView(), QStringLiteral("deckCalls")).toStringList(); }
    // Where the page itself is.
    QPair<int, int> pagePosition() {
        const QVariantList pos = eval(view->webView(), QStringLiteral("[deck.slide, deck.step]")).toList();
        return pos.size() == 2 ? qMakePair(pos[0].toInt(), pos[1].toInt()) : qMakePair(-1, -1);
    }
    // Moves the page and waits until the view has the report and no command is left.
    void goTo(int slide, int step) {
        view->runGotoCommand(slide, step, false);
        ASSERT_TRUE(settled(slide, step));
    }
    bool settled(int slide, int step) {
        return waitUntil(
            [&] {
                return view->progressInfo().slide == slide && view->progressInfo().step == step &&
                       !view->currentCommand();
            },
            kScriptTimeoutMs);
    }
    QStringList roomWrites() {
        QStringList out;
        fake->waitIdle();
        for (const auto& call : fake->callsNamed("kv_set")) out << QString::fromStdString(call.data);
        return out;
    }
    QStringList ctrlMessages() {
        QStringList out;
        fake->waitIdle();
        for (const auto& call : fake->callsNamed("send_ctrl_message")) out << QString::fromStdString(call.data);
        return out;
    }
    static bool hasPosition(const QString& write, int slide, int step) {
        return write.contains(QStringLiteral("\"slide\":%1").arg(slide)) &&
               write.contains(QStringLiteral("\"step\":%1").arg(step));
    }
    static std::shared_ptr<Lyn::BaseCmd> state(int slide, int step) {
        auto cmd = std::make_shared<Lyn::PPTSyncCommand>();
        cmd->cw_id = kDeckId;
        cmd->slide = slide;
        cmd->step = step;
        return cmd;
    }
    static Lyn::PPTTriggerSyncCommand trigger(const QString& id, int flag, int value) {
        Lyn::PPTTriggerSyncCommand cmd;
        cmd.cw_id = kDeckId;
        cmd.element_id = id;
        cmd.flag = flag;
        cmd.value = value;
        return cmd;
    }

    std::unique_ptr<Lyn::PPTWebEngineView> view;
};

TEST_F(PPTSlideSyncTest, StepsByTheClickCounts) {
    open();
    const struct {
        int slide, step;
        bool forward;
        int toSlide, toStep;  // -1: nothing runs
    } cases[] = {
        {1, 0, true, 2, 0},    {2, 0, true, 2, 1},   {2, 1, true, 3, 0},
        {3, 1, true, 3, 2},    {3, 2, true, -1, -1},  // the deck's last step
        {3, 0, false, 2, 1},   {2, 1, false, 2, 0},  {2, 0, false, 1, 0},
        {1, 0, false, -1, -1},  // nothing before the first step
    };
    for (const auto& c : cases) {
        goTo(c.slide, c.step);
        const QStringList before = deckCalls(view->webView());
        const size_t writes = roomWrites().size();
        if (c.forward) {
            view->slotNextTrigger();
        } else {
            view->slotPreTrigger();
        }
        if (c.toSlide < 0) {
            // No command was made, and the page, asked afterwards, has been sent no call.
            EXPECT_EQ(view->currentCommand(), nullptr);
            EXPECT_EQ(deckCalls(view->webView()), before) << c.slide << "," << c.step;
            continue;
        }
        ASSERT_TRUE(settled(c.toSlide, c.toStep)) << c.slide << "," << c.step << " -> " << c.toSlide << "," << c.toStep;
        EXPECT_EQ(pagePosition(), qMakePair(c.toSlide, c.toStep));
        // A step of the operable member reaches the room, once, with the new position.
        const QStringList after = roomWrites();
        ASSERT_EQ(after.size(), writes + 1) << c.slide << "," << c.step;
        EXPECT_TRUE(hasPosition(after.last(), c.toSlide, c.toStep)) << after.last().toStdString();
        EXPECT_EQ(view->layerBoard()->page(), c.toSlide - 1);
        EXPECT_EQ(view->pageToolbar()->getCurrentPage(), c.toSlide);
    }
}

TEST_F(PPTSlideSyncTest, PageBarEntriesAreClampedAndPublished) {
    open();
    goTo(2, 1);
    for (const auto& c : {qMakePair(0, 1), qMakePair(99, 3), qMakePair(2, 2)}) {
        view->OnPageChanged(c.first);
        ASSERT_TRUE(settled(c.second, 0)) << c.first;
        EXPECT_TRUE(hasPosition(roomWrites().last(), c.second, 0)) << c.first;
    }
    // The page shown already: nothing.
    const QStringList calls = deckCalls(view->webView());
    view->OnPageChanged(2);
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(deckCalls(view->webView()), calls);
}

TEST_F(PPTSlideSyncTest, WhatIsPublished) {
    open();
    const size_t writes = roomWrites().size();
    // A report the page does not mark is not published, but moves the bar and the board.
    view->OnPPTProgressInfo(3, 1, false);
    EXPECT_EQ(roomWrites().size(), writes);
    EXPECT_EQ(view->pageToolbar()->getCurrentPage(), 3);
    EXPECT_EQ(view->layerBoard()->page(), 2);
    // The page's own marked move (a deck that takes its clicks) is.
    eval(view->webView(), QStringLiteral("deck.moveTo(2, 1); true"));
    ASSERT_TRUE(settled(2, 1));
    ASSERT_EQ(roomWrites().size(), writes + 1);
    EXPECT_TRUE(hasPosition(roomWrites().last(), 2, 1));
    EXPECT_TRUE(roomWrites().last().contains(QStringLiteral("\"cw_id\":%1").arg(kDeckId)));
    // A member whose courseware is not operable publishes nothing.
    view->SetOperable(false);
    eval(view->webView(), QStringLiteral("deck.moveTo(3, 0); true"));
    ASSERT_TRUE(settled(3, 0));
    view->runGotoCommand(1, 0, true);
    ASSERT_TRUE(settled(1, 0));
    EXPECT_EQ(roomWrites().size(), writes + 1);
    EXPECT_FALSE(view->pageToolbar()->isEnabled());
}

TEST_F(PPTSlideSyncTest, ReceivedStatesMoveThePageWithoutPublishing) {
    setIdentity(Parlo::ezone_student);
    open();
    const size_t writes = roomWrites().size();
    view->HandleSyncCmd(state(3, 1));
    ASSERT_TRUE(settled(3, 1));
    EXPECT_EQ(pagePosition(), qMakePair(3, 1));
    EXPECT_EQ(view->pageToolbar()->getCurrentPage(), 3);
    // The same state again does not move the page; an unknown one is ignored.
    const QStringList calls = deckCalls(view->webView());
    view->HandleSyncCmd(state(3, 1));
    view->HandleSyncCmd(state(-1, 0));
    view->HandleSyncCmd(state(2, -1));
    view->HandleSyncCmd(state(2, 100000));
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(deckCalls(view->webView()), calls);
    // A newer state replaces the tracked command.
    view->HandleSyncCmd(state(1, 0));
    view->HandleSyncCmd(state(2, 1));
    ASSERT_TRUE(settled(2, 1));
    EXPECT_EQ(roomWrites().size(), writes);
}

// The page gives no number for a slide's click count: that slide's steps are bounded by no count the page
// never gave, so the teacher's steps there move a follower's page; a slide whose count is known still
// bounds them, and the local steps take the unknown count as none.
TEST_F(PPTSlideSyncTest, ASlideWhoseClickCountThePageRefusedTakesTheRoomsSteps) {
    setIdentity(Parlo::ezone_student);
    open(QStringLiteral("0,3,2"));
    // The page answers no number for slide 2 from now on, and the view asks again (as after a reload).
    eval(view->webView(), QStringLiteral("Presentation.ClickCount = function(n) {"
                                         " return n === 2 ? 'unknown' : deck.clicks[n - 1]; }; true"));
    view->OnPPTInitInfo(view->initInfo());
    ASSERT_TRUE(waitUntil([&] { return view->clickCounts().size() == 3; }, kScriptTimeoutMs));
    EXPECT_EQ(view->clickCounts(), (QVector<int>{0, Lyn::PPTWebEngineView::kUnknownClickCount, 2}));
    EXPECT_EQ(view->clickCount(2), 0);
    const size_t writes = roomWrites().size();
    view->HandleSyncCmd(state(2, 2));
    ASSERT_TRUE(settled(2, 2));
    EXPECT_EQ(pagePosition(), qMakePair(2, 2));
    const QStringList calls = deckCalls(view->webView());
    view->HandleSyncCmd(state(3, 3));
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(deckCalls(view->webView()), calls);
    EXPECT_EQ(roomWrites().size(), writes);
}

TEST_F(PPTSlideSyncTest, JoinTargets) {
    setIdentity(Parlo::ezone_student);
    open(QStringLiteral("0,1,2,3"));
    const size_t writes = roomWrites().size();
    // (1, 0) is where every page starts: no goto.
    const QStringList calls = deckCalls(view->webView());
    view->HandleInitSyncCmd(state(1, 0));
    EXPECT_EQ(view->currentCommand(), nullptr);
    EXPECT_EQ(deckCalls(view->webView()), calls);
    EXPECT_FALSE(view->isWaitingTarget());
    // (4, 2): the page goes there and nothing is published until it has arrived.
    eval(view->webView(), QStringLiteral("deck.manual = true; true"));
    view->HandleInitSyncCmd(state(4, 2));
    EXPECT_TRUE(view->isWaitingTarget());
    ASSERT_TRUE(waitUntil([&] { return deckCalls(view->webView()).contains(QStringLiteral("GotoStep(2,4,1)")); },
                          kScriptTimeoutMs));
    view->OnPPTProgressInfo(2, 0, true);  // another position on the way
    view->Sync();                         // a raise publishes the target, not where the page is
    EXPECT_TRUE(view->isWaitingTarget());
    EXPECT_EQ(view->layerBoard()->page(), 0);
    ASSERT_EQ(roomWrites().size(), writes + 1);
    EXPECT_TRUE(hasPosition(roomWrites().last(), 4, 2));
    eval(view->webView(), QStringLiteral("deck.manual = false; deck.moveTo(4, 2); true"));
    ASSERT_TRUE(settled(4, 2));
    EXPECT_FALSE(view->isWaitingTarget());
    EXPECT_EQ(view->pendingTarget().slide, -1);
    EXPECT_EQ(view->layerBoard()->page(), 3);
    EXPECT_EQ(roomWrites().size(), writes + 1);
}

TEST_F(PPTSlideSyncTest, ARoomPositionThePageNeverReportsHoldsNothingBackForGood) {
    // A teacher who rejoins: what the room holds decides whether its own turns are published.
    open(QStringLiteral("0,1,2,3"));
    const QStringList calls = deckCalls(view->webView());
    // Outside the deck as the page gave it (4 slides; slide 2 has one click), or no position at all.
    for (const auto& target : {qMakePair(9, 0), qMakePair(2, 5), qMakePair(0, 0), qMakePair(1, -5),
                               qMakePair(6000, 0)}) {
        view->HandleInitSyncCmd(state(target.first, target.second));
        EXPECT_FALSE(view->isWaitingTarget()) << target.first << "," << target.second;
        EXPECT_EQ(view->currentCommand(), nullptr) << target.first << "," << target.second;
    }
    EXPECT_EQ(deckCalls(view->webView()), calls);

    // Within the deck, but the page never gets there: the wait ends on its time-out, the goto with it,
    // and the next position the page reports is published.
    view->setTargetWaitMs(50);
    eval(view->webView(), QStringLiteral("deck.manual = true; true"));
    view->HandleInitSyncCmd(state(4, 2));
    EXPECT_TRUE(view->isWaitingTarget());
    ASSERT_TRUE(waitUntil([&] { return !view->isWaitingTarget(); }, kScriptTimeoutMs));
    EXPECT_EQ(view->currentCommand(), nullptr);
    const size_t writes = roomWrites().size();
    view->OnPPTProgressInfo(2, 1, true);
    ASSERT_EQ(roomWrites().size(), writes + 1);
    EXPECT_TRUE(hasPosition(roomWrites().last(), 2, 1));

    // Given before the page is up, and beyond the deck it turns out to be: the page's first report ends
    // the wait, and the teacher's next step reaches the room.
    makeUnloaded(QStringLiteral("0,1"));
    view->HandleInitSyncCmd(state(3, 1));
    EXPECT_TRUE(view->isWaitingTarget());
    view->OnBringToFront();
    ASSERT_TRUE(waitUntil([&] { return view->webView() && view->isLoadingEnd() && view->clickCounts().size() == 2; },
                          kPageLoadTimeoutMs));
    ASSERT_TRUE(waitUntil([&] { return !view->isWaitingTarget() && !view->switcher()->isSyncPending(); },
                          kScriptTimeoutMs));
    ASSERT_TRUE(settled(1, 0));
    view->slotNextTrigger();
    ASSERT_TRUE(settled(2, 0));
    ASSERT_TRUE(waitUntil([&] { return !roomWrites().isEmpty() && hasPosition(roomWrites().last(), 2, 0); },
                          kScriptTimeoutMs));
    for (const QString& write : roomWrites()) EXPECT_FALSE(hasPosition(write, 3, 1)) << write.toStdString();
}

TEST_F(PPTSlideSyncTest, ACommandReplacedBeforeItFinishedIsDeleted) {
    open(QStringLiteral("0,1,2,3"));
    eval(view->webView(), QStringLiteral("deck.manual = true; true"));
    view->runGotoCommand(3, 1, false);
    QPointer<Lyn::PPTScriptCommand> first = view->currentCommand();
    ASSERT_FALSE(first.isNull());
    view->runGotoCommand(4, 2, false);
    QPointer<Lyn::PPTScriptCommand> second = view->currentCommand();
    ASSERT_NE(first, second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a replaced command gets no more reports";
    EXPECT_FALSE(second.isNull());
    EXPECT_EQ(view->findChildren<Lyn::PPTScriptCommand*>().size(), 1);
}

TEST_F(PPTSlideSyncTest, AStateBeforeLoadingEndWaitsForTheSwitchIn) {
    // The state at join, and a live one, that come while the page is not up yet.
    for (const bool atJoin : {true, false}) {
        makeUnloaded(QStringLiteral("0,1,2,3"));
        if (atJoin) {
            view->HandleInitSyncCmd(state(4, 2));
        } else {
            view->HandleSyncCmd(state(2, 0));
            view->HandleSyncCmd(state(4, 2));  // only the last stays
        }
        EXPECT_EQ(view->pendingTarget().slide, 4);
        view->OnBringToFront();
        ASSERT_TRUE(waitUntil([&] { return view->webView() && view->progressInfo().slide == 4; }, kPageLoadTimeoutMs))
            << atJoin;
        ASSERT_TRUE(settled(4, 2));
        EXPECT_FALSE(view->isWaitingTarget());
        EXPECT_FALSE(deckCalls(view->webView()).contains(QStringLiteral("GotoStep(0,2,1)")));
        // The page's own first position never went to the room over the state it had.
        for (const QString& write : roomWrites()) EXPECT_FALSE(hasPosition(write, 1, 0)) << write.toStdString();
    }
}

TEST_F(PPTSlideSyncTest, MediaReportsAndTheBackgroundPause) {
    open();
    eval(view->webView(), QStringLiteral("deck.mediaReport('clip-1', true, 12.3456); true"));
    ASSERT_TRUE(waitUntil([&] { return ctrlMessages().size() == 1; }, kScriptTimeoutMs));
    const QString play = ctrlMessages().last();
    EXPECT_TRUE(play.contains(QStringLiteral("\"value\":12345"))) << play.toStdString();
    EXPECT_TRUE(play.contains(QStringLiteral("\"flag\":1"))) << play.toStdString();
    EXPECT_TRUE(play.contains(QStringLiteral("\"element_id\":\"clip-1\""))) << play.toStdString();
    EXPECT_TRUE(play.contains(QStringLiteral("\"type\":30"))) << play.toStdString();
    // Going to the background pauses it here and for everyone, at the whole second.
    view->OnBringToBackground();
    ASSERT_TRUE(waitUntil([&] { return ctrlMessages().size() == 2; }, kScriptTimeoutMs));
    const QString pause = ctrlMessages().last();
    EXPECT_TRUE(pause.contains(QStringLiteral("\"value\":12000"))) << pause.toStdString();
    EXPECT_TRUE(pause.contains(QStringLiteral("\"flag\":2"))) << pause.toStdString();
    ASSERT_TRUE(waitUntil([&] { return deckCalls(view->webView()).contains(R"(SetMediaState("clip-1",0,12.345))"); },
                          kScriptTimeoutMs));
    // A student's page reports its media to nobody; its triggers go to everyone.
    setIdentity(Parlo::ezone_student);
    eval(view->webView(), QStringLiteral("deck.mediaReport('clip-1', false, 3); deck.fireTrigger(7); true"));
    // The page's messages arrive in order: once the trigger's is there, a media report sent before it
    // would be too.
    ASSERT_TRUE(waitUntil([&] { return !ctrlMessages().isEmpty() && ctrlMessages().last().contains(QStringLiteral("\"value\":7")); },
                          kScriptTimeoutMs));
    ASSERT_EQ(ctrlMessages().size(), 3u);
    EXPECT_TRUE(ctrlMessages().last().contains(QStringLiteral("\"flag\":4")));
    EXPECT_TRUE(ctrlMessages().last().contains(QStringLiteral("\"value\":7")));
}

TEST_F(PPTSlideSyncTest, ReceivedMediaAndTriggersRunInThePage) {
    open();
    const struct {
        const char* id;
        int flag, value;
        QStringList calls;
    } cases[] = {
        {"clip", 1, 12345, {R"(SetMediaState("clip",1,12.345))"}},
        {"clip", 2, 2000, {R"(SetMediaState("clip",0,2))"}},
        {"clip", 3, 500, {R"(SetMediaState("clip",0,0.5))", R"(SetMediaState("clip",1,0.5))"}},
        {"", 4, 9, {"RunTrigger(9)"}},
        {"v", 7, 6, {R"(SetMediaState("v",0,0.006))", R"(SetMediaState("v",1,0.006))", "RunTrigger(6)"}},
        // Another member's id is text for the page, never script.
        {R"(x"); globalThis.pwned=1; (")", 1, 1000, {R"(SetMediaState("x\"); globalThis.pwned=1; (\"",1,1))"}},
        {"</script>\u2028'", 2, 0, {QString::fromUtf8("SetMediaState(\"</script>\u2028'\",0,0)")}},
    };
    for (const auto& c : cases) {
        eval(view->webView(), QStringLiteral("deckCalls = []; true"));
        const Lyn::PPTTriggerSyncCommand cmd = trigger(QString::fromUtf8(c.id), c.flag, c.value);
        view->HandleTriggerSyncCmd(&cmd);
        ASSERT_TRUE(waitUntil([&] { return pageCalls().size() >= c.calls.size(); }, kScriptTimeoutMs)) << c.id;
        EXPECT_EQ(pageCalls(), c.calls) << c.id;
    }
    EXPECT_EQ(eval(view->webView(), QStringLiteral("typeof globalThis.pwned")).toString(), QStringLiteral("undefined"));
    EXPECT_TRUE(ctrlMessages().isEmpty());
}

TEST_F(PPTSlideSyncTest, ScriptsOfTheMediaState) {
    EXPECT_EQ(Lyn::PPTWebEngineView::mediaStateScript(QStringLiteral("a"), true, 12345),
              QStringLiteral(R"(window.SetMediaState("a", 1, 12.345))"));
    EXPECT_EQ(Lyn::PPTWebEngineView::mediaStateScript(QStringLiteral("a\"b\\"), false, 0),
              QStringLiteral(R"(window.SetMediaState("a\"b\\", 0, 0))"));
    EXPECT_EQ(Lyn::PPTWebEngineView::activeClickScript(-1), QStringLiteral(R"(activeClick(-1,""))"));
}

}  // namespace
}  // namespace WebCoursewareTest
