#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

#include "../ui/ShownAsWritten.h"
#include "Base/Locale.h"
#include "ManualDelayClock.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/PeerIconView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/Camera/PeerView.h"
#include "Common/ui/ToastWidget.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"
#include "parlo/VideoFrame.h"

namespace Lyn {
// Reaches the tile's children the way a user sees them.
class PeerViewTestAccess {
public:
    explicit PeerViewTestAccess(PeerView* v) : v(v) {}
    bool shown(QWidget* w) const { return w && !w->isHidden(); }
    bool micOn() const { return shown(v->m_micOnIcon); }
    bool micOff() const { return shown(v->m_micOffIcon); }
    bool level() const { return shown(v->m_audioLevel); }
    bool auth() const { return shown(v->m_authorizeIcon); }
    bool pen() const { return shown(v->m_penIcon); }
    bool avatar() const { return shown(v->m_defaultAvatar); }
    bool video() const { return shown(v->m_videoDisplay); }
    bool overlay() const { return shown(v->m_overlay); }
    bool teacherLeave() const { return shown(v->m_teacherLeave); }
    QLabel* afk() const { return v->m_afkLabel; }
    QLabel* devAuth() const { return v->m_devAuthLabel; }
    QLabel* gif() const { return v->m_handupGif; }
    QLabel* title() const { return v->m_titleLabel; }
    QLabel* name() const { return v->m_nameLabel; }
    PeerIconView* pk() const { return v->m_pkGroupIcon; }
    QFrame* avatarFrame() const { return v->m_defaultAvatar; }
    PeerView* v;
};
}  // namespace Lyn

namespace VideoTest {
// With an X server at hand the offscreen platform draws the video displays with Mesa (GlSanitizerOptions.cpp).
void pinGlDriverLibraries();
}

namespace {

using Lyn::PeerView;
using Lyn::PeerViewTestAccess;
using RoomModelTest::member;

constexpr uint32_t kTeacher = 1;
constexpr uint32_t kStudent = 20;

// A grey 64 by 48 I420 picture.
struct Picture {
    std::vector<uint8_t> y = std::vector<uint8_t>(64 * 48, 128), u = std::vector<uint8_t>(32 * 24, 128),
                         v = std::vector<uint8_t>(32 * 24, 128);
    Parlo::VideoFrame frame() {
        Parlo::VideoFrame f;
        f.data_y = y.data();
        f.data_u = u.data();
        f.data_v = v.data();
        f.width = 64;
        f.height = 48;
        f.stride_y = 64;
        f.stride_u = 32;
        f.stride_v = 32;
        return f;
    }
};

class PeerViewTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        course(0, 6);
        window.resize(1200, 800);
    }
    void TearDown() override {
        for (auto& t : tiles) delete t.data();
        Lyn::HttpUiHooks::reset();
        RoomModelFixture::TearDown();
        // Last: a display going away may be what loads the driver.
        VideoTest::pinGlDriverLibraries();
    }
    PeerView* tile(uint32_t uid) {
        auto* t = new PeerView(users->getUser(uid), 2, 0, &window);
        tiles << t;
        return t;
    }
    QWidget window;
    QList<QPointer<PeerView>> tiles;
};

TEST_F(PeerViewTest, OnStageShowsAvatarUntilTheFirstFrame) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    window.show();
    PeerViewTestAccess a(view);
    EXPECT_EQ(view->size(), PeerView::realPeerViewNormalSize(&window));
    EXPECT_TRUE(a.overlay());
    EXPECT_TRUE(a.micOff());
    EXPECT_FALSE(a.micOn());
    EXPECT_FALSE(a.level());
    EXPECT_TRUE(a.avatar());
    EXPECT_FALSE(a.video());
    EXPECT_EQ(a.avatarFrame()->objectName(), QStringLiteral("PeerViewDefaultAvatarWhite"));
    Picture p;
    view->OnVideoData(p.frame());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return a.video(); }));
    EXPECT_FALSE(a.avatar());

    // The teacher stays shown off stage: back to the avatar, and frames no longer show the picture.
    PeerView* teacher = new PeerView(users->getUser(kTeacher), 0, 0, &window);
    tiles << teacher;
    teacher->setTeacherPUser(users->getUser(kTeacher));
    teacher->show();
    PeerViewTestAccess t(teacher);
    EXPECT_FALSE(t.teacherLeave());
    emit bridge->signal_on_user_stage_state_change(kTeacher, true);
    teacher->OnVideoData(p.frame());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return t.video(); }));
    emit bridge->signal_on_user_stage_state_change(kTeacher, false);
    EXPECT_FALSE(t.video());
    EXPECT_TRUE(t.avatar());
    teacher->OnVideoData(p.frame());
    // The picture would show through a queued call: one posted after it has run once this one has.
    bool after = false;
    QMetaObject::invokeMethod(teacher, [&after] { after = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return after; }));
    EXPECT_FALSE(t.video());
}

