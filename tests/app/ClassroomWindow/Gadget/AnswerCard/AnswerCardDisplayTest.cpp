// The answer-card windows on an X display with the skin's style sheet and our pictures: what each window
// shows, read from its own rendering (the chosen options filled, the right and wrong marks, the chart's
// bars) once its page slides have ended; each one is kept as <build>/classroom-display/card-*.png for a
// person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QtCharts/QChart>

#include <cstdlib>

#include "AnswerCardTestSupport.h"
#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionBtn.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsChartView.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsTableView.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "TestPaths.h"
#include "TestWait.h"

using namespace Lyn;
using AnswerCardTest::member;
using AnswerCardTest::status;

namespace {

class AnswerCardDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        QFile skin(SkyvaneTest::sourceDir() + QStringLiteral("/app/resources/skin.css"));
        ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    }
    static void TearDownTestSuite() { qApp->setStyleSheet(QString()); }
    void SetUp() override {
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ASSERT_TRUE(ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp")));
        SkyvaneTest::FakeZoneFrame::current()->setRemoteUsers(
            {{10002, member(10002, 6, "李明")}, {10003, member(10003, 6, "张伟")}, {10004, member(10004, 6, "陈静")}});
        // The pointer away from the windows: an option under it would show its hover look.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) QCursor::setPos(screen->geometry().bottomRight());
        canvas = std::make_unique<QWidget>();
        canvas->resize(1000, 700);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    }
    void TearDown() override {
        canvas.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
    }
    // The window's picture once its page slides have ended, kept under that name.
    QImage keep(QWidget* window, const QString& name) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(SkyvaneTest::waitUntil([window] {
            for (const AnswerAnimationStacked* pages : window->findChildren<AnswerAnimationStacked*>()) {
                if (pages->scrollState() != AnswerAnimationStacked::Idle) return false;
            }
            return true;
        }));
        const QImage image = window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
        return image;
    }
    // The colour of the window's picture at a point of one of its widgets (the grab is in device pixels).
    static QColor colourAt(const QImage& image, const QWidget* window, const QWidget* widget, QPoint at) {
        const QPoint p = widget->mapTo(window, at) * image.devicePixelRatio();
        return image.pixelColor(p);
    }
    // An option's fill, left of its letter: orange when chosen, white when not.
    static bool chosenLook(const QImage& image, const QWidget* window, const AnswerOptionBtn* option) {
        const QColor c = colourAt(image, window, option, QPoint(option->width() / 5, option->height() / 2));
        return c.red() > 200 && c.green() > 70 && c.green() < 160 && c.blue() < 80;
    }
    static bool unchosenLook(const QImage& image, const QWidget* window, const AnswerOptionBtn* option) {
        const QColor c = colourAt(image, window, option, QPoint(option->width() / 5, option->height() / 2));
        return c.red() > 230 && c.green() > 230 && c.blue() > 230;
    }
    // A result mark, on the left of its circle: green when right, red when wrong, neither when none.
    enum class Mark { Right, Wrong, None };
    static Mark markOf(const QImage& image, const QWidget* window, const QWidget* icon) {
        const QColor c = colourAt(image, window, icon, QPoint(3, icon->height() / 2));
        if (c.green() > 150 && c.red() < 100) return Mark::Right;
        if (c.red() > 200 && c.green() < 150) return Mark::Wrong;
        return Mark::None;
    }
    // How many pixels of the picture within the widget are near the colour.
    static int pixelsNear(const QImage& image, const QWidget* window, const QWidget* widget, QColor colour) {
        const qreal ratio = image.devicePixelRatio();
        const QRect area(widget->mapTo(window, QPoint(0, 0)) * ratio, widget->size() * ratio);
        int n = 0;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
                    std::abs(c.blue() - colour.blue()) < 12) {
                    ++n;
                }
            }
        }
        return n;
    }

    std::unique_ptr<QWidget> canvas;
};

AnswerCardGadgetStatus running() {
    return status(1, {"ABCD", "ABCD", "ABCDE"}, {"B", "AC", "E"},
                  {{10002, "li", {{14000, "B"}, {30000, "AC"}}}, {10003, "zhang", {{21000, "C"}}},
                   {10004, "chen", {{9000, "B"}, {12000, "A"}, {60000, "E"}}}});
}

TEST_F(AnswerCardDisplayTest, SettingWindow) {
    auto* setting = new AnswerSettingWidget(canvas.get());
    setting->page(0)->options()[1]->click();
    setting->addButton()->click();
    setting->page(1)->addButton()->click();
    setting->page(1)->options()[0]->click();
    setting->page(1)->options()[2]->click();
    setting->addButton()->click();
    // The third question shows, nothing chosen on it yet.
    QImage image = keep(setting, QStringLiteral("card-setting.png"));
    ASSERT_TRUE(setting->page(2));
    EXPECT_EQ(setting->pages()->currentIndex(), 2);
    for (const AnswerOptionBtn* option : setting->page(2)->options()) {
        EXPECT_TRUE(unchosenLook(image, setting, option)) << option->toString().toStdString();
    }
    EXPECT_FALSE(setting->startButton()->isEnabled()) << "the third question has no right answer yet";
    // Back on the second through its tab: A and C chosen of its five.
    ASSERT_EQ(setting->navWidget()->buttons().size(), 3);
    setting->navWidget()->buttons()[1]->click();
    image = keep(setting, QStringLiteral("card-setting-second.png"));
    EXPECT_EQ(setting->pages()->currentIndex(), 1);
    EXPECT_EQ(setting->page(1)->optionsString(), QStringLiteral("ABCDE"));
    EXPECT_EQ(setting->page(1)->resultsString(), QStringLiteral("AC"));
    for (const AnswerOptionBtn* option : setting->page(1)->options()) {
        const bool chosen = option->toString() == QLatin1String("A") || option->toString() == QLatin1String("C");
        EXPECT_TRUE(chosen ? chosenLook(image, setting, option) : unchosenLook(image, setting, option))
            << option->toString().toStdString();
    }
    setting->close();
}

