// The answer card's windows and pieces offscreen: letters, the setting window, the question strip, the
// sliding pages, the student's choice and result windows, and the statistics with chart and table.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QStackedBarSeries>

#include "AnswerCardTestSupport.h"
#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionBtn.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsChartView.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsTableModel.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsTableView.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"

using namespace Lyn;
using AnswerCardTest::member;
using AnswerCardTest::status;

namespace {

// Gives the tests a started zone frame wrapper backed by a fake, and a 900x700 widget to serve as
// window parent. Windows built on the stack in a test body are destroyed before TearDown deletes
// that parent, so the parent never deletes them itself. A window that deletes itself has to be
// created on the heap.
class AnswerCardWidgetsTest : public ::testing::Test {
protected:
    // The locale table is a process-wide singleton, so it is loaded only while still empty.
    // Expected captions in the tests come from the same table through text().
    static void SetUpTestSuite() {
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }
    // The order matters: the factory is reset before Init, and the fake is fetched only once Init
    // has succeeded. A failed ASSERT here makes gtest skip the test body, so bodies use fake and
    // parent without null checks.
    void SetUp() override {
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ASSERT_TRUE(ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp")));
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        parent = std::make_unique<QWidget>();
        parent->resize(900, 700);
    }
    // Runs even after a failed SetUp, when parent may still be empty; resetting an empty
    // unique_ptr does nothing. Widgets go first, while the wrapper still exists.
    void TearDown() override {
        parent.reset();
        // No event loop runs after the test body, so objects queued with deleteLater are flushed
        // by hand. Otherwise they would live on into the wrapper's shutdown or a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
    }
    static QString text(const char* id) { return Locale::Text(id); }

    // Not deleted by the fixture; it is the instance that was current right after Init, so it is
    // meaningful only between SetUp and UnInit.
    SkyvaneTest::FakeZoneFrame* fake = nullptr;
    std::unique_ptr<QWidget> parent;
};

// Keeps the order of options(), so a comparison with a list checks both which letters are present
// and their sequence.
QStringList letters(const AnswerOptionWidget& row) {
    QStringList out;
    for (const AnswerOptionBtn* b : row.options()) out << b->toString();
    return out;
}

TEST_F(AnswerCardWidgetsTest, LetterGrammar) {
    struct Case {
        QString text;
        QVector<AnswerOptionBtn::Option> options;
    };
    using O = AnswerOptionBtn;
    // A lone "C" is read as the run up to C and gives the same three options as "ABC". One unknown
    // letter voids the whole string: "AG" gives nothing, not A. Lower case is not accepted either.
    const QList<Case> cases = {{"ABC", {O::A, O::B, O::C}}, {"C", {O::A, O::B, O::C}}, {"", {}}, {"abc", {}},
                               {"ABCDEF", {O::A, O::B, O::C, O::D, O::E, O::F}}, {"AG", {}}};
    for (const Case& c : cases) EXPECT_EQ(AnswerOptionBtn::optionsFromString(c.text), c.options) << c.text.toStdString();
    EXPECT_EQ(AnswerOptionBtn(O::AddOne).objectName(), QStringLiteral("AnswerOptionBtn_AddOne"));
    EXPECT_FALSE(AnswerOptionBtn(O::AddOne).isCheckable());
    EXPECT_EQ(AnswerOptionBtn(O::E).objectName(), QStringLiteral("AnswerOptionBtn_E"));
    // None has no letter, so the object name ends right after the underscore. Style rules or
    // lookups that use these names depend on the exact suffix.
    EXPECT_EQ(AnswerOptionBtn(O::None).toString(), QString());
    EXPECT_EQ(AnswerOptionBtn(O::None).objectName(), QStringLiteral("AnswerOptionBtn_"));
}

// Walks one row through its whole range: four default options, up to six, then down to the minimum
// of two, checking the add and close buttons at both limits.
TEST_F(AnswerCardWidgetsTest, SettingRowAddsToFAndRemovesDownToTwo) {
    AnswerOptionSettingWidget row;
    row.resize(410, 150);
    row.addDefaultOptions();
    row.show();
    EXPECT_EQ(letters(row), QStringList({"A", "B", "C", "D"}));
    EXPECT_TRUE(row.addButton()->isVisible());
    row.addButton()->click();
    row.addButton()->click();
    EXPECT_EQ(letters(row), QStringList({"A", "B", "C", "D", "E", "F"}));
    EXPECT_FALSE(row.addButton()->isVisible());
    row.addNextOption();  // full: nothing
    EXPECT_EQ(row.options().size(), 6);
    // Created only now, so that the signals from the earlier additions are not counted and the
    // single removal below must account for exactly one entry.
    QSignalSpy commitable(&row, &AnswerOptionWidget::commitableChanged);
    row.removeOneOption();
    EXPECT_EQ(letters(row), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(row.addButton()->isVisible());
    // No option has been checked in this row, so the one signal after the removal carries false:
    // there is no answer to commit.
    ASSERT_EQ(commitable.size(), 1);
    EXPECT_FALSE(commitable[0][0].toBool());
    // Hovering the last option offers the close button at its top-right corner; with two options left never.
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once and needs no real pointer, which makes hovering testable
    // offscreen.
    QCoreApplication::sendEvent(row.options().last(), &enter);
    EXPECT_TRUE(row.closeButton()->isVisible());
    EXPECT_EQ(row.closeButton()->pos(), QPoint(row.options().last()->geometry().right(), row.options().last()->geometry().top()));
    // Five options remain here. The close click takes away E, and the two direct calls take away D
    // and C, leaving A and B.
    row.closeButton()->click();
    row.removeOneOption();
    row.removeOneOption();
    EXPECT_EQ(letters(row), QStringList({"A", "B"}));
    // last() is asked again because the button that was last before has been removed; the same
    // event object can be sent once more.
    QCoreApplication::sendEvent(row.options().last(), &enter);
    EXPECT_FALSE(row.closeButton()->isVisible());
    // Tries the other way to bring up the close button, a mouse move on the row itself. The
    // minimum of two has to hold on this path as well as on the option's Enter event.
    const QPoint over = row.options().last()->geometry().center();
    QMouseEvent move(QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &move);
    EXPECT_FALSE(row.closeButton()->isVisible());
}

// Follows the rule that start is enabled only while every question has a right answer, through
// adding, unchecking and removing questions, and then through a failed start request.
TEST_F(AnswerCardWidgetsTest, SettingWindowStartRuleAndFiveQuestions) {
    AnswerSettingWidget window(parent.get());
    window.show();
    EXPECT_FALSE(window.startButton()->isEnabled());
    EXPECT_EQ(window.startButton()->text(), text("IDS_START_ANSWER"));
    // Right answers C then A give "AC".
    window.page(0)->options()[2]->click();
    EXPECT_TRUE(window.startButton()->isEnabled());
    // C was clicked before A, yet the string is "AC": results follow the order of the options, not
    // of the clicks.
    window.page(0)->options()[0]->click();
    EXPECT_EQ(window.page(0)->resultsString(), QStringLiteral("AC"));
    window.addButton()->click();  // a second question without answer: start off, a mark on it
    EXPECT_EQ(window.pages()->count(), 2);
    EXPECT_EQ(window.navWidget()->buttons().size(), 2);
    EXPECT_FALSE(window.startButton()->isEnabled());
    EXPECT_TRUE(window.navWidget()->cornerMarks().contains(1));
    EXPECT_FALSE(window.navWidget()->cornerMarks().contains(0));
    // Answering question index 1 does two things at once: it enables start again and takes the
    // mark off the strip.
    window.page(1)->options()[1]->click();
    EXPECT_TRUE(window.startButton()->isEnabled());
    EXPECT_FALSE(window.navWidget()->cornerMarks().contains(1));
    window.page(1)->options()[1]->click();  // unchecking the only answer
    EXPECT_FALSE(window.startButton()->isEnabled());
    // Question 1 gets D, which shows up later as the second entry of the prepared results.
    window.page(1)->options()[3]->click();
    // Two questions plus three make five, the limit at which adding is switched off. The three new
    // ones have no answer yet.
    for (int i = 0; i < 3; ++i) window.addButton()->click();
    EXPECT_EQ(window.pages()->count(), 5);
    EXPECT_FALSE(window.addButton()->isEnabled());
    // Removing the last question through the strip enables adding again.
    window.navWidget()->removeOneNavBtn();
    EXPECT_EQ(window.pages()->count(), 4);
    EXPECT_TRUE(window.addButton()->isEnabled());
    // Pages 2 and 3 are the unanswered ones left after the removal; A on both completes the four
    // questions.
    for (int i = 2; i < 4; ++i) window.page(i)->options()[0]->click();
    // Has to be fatal: click() on a disabled button does nothing, so the spy below would stay
    // empty.
    ASSERT_TRUE(window.startButton()->isEnabled());

    QSignalSpy prepared(&window, &AnswerSettingWidget::prepareAnswer);
    window.startButton()->click();
    ASSERT_EQ(prepared.size(), 1);
    // The signal's argument travels as a QVariant and is unpacked to its own type. Both lists run
    // parallel by question, so entry 1 of the options belongs to entry 1 of the results.
    const auto data = prepared[0][0].value<AnswerCard::PrepareData>();
    EXPECT_EQ(data.options, QVector<QString>({"ABCD", "ABCD", "ABCD", "ABCD"}));
    EXPECT_EQ(data.results, QVector<QString>({"AC", "D", "A", "A"}));
    // While the request is pending, both buttons are locked, so the questions can't grow and no
    // second start goes out. onPrepareFailed unlocks them with the answers intact.
    EXPECT_FALSE(window.startButton()->isEnabled());
    EXPECT_FALSE(window.addButton()->isEnabled());
    window.onPrepareFailed();
    EXPECT_TRUE(window.startButton()->isEnabled());
    EXPECT_TRUE(window.addButton()->isEnabled());
}

// Covers the strip's two modes, plain text and question buttons, and the two overlays placed by
// hand over the buttons: the corner marks and the close button.
TEST_F(AnswerCardWidgetsTest, StripButtonsMarksAndCloseButton) {
    AnswerNavWidget strip;
    strip.resize(410, AnswerNavWidget::kHeight);
    strip.show();
    EXPECT_EQ(strip.status(), AnswerNavWidget::Text);
    EXPECT_EQ(strip.label()->text(), text("IDS_CHOICE_ANSWER"));
    strip.setText(2, 3);
    EXPECT_EQ(strip.label()->text(), text("IDS_CHOICE_ANSWER") + QStringLiteral("2/3"));
    // The argument is the index of the new question. Coming from text mode there are no buttons
    // yet, so index 1 creates two, and the newest one is checked.
    strip.addOneNavBtn(1);  // from text: question 0's button comes first
    ASSERT_EQ(strip.buttons().size(), 2);
    EXPECT_EQ(strip.status(), AnswerNavWidget::Buttons);
    EXPECT_EQ(strip.buttons()[0]->text(), text("IDS_TOPIC_NUMBER").arg(1));
    EXPECT_TRUE(strip.buttons()[1]->isChecked());
    QSignalSpy nav(&strip, &AnswerNavWidget::navTo);
    strip.buttons()[0]->click();
    ASSERT_EQ(nav.size(), 1);
    // Signals carry the zero-based index, while the caption on the button counts from one.
    EXPECT_EQ(nav[0][0].toInt(), 0);
    // Lets pending layout work run, since the mark positions below are computed from the buttons'
    // geometry. Button 0 is the checked one from here on.
    QCoreApplication::processEvents();

    // A mark on the unchecked question sits on its top-right corner; the checked one hides its own.
    strip.onCommitableChanged(1, false);
    strip.onCommitableChanged(0, false);
    strip.showCornerMark();
    RoundCornerMark* mark1 = strip.cornerMarks().value(1);
    ASSERT_NE(mark1, nullptr);
    EXPECT_TRUE(mark1->isVisible());
    EXPECT_EQ(mark1->size(), QSize(8, 8));
    // The 8 pixel mark starts 5 pixels left of the button's right edge and 5 above its top, so it
    // straddles the corner.
    EXPECT_EQ(mark1->pos(), QPoint(strip.buttons()[1]->geometry().right() - 5, strip.buttons()[1]->geometry().top() - 5));
    // The mark for question 0 exists but stays hidden because its button is checked.
    EXPECT_FALSE(strip.cornerMarks().value(0)->isVisible());
    strip.onCommitableChanged(1, true);
    EXPECT_FALSE(strip.cornerMarks().contains(1));
    strip.createCornerMark(7);  // beyond the buttons
    EXPECT_FALSE(strip.cornerMarks().contains(7));

    // Hovering the last button shows the close button above its right end.
    const QRect last = strip.buttons()[1]->geometry();
    // The point is in the strip's own coordinates, just inside the left edge of the last button.
    // Hovering anywhere on that button is enough, though the close button appears at its other
    // end.
    QMouseEvent move(QEvent::MouseMove, QPoint(last.left() + 2, last.top()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&strip, &move);
    EXPECT_TRUE(strip.closeButton()->isVisible());
    EXPECT_EQ(strip.closeButton()->pos(), QPoint(last.right() + 2, last.top() - 18));
    QMouseEvent away(QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&strip, &away);
    EXPECT_FALSE(strip.closeButton()->isVisible());

    // Removing a checked last question checks the new last one.
    strip.addOneNavBtn(2);
    ASSERT_TRUE(strip.buttons()[2]->isChecked());
    QSignalSpy removed(&strip, &AnswerNavWidget::oneBtnRemoved);
    strip.removeOneNavBtn();
    EXPECT_EQ(removed.size(), 1);
    ASSERT_EQ(strip.buttons().size(), 2);
    EXPECT_TRUE(strip.buttons()[1]->isChecked());

    // With one question, or with the close button disabled, it never shows.
    strip.removeOneNavBtn();
    QCoreApplication::processEvents();
    const QRect only = strip.buttons()[0]->geometry();
    QMouseEvent over(QEvent::MouseMove, only.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&strip, &over);
    EXPECT_FALSE(strip.closeButton()->isVisible());
    // Back to two buttons, so the count no longer blocks the close button. Only the disabled flag
    // can keep it hidden when showCloseBtn is called directly.
    strip.addOneNavBtn(1);
    strip.setCloseBtnEnabled(false);
    strip.showCloseBtn();
    EXPECT_FALSE(strip.closeButton()->isVisible());
}

// Checks direction, participants and end state of the page slide, including jumps over several
// pages and a slide interrupted by another.
TEST_F(AnswerCardWidgetsTest, PagesSlide) {
    AnswerAnimationStacked stack;
    // The width sets the slide distance: an incoming page starts at x = 300 or -300, and an
    // outgoing one ends at the same distance on the opposite side.
    stack.resize(300, 200);
    QList<QWidget*> pages;
    for (int i = 0; i < 4; ++i) {
        pages << new QWidget();
        stack.addWidget(pages.last());
    }
    stack.show();
    stack.setCurrentIndex(1);
    // A higher index scrolls left: page 1 enters from the right edge while page 0 leaves to the
    // left.
    EXPECT_EQ(stack.scrollState(), AnswerAnimationStacked::ScrollLeft);
    EXPECT_EQ(stack.incomingAnimation()->targetObject(), pages[1]);
    EXPECT_EQ(stack.incomingAnimation()->startValue().toPoint(), QPoint(300, 0));
    EXPECT_EQ(stack.outgoingAnimation()->targetObject(), pages[0]);
    EXPECT_EQ(stack.outgoingAnimation()->endValue().toPoint(), QPoint(-300, 0));
    EXPECT_EQ(stack.incomingAnimation()->duration(), 250);
    // The animation needs a running event loop; qWaitFor spins one until the state is Idle or the
    // time limit is reached. The outgoing page is hidden only by then.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stack.scrollState() == AnswerAnimationStacked::Idle; }, SkyvaneTest::kWaitMs));
    EXPECT_FALSE(pages[0]->isVisible());

    // Sets the starting point at once, so that the next call is a jump over more than one page.
    stack.setCurrentIndexWithoutAni(3);
    stack.setCurrentIndex(0);  // 3 -> 0: page 1 slides out to the right, page 3 is simply hidden
    EXPECT_EQ(stack.scrollState(), AnswerAnimationStacked::ScrollRight);
    // The outgoing page is the target's neighbour on the side of the old page, not the old page
    // itself. For 3 to 0 that is page 1, and for 0 to 3 below it is page 2, so a long jump looks
    // like a single step.
    EXPECT_EQ(stack.outgoingAnimation()->targetObject(), pages[1]);
    EXPECT_EQ(stack.incomingAnimation()->startValue().toPoint(), QPoint(-300, 0));
    EXPECT_FALSE(pages[3]->isVisible());
    // Interrupted: the running slide stops and its outgoing page (not the new current one) is hidden.
    stack.setCurrentIndex(3);
    EXPECT_FALSE(pages[1]->isVisible());
    EXPECT_EQ(stack.outgoingAnimation()->targetObject(), pages[2]);
    EXPECT_EQ(stack.incomingAnimation()->targetObject(), pages[3]);
    EXPECT_EQ(stack.scrollState(), AnswerAnimationStacked::ScrollLeft);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stack.scrollState() == AnswerAnimationStacked::Idle; }, SkyvaneTest::kWaitMs));
    EXPECT_FALSE(pages[2]->isVisible());
    stack.setCurrentIndex(3);  // the current index: nothing
    QWidget stranger;
    // This widget was never added to the stack, so the call must change neither the index nor the
    // state.
    stack.setCurrentWidget(&stranger);
    EXPECT_EQ(stack.currentIndex(), 3);
    EXPECT_EQ(stack.scrollState(), AnswerAnimationStacked::Idle);
}

// Plays a student's way through three questions. A commit is only a request: the page moves on
// when onCommitAccepted arrives, and onCommitFailed leaves everything as it was.
TEST_F(AnswerCardWidgetsTest, ChoiceWindowGoesForwardOnAcceptedCommits) {
    // The first list holds the options per question, the second the right answers. The length of
    // the right answer decides the kind: "B" gives single choice, "AC" multiple choice.
    AnswerChoiceWidget window({{"ABCD", "ABC", "ABCDEF"}, {"B", "AC", "F"}}, parent.get());
    window.show();
    const QString single = text("IDS_SINGLE_CHOICE");
    const QString multi = text("IDS_MULTI_CHOICE");
    const QString header1 = QStringLiteral("1.") + text("IDS_CHOICE_ANSWER") + QStringLiteral("  (") + single +
                            QStringLiteral(")   ") + text("IDS_TOPIC_COUNT").arg(3);
    EXPECT_EQ(window.navWidget()->label()->text(), header1);
    EXPECT_EQ(window.navWidget()->status(), AnswerNavWidget::Text);
    // An exclusive button group lets only one option be checked at a time, which is how single
    // choice is enforced; the multiple choice page must not have it.
    EXPECT_TRUE(window.page(0)->group()->exclusive());
    EXPECT_FALSE(window.page(1)->group()->exclusive());
    EXPECT_EQ(window.page(2)->options().size(), 6);
    EXPECT_FALSE(window.commitButton()->isEnabled());

    QSignalSpy commits(&window, &AnswerChoiceWidget::answerCommit);
    window.page(0)->options()[1]->click();
    EXPECT_TRUE(window.commitButton()->isEnabled());
    window.commitButton()->click();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0][0].toString(), QStringLiteral("B"));
    EXPECT_FALSE(window.commitButton()->isEnabled());  // in flight
    // A second click while the first commit is in flight sends nothing, because the button is
    // disabled until a reply arrives.
    window.commitButton()->click();
    EXPECT_EQ(commits.size(), 1);
    // A refused commit leaves the question open.
    window.onCommitFailed();
    EXPECT_FALSE(window.page(0)->isCommitted());
    EXPECT_EQ(window.pages()->currentIndex(), 0);
    // The choice survives the refusal, so the student can commit again without picking an option
    // anew. Nothing has entered allAnswers yet.
    EXPECT_TRUE(window.commitButton()->isEnabled());
    EXPECT_TRUE(window.allAnswers().isEmpty());
    window.commitButton()->click();
    window.onCommitAccepted();
    EXPECT_TRUE(window.page(0)->isCommitted());
    EXPECT_EQ(window.pages()->currentIndex(), 1);
    EXPECT_TRUE(window.navWidget()->label()->text().startsWith(QStringLiteral("2.")));
    EXPECT_TRUE(window.navWidget()->label()->text().contains(multi));
    EXPECT_FALSE(window.commitButton()->isEnabled());
    // C is clicked before A, and the commit still reads "AC". The order counts, as answers are
    // compared as strings.
    window.page(1)->options()[2]->click();
    window.page(1)->options()[0]->click();
    window.commitButton()->click();
    EXPECT_EQ(commits.last()[0].toString(), QStringLiteral("AC"));
    window.onCommitAccepted();
    // Holds the committed questions only, in question order; the third is missing until its own
    // commit is accepted.
    EXPECT_EQ(window.allAnswers(), QVector<QString>({"B", "AC"}));
    EXPECT_FALSE(window.isAllAnswerCommitted());
    window.page(2)->options()[5]->click();
    window.commitButton()->click();
    window.onCommitAccepted();
    EXPECT_TRUE(window.isAllAnswerCommitted());
    EXPECT_EQ(window.pages()->currentIndex(), 2);  // the last page stays
    EXPECT_FALSE(window.commitButton()->isEnabled());
    window.page(2)->options()[4]->click();  // a committed question takes no second commit
    EXPECT_FALSE(window.commitButton()->isEnabled());
}