// A frame that came while the member was on stage posts the picture's show; the member goes off stage
// before that show runs. The teacher's tile stays, with the avatar; a student's tile is going, and shows no
// picture on its way.
TEST_F(PeerViewTest, AFrameQueuedBeforeTheOffStageShowsNoPicture) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* teacher = new PeerView(users->getUser(kTeacher), 0, 0, &window);
    tiles << teacher;
    teacher->setTeacherPUser(users->getUser(kTeacher));
    PeerView* student = tile(kStudent);
    student->move(200, 0);
    window.show();
    emit bridge->signal_on_user_stage_state_change(kTeacher, true);
    struct Case {
        const char* name;
        PeerView* view;
        uint32_t uid;
        bool avatar;
    };
    Picture p;
    for (const Case& c : {Case{"teacher", teacher, kTeacher, true}, Case{"student", student, kStudent, false}}) {
        SCOPED_TRACE(c.name);
        PeerViewTestAccess a(c.view);
        ASSERT_FALSE(a.video());
        ASSERT_TRUE(c.view->frameSink()->onStage.load());
        c.view->OnVideoData(p.frame());
        emit bridge->signal_on_user_stage_state_change(c.uid, false);
        // The show was posted before this call: once this one has run, so has the show.
        bool after = false;
        QMetaObject::invokeMethod(c.view, [&after] { after = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return after; }));
        EXPECT_FALSE(a.video());
        EXPECT_TRUE(c.view->frameSink()->displayHidden.load());
        if (c.avatar) EXPECT_TRUE(a.avatar());
    }
}

TEST_F(PeerViewTest, ChangesFollowTheMemberBitByBit) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    window.show();
    PeerViewTestAccess a(view);
    Lyn::PeerFunctionView* bar = view->functionView();
    ASSERT_TRUE(bar);
    emit bridge->signal_on_user_mic_state_change(kStudent, true);
    EXPECT_TRUE(a.micOn());
    EXPECT_FALSE(a.micOff());
    EXPECT_TRUE(a.level());
    EXPECT_TRUE(bar->button(Lyn::PeerFunctionView::MicrophoneButton)->isChecked());
    emit bridge->signal_on_user_auth_state_change(kStudent, true);
    EXPECT_TRUE(a.auth());
    EXPECT_TRUE(bar->button(Lyn::PeerFunctionView::AuthorizeAllButton)->isChecked());
    emit bridge->signal_on_user_pen_state_change(kStudent, true);
    EXPECT_TRUE(a.pen());
    EXPECT_TRUE(bar->button(Lyn::PeerFunctionView::AuthorizePenButton)->isChecked());
    // Another member's change is not this tile's.
    emit bridge->signal_on_user_mic_state_change(kStudent + 1, false);
    EXPECT_TRUE(a.micOn());

    // The member-left bit while the member is still to be shown: nothing leaves, the rest still applies.
    QSignalSpy left(view, &PeerView::signalPeerLeaved);
    view->slotUserDataChanged(kStudent, PUser::ChangeTypes(PUser::ChangeVisible | PUser::ChangeMic), {});
    EXPECT_EQ(left.count(), 0);
    EXPECT_TRUE(view->isVisible());
    // Off stage the student is no longer shown: the strip tile stays for its fade and tells.
    emit bridge->signal_on_user_stage_state_change(kStudent, false);
    EXPECT_EQ(left.count(), 1);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(PeerViewTest, AwayTakesPrecedenceOverDevicePermission) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    window.show();
    PeerViewTestAccess a(view);
    QSharedPointer<PUser> user = users->getUser(kStudent);
    emit bridge->signal_on_user_afk_state_changed(kStudent, 1);
    emit bridge->signal_on_user_dev_auth_state_changed(kStudent, 3);
    ASSERT_TRUE(a.afk());
    EXPECT_TRUE(a.afk()->isVisible());
    EXPECT_EQ(a.afk()->size(), QSize(84, 29));
    EXPECT_TRUE(!a.devAuth() || !a.devAuth()->isVisible());
    emit bridge->signal_on_user_afk_state_changed(kStudent, 0);
    EXPECT_FALSE(a.afk()->isVisible());
    ASSERT_TRUE(a.devAuth());
    EXPECT_TRUE(a.devAuth()->isVisible());
    EXPECT_EQ(a.devAuth()->objectName(), QStringLiteral("PeerViewMicCameraUnAuthState"));
    emit bridge->signal_on_user_dev_auth_state_changed(kStudent, 2);
    EXPECT_EQ(a.devAuth()->objectName(), QStringLiteral("PeerViewCameraUnAuthState"));
    emit bridge->signal_on_user_dev_auth_state_changed(kStudent, 0);
    EXPECT_FALSE(a.devAuth()->isVisible());
}

