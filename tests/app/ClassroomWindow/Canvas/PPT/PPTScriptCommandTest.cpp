/*
 * Checks which script command the factory makes for a move in a slide deck, what JavaScript each
 * command sends to the page, and which progress report finishes it. Most tests first open the deck
 * page, then feed the view a version, click counts and a position, and ask the view's factory for
 * a command. The view is shared by the cases of a test, so each case sets its whole state again.
 * Scripts reach the page asynchronously, so tests that look at its recorded calls wait for their
 * number before comparing them in order.
 */
#include <QSignalSpy>

#include "ClassroomWindow/Canvas/PPT/Command/PPTJumpToCommand.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTNextCommand.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTPrevCommand.h"
#include "PPTTestSupport.h"

using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

using Factory = Lyn::PPTScriptCommandFactory;

class PPTScriptCommandTest : public PPTViewTest {
protected:
    // The view at (slide, step) with the deck's version and click counts.
    void at(int version, const QVector<int>& clicks, int slide, int step, bool playing = false) {
        // The click counts have to be in the view before a command is made, since they decide
        // where a slide ends; deckInfo returns once they have arrived.
        deckInfo(version, clicks);
        view->OnPPTProgressInfo(slide, step, false);
        // Both branches report explicitly, because the view is reused and a playing mark left by
        // an earlier case would turn its steps into jumps.
        if (playing) {
            view->OnPPTPlayingStart();
        } else {
            view->OnPPTPlayingEnd();
        }
    }
    // Reads the class name at run time, so the base pointer still gives the concrete command; the
    // namespace is cut off to match the tables.
    static QString kind(Lyn::PPTScriptCommand* command) {
        return QString::fromLatin1(command->metaObject()->className()).remove(QStringLiteral("Lyn::"));
    }
    // A jump builds its script from its own target, while next and prev have one fixed text each.
    // Whatever is neither jump nor next counts as prev here, so kind() is what tells the types
    // apart.
    static QString script(Lyn::PPTScriptCommand* command) {
        if (auto* jump = qobject_cast<Lyn::PPTJumpToCommand*>(command)) return jump->script();
        if (qobject_cast<Lyn::PPTNextCommand*>(command)) return Lyn::PPTNextCommand::kScript;
        return Lyn::PPTPrevCommand::kScript;
    }
};

TEST_F(PPTScriptCommandTest, GotoByVersionPositionAndPlayingMark) {
    ASSERT_TRUE(open());
    // Version, clicks, position and playing mark are the starting state, toSlide and toStep the
    // target. With version 0, going from (3,1) to (3,2) is one step and gives a next, but from
    // (3,0) it is two steps and gives a jump. GotoStep takes the step before the slide, so (3,2)
    // becomes GotoStep(2, 3, 1).
    const struct {
        int version;
        QVector<int> clicks;
        int slide, step;
        bool playing;
        int toSlide, toStep;
        const char* kind;
        const char* script;
    } cases[] = {
        {1, {2, 2, 4}, 3, 1, false, 3, 2, "PPTJumpToCommand", "window.GotoStep(2, 3, 1)"},
        {0, {2, 2, 4}, 3, 1, false, 3, 2, "PPTNextCommand", "Presentation.Next()"},
        {0, {2, 2, 4}, 3, 3, false, 3, 2, "PPTPrevCommand", "Presentation.Prev()"},
        {0, {2, 2, 4}, 3, 0, false, 3, 2, "PPTJumpToCommand", "window.GotoStep(2, 3, 1)"},
        // At the last step of slide 3 (4 clicks) the next slide's first step is one step on.
        {0, {2, 2, 4, 1}, 3, 4, false, 4, 0, "PPTNextCommand", "Presentation.Next()"},
        {0, {2, 2, 4, 1}, 3, 2, false, 4, 0, "PPTJumpToCommand", "window.GotoStep(0, 4, 1)"},
        // Back from a slide's first step to the last step of the slide before.
        {0, {2, 2, 2, 7}, 4, 0, false, 3, 2, "PPTPrevCommand", "Presentation.Prev()"},
        // While an animation plays only a jump lands reliably.
        {0, {2, 2, 4}, 3, 1, true, 3, 2, "PPTJumpToCommand", "window.GotoStep(2, 3, 1)"},
        {0, {2, 2, 4}, 3, 3, true, 3, 2, "PPTJumpToCommand", "window.GotoStep(2, 3, 1)"},
    };
    QStringList expected;
    for (const auto& c : cases) {
        at(c.version, c.clicks, c.slide, c.step, c.playing);
        Factory& factory = view->commandFactory();
        Lyn::PPTScriptCommand* command = factory.createGotoCommand(c.toSlide, c.toStep);
        EXPECT_EQ(kind(command), QString::fromLatin1(c.kind)) << c.version << " " << c.slide << "," << c.step;
        EXPECT_EQ(script(command), QString::fromLatin1(c.script));
        EXPECT_EQ(command->parent(), view.get());
        EXPECT_TRUE(command->needSync());
        // The deck's player gets exactly that call.
        command->run(view->webView());
        // The page's record has neither object prefix nor spaces: "window.GotoStep(2, 3, 1)" is
        // expected as "GotoStep(2,3,1)".
        expected << QString::fromLatin1(c.script).remove(QStringLiteral("window.")).remove(QStringLiteral("Presentation."))
                        .remove(QLatin1Char(' '));
        // The view is the parent and would keep every command until its own end. The script
        // already handed to the page does not need the command any more.
        delete command;
    }
    ASSERT_TRUE(waitUntil([&] { return deckCalls(view->webView()).size() == expected.size(); }, kScriptTimeoutMs));
    EXPECT_EQ(deckCalls(view->webView()), expected);
}