// Reopening the window with earlier answers: they fill the questions from the first one on, mark
// them committed, and the window opens at the first question after them.
TEST_F(AnswerCardWidgetsTest, ChoiceWindowRestoresToTheFirstOpenQuestion) {
    AnswerChoiceWidget window({{"ABCD", "ABCD", "ABCD"}, {"A", "BD", "CD"}}, parent.get());
    window.show();
    window.restoreAnswerState({"A", "BD"});
    EXPECT_TRUE(window.page(0)->isCommitted());
    EXPECT_TRUE(window.page(1)->isCommitted());
    EXPECT_EQ(window.page(1)->resultsString(), QStringLiteral("BD"));
    EXPECT_EQ(window.pages()->currentIndex(), 2);
    EXPECT_TRUE(window.navWidget()->label()->text().startsWith(QStringLiteral("3.")));
    EXPECT_TRUE(window.navWidget()->label()->text().contains(text("IDS_MULTI_CHOICE")));
    EXPECT_FALSE(window.commitButton()->isEnabled());
    window.page(2)->options()[3]->click();
    EXPECT_TRUE(window.commitButton()->isEnabled());
    // D is checked on the third question but not committed, so it does not count among the
    // answers.
    EXPECT_EQ(window.allAnswers(), QVector<QString>({"A", "BD"}));
}

