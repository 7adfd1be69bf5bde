/*
 * Lets a script work the classroom's answer cards through their real buttons and read back what
 * they show. The card command goes to a handler that looks the current card up anew, casts it to
 * the teacher's or student's type, presses buttons and prints a line ending in 1 or 0. A state
 * filler reports the same widgets as JSON. Nothing is kept between calls, so each command depends
 * on what earlier ones left on screen: a card must be started before it can be answered, ended or
 * restarted.
 */
#include "DriverAnswerCard.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QStackedBarSeries>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionBtn.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsChartView.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "DriverContestSheet.h"
#include "DriverScript.h"

namespace ClassroomDriver {

namespace {

// The toolbar's answer-card button.
constexpr int kCardButton = 104;

Lyn::CanvasView* canvas() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w ? w->canvasView() : nullptr;
}

// Null when there is no window, no canvas or no card; qobject_cast passes that null on, so the
// handlers need no check of their own.
Lyn::AnswerCard* card() {
    Lyn::CanvasView* c = canvas();
    return c ? c->answerCard() : nullptr;
}

// Turns a hidden widget into null, so callers treat one that exists but is not on screen as
// absent. isVisible() is also false while a parent is hidden.
template <typename W>
W* shown(W* widget) {
    return widget && widget->isVisible() ? widget : nullptr;
}

// Presses in the order of the page's options, not of the letters: "CA" and "AC" do the same. A
// letter with no matching option is ignored, and the match is case-sensitive.
void clickLetters(Lyn::AnswerOptionWidget* page, const QString& letters) {
    for (Lyn::AnswerOptionBtn* button : page->options()) {
        if (letters.contains(button->toString())) button->click();
    }
}

void start(const QStringList& args) {
    Lyn::CanvasView* c = canvas();
    auto* teacher = qobject_cast<Lyn::AnswerCardTeacher*>(card());
    // The toolbar button is pressed only when the card has no setting widget yet; the next line
    // asks for the widget again to pick up one this click made.
    if (c && teacher && !teacher->settingWidget()) c->onToolbarButtonClicked(kCardButton);
    Lyn::AnswerSettingWidget* setting = teacher ? teacher->settingWidget() : nullptr;
    const QStringList questions = args.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!setting || questions.isEmpty()) {
        out(QStringLiteral("OK card start 0"));
        return;
    }
    for (int i = 0; i < questions.size(); ++i) {
        // The first question uses the page already there; each later one needs a page added before
        // page(i) can find it.
        if (i > 0) setting->addButton()->click();
        Lyn::AnswerOptionSettingWidget* page = setting->page(i);
        if (!page) break;
        // For "4:BD" the count is 4 and the letters are BD. A count that is not a number reads as
        // 0, which the loops below turn into the minimum of two options.
        const int count = questions[i].section(QLatin1Char(':'), 0, 0).toInt();
        // The size is read again on each pass, and the limits make both loops end: growth stops at
        // kMaxOptions, shrinking at 2. A page with 4 options asked for 5 gets one more; asked for
        // 3 it loses one.
        while (page->options().size() < count && page->options().size() < Lyn::AnswerOptionWidget::kMaxOptions) {
            page->addNextOption();
        }
        while (page->options().size() > count && page->options().size() > 2) page->removeOneOption();
        // Letters come after the resizing, so that options just added can be pressed.
        clickLetters(page, questions[i].section(QLatin1Char(':'), 1));
    }
    // Read once, before the click, because the reply must tell whether the press was possible, not
    // how the button looks afterwards.
    const bool startable = setting->startButton()->isEnabled();
    if (startable) setting->startButton()->click();
    out(QStringLiteral("OK card start %1").arg(startable ? 1 : 0));
}

void answer(const QStringList& args) {
    auto* student = qobject_cast<Lyn::AnswerCardStudent*>(card());
    Lyn::AnswerChoiceWidget* choice = student ? shown(student->choiceWidget()) : nullptr;
    Lyn::AnswerOptionChoiceWidget* page = choice ? choice->page(choice->pages()->currentIndex()) : nullptr;
    if (page) clickLetters(page, args.value(1));
    // Checked after the letters are pressed, so the reply reflects the commit button's state with
    // this answer chosen.
    const bool committable = page && choice->commitButton()->isEnabled();
    if (committable) choice->commitButton()->click();
    out(QStringLiteral("OK card answer %1").arg(committable ? 1 : 0));
}

// Any word other than "end" selects the restart button, so the caller must let only the two valid
// words through.
void statisticsButton(const QString& what) {
    auto* teacher = qobject_cast<Lyn::AnswerCardTeacher*>(card());
    Lyn::AnswerStatisticsWidget* statistics = teacher ? shown(teacher->statisticsWidget()) : nullptr;
    QPushButton* button = nullptr;
    if (statistics) button = what == QLatin1String("end") ? statistics->endButton() : statistics->restartButton();
    const bool pressable = button && button->isVisible() && button->isEnabled();
    if (pressable) button->click();
    out(QStringLiteral("OK card %1 %2").arg(what).arg(pressable ? 1 : 0));
}

