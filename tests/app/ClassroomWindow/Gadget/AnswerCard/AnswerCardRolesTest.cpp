// The roles' flow over the recording facade: the replies of the service are played through the
// proxy's signals, the room's commands read back from what the bridge sent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "AnswerCardTestSupport.h"
#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSyncHelper.h"
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerHttpProxy.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

using namespace Lyn;
using AnswerCardTest::member;
using AnswerCardTest::sentCards;
using AnswerCardTest::status;

namespace {

// The tests call a role's handlers directly or emit its proxy's signals, so each reply comes at a
// chosen moment and no service takes part. Input is a status as the service would report it or a
// command built here, where type 0 prepares a card, 1 reports a commit, 2 ends and 3 closes. The
// outcome is read from the role's windows and from the commands the fake recorded. Handlers run
// synchronously, so few waits are needed, but a closed window still needs flush() before it reads
// as null.
AnswerCardSyncCmd command(int action, const QStringList& options = {}, const QStringList& results = {}) {
    AnswerCardSyncCmd cmd;
    cmd.type = action;
    cmd.options = options;
    cmd.results = results;
    return cmd;
}

// Each test gets a new fake and canvas, so the count of sent commands starts at zero and can be
// compared with absolute numbers.
class AnswerCardRolesTest : public ::testing::Test {
protected:
    // The captions are compared with Locale::Text, so the table has to be loaded. The locale
    // object is shared by the whole process, and the size check keeps this suite from loading it
    // again after another one has.
    static void SetUpTestSuite() {
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }
    void SetUp() override {
        // The reset comes before Init, and the fake is fetched after it, so that the pointer
        // belongs to the wrapper just set up.
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ASSERT_TRUE(ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp")));
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        canvas = std::make_unique<QWidget>();
        canvas->resize(900, 700);
    }
    void TearDown() override {
        // Widgets go first, including those already waiting for deletion, and the wrapper after
        // them, as the roles' windows may not outlive it.
        canvas.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
    }
    // Test bodies never return to the main event loop, so closed windows would stay around without
    // this.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SkyvaneTest::FakeZoneFrame* fake = nullptr;
    std::unique_ptr<QWidget> canvas;
};

// Covers the one rule that turns a reply body into a code: a numeric code passes through, and
// everything else becomes -1.
TEST_F(AnswerCardRolesTest, ReplyCodes) {
    struct Case {
        QByteArray body;
        int code;
    };
    // -1 keeps a malformed reply from passing for success. Reading {} or the string "0" with Qt's
    // default conversion would give 0, which means accepted.
    const QList<Case> cases = {{R"({"code":0})", 0}, {R"({"code":5,"msg":"no"})", 5}, {"{}", -1},
                               {"not json", -1},     {R"({"code":"0"})", -1},        {"[1]", -1}};
    // The body is added to the message because all cases share one line, and the codes alone would
    // not tell which of them failed.
    for (const Case& c : cases) EXPECT_EQ(AnswerHttpProxy::replyCode(c.body), c.code) << c.body.constData();
}

TEST_F(AnswerCardRolesTest, TeacherSetsUpStartsAndFollows) {
    AnswerCardTeacher teacher(nullptr);
    // Flag 0 means no card, so joining opens no window; the setting window waits for the button.
    teacher.initStatus(status(0, {}, {}), canvas.get());
    EXPECT_EQ(teacher.settingWidget(), nullptr);
    teacher.showAnswerCard();
    ASSERT_NE(teacher.settingWidget(), nullptr);
    AnswerSettingWidget* setting = teacher.settingWidget();
    teacher.showAnswerCard();  // already open: nothing
    EXPECT_EQ(teacher.settingWidget(), setting);

    // A member list that cannot be read fails the preparation instead of leaving the window waiting.
    fake->setRemoteUsers({}, -1);
    setting->page(0)->options()[1]->click();
    setting->startButton()->click();
    EXPECT_TRUE(setting->startButton()->isEnabled());

    // Accepted: the prepare command carries the stored card, the setting window closes.
    teacher.syncHelper()->storePrepareCardData({{"ABCD", "ABC"}, {"B", "AC"}});
    teacher.onPrepareCardFinished(0);
    flush();
    EXPECT_EQ(teacher.settingWidget(), nullptr);
    auto sent = sentCards(fake);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0);
    EXPECT_EQ(sent[0].options, QStringList({"ABCD", "ABC"}));
    EXPECT_EQ(sent[0].results, QStringList({"B", "AC"}));
    EXPECT_EQ(teacher.results(), QVector<QString>({"B", "AC"}));