// The first list is the student's answers, the second the right ones. "BC" against "B" is wrong,
// with no credit for a part. The third question has no answer: it shows "-" and gets no icon name.
TEST_F(AnswerCardWidgetsTest, ResultWindowMarksRightAndWrong) {
    AnswerResultWidget result({"A", "BC"}, {"A", "B", "D"}, parent.get());
    result.show();
    // Fatal, because the lines below index three icons.
    ASSERT_EQ(result.icons().size(), 3);
    EXPECT_EQ(result.icons()[0]->objectName(), QStringLiteral("AnswerResultWidget_right"));
    EXPECT_EQ(result.icons()[1]->objectName(), QStringLiteral("AnswerResultWidget_wrong"));
    EXPECT_EQ(result.icons()[2]->objectName(), QString());
    QStringList left;
    for (QLabel* l : result.leftWidget()->findChildren<QLabel*>(QStringLiteral("AnswerResultWidget_answer"))) left << l->text();
    EXPECT_EQ(left, QStringList({"A", "BC", "-"}));
    QStringList right;
    for (QLabel* l : result.rightWidget()->findChildren<QLabel*>(QStringLiteral("AnswerResultWidget_answer"))) right << l->text();
    EXPECT_EQ(right, QStringList({"A", "B", "D"}));
    EXPECT_EQ(result.caption()->text(), text("IDS_ANSWER_END"));

    // The waiting view: empty right answers and no marks until setResult.
    AnswerResultWidget waiting({"A", "C", "D"}, QVector<QString>(3), parent.get());
    waiting.setText(text("IDS_WAIT_FOR_RESULTS"));
    waiting.show();
    for (QLabel* icon : waiting.icons()) EXPECT_EQ(icon->objectName(), QString());
    // Fills in the right answers afterwards and judges the existing rows in place: A and D match,
    // C against B does not. The caption changes from waiting to ended as well.
    waiting.setResult({"A", "B", "D"});
    EXPECT_EQ(waiting.caption()->text(), text("IDS_ANSWER_END"));
    EXPECT_EQ(waiting.icons()[0]->objectName(), QStringLiteral("AnswerResultWidget_right"));
    EXPECT_EQ(waiting.icons()[1]->objectName(), QStringLiteral("AnswerResultWidget_wrong"));
    EXPECT_EQ(waiting.icons()[2]->objectName(), QStringLiteral("AnswerResultWidget_right"));
    EXPECT_TRUE(waiting.icons()[0]->isVisible());

    // Without any right answers the right side is laid out with five places, while the left side
    // has one label per given answer, and nothing is marked.
    AnswerResultWidget bare({"B"}, {}, parent.get());
    EXPECT_EQ(bare.rightWidget()->findChildren<QLabel*>(QStringLiteral("AnswerResultWidget_answer")).size(), 5);
    EXPECT_EQ(bare.leftWidget()->findChildren<QLabel*>(QStringLiteral("AnswerResultWidget_answer")).size(), 1);
    EXPECT_EQ(bare.icons()[0]->objectName(), QString());
}