void cardCommand(const QStringList& args) {
    // value(0) gives an empty string when the command has no arguments, which ends in the ERR
    // reply instead of an out-of-range access.
    const QString what = args.value(0);
    if (what == QLatin1String("start")) {
        start(args);
    } else if (what == QLatin1String("answer")) {
        answer(args);
    } else if (what == QLatin1String("end") || what == QLatin1String("restart")) {
        statisticsButton(what);
    } else {
        out(QStringLiteral("ERR card start|answer|end|restart"));
    }
}

// The answers a result panel shows, in question order (its empty placeholder rows left out).
QJsonArray labelTexts(const QWidget* widget) {
    QJsonArray texts;
    if (!widget) return texts;
    // The labels are found by object name at any depth, so renaming them in the result widget
    // would leave this list empty without a compile error.
    for (const QLabel* label : widget->findChildren<QLabel*>(QStringLiteral("AnswerResultWidget_answer"))) {
        if (!label->text().isEmpty()) texts.append(label->text());
    }
    return texts;
}

// The caller passes a non-null widget. Without a first page or summary, only the two button flags
// are reported.
QJsonObject statisticsState(Lyn::AnswerStatisticsWidget* statistics) {
    QJsonObject o;
    Lyn::AnswerStatisticsContentWidget* first = statistics->page(0);
    Lyn::AnswerStatisticsSummary* summary = first ? first->summary() : nullptr;
    if (summary) {
        o.insert(QStringLiteral("count"), summary->countLabel()->text());
        o.insert(QStringLiteral("rate"), summary->rateLabel()->text());
        QJsonObject bars;
        QJsonArray right;
        QtCharts::QChart* chart = summary->chartView()->chart();
        const auto series = chart ? chart->series() : QList<QtCharts::QAbstractSeries*>();
        auto* stacked = series.isEmpty() ? nullptr : qobject_cast<QtCharts::QStackedBarSeries*>(series.first());
        const auto axes = chart ? chart->axes(Qt::Horizontal) : QList<QtCharts::QAbstractAxis*>();
        auto* categories = axes.isEmpty() ? nullptr : qobject_cast<QtCharts::QBarCategoryAxis*>(axes.first());
        // Both sets are indexed below, so any other chart shape leaves bars and right empty but
        // still present.
        if (stacked && categories && stacked->count() == 2) {
            // The first set holds the other answers' bars, the second the right answers' ones.
            const QStringList letters = categories->categories();
            for (int i = 0; i < letters.size(); ++i) {
                const double other = stacked->barSets()[0]->at(i);
                const double good = stacked->barSets()[1]->at(i);
                // With 2 in the other set and 0 in the right one, A gives bars A: 2; with 0 and 3,
                // B gives B: 3 and joins right. A letter whose right bar is 0 is not listed there.
                bars.insert(letters[i], static_cast<int>(other + good));
                if (good > 0) right.append(letters[i]);
            }
        }
        o.insert(QStringLiteral("bars"), bars);
        o.insert(QStringLiteral("right"), right);
    }
    o.insert(QStringLiteral("end"), statistics->endButton()->isVisible());
    o.insert(QStringLiteral("restart"), statistics->restartButton()->isVisible());
    return o;
}

void fillState(QJsonObject& s) {
    QJsonObject o;
    Lyn::AnswerCard* c = card();
    QString role;
    // Admin is tested first, so a card that casts to both admin and teacher reports admin. With no
    // card, every cast fails and the role stays empty.
    if (qobject_cast<Lyn::AnswerCardAdmin*>(c)) {
        role = QStringLiteral("admin");
    } else if (qobject_cast<Lyn::AnswerCardTeacher*>(c)) {
        role = QStringLiteral("teacher");
    } else if (qobject_cast<Lyn::AnswerCardStudent*>(c)) {
        role = QStringLiteral("student");
    }
    o.insert(QStringLiteral("role"), role);
    // Separate from the role chain, so whatever casts to the teacher's type gets these fields,
    // whichever role was reported.
    if (auto* teacher = qobject_cast<Lyn::AnswerCardTeacher*>(c)) {
        o.insert(QStringLiteral("setting"), shown(teacher->settingWidget()) != nullptr);
        if (Lyn::AnswerStatisticsWidget* statistics = shown(teacher->statisticsWidget())) {
            o.insert(QStringLiteral("statistics"), statisticsState(statistics));
        }
    }
    if (auto* student = qobject_cast<Lyn::AnswerCardStudent*>(c)) {
        if (Lyn::AnswerChoiceWidget* choice = shown(student->choiceWidget())) {
            o.insert(QStringLiteral("choice"), QJsonObject{{QStringLiteral("count"), choice->questionCount()},
                                                           {QStringLiteral("current"), choice->pages()->currentIndex()},
                                                           {QStringLiteral("commit"), choice->commitButton()->isEnabled()}});
        }
        if (Lyn::AnswerResultWidget* result = shown(student->resultWidget())) {
            o.insert(QStringLiteral("result"), QJsonObject{{QStringLiteral("answers"), labelTexts(result->leftWidget())},
                                                           {QStringLiteral("right"), labelTexts(result->rightWidget())}});
        }
    }
    // Inserted even without a card, so readers of the state can count on the key.
    s.insert(QStringLiteral("card"), o);
}

}  // namespace

void addAnswerToolCommands(DriverScript& script, ClassroomDriverWindow& window) {
    script.add(QStringLiteral("card"), cardCommand);
    window.addState(fillState);
    addContestAndSheetCommands(script, window);
}

}  // namespace ClassroomDriver