    // The status opens the statistics; the button does nothing while it is open.
    teacher.onAnswerCardStatusUpdated(status(1, {"ABCD", "ABC"}, {"B", "AC"}));
    ASSERT_NE(teacher.statisticsWidget(), nullptr);
    teacher.showAnswerCard();
    EXPECT_EQ(teacher.settingWidget(), nullptr);

    // Committed commands are batched: pending, one timer.
    for (int i = 0; i < 10; ++i) teacher.processSync(command(1));
    EXPECT_TRUE(teacher.proxy()->isPending());
    EXPECT_TRUE(teacher.proxy()->requestTimer()->isActive());
    teacher.processSync(command(0, {"AB"}, {"A"}));  // not the teacher's to follow
    EXPECT_EQ(sentCards(fake).size(), 1u);

    // End refused: no command; accepted: the end command with the right answers, the timer stops.
    teacher.onEndAnswerFinished(5);
    EXPECT_EQ(sentCards(fake).size(), 1u);
    EXPECT_TRUE(teacher.statisticsWidget()->endButton()->isEnabled());
    // The right answers sent here are those kept from the preparation and the status; the reply
    // itself carries only a code.
    teacher.onEndAnswerFinished(0);
    sent = sentCards(fake);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, 2);
    EXPECT_EQ(sent[1].results, QStringList({"B", "AC"}));
    EXPECT_FALSE(teacher.proxy()->requestTimer()->isActive());
    EXPECT_TRUE(teacher.statisticsWidget()->restartButton()->isVisible());

    // Restart: a refused close keeps the window and the flag; the accepted one sends close and opens a
    // fresh setting window.
    teacher.onRestart();
    // The flag records that a close was asked for in order to start again. It survives the failed
    // close, so a later accepted one still opens the setting window, and is cleared only then.
    EXPECT_TRUE(teacher.isRestarting());
    teacher.onAnswerCloseFailed();
    EXPECT_NE(teacher.statisticsWidget(), nullptr);
    EXPECT_TRUE(teacher.isRestarting());
    teacher.onAnswerClosed();
    flush();
    EXPECT_EQ(teacher.statisticsWidget(), nullptr);
    EXPECT_NE(teacher.settingWidget(), nullptr);
    EXPECT_FALSE(teacher.isRestarting());
    sent = sentCards(fake);
    // Three commands in all: prepare, end and close. The refused end and the failed close added
    // none.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].type, 3);

    teacher.destroy();
    flush();
    EXPECT_EQ(teacher.settingWidget(), nullptr);
}

// Replies may come after their window has gone. The test closes the window first and then plays
// them, so a handler that used it unchecked would fail here.
TEST_F(AnswerCardRolesTest, TeacherLateRepliesTouchNoWindow) {
    AnswerCardTeacher teacher(nullptr);
    // The right answers are taken from the status, as this teacher never prepared the card.
    teacher.initStatus(status(2, {"AB"}, {"A"}), canvas.get());  // joined after the end: statistics ended
    ASSERT_NE(teacher.statisticsWidget(), nullptr);
    EXPECT_EQ(teacher.results(), QVector<QString>({"A"}));
    EXPECT_TRUE(teacher.statisticsWidget()->restartButton()->isVisible());
    teacher.statisticsWidget()->close();
    flush();
    EXPECT_EQ(teacher.statisticsWidget(), nullptr);
    teacher.onPrepareCardFinished(0);  // no setting window: nothing
    EXPECT_TRUE(sentCards(fake).empty());
    // Unlike the preparation, an accepted end is announced even with no window open, since the
    // service has ended the card and the room has to hear of it.
    teacher.onEndAnswerFinished(0);
    ASSERT_EQ(sentCards(fake).size(), 1u);
    EXPECT_EQ(sentCards(fake)[0].type, 2);
}