// Question 1 (index 0) right B: student 1 B, student 2 C, student 3 nothing yet.
AnswerCardGadgetStatus threeStudents() {
    // Times count from the start of the card, not from the previous question: li answers at 4 s
    // and 10 s, so the second question took 6 s. chen has an entry with no answers and so counts
    // as a student, but not as someone who answered.
    return status(1, {"ABCD", "ABCD"}, {"B", "AC"},
                  {{10002, "li", {{4000, "B"}, {10000, "AC"}}}, {10003, "zhang", {{2000, "C"}, {8000, "CA"}}},
                   {10004, "chen", {}}});
}

// Checks the figures for each question and the chart beneath them, first for a single right
// letter, then for two, then with nobody there.
TEST_F(AnswerCardWidgetsTest, SummaryFiguresAndBars) {
    AnswerStatisticsSummary summary(0, threeStudents());
    EXPECT_EQ(summary.countLabel()->text(), QStringLiteral("2/3"));
    // One right answer out of three students, chen included. Counted over the two who answered it
    // would be 50%.
    EXPECT_EQ(summary.rateLabel()->text(), QStringLiteral("33%"));
    EXPECT_EQ(summary.timeLabel()->text(), QStringLiteral("00:03"));  // (4 s + 2 s) / 2
    QtCharts::QChart* chart = summary.chartView()->chart();
    ASSERT_EQ(chart->series().size(), 1);
    auto* series = qobject_cast<QtCharts::QStackedBarSeries*>(chart->series()[0]);
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->barSets().size(), 2);
    // Two bar sets are stacked, one value per letter in each. A letter has its count in one set
    // and zero in the other, so every bar shows a single colour: C has 1 in the first set, B has 1
    // in the second.
    QtCharts::QBarSet* other = series->barSets()[0];
    QtCharts::QBarSet* right = series->barSets()[1];
    EXPECT_EQ(other->color(), QColor("#A1C9EE"));
    EXPECT_EQ(right->color(), QColor("#21C995"));
    const QList<qreal> otherValues = {other->at(0), other->at(1), other->at(2), other->at(3)};
    const QList<qreal> rightValues = {right->at(0), right->at(1), right->at(2), right->at(3)};
    EXPECT_EQ(otherValues, QList<qreal>({0, 0, 1, 0}));
    EXPECT_EQ(rightValues, QList<qreal>({0, 1, 0, 0}));
    EXPECT_FALSE(chart->legend()->isVisible());
    summary.updateSummary(0, threeStudents());  // a refresh rebuilds, it does not stack
    EXPECT_EQ(chart->series().size(), 1);
    EXPECT_EQ(chart->axes().size(), 2);

    // Question 2: AC right, CA not; the time runs from the first answer; A and C green.
    summary.updateSummary(1, threeStudents());
    EXPECT_EQ(summary.correct(), 1);
    EXPECT_EQ(summary.rateLabel()->text(), QStringLiteral("33%"));
    EXPECT_EQ(summary.timeLabel()->text(), QStringLiteral("00:06"));  // (6 s + 6 s) / 2
    // Fetched from the chart again, since the refresh replaced the series and the earlier pointers
    // belong to the old one.
    auto* series2 = qobject_cast<QtCharts::QStackedBarSeries*>(chart->series()[0]);
    EXPECT_EQ(series2->barSets()[1]->at(0), 2);  // A, green
    EXPECT_EQ(series2->barSets()[1]->at(2), 2);  // C, green

    // A letter outside the options adds its category at the end.
    QMap<QString, int> counts;
    // Each letter of an answer is counted on its own, so "AB" adds one to A and one to B. C and D
    // stay in the map with zero, and QMap sorts its keys, which puts E last.
    AnswerStatisticsSummary::collectChartData(
        0, status(1, {"ABCD"}, {"A"}, {{10002, "li", {{1000, "E"}}}, {10003, "zhang", {{1000, "AB"}}}}), counts);
    EXPECT_EQ(counts.keys(), QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(counts.value("E"), 1);
    EXPECT_EQ(counts.value("A"), 1);

    // Nobody answered: zeros.
    AnswerStatisticsSummary empty(0, status(1, {"AB"}, {"A"}));
    EXPECT_EQ(empty.countLabel()->text(), QStringLiteral("0/0"));
    EXPECT_EQ(empty.rateLabel()->text(), QStringLiteral("0%"));
    EXPECT_EQ(empty.timeLabel()->text(), QStringLiteral("00:00"));
}