TEST_F(PeerViewTest, RaisedHandRestartsItsTime) {
    SkyvaneTest::ManualDelayClock clock;
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    view->setClock(&clock);
    struct Unset {
        PeerView* v;
        ~Unset() { v->setClock(nullptr); }
    } unset{view};
    view->setHandupShowMs(1000);
    window.show();
    PeerViewTestAccess a(view);
    view->OnUserHandup();
    ASSERT_TRUE(a.gif());
    EXPECT_EQ(a.gif()->size(), QSize(48, 48));
    ASSERT_TRUE(a.gif()->movie());
    EXPECT_TRUE(a.gif()->movie()->isValid());
    EXPECT_EQ(a.gif()->movie()->frameCount(), 12);
    EXPECT_EQ(a.gif()->movie()->state(), QMovie::Running);
    clock.advance(600);
    view->OnUserHandup();
    clock.advance(500);  // past the first one's time: still showing for the second
    EXPECT_TRUE(a.gif()->isVisible());
    clock.advance(499);
    EXPECT_TRUE(a.gif()->isVisible());
    clock.advance(1);
    EXPECT_FALSE(a.gif()->isVisible());
}

TEST_F(PeerViewTest, TwoRaisedHandsThreeSecondsApartShowUntilFiveSecondsAfterTheSecond) {
    SkyvaneTest::ManualDelayClock clock;
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    view->setClock(&clock);  // the real five seconds, on a clock the test moves
    struct Unset {
        PeerView* v;
        ~Unset() { v->setClock(nullptr); }
    } unset{view};
    window.show();
    PeerViewTestAccess a(view);
    view->OnUserHandup();
    ASSERT_TRUE(a.gif());
    EXPECT_TRUE(a.gif()->isVisible());
    clock.advance(3000);
    view->OnUserHandup();
    EXPECT_EQ(a.gif()->movie()->state(), QMovie::Running);
    clock.advance(2000);  // the first one's five seconds are over
    EXPECT_TRUE(a.gif()->isVisible());
    clock.advance(2999);
    EXPECT_TRUE(a.gif()->isVisible());
    EXPECT_EQ(a.gif()->movie()->state(), QMovie::Running);
    clock.advance(1);
    EXPECT_FALSE(a.gif()->isVisible());
    EXPECT_EQ(a.gif()->movie()->state(), QMovie::NotRunning);
}

TEST_F(PeerViewTest, TitleNameAndContestIcon) {
    joinLocal(member(kTeacher, 9));
    Parlo::UserInfo grouped = member(kStudent, 6, 3, Parlo::UserStateStage);
    grouped.group_name = "G";
    grouped.nick_name = std::string(60, 'W');
    join(grouped);
    join(member(kStudent + 1, 6, 0, Parlo::UserStateStage));
    PeerView* teacher = new PeerView(users->getUser(kTeacher), 0, 0, &window);
    tiles << teacher;
    teacher->setTeacherPUser(users->getUser(kTeacher));
    PeerView* student = tile(kStudent);
    PeerView* plain = tile(kStudent + 1);
    student->setFixedSize(180, 135);
    window.show();
    EXPECT_TRUE(teacher->isTeacher());
    EXPECT_FALSE(student->isTeacher());
    EXPECT_EQ(PeerViewTestAccess(teacher).title()->text(), QStringLiteral("主持"));
    EXPECT_EQ(PeerViewTestAccess(student).title()->text(), QStringLiteral("G"));
    EXPECT_TRUE(PeerViewTestAccess(plain).title()->text().isEmpty());
    // Name width for the tile's width; a long name is elided.
    QLabel* name = PeerViewTestAccess(student).name();
    EXPECT_EQ(name->width(), 139);
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
    // Contest group icons.
    Lyn::PeerIconView* pk = PeerViewTestAccess(student).pk();
    student->setPKGroupIcon(0);
    EXPECT_EQ(pk->name(), QStringLiteral("PeerViewPKRedIcon"));
    EXPECT_TRUE(pk->isVisible());
    student->setPKGroupIcon(3);
    EXPECT_EQ(pk->name(), QStringLiteral("PeerViewPKBlueIcon"));
    student->setPKGroupIcon(-1);
    EXPECT_FALSE(pk->isVisible());
    // Teacher seat without a teacher: placeholder, then the leave look.
    teacher->setTeacherPUser({});
    teacher->OnUserLeave();
    EXPECT_TRUE(PeerViewTestAccess(teacher).teacherLeave());
    EXPECT_FALSE(PeerViewTestAccess(teacher).overlay() && PeerViewTestAccess(teacher).micOff());
}

