// The canvas hands a received slide trigger or media state to the slides it names, and only to them:
// another deck, an unknown courseware, a board under that id and a record of another kind take nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "Common/SyncTypeConvert/PPTTriggerSyncCommand.h"

#include <unistd.h>

using namespace Lyn;
using CanvasTest::Role;

namespace {

class CanvasSlideTriggerTest : public CanvasTest::HostedCanvasFixture<CanvasView> {
protected:
    void SetUp() override {
        // Each deck makes its web view, whose engine cannot sandbox itself for root (the program
        // switches the sandbox off then too).
        if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        HostedCanvasFixture::SetUp();
        applyRights(canvas, Role::Student);
    }
    void TearDown() override {
        // The views' parts go by deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostedCanvasFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static std::shared_ptr<BaseCmd> trigger(int cwId, int flag, int value, const QString& element) {
        auto cmd = std::make_shared<PPTTriggerSyncCommand>();
        cmd->cw_id = cwId;
        cmd->flag = flag;
        cmd->value = value;
        cmd->element_id = element;
        return cmd;
    }
    static PPTTriggerSyncCommand media(CoursewareBaseWidget* view) {
        return qobject_cast<PPTWebEngineView*>(view)->syncInfo().lastMediaCommand();
    }
};

TEST_F(CanvasSlideTriggerTest, AReceivedMediaStateReachesOnlyTheSlidesItNames) {
    CoursewareBaseWidget* deck3 = openMeta(3, 1, CW_SLIDES);
    CoursewareBaseWidget* deck4 = openMeta(4, 2, CW_SLIDES);
    CoursewareBaseWidget* board = openMeta(5, 3, CW_BOARD);
    ASSERT_TRUE(qobject_cast<PPTWebEngineView*>(deck3));
    ASSERT_TRUE(qobject_cast<PPTWebEngineView*>(deck4));
    ASSERT_TRUE(board);

    canvas->HandlePPTTriggerCmd(trigger(4, 1, 12345, QStringLiteral("clip")));
    EXPECT_EQ(media(deck4).element_id, QStringLiteral("clip"));
    EXPECT_EQ(media(deck4).flag, 1);
    EXPECT_EQ(media(deck4).value, 12345);
    EXPECT_TRUE(media(deck3).element_id.isEmpty()) << "another deck takes nothing";

    // Nothing that names no deck changes either deck, and none of it fails.
    const std::shared_ptr<BaseCmd> ignored[] = {
        trigger(9, 2, 1, QStringLiteral("other")),      // no courseware of that id
        trigger(5, 2, 1, QStringLiteral("board")),      // a board, not slides
        trigger(-1, 2, 1, QStringLiteral("negative")),  // outside the ids
        CanvasTest::mainView(4, 2, 7),                  // a record of another kind under the deck's id
        nullptr,
    };
    for (const auto& cmd : ignored) canvas->HandlePPTTriggerCmd(cmd);
    EXPECT_EQ(media(deck4).element_id, QStringLiteral("clip"));
    EXPECT_EQ(media(deck4).value, 12345);
    EXPECT_TRUE(media(deck3).element_id.isEmpty());

    // A pause for deck 3 is that deck's own; a bare trigger (flag 4) leaves the media states as they were.
    canvas->HandlePPTTriggerCmd(trigger(3, 2, 2000, QStringLiteral("song")));
    canvas->HandlePPTTriggerCmd(trigger(4, 4, 6, QString()));
    EXPECT_EQ(media(deck3).element_id, QStringLiteral("song"));
    EXPECT_EQ(media(deck3).flag, 2);
    EXPECT_EQ(media(deck4).element_id, QStringLiteral("clip"));
    EXPECT_EQ(media(deck4).flag, 1);
}

}  // namespace