// A shown time is held between 00:01 and 99:59, and its minutes run on past 59 instead of turning
// into hours.
TEST_F(AnswerCardWidgetsTest, AnswerTimesShowTotalMinutes) {
    struct Case {
        qint64 ms;
        QString shown;
    };
    // 5999000 ms is 99 * 60 + 59 seconds, the largest value shown unchanged; two hours already hit
    // the limit. The last case is longer than a day, more than a QTime can hold, so the limit has
    // to apply to the milliseconds.
    const QList<Case> cases = {{0, "00:01"},        {400, "00:01"},        {-5000, "00:01"},    {61000, "01:01"},
                               {70 * 60000, "70:00"}, {5999000, "99:59"}, {7200000, "99:59"}, {90000000000LL, "99:59"}};
    for (const Case& c : cases) {
        EXPECT_EQ(AnswerStatisticsWidget::formatAnswerTime(AnswerStatisticsWidget::displayTimeOfMs(c.ms)), c.shown) << c.ms;
    }
    EXPECT_EQ(AnswerStatisticsWidget::getRealDisplayTime(QTime(0, 0, 0, 300)), QTime(0, 0, 1));
    // 1:39:59 is the same upper limit written with hours: 60 + 39 minutes and 59 seconds.
    EXPECT_EQ(AnswerStatisticsWidget::getRealDisplayTime(QTime(2, 0)), QTime(1, 39, 59));
}

