/*
 * Checks how the tile registry maps member uids to tiles: handing the teacher's seat over and
 * back, polling audio levels, falls awaiting a tile, removal, and contest flags. The fixture
 * rebuilds the singleton registry for each test, and tests feed it tiles that they build
 * themselves on one shared window. Results are read from the registry's lookups and signals, the
 * tiles' own state, and the calls recorded by the fake session.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

#include "Base/Locale.h"
#include "Common/Camera/PeerIconView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"

namespace {

using Lyn::PeerView;
using Lyn::PeerViewManager;
using RoomModelTest::member;

constexpr uint32_t kTeacher = 1;

class PeerViewManagerTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        // The locale table outlives a single test, so it is loaded only while still empty.
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        // QSignalSpy can store a uint32_t signal argument only once that type name is registered;
        // the tests read the uids back from their spies.
        qRegisterMetaType<uint32_t>("uint32_t");
        // Destroying before fetching gives each test a registry with no tiles, pending falls or
        // position count left from an earlier one.
        PeerViewManager::Destroy();
        registry = PeerViewManager::GetInstance();
        course(0, 6);
        window.resize(1200, 800);
    }
    void TearDown() override {
        // Tiles go first, while the registry and the room model still exist. A tile that was
        // already destroyed reads as null here, and deleting null does nothing.
        for (auto& t : tiles) delete t.data();
        PeerViewManager::Destroy();
        fake->setLocalUser(std::nullopt);
        // The classroom hooks capture this fixture, so they must not stay installed once it is
        // gone.
        Lyn::HttpUiHooks::reset();
        RoomModelFixture::TearDown();
    }
    PeerView* tile(const QSharedPointer<PUser>& user, int position = 2) {
        auto* t = new PeerView(user, position, 0, &window);
        tiles << t;
        return t;
    }
    // A classroom whose course names `host` as its teacher.
    void classroom(uint32_t host) {
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = [this] { return &window; };
        // The uid is captured by value because the hook runs long after classroom() has returned.
        Lyn::HttpUiHooks::classroomGetCourseInfo = [host](QWidget*, Lyn::CourseInfo& info) { info.host_uid = host; };
    }
    // Builds a teacher that is not in the room model: it has the teacher identity 9 but no uid
    // set, so its seat can stand in before anyone joins.
    QSharedPointer<PUser> defaultTeacher() {
        Parlo::UserInfo info;
        info.identity = 9;
        return QSharedPointer<PUser>(new PUser(info, nullptr));
    }
    PeerViewManager* registry = nullptr;
    QWidget window;
    // Guarded pointers, because a tile may be deleted by a test or by its own hiding before
    // TearDown reaches it.
    QList<QPointer<PeerView>> tiles;
};

TEST_F(PeerViewManagerTest, HostUidFallsBackToTheSeatUntilTheTeacherJoinsAndBackAfter) {
    joinLocal(member(20, 6));
    PeerView* seat = tile(defaultTeacher(), 0);
    registry->addDefaultTeacherPeerView(seat);
    EXPECT_EQ(registry->getNextPeerViewPosition(), 3);
    EXPECT_EQ(registry->peerViewForUid(kTeacher), nullptr);  // no classroom: no fall-back
    classroom(kTeacher);
    EXPECT_EQ(registry->peerViewForUid(kTeacher), seat);
    // Uid 7 is not the course's host, so the seat does not answer for it.
    EXPECT_EQ(registry->peerViewForUid(7), nullptr);

    join(member(kTeacher, 9));
    QSignalSpy added(registry, &PeerViewManager::realTeacherAdded);
    EXPECT_EQ(registry->addRealTeacherPeerView(users->getUser(kTeacher)), seat);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).toUInt(), kTeacher);
    EXPECT_EQ(registry->peerViewForUid(kTeacher), seat);
    EXPECT_EQ(seat->getPUser()->uid(), kTeacher);
    EXPECT_EQ(registry->peerViewCount(), 1);
    // The hand-over reuses the seat, so neither the tile count (1) nor the next position (3)
    // moves.
    EXPECT_EQ(registry->getNextPeerViewPosition(), 3);
    // No seat under 0 any more: a second hand-over finds nothing.
    EXPECT_EQ(registry->addRealTeacherPeerView(users->getUser(kTeacher)), nullptr);
    EXPECT_EQ(added.size(), 1);

    registry->removeRealTeacherPeerView(kTeacher);
    // Removal keeps the tile and files it under uid 0 again with a placeholder user, which is what
    // lets the second hand-over below succeed.
    EXPECT_EQ(registry->peerViewForUid(0), seat);
    EXPECT_EQ(seat->getPUser()->uid(), 0u);
    EXPECT_EQ(seat->inRoomState(), PeerView::UserOut);
    EXPECT_EQ(registry->peerViewCount(), 1);
    EXPECT_EQ(registry->addRealTeacherPeerView(users->getUser(kTeacher)), seat);
}

TEST_F(PeerViewManagerTest, PollReadsTheInputLevelOnlyForTheLocalMember) {
    joinLocal(member(kTeacher, 9));
    join(member(20, 6));
    join(member(21, 6));
    registry->AddPeerView(kTeacher, tile(users->getUser(kTeacher), 0));
    registry->AddPeerView(20, tile(users->getUser(20)));
    registry->AddPeerView(21, tile(users->getUser(21)));
    // Runs one poll round by hand. The registry lives in this thread, so the slot has finished
    // when invokeMethod returns. The uids are sorted so that the order in which the registry
    // visits its tiles does not matter.
    auto poll = [&] {
        clearCalls();
        QMetaObject::invokeMethod(registry, "onVolumeTimer");
        std::vector<int64_t> out;
        for (const auto& c : fake->callsNamed("get_out_audio_level")) out.push_back(c.args.at(0));
        std::sort(out.begin(), out.end());
        return std::make_pair(fake->callsNamed("get_in_audio_level").size(), out);
    };
    fake->setLocalUser(member(kTeacher, 9));
    auto [in, out] = poll();
    // Uid 1 is local, so it costs one input read and is left out of the output reads, which cover
    // 20 and 21.
    EXPECT_EQ(in, 1u);
    EXPECT_EQ(out, (std::vector<int64_t>{20, 21}));
    // Without the local record nobody is the local member.
    fake->setLocalUser(std::nullopt);
    std::tie(in, out) = poll();
    EXPECT_EQ(in, 0u);
    EXPECT_EQ(out, (std::vector<int64_t>{kTeacher, 20, 21}));
    // The real timer runs the same at its set period.
    fake->setLocalUser(member(kTeacher, 9));
    clearCalls();
    registry->setVolumePollInterval(10);
    // One round makes one input read here, so three reads mean that the timer repeats.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return fake->callsNamed("get_in_audio_level").size() >= 3; }));
}

TEST_F(PeerViewManagerTest, PendingFallIsDrainedOnAppearWithoutNewPeerViewAdded) {
    joinLocal(member(kTeacher, 9));
    join(member(20, 6, 0, Parlo::UserStateStage));
    join(member(21, 6, 0, Parlo::UserStateStage));
    window.show();
    QSignalSpy added(registry, &PeerViewManager::newPeerViewAdded);
    registry->makePeerViewFall(20);
    EXPECT_TRUE(registry->isFallPending(20));
    // Asking for the fall also sends a control call for uid 20 at once, before any tile exists.
    ASSERT_FALSE(ctrlCalls().isEmpty());
    EXPECT_EQ(ctrlCalls().last(), (QList<qint64>{3, 20, Parlo::UserStateHead}));
    PeerView* a = tile(users->getUser(20));
    PeerView* b = tile(users->getUser(21));
    registry->AddPeerView(20, a);
    registry->AddPeerView(21, b);
    EXPECT_EQ(registry->getNextPeerViewPosition(), 4);
    // A second tile for a registered uid keeps the first and the counter, but still appears.
    PeerView* again = tile(users->getUser(21));
    registry->AddPeerView(21, again);
    EXPECT_EQ(registry->getNextPeerViewPosition(), 4);
    EXPECT_EQ(registry->peerViewForUid(21), b);
    // Three tiles appear but only two signals are expected: both tiles of 21 announce themselves,
    // while 20's appearance is used up by its pending fall.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return added.size() >= 2; }));
    for (const auto& args : added) EXPECT_EQ(args.at(0).toUInt(), 21u);
    EXPECT_FALSE(registry->isFallPending(20));

    // Only a local teacher puts members on the canvas.
    users->uninitialize();
    joinLocal(member(30, 6));
    join(member(22, 6, 0, Parlo::UserStateStage));
    // Drops the earlier calls, so the empty list below speaks for this request alone.
    clearCalls();
    registry->makePeerViewFall(22);
    EXPECT_FALSE(registry->isFallPending(22));
    EXPECT_TRUE(ctrlCalls().isEmpty());
}

TEST_F(PeerViewManagerTest, RemoveStartsTheHideOfAStripTileAndDestroysACanvasTile) {
    joinLocal(member(kTeacher, 9));
    join(member(20, 6));
    join(member(21, 6));
    QPointer<PeerView> strip = tile(users->getUser(20));
    QPointer<PeerView> dead = tile(users->getUser(21));
    registry->AddPeerView(20, strip);
    registry->AddPeerView(21, dead);
    // Deleted behind the registry's back, so the entry for 21 stays while its tile is gone.
    delete dead.data();
    EXPECT_EQ(registry->peerViewCount(), 2);           // a dead entry still counts ...
    EXPECT_EQ(registry->peerViewForUid(21), nullptr);  // ... and is never reached
    // Both the call aimed at the dead entry and the one that goes to all tiles must get past it;
    // the live tile still takes direction 1.
    registry->OnUserHandup(21);
    registry->noticeAllDirectionChanged(1, 200);
    EXPECT_EQ(strip->direction(), 1);
    registry->RemovePeerView(20);
    EXPECT_EQ(registry->peerViewForUid(20), nullptr);
    // The tile outlives RemovePeerView: it is unregistered at once, but goes away only after its
    // hiding animation, hence the wait.
    ASSERT_FALSE(strip.isNull());
    EXPECT_TRUE(strip->animation()->getHidingOpacityAni() != nullptr);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return strip.isNull(); }));
    registry->RemovePeerView(99);  // unknown: nothing
}

TEST_F(PeerViewManagerTest, ContestGroupRules) {
    joinLocal(member(kTeacher, 9));
    join(member(20, 6));
    PeerView* t = tile(users->getUser(20));
    registry->AddPeerView(20, t);
    struct Case {
        uint32_t uid;
        int group;
    };
    // The contest flag the tile shows, or empty.
    auto flag = [&]() -> QString {
        // Looks at whether the label's parent is hidden, since the flag's label can exist while
        // the widget holding it is not shown.
        for (auto* label : t->findChildren<QLabel*>()) {
            if (label->objectName().startsWith(QLatin1String("PeerViewPK")) && label->parentWidget() &&
                !label->parentWidget()->isHidden()) {
                return label->objectName();
            }
        }
        return QString();
    };
    window.show();
    // None of these may flag the tile: uid 0, a negative group for a registered uid, and a uid
    // with no tile.
    for (const Case& c : {Case{0, 2}, Case{20, -1}, Case{99, 1}}) registry->setPeerViewPKGroup(c.uid, c.group);
    EXPECT_EQ(flag(), QString());
    registry->setPeerViewPKGroup(20, 1);
    EXPECT_EQ(flag(), QStringLiteral("PeerViewPKBlueIcon"));
    // Group 0 is a real group with its own flag, not a way to clear one; it replaces the flag of
    // group 1.
    registry->setPeerViewPKGroup(20, 0);
    EXPECT_EQ(flag(), QStringLiteral("PeerViewPKRedIcon"));
    registry->clearAllPKGroupInfo();
    EXPECT_EQ(flag(), QString());
    EXPECT_TRUE(registry->allOutsidePeerView().isEmpty());
}

}  // namespace