// The student's answers will be A and C against the right B and C, so that the end shows one wrong
// icon and one right.
TEST_F(AnswerCardRolesTest, StudentChoosesWaitsAndSeesTheResult) {
    AnswerCardStudent student(nullptr);
    student.initStatus(status(0, {}, {}), canvas.get());
    // The button opens nothing for a student; only a prepare command or a status does.
    student.showAnswerCard();
    EXPECT_EQ(student.choiceWidget(), nullptr);
    student.processSync(command(2, {}, {"A"}));  // an end before any card: ignored
    student.processSync(command(3));
    EXPECT_EQ(student.resultWidget(), nullptr);
    student.processSync(command(0, {"ABCD", "ABCD"}, {"B", "C"}));
    ASSERT_NE(student.choiceWidget(), nullptr);
    EXPECT_TRUE(student.isInProgress());
    AnswerChoiceWidget* choice = student.choiceWidget();
    student.processSync(command(0, {"AB"}, {"A"}));  // a second prepare leaves the window
    EXPECT_EQ(student.choiceWidget(), choice);
    // The window stays, but the right answers are replaced by those of the second command. That is
    // why the first card is played once more below, which brings B and C back.
    EXPECT_EQ(student.results(), QVector<QString>({"A"}));
    student.processSync(command(0, {"ABCD", "ABCD"}, {"B", "C"}));

    // The commits go to the service; the test plays its answers.
    QObject::disconnect(choice, &AnswerChoiceWidget::answerCommit, &student, nullptr);
    emit student.proxy()->commitAnswerResp(0);  // a reply no commit waits for: nothing moves
    EXPECT_EQ(choice->pages()->currentIndex(), 0);
    EXPECT_TRUE(sentCards(fake).empty());
    choice->page(0)->options()[0]->click();
    choice->commitButton()->click();
    // A refusal neither turns the page nor tells the room. The choice is kept too: the next commit
    // is clicked without choosing again.
    emit student.proxy()->commitAnswerResp(7);  // refused: the question stays
    EXPECT_EQ(choice->pages()->currentIndex(), 0);
    EXPECT_TRUE(sentCards(fake).empty());
    choice->commitButton()->click();
    // The same reply as the one ignored above, but now a commit is waiting for it, so the page
    // turns and one command goes out.
    emit student.proxy()->commitAnswerResp(0);
    EXPECT_EQ(choice->pages()->currentIndex(), 1);
    ASSERT_EQ(sentCards(fake).size(), 1u);
    EXPECT_EQ(sentCards(fake)[0].type, 1);
    choice->page(1)->options()[2]->click();
    choice->commitButton()->click();
    // A network error takes back the committed state of the page; otherwise the question could not
    // be sent again.
    emit student.proxy()->commitAnswerNetError();
    EXPECT_FALSE(choice->page(1)->isCommitted());
    choice->commitButton()->click();
    // This was the last question, so acceptance replaces the choice window with the result window
    // instead of turning a page.
    emit student.proxy()->commitAnswerResp(0);
    flush();
    EXPECT_EQ(student.choiceWidget(), nullptr);
    ASSERT_NE(student.resultWidget(), nullptr);
    EXPECT_EQ(student.resultWidget()->caption()->text(), Locale::Text("IDS_WAIT_FOR_RESULTS"));
    EXPECT_EQ(student.resultWidget()->icons()[0]->objectName(), QString());  // no right answer shown yet

    // A against B is wrong and C against C is right. The options may be empty, as the end command
    // needs only the results.
    student.processSync(command(2, {}, {"B", "C"}));
    EXPECT_EQ(student.resultWidget()->caption()->text(), Locale::Text("IDS_ANSWER_END"));
    EXPECT_EQ(student.resultWidget()->icons()[0]->objectName(), QStringLiteral("AnswerResultWidget_wrong"));
    EXPECT_EQ(student.resultWidget()->icons()[1]->objectName(), QStringLiteral("AnswerResultWidget_right"));
    student.processSync(command(3));
    flush();
    EXPECT_EQ(student.resultWidget(), nullptr);
}