// A row is fixed when its student is first seen with an answer. Names and groups come from the
// users in the room, with the name stored in the status as a fallback.
TEST_F(AnswerCardWidgetsTest, TableRowsAreFrozenAndNamedFromTheRoom) {
    // Only student 10002 is in the room, under another name than in the status, which shows which
    // of the two sources a cell was taken from.
    fake->setRemoteUsers({{10002, member(10002, 6, "Li Ming", "Red")}});
    AnswerStatisticsTableModel model;
    model.update(0, threeStudents());
    // Two rows for three students: chen has not answered question 0 and gets none.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Red"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Li Ming"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("00:04"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("B"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("zhang"));  // not in the room: its key's name
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QString());
    // The custom role returns the same text as the display role for this cell.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::UserRole + 1).toString(), QStringLiteral("00:04"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignCenter));
    // There is no row 5, so the index is invalid and the model has to return an empty QVariant
    // instead of reading past its rows.
    EXPECT_EQ(model.data(model.index(5, 0)), QVariant());
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), text("IDS_TIME"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical), QVariant());

    // A later status with other answers for seen students keeps their rows; a new student comes last.
    AnswerCardGadgetStatus later = status(1, {"ABCD"}, {"B"},
                                          {{10002, "li", {{9000, "D"}}}, {10003, "zhang", {{1000, "C"}}},
                                           {10001, "first", {{7000, "A"}}}});
    // The same model is updated again, so rows are added to the earlier ones. Student 10002 now
    // has D at 9 s, but the row still says B.
    model.update(0, later);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("B"));
    // This student has the lowest uid of all and still comes last: rows follow the order in which
    // students were first seen, not their uid.
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("first"));
}