// The name and the group name (the title) are the member's own text: markup in them shows as written (Qt's
// automatic format would take a text with a tag in its first line for markup).
TEST_F(PeerViewTest, AMarkupNameShowsAsWritten) {
    joinLocal(member(kTeacher, 9));
    Parlo::UserInfo marked = member(kStudent, 6, 3, Parlo::UserStateStage);
    marked.nick_name = "<b>Bo</b>";
    marked.group_name = "<img src=file:///tmp/x.png width=2000>";
    join(marked);
    PeerView* student = tile(kStudent);
    student->setFixedSize(180, 135);
    window.show();
    const QLabel* name = PeerViewTestAccess(student).name();
    EXPECT_EQ(name->text(), QStringLiteral("<b>Bo</b>"));
    EXPECT_TRUE(SkyvaneTest::shownAsWritten(name->textFormat(), name->text()));
    const QLabel* title = PeerViewTestAccess(student).title();
    EXPECT_EQ(title->text(), QStringLiteral("<img src=file:///tmp/x.png width=2000>"));
    EXPECT_TRUE(SkyvaneTest::shownAsWritten(title->textFormat(), title->text()));
}

TEST_F(PeerViewTest, TheBarActsOnlyForTeacherOrAdmin) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    window.show();
    clearCalls();
    view->functionView()->button(Lyn::PeerFunctionView::MicrophoneButton)->click();
    const auto calls = ctrlCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][0], 3);  // set
    EXPECT_EQ(calls[0][1], kStudent);
    EXPECT_EQ(calls[0][2], Parlo::UserStateMic);
    view->functionView()->button(Lyn::PeerFunctionView::ReportEchoButton)->click();
    EXPECT_EQ(fake->callsNamed("send_ctrl_message").size(), 1u);

    // A student's tiles carry no bar.
    users->uninitialize();
    joinLocal(member(kStudent + 5, 6));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* other = tile(kStudent);
    EXPECT_EQ(other->functionView(), nullptr);
}

TEST_F(PeerViewTest, AllMicrophonesToastOnlyWhenTheRequestWentOut) {
    joinLocal(member(kTeacher, 9, 0, Parlo::UserStateStage));
    PeerView* teacher = new PeerView(users->getUser(kTeacher), 0, 0, &window);
    tiles << teacher;
    teacher->setTeacherPUser(users->getUser(kTeacher));
    window.show();
    ASSERT_TRUE(teacher->functionView());
    auto toasts = [&] { return window.findChildren<Lyn::ToastWidget*>().size(); };
    fake->setResult("set_ctrl", -1);
    EXPECT_FALSE(bridge->SetUserMicState(0, false));
    EXPECT_FALSE(users->setUserMicState(0, false));
    EXPECT_EQ(toasts(), 0) << "before the click";
    clearCalls();
    teacher->functionView()->button(Lyn::PeerFunctionView::CloseAllMicrophonesButton)->click();
    EXPECT_EQ(ctrlCalls().size(), 1);
    EXPECT_EQ(toasts(), 0);
    fake->setResult("set_ctrl", 0);
    clearCalls();
    teacher->functionView()->button(Lyn::PeerFunctionView::CloseAllMicrophonesButton)->click();
    const auto calls = ctrlCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QList<qint64>{4, 0, Parlo::UserStateMic}));
    EXPECT_EQ(toasts(), 1);
}