// One card is met at three stages, each by a new student object, since the status given to
// initStatus decides which window opens.
TEST_F(AnswerCardRolesTest, StudentIsPlacedByTheStatusAtJoining) {
    AnswerCardGadgetStatus running = status(1, {"ABCD", "ABCD", "ABCD"}, {"A", "B", "CD"});
    // Questions are numbered from 1 here, while pages count from 0: answers to 1 and 2 leave
    // question 3, which is page index 2.
    running.user_answers = {{1, "A"}, {2, "C"}};
    AnswerCardStudent student(nullptr);
    student.initStatus(running, canvas.get());
    ASSERT_NE(student.choiceWidget(), nullptr);
    EXPECT_EQ(student.choiceWidget()->pages()->currentIndex(), 2);
    EXPECT_EQ(student.choiceWidget()->allAnswers(), QVector<QString>({"A", "C"}));
    // The window is removed before the next student joins, because all three use the same canvas.
    student.destroy();
    flush();

    // With three answers for three questions nothing is left to choose, so the student goes
    // straight to the waiting view.
    running.user_answers.push_back({3, "CD"});
    AnswerCardStudent done(nullptr);
    done.initStatus(running, canvas.get());
    EXPECT_EQ(done.choiceWidget(), nullptr);
    ASSERT_NE(done.resultWidget(), nullptr);
    EXPECT_EQ(done.resultWidget()->caption()->text(), Locale::Text("IDS_WAIT_FOR_RESULTS"));
    done.destroy();
    flush();

    AnswerCardGadgetStatus ended = running;
    // Only the flag differs from the running card, so any change in the view comes from it. The
    // answers A, C, CD against A, B, CD make the second icon wrong and the third right.
    ended.card_flag = 2;
    AnswerCardStudent late(nullptr);
    late.initStatus(ended, canvas.get());
    ASSERT_NE(late.resultWidget(), nullptr);
    EXPECT_EQ(late.resultWidget()->icons()[1]->objectName(), QStringLiteral("AnswerResultWidget_wrong"));
    EXPECT_EQ(late.resultWidget()->icons()[2]->objectName(), QStringLiteral("AnswerResultWidget_right"));
}

// The administrator shares the teacher's statistics but steers nothing: the buttons stay hidden
// and no command may be sent.
TEST_F(AnswerCardRolesTest, AdministratorWatchesOnly) {
    AnswerCardAdmin admin(nullptr);
    admin.initStatus(status(0, {}, {}), canvas.get());
    admin.showAnswerCard();
    EXPECT_EQ(admin.settingWidget(), nullptr);
    admin.onAnswerCardStatusUpdated(status(1, {"AB"}, {"A"}));
    ASSERT_NE(admin.statisticsWidget(), nullptr);
    // The question is put relative to the window, so a hidden button is told apart from a window
    // that is not on screen.
    EXPECT_FALSE(admin.statisticsWidget()->endButton()->isVisibleTo(admin.statisticsWidget()));
    EXPECT_TRUE(admin.statisticsWidget()->timer()->isActive());
    // Commits are batched here just as for the teacher: the command only marks a fetch as pending.
    admin.processSync(command(1));
    EXPECT_TRUE(admin.proxy()->isPending());
    // The end reaches an administrator as a command from the room, not as a reply to a request. It
    // stops the clock, yet the restart button must not appear.
    admin.processSync(command(2, {}, {"A"}));
    EXPECT_FALSE(admin.statisticsWidget()->timer()->isActive());
    EXPECT_FALSE(admin.statisticsWidget()->restartButton()->isVisibleTo(admin.statisticsWidget()));
    admin.processSync(command(3));
    flush();
    EXPECT_EQ(admin.statisticsWidget(), nullptr);
    // Checked last, so that it covers the whole course from opening to close.
    EXPECT_TRUE(sentCards(fake).empty());
}

}  // namespace