TEST_F(AnswerCardWidgetsTest, TableGroupColumnFollowsTheCourse) {
    AnswerStatisticsTableView view(0, threeStudents());
    // Compared with the course manager's current state instead of a fixed value, so the check
    // holds for courses with and without groups.
    EXPECT_EQ(view.isColumnHidden(0), !PCourseManager::getInstance()->isGroup());
    EXPECT_EQ(view.columnWidth(1), 116);
    EXPECT_EQ(view.columnWidth(2), 130);
    EXPECT_EQ(view.tableModel()->rowCount(), 2);
}

// Takes the teacher's window through its life: running, ended, restart asked for, closing. Each
// request locks its button until the service replies, and a failure reply gives it back.
TEST_F(AnswerCardWidgetsTest, StatisticsWindowEndsRestartsAndTimes) {
    AnswerStatisticsWidget window(threeStudents(), parent.get());
    window.show();
    EXPECT_EQ(window.pages()->count(), 2);
    EXPECT_EQ(window.navWidget()->buttons().size(), 2);
    EXPECT_TRUE(window.navWidget()->buttons()[0]->isChecked());
    EXPECT_TRUE(window.timer()->isActive());
    EXPECT_FALSE(window.timingLabel()->isVisible());
    EXPECT_TRUE(window.endButton()->isVisible());
    EXPECT_FALSE(window.restartButton()->isVisible());
    // While answering the title close stays hidden, the pointer's corner poll notwithstanding.
    auto* closeMask = window.findChild<QLabel*>(QStringLiteral("CloseBtnMask"));
    ASSERT_NE(closeMask, nullptr);
    // Called directly in place of the pointer poll, which is the path that could bring the close
    // button back while students are still answering.
    window.UpdateTitleButtonsForPointer();
    EXPECT_FALSE(closeMask->isVisible());
    // The tick is made by hand. No event loop runs in this test, so the real timer can't add a
    // second one and the text is exact: 5 s from the status plus 1 s.
    window.updateTiming();
    EXPECT_TRUE(window.timingLabel()->isVisible());
    EXPECT_EQ(window.timingLabel()->text(), QStringLiteral("00:00:06"));  // now = start + 5 s, one tick

    // The table view is kept while moving to the next question.
    window.page(0)->setCurrentIndexWithoutAni(1);
    window.changeCurrentWidget(1);
    EXPECT_EQ(window.pages()->currentIndex(), 1);
    EXPECT_EQ(window.page(1)->currentIndex(), 1);

    QSignalSpy ended(&window, &AnswerStatisticsWidget::endAnswer);
    window.endButton()->click();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(window.endButton()->isEnabled());
    EXPECT_FALSE(window.timer()->isActive());
    // A failure gives the end button back but leaves the clock stopped; only the next status that
    // still says running starts it again.
    window.onEndAnswerFailed();
    EXPECT_TRUE(window.endButton()->isEnabled());
    EXPECT_FALSE(window.timer()->isActive());
    window.onStatusUpdated(threeStudents());
    EXPECT_TRUE(window.timer()->isActive());
    window.endButton()->click();
    window.onEndAnswerFinished();
    window.UpdateTitleButtonsForPointer();
    // Either of the two close buttons will do, as the style of the title bar decides which is
    // used. The second is looked up only if the first is hidden.
    EXPECT_TRUE(closeMask->isVisible() || window.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"))->isVisible());
    EXPECT_FALSE(window.endButton()->isVisible());
    EXPECT_TRUE(window.restartButton()->isVisible());
    QSignalSpy restarted(&window, &AnswerStatisticsWidget::restart);
    window.restartButton()->click();
    EXPECT_EQ(restarted.size(), 1);
    EXPECT_FALSE(window.restartButton()->isEnabled());
    window.onDestroyFailed();
    EXPECT_TRUE(window.restartButton()->isEnabled());
    // The title close after the end keeps the window until the service has closed the card.
    window.onDestroyFailed();
    QSignalSpy closed(&window, &MovableFramelessDlg::closed);
    // Invoked by name through the meta-object system, which reaches a slot whatever its access. In
    // the same thread the call is direct, so isClosing() can be checked right after it.
    QMetaObject::invokeMethod(&window, "OnCloseClicked");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isClosing());
    // A refused close clears the closing state and the window stays, ready for another attempt.
    window.onDestroyFailed();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isClosing());
}

