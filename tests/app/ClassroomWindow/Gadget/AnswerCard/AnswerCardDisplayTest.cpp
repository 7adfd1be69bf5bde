// The answer-card windows on an X display with the skin's style sheet and our pictures; each one is
// kept as <build>/classroom-display/card-*.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QtCharts/QChart>

#include "AnswerCardTestSupport.h"
#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "TestPaths.h"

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
    void keep(QWidget* window, const QString& name) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(400);  // the slides and the chart settle
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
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
    keep(setting, QStringLiteral("card-setting.png"));
    setting->close();
}

TEST_F(AnswerCardDisplayTest, ChoiceWaitingAndResult) {
    auto* choice = new AnswerChoiceWidget({{"ABCD", "ABCD", "ABCDE"}, {"B", "AC", "E"}}, canvas.get());
    choice->restoreAnswerState({"B"});
    choice->page(1)->options()[0]->click();
    choice->page(1)->options()[2]->click();
    keep(choice, QStringLiteral("card-choice.png"));
    choice->close();

    auto* waiting = new AnswerResultWidget({"B", "AC"}, QVector<QString>(3), canvas.get());
    waiting->setText(Locale::Text("IDS_WAIT_FOR_RESULTS"));
    keep(waiting, QStringLiteral("card-waiting.png"));
    waiting->setResult({"B", "AC", "E"});
    keep(waiting, QStringLiteral("card-waiting-filled.png"));
    waiting->close();

    auto* result = new AnswerResultWidget({"A", "BC"}, {"A", "B", "D"}, canvas.get());
    keep(result, QStringLiteral("card-result.png"));
    result->close();
}

TEST_F(AnswerCardDisplayTest, StatisticsChartAndTable) {
    auto* statistics = new AnswerStatisticsWidget(running(), canvas.get());
    statistics->updateTiming();
    keep(statistics, QStringLiteral("card-statistics-chart.png"));
    statistics->page(0)->setCurrentIndexWithoutAni(1);
    keep(statistics, QStringLiteral("card-statistics-table.png"));
    statistics->page(0)->setCurrentIndexWithoutAni(0);
    statistics->navWidget()->buttons()[1]->click();
    statistics->onEndAnswerFinished();
    keep(statistics, QStringLiteral("card-statistics-ended.png"));
    statistics->close();
}

}  // namespace