TEST_F(PeerViewTest, GeometryAnimationsRunOneAtATime) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    view->setMinimumSize(0, 0);
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.show();
    PeerView::PeerViewAnimation* ani = view->animation();
    QSignalSpy fell(ani, &PeerView::PeerViewAnimation::fallAniFinished);
    QSignalSpy moved(ani, &PeerView::PeerViewAnimation::moveAniFinished);
    ani->startFallAni(QRect(100, 100, 320, 240));
    ani->startMoveAni(QRect(0, 0, 10, 10));
    EXPECT_TRUE(ani->aniStarted());
    ASSERT_TRUE(SkyvaneTest::waitForSignal(fell));
    EXPECT_EQ(view->geometry(), QRect(100, 100, 320, 240));
    EXPECT_EQ(moved.count(), 0);
    ani->startFallAni(QRect(0, 0, 320, 240));
    ani->stopAll();
    EXPECT_FALSE(ani->aniStarted());
    ani->startMoveAni(QRect(50, 50, 320, 240));
    ASSERT_TRUE(SkyvaneTest::waitForSignal(moved));
    // The raise goes to the seat it was given.
    QSignalSpy raised(ani, &PeerView::PeerViewAnimation::raiseAniFinished);
    ani->setRaiseEndRect(QRect(10, 0, 180, 135));
    ani->startRaiseAni();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(raised));
    EXPECT_EQ(view->geometry(), QRect(10, 0, 180, 135));
}

TEST_F(PeerViewTest, AppearAndHideEndOnce) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    for (int direction : {0, 1}) {
        auto* view = new PeerView(users->getUser(kStudent), 2, direction, &window);
        tiles << view;
        window.show();
        view->show();
        QSignalSpy appeared(view, &PeerView::signal_appearAnimationFinsihed);
        view->startAppear();
        ASSERT_TRUE(SkyvaneTest::waitForSignal(appeared));
        EXPECT_EQ(appeared.count(), 1);
        EXPECT_FALSE(view->opacityEffect()->isEnabled());
        QPointer<PeerView> watched(view);
        QSignalSpy hidden(view->animation(), &PeerView::PeerViewAnimation::hideAniFinished);
        QSignalSpy removed(view, &PeerView::removed);
        QElapsedTimer clock;
        clock.start();
        const QSize before = view->size();
        view->startHide();
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return removed.count() == 1; }));
        EXPECT_GE(clock.elapsed(), 480);
        EXPECT_EQ(hidden.count(), 1);
        // The appearance ended once, also by the end of the hide that came after it.
        EXPECT_EQ(appeared.count(), 1);
        Q_UNUSED(before);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << direction;
    }
}

// Another thread hands frames to the tiles' sinks while tiles come and go. A live sink takes them; once
// its tile is removed, a frame still handed to it is dropped: its count stops.
TEST_F(PeerViewTest, FramesFromAnotherThreadWhileTilesComeAndGo) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    window.show();
    std::mutex lock;
    std::shared_ptr<PeerView::FrameSink> sink;
    bool detached = false;  // the sink's tile is gone (the feeder goes on handing it frames)
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    std::atomic<int> fedDetached{0};
    std::thread feeder([&] {
        Picture p;
        while (!stop.load()) {
            std::shared_ptr<PeerView::FrameSink> s;
            bool gone = false;
            {
                std::lock_guard<std::mutex> g(lock);
                s = sink;
                gone = detached;
            }
            if (s) {
                // The strip's hand-over: through the sink, never a bare tile pointer.
                Parlo::VideoFrame f = p.frame();
                PeerView::deliverFrame(s, f);
                ++fed;
                if (gone) ++fedDetached;
            }
            std::this_thread::yield();
        }
    });
    // A failed assertion below still ends the feeder.
    struct Stop {
        std::atomic<bool>& stop;
        std::thread& feeder;
        ~Stop() {
            stop = true;
            if (feeder.joinable()) feeder.join();
        }
    } stopper{stop, feeder};
    for (int i = 0; i < 20; ++i) {
        auto* view = new PeerView(users->getUser(kStudent), 2, 0, &window);
        view->show();
        const std::shared_ptr<PeerView::FrameSink> own = view->frameSink();
        {
            std::lock_guard<std::mutex> g(lock);
            sink = own;
            detached = false;
        }
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return own->frames.load() > 0; })) << i;
        emit bridge->signal_on_user_stage_state_change(kStudent, i % 2 == 0);
        // A frame across the stage change, and the show it may have posted run.
        const uint64_t staged = own->frames.load();
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return own->frames.load() > staged; })) << i;
        view->destroySelf();
        const uint64_t last = own->frames.load();
        int handed = 0;
        {
            std::lock_guard<std::mutex> g(lock);
            detached = true;
            handed = fedDetached.load();
        }
        // The feeder hands the removed tile's sink a frame more: it is not taken.
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return fedDetached.load() > handed; })) << i;
        EXPECT_EQ(own->frames.load(), last) << i;
        emit bridge->signal_on_user_stage_state_change(kStudent, true);
    }
    stop = true;
    feeder.join();
    EXPECT_GT(fed.load(), 0);
}

}  // namespace