TEST_F(PPTScriptCommandTest, StepBackCommands) {
    ASSERT_TRUE(open());
    // The deck has 3, 5, 2 and 6 clicks. Back from (4,0) leads to the last step of slide 3, which
    // has 2 clicks, hence GotoStep(2, 3, 1); from (3,2) it is just one step less on the same
    // slide.
    const struct {
        int version;
        int slide, step;
        const char* kind;
        const char* script;
    } cases[] = {
        // Before any progress report: a jump to the given position, whatever the version.
        {0, -1, -1, "PPTJumpToCommand", "window.GotoStep(-1, -1, 1)"},
        {1, -1, -1, "PPTJumpToCommand", "window.GotoStep(-1, -1, 1)"},
        {0, 4, 0, "PPTPrevCommand", "Presentation.Prev()"},
        {1, 4, 0, "PPTJumpToCommand", "window.GotoStep(2, 3, 1)"},
        {1, 3, 2, "PPTJumpToCommand", "window.GotoStep(1, 3, 1)"},
        {0, 3, 2, "PPTPrevCommand", "Presentation.Prev()"},
        // At the very first step: towards slide 0 with the first slide's click count.
        {1, 1, 0, "PPTJumpToCommand", "window.GotoStep(3, 0, 1)"},
    };
    for (const auto& c : cases) {
        deckInfo(c.version, {3, 5, 2, 6});
        // The view is given 0 in place of -1, while the factory below still gets the raw -1 that
        // selects the jump.
        view->OnPPTProgressInfo(c.slide < 0 ? 0 : c.slide, c.step < 0 ? 0 : c.step, false);
        Lyn::PPTScriptCommand* command =
            view->commandFactory().createCommand(Factory::PrevCommand, c.slide, c.step);
        EXPECT_EQ(kind(command), QString::fromLatin1(c.kind)) << c.version << " " << c.slide << "," << c.step;
        EXPECT_EQ(script(command), QString::fromLatin1(c.script)) << c.slide << "," << c.step;
        delete command;
    }
    // A plain goto is a jump whatever the version.
    Lyn::PPTScriptCommand* jump = view->commandFactory().createCommand(Factory::GotoCommand, 2, 1);
    EXPECT_EQ(kind(jump), QStringLiteral("PPTJumpToCommand"));
    delete jump;
}

TEST_F(PPTScriptCommandTest, CommandsRunOnTheDeckPage) {
    ASSERT_TRUE(open());
    // These commands live on the stack with the view as parent. They are destroyed at the end of
    // the test, before TearDown resets the view, and so leave its child list in time.
    Lyn::PPTJumpToCommand jump(3, 2, view.get());
    Lyn::PPTNextCommand next(view.get());
    Lyn::PPTPrevCommand prev(view.get());
    jump.run(view->webView());
    next.run(view->webView());
    prev.run(view->webView());
    ASSERT_TRUE(waitUntil([&] { return deckCalls(view->webView()).size() == 3; }, kScriptTimeoutMs));
    EXPECT_EQ(deckCalls(view->webView()), (QStringList{"GotoStep(2,3,1)", "Next()", "Prev()"}));
}

TEST_F(PPTScriptCommandTest, FinishingRules) {
    Lyn::PPTJumpToCommand jump(3, 2, nullptr);
    QSignalSpy jumped(&jump, &Lyn::PPTScriptCommand::finished);
    // A jump finishes only at its exact target: the right slide with the wrong step, or the
    // reverse, does not count even when the report is marked.
    jump.setProgress(3, 1, true);
    jump.setProgress(2, 2, true);
    EXPECT_EQ(jumped.count(), 0);
    jump.setProgress(3, 2, false);
    EXPECT_EQ(jumped.count(), 1);
    Lyn::PPTNextCommand next(nullptr);
    QSignalSpy stepped(&next, &Lyn::PPTScriptCommand::finished);
    // A next command has no target to compare, so the position is irrelevant and only the report's
    // mark finishes it.
    next.setProgress(9, 9, false);
    EXPECT_EQ(stepped.count(), 0);
    next.setProgress(9, 9, true);
    EXPECT_EQ(stepped.count(), 1);
    next.setNeedSync(false);
    EXPECT_FALSE(next.needSync());
}

}  // namespace
}  // namespace WebCoursewareTest