TEST_F(AnswerCardWidgetsTest, StatisticsWindowBuiltEndedAndWatchOnly) {
    AnswerCardGadgetStatus ended = threeStudents();
    // Flag 2 stands for an ended card here, so the window opens straight in its final state: no
    // timer, restart instead of end.
    ended.card_flag = 2;
    // On the heap because onDestroyFinished makes the window delete itself, which would be fatal
    // for an object on the stack.
    auto* window = new AnswerStatisticsWidget(ended, parent.get());
    window->show();
    EXPECT_FALSE(window->timer()->isActive());
    EXPECT_TRUE(window->restartButton()->isVisible());
    EXPECT_FALSE(window->endButton()->isVisible());
    // A QPointer turns null when its object is destroyed, so it can prove the deletion without
    // touching freed memory.
    QPointer<AnswerStatisticsWidget> guard(window);
    window->onDestroyFinished();
    // The deletion is only queued, so it is carried out here before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    AnswerStatisticsWidget watch(threeStudents(), parent.get());
    // Set before show(): a watcher sees the statistics but gets neither the end nor the restart
    // button.
    watch.setOptionable(false);
    watch.show();
    EXPECT_FALSE(watch.endButton()->isVisible());
    EXPECT_FALSE(watch.restartButton()->isVisible());
    watch.stopTiming();
    EXPECT_FALSE(watch.timer()->isActive());
    watch.onEndAnswerFinished();  // watchers get no buttons after the end either
    EXPECT_FALSE(watch.restartButton()->isVisible());
}

}  // namespace
