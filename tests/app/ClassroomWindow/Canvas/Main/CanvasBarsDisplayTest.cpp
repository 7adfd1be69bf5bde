// The tab bar, the bottom bar with its badge and the page bar on an X display with the program's style
// sheets, over the light and the dark board. Pictures in <build>/classroom-display/bars-*.png for a
// person to look at.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>

#include "CanvasBarsTestSupport.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainTabView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/SkinStyleSheet.h"
#include "TestPaths.h"
#include "TestWait.h"

namespace {

using namespace CanvasBarsTest;

class CanvasBarsDisplayTest : public BarsFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        Lyn::SkinStyleSheet::apply(*qApp);
        QCursor::setPos(1900, 1060);
        setBoard(GetParam());
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setObjectName(QStringLiteral("Backdrop"));
        window.setStyleSheet(GetParam() ? QStringLiteral("QWidget#Backdrop { background: #2B4438; }")
                                        : QStringLiteral("QWidget#Backdrop { background: #FFFFFF; }"));
        window.setGeometry(40, 40, 900, 300);
    }
    QString skin() const { return GetParam() ? QStringLiteral("black") : QStringLiteral("white"); }
    // The whole window as it renders itself (on the shared X server another test's window may lie over it),
    // in window coordinates; the part and its surroundings are saved. With shows, once the picture shows
    // it (what was posted is delivered before each look); without, after a moment for a person's picture.
    QImage shoot(QWidget* part, const QString& name, const std::function<bool(const QImage&)>& shows = {}) {
        QImage image;
        if (shows) {
            EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
                QCoreApplication::sendPostedEvents();
                image = window.grab().toImage();
                return !image.isNull() && shows(image);
            }));
        } else {
            QTest::qWait(150);
            image = window.grab().toImage();
        }
        const QRect area = part->geometry().adjusted(-12, -12, 12, 12).intersected(window.rect());
        const QImage cut = image.copy(area);
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(cut.save(dir + QStringLiteral("/bars-") + name + QLatin1Char('-') + skin() + QStringLiteral(".png")));
        return image;
    }
    QWidget window;
};

TEST_P(CanvasBarsDisplayTest, TabBar) {
    auto* bar = new Lyn::MainTabbarView(&window);
    bar->setTabAnimationMs(1);
    bar->setFadeDelayMs(60 * 1000);
    bar->move(0, 5);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->insertTab(1, QStringLiteral("白板"), 1);
    bar->insertTab(2, QStringLiteral("函数与导数.pdf"), 2);
    bar->insertTab(11, QStringLiteral("高二数学第三单元综合练习讲解.pptx"), 0);
    bar->insertTab(12, QStringLiteral("课堂视频.mp4"), 0);
    bar->setCurrentTab(2);
    bar->show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return bar->tabView(12)->button()->isVisible(); }));
    // A tab is a white card whatever the board.
    const QWidget* tab = bar->tabView(11);
    const auto card = [&](const QImage& i) { return i.pixelColor(tab->mapTo(&window, QPoint(8, tab->height() / 2))); };
    const QImage image = shoot(bar, QStringLiteral("tabbar"), [&](const QImage& i) { return card(i) == QColor(Qt::white); });
    EXPECT_EQ(card(image), QColor(Qt::white));
}

TEST_P(CanvasBarsDisplayTest, BottomBarWithBadge) {
    auto* teacher = new Lyn::MainBottombarView(&window);
    teacher->setIdentity(kTeacher);
    auto* student = new Lyn::MainBottombarView(&window);
    student->setIdentity(kStudent);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (auto* bar : {teacher, student}) bar->adjustSize();
    teacher->move(window.width() - teacher->width(), window.height() - teacher->height());
    student->move(0, window.height() - student->height());
    for (int i = 0; i < 12; ++i) teacher->increaseChatCount();
    for (int i = 0; i < 3; ++i) student->increaseChatCount();
    teacher->setButtonPressed(3, true);
    QTest::mouseClick(student->button(1), Qt::LeftButton);
    // The badge is the red pill in the chat button's corner.
    const QLabel* badge = teacher->countLabel();
    const auto pill = [&](const QImage& i) { return i.pixelColor(badge->mapTo(&window, QPoint(3, badge->height() / 2))); };
    const QImage image = shoot(teacher, QStringLiteral("bottombar-teacher"),
                               [&](const QImage& i) { return pill(i).red() > 200 && pill(i).green() < 120; });
    shoot(student, QStringLiteral("bottombar-student"));
    const QColor red = pill(image);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 120);
}

TEST_P(CanvasBarsDisplayTest, PageBar) {
    auto* bar = new Lyn::PageToolbarView(&window);
    bar->setTotalPage(12);
    bar->setCurrentPage(3);
    bar->setSyncSlideVisible(true);
    auto* faded = new Lyn::PageToolbarView(&window);
    faded->setTotalPage(12);
    faded->setCurrentPage(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->move((window.width() - bar->width()) / 2, window.height() - bar->height() - 11);
    faded->move((window.width() - faded->width()) / 2, 20);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bar, &enter);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return qFuzzyCompare(bar->opacity(), 1.0); }));
    // 80 % black over the board, the number box white.
    const QWidget* edit = bar->getPageEdit();
    const auto back = [&](const QImage& i) { return i.pixelColor(bar->mapTo(&window, QPoint(4, 15))).lightness(); };
    const auto box = [&](const QImage& i) {
        return i.pixelColor(edit->mapTo(&window, QPoint(3, edit->height() / 2))).lightness();
    };
    const QImage image = shoot(bar, QStringLiteral("pagebar"), [&](const QImage& i) { return back(i) < 70 && box(i) > 230; });
    shoot(faded, QStringLiteral("pagebar-faded"));
    EXPECT_LT(back(image), 70);
    EXPECT_GT(box(image), 230);
}

INSTANTIATE_TEST_SUITE_P(Boards, CanvasBarsDisplayTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("Black") : std::string("White");
                         });

}  // namespace
