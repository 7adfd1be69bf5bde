// Course cards, their mask, the count badges and the courseware pop-up as a user sees them, under Xvfb
// with the program's skin: pictures in <build>/schedule-display for a person to look at, with checks on
// the widgets' own renderings.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "CloudFilesTestSupport.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpperMask.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"
#include "MainWindow/Schedule/CourseMateWidget.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;

namespace VideoTest {
void pinGlDriverLibraries();
}

namespace {

QSharedPointer<CourseInfoObject> course(const QString& name, int flag, const QString& netPath, bool hosted,
                                        const QString& code = QStringLiteral("MATH01")) {
    CourseInfo info;
    info.course_id = name;
    info.course_name = name;
    info.course_time = 1773115200;  // 12:00 in the service's zone
    info.flag = flag;
    info.host_phone = hosted ? QStringLiteral("13800000001") : QStringLiteral("13800000009");
    info.invitationCode = code;
    info.teacher_info.nick_name = QStringLiteral("王芳");
    info.mate_info.net_path = netPath;
    return QSharedPointer<CourseInfoObject>::create(info);
}

void save(QWidget* widget, const char* name) {
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/schedule-display");
    QDir().mkpath(dir);
    EXPECT_TRUE(widget->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name)));
}

class CourseCardsDisplayTest : public CloudFilesTest::CloudNetTest {
protected:
    static void SetUpTestSuite() {
        UiTest::setUpProgramSkin();
        CloudNetTest::SetUpTestSuite();
    }
    // The X server's GL driver keeps a few blocks until exit; they must keep their library's name.
    void TearDown() override {
        VideoTest::pinGlDriverLibraries();
        CloudNetTest::TearDown();
    }
};

}  // namespace

TEST_F(CourseCardsDisplayTest, CardsAndBadges) {
    QWidget page;
    page.setObjectName("SchedulePage");
    page.setStyleSheet("QWidget#SchedulePage { background: #F6F6F6; }");
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(30, 30, 30, 30);
    grid->setSpacing(24);
    const QList<QSharedPointer<CourseInfoObject>> courses = {
        course(QStringLiteral("英语口语练习"), 0, QString(), false, QString()),
        course(QStringLiteral("数学公开课：函数与图像"), 3, QString(), true),
        course(QStringLiteral("初三物理：浮力与压强的综合应用（复习专题）"), 0, "/课件/第一课 函数与图像.pdf", true),
        course(QStringLiteral("英语小组课"), 0, QString(), true),
        course(QStringLiteral("语文阅读课"), 2, "/课件/朗读.mp4", false),
        course(QStringLiteral("化学：元素周期表"), 0, "/课件/周期表.pptx", true),
    };
    QList<CourseInfoBoxWidget*> cards;
    for (int i = 0; i < courses.size(); ++i) {
        auto* card = CourseInfoBoxFactory::createInfoBoxByKind(courses[i], 0, &page);
        grid->addWidget(card, i / 3, i % 3);
        cards << card;
    }
    auto* badges = new QWidget(&page);
    badges->setFixedHeight(40);
    int x = 10;
    for (int n : {1, 10, 120}) {
        auto* mark = new RoundCornerMark(7, 7, badges);
        mark->incrNumber(n);
        mark->move(x, 10);
        x += 40;
    }
    auto* dot = new RoundCornerMark(-1, -1, badges);
    dot->setFixedSize(6, 6);
    dot->move(x, 14);
    dot->show();
    grid->addWidget(badges, 2, 0, 1, 3);
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"t","phoneno":"13800000001"})");
    for (auto* card : cards) card->updateUI();
    // The pointer is wherever the last program on this screen left it: keep it off the cards, so the
    // only mask is the one this test asks for.
    page.move(0, 0);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, SkyvaneTest::kWaitMs));
    const QPoint away = page.screen()->geometry().bottomRight();
    QCursor::setPos(away);
    // The pointer is there once the X server answers so; the crossing events of the move came before.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return QCursor::pos() == away; }));
    QCoreApplication::processEvents();
    for (auto* card : cards) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card->upper(), &leave);
    }
    // The mask on the fourth card.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(cards[3]->upper(), &enter);

    // The urgent card paints orange behind its name; the plain one white. Each card is painted here, as it
    // stands now.
    const auto at = [](QWidget* w, int x, int y) {
        const QImage image = w->grab().toImage();
        return image.pixelColor(int(x * image.devicePixelRatioF()), int(y * image.devicePixelRatioF()));
    };
    const QColor u = at(cards[1], 250, 60);
    EXPECT_GT(u.red(), 200);
    EXPECT_LT(u.blue(), 80);
    const QColor p = at(cards[0], 250, 60);
    EXPECT_GT(p.blue(), 200);
    EXPECT_GT(p.red(), 200);
    // The mask darkens its card.
    EXPECT_LT(at(cards[3], 250, 60).lightness(), 160);
    EXPECT_GT(at(cards[5], 250, 60).lightness(), 240);
    // The picture for a person to look at, once the page has settled.
    QTest::qWait(300);
    save(&page, "cards.png");
}

TEST_F(CourseCardsDisplayTest, ThePopUpOverTheCloudFiles) {
    PLoginManager::getInstance()->updateLoginInfo(
        R"({"uid":10001,"token":"t-10001","phoneno":"13800000001","biz_type":1001})");
    cloud->seedDemo(CloudFilesTest::kUid);
    QWidget window;
    window.resize(1060, 680);
    window.setObjectName("MainWindowStandIn");
    window.setStyleSheet("QWidget#MainWindowStandIn { background: #F6F6F6; }");
    CourseMateWidget* popup = CourseMateWidget::CreateInstance(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
    popup->setOwnerCourseId("900022");
    popup->show();
    QSignalSpy changed(popup->fileTable(), &FileSystemTableView::currentDirChanged);
    popup->fileTable()->update("/课件/", false);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return changed.count() > 0; }));
    QTest::qWait(400);
    save(popup, "courseware-popup.png");
    EXPECT_EQ(popup->grab().size() / popup->devicePixelRatioF(), QSize(730, 550));
    CourseMateWidget::DestroyInstance();
}