TEST_F(AnswerCardDisplayTest, ChoiceWaitingAndResult) {
    auto* choice = new AnswerChoiceWidget({{"ABCD", "ABCD", "ABCDE"}, {"B", "AC", "E"}}, canvas.get());
    choice->restoreAnswerState({"B"});
    choice->page(1)->options()[0]->click();
    choice->page(1)->options()[2]->click();
    // The second question, A and C chosen, ready to commit.
    QImage image = keep(choice, QStringLiteral("card-choice.png"));
    EXPECT_EQ(choice->pages()->currentIndex(), 1);
    EXPECT_TRUE(choice->commitButton()->isEnabled());
    for (const AnswerOptionBtn* option : choice->page(1)->options()) {
        const bool chosen = option->toString() == QLatin1String("A") || option->toString() == QLatin1String("C");
        EXPECT_TRUE(chosen ? chosenLook(image, choice, option) : unchosenLook(image, choice, option))
            << option->toString().toStdString();
    }
    choice->close();

    // Waiting: the own answers, no marks; filled: the right answers, both own answers marked right, the
    // unanswered third without a mark.
    auto* waiting = new AnswerResultWidget({"B", "AC"}, QVector<QString>(3), canvas.get());
    waiting->setText(Locale::Text("IDS_WAIT_FOR_RESULTS"));
    image = keep(waiting, QStringLiteral("card-waiting.png"));
    EXPECT_EQ(waiting->caption()->text(), Locale::Text("IDS_WAIT_FOR_RESULTS"));
    ASSERT_EQ(waiting->icons().size(), 3);
    for (const QLabel* icon : waiting->icons()) EXPECT_EQ(markOf(image, waiting, icon), Mark::None);
    waiting->setResult({"B", "AC", "E"});
    image = keep(waiting, QStringLiteral("card-waiting-filled.png"));
    EXPECT_EQ(waiting->caption()->text(), Locale::Text("IDS_ANSWER_END"));
    ASSERT_EQ(waiting->icons().size(), 3);
    EXPECT_EQ(markOf(image, waiting, waiting->icons().value(0)), Mark::Right);
    EXPECT_EQ(markOf(image, waiting, waiting->icons().value(1)), Mark::Right);
    EXPECT_EQ(markOf(image, waiting, waiting->icons().value(2)), Mark::None);
    waiting->close();

    // A and BC against A, B and D: right, wrong, and the unanswered third without a mark.
    auto* result = new AnswerResultWidget({"A", "BC"}, {"A", "B", "D"}, canvas.get());
    image = keep(result, QStringLiteral("card-result.png"));
    ASSERT_EQ(result->icons().size(), 3);
    EXPECT_EQ(markOf(image, result, result->icons().value(0)), Mark::Right);
    EXPECT_EQ(markOf(image, result, result->icons().value(1)), Mark::Wrong);
    EXPECT_EQ(markOf(image, result, result->icons().value(2)), Mark::None);
    result->close();
}

TEST_F(AnswerCardDisplayTest, StatisticsChartAndTable) {
    auto* statistics = new AnswerStatisticsWidget(running(), canvas.get());
    statistics->updateTiming();
    // The first question: B twice (right, green), C once (blue).
    const QColor rightBar(QStringLiteral("#21C995"));
    const QColor otherBar(QStringLiteral("#A1C9EE"));
    QImage image = keep(statistics, QStringLiteral("card-statistics-chart.png"));
    AnswerStatisticsSummary* summary = statistics->page(0)->summary();
    EXPECT_EQ(summary->countLabel()->text(), QStringLiteral("3/3"));
    EXPECT_EQ(summary->rateLabel()->text(), QStringLiteral("66%"));
    const int green = pixelsNear(image, statistics, summary->chartView(), rightBar);
    const int blue = pixelsNear(image, statistics, summary->chartView(), otherBar);
    EXPECT_GT(green, 0);
    EXPECT_GT(blue, 0);
    EXPECT_GT(green, blue) << "B's bar is twice C's";
    // Its table instead of the chart.
    statistics->page(0)->setCurrentIndexWithoutAni(1);
    image = keep(statistics, QStringLiteral("card-statistics-table.png"));
    EXPECT_EQ(statistics->page(0)->table()->model()->rowCount(), 3);
    EXPECT_TRUE(statistics->page(0)->table()->isVisible());
    EXPECT_EQ(pixelsNear(image, statistics, statistics->page(0), rightBar), 0) << "no chart shows";
    // The second question after the end: the restart instead of the end.
    statistics->page(0)->setCurrentIndexWithoutAni(0);
    statistics->navWidget()->buttons()[1]->click();
    statistics->onEndAnswerFinished();
    image = keep(statistics, QStringLiteral("card-statistics-ended.png"));
    EXPECT_EQ(statistics->pages()->currentIndex(), 1);
    EXPECT_FALSE(statistics->endButton()->isVisible());
    EXPECT_TRUE(statistics->restartButton()->isVisible());
    // Two answered it, with A and C only (AC and A): green bars, no other one.
    AnswerStatisticsSummary* second = statistics->page(1)->summary();
    EXPECT_EQ(second->countLabel()->text(), QStringLiteral("2/3"));
    EXPECT_GT(pixelsNear(image, statistics, second->chartView(), rightBar), 0);
    EXPECT_EQ(pixelsNear(image, statistics, second->chartView(), otherBar), 0);
    statistics->close();
}

}  // namespace
