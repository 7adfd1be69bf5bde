// The class window's title bar offscreen: network levels and their tooltip, the clipboard text of the
// two title forms, the course name shown as written, what each role sees, the two finish confirmations,
// the corner poll and the window controls' places and signals.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "../../Common/ui/ShownAsWritten.h"
#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/SkinStyleSheet.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"
#include "public/PSignalMiddleware.h"

using Lyn::ClassroomWndTitlebar;

namespace {

// Drives one title bar inside a bare window and checks it through its child widgets, found by
// object name, and through its signals. The fixture rebuilds the window for each test and clears
// the shared user manager, because the bar's role-dependent parts follow the local user registered
// there. A test that needs a role registers a user built here before it calls make() and
// SetTitleBtnState(). Changes that arrive through the event loop, such as the message boxes and
// the pointer poll, are waited for with waitUntil, while direct setters are checked at once.
Parlo::UserInfo localMember(uint32_t identity) {
    Parlo::UserInfo info;
    info.uid = 7;
    info.identity = identity;
    info.nick_name = "me";
    return info;
}

class TitlebarTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The locale is process-wide, so it is loaded only when still
    // empty; the tests compare against its Chinese texts.
    static void SetUpTestSuite() {
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        Lyn::SkinStyleSheet::apply(*qApp);
    }
    // EachRoleSeesItsParts also calls this by hand, so it must work repeatedly in one test.
    // Clearing the user manager first drops a local user left behind by an earlier test in the
    // same process.
    void SetUp() override {
        PUserManager::getInstance()->uninitialize();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        // The pointer rests away from the window controls unless a test moves it.
        QCursor::setPos(900, 600);
    }
    void TearDown() override {
        // The window is the bar's parent and deletes it, so the pointer is dropped before the
        // window goes.
        bar = nullptr;
        window.reset();
        PUserManager::getInstance()->uninitialize();
        // Objects released with deleteLater() are flushed by asking for DeferredDelete explicitly,
        // since a plain processEvents() outside a running event loop does not deliver those
        // events. Without it they would linger into the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Call it once per SetUp(): a second call would leave the earlier bar in the window while the
    // member points to the new one. The window is shown and events are run here because
    // isVisible() is false for every child of a hidden window.
    ClassroomWndTitlebar* make(Lyn::ClassMode mode = Lyn::ClassModeLive) {
        bar = new ClassroomWndTitlebar(mode, window.get());
        bar->setGeometry(0, 0, window->width(), ClassroomWndTitlebar::kHeight);
        window->show();
        QApplication::processEvents();
        return bar;
    }
    // The network icon is the title bar's only unnamed label that holds a picture or is 20 x 20 fixed.
    QLabel* networkIcon() const {
        // Only the empty object name is tested, and the first match in child order wins. Another
        // unnamed label placed directly in the bar could therefore be taken for the icon; labels
        // nested deeper are not searched.
        for (QLabel* label : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->objectName().isEmpty()) return label;
        }
        return nullptr;
    }
    template <typename T>
    T* named(const char* name) const {
        // Gives null when no child has exactly this name. The bar renames some children as its
        // state changes, so a test that crosses such a change keeps the pointer instead of looking
        // it up again.
        return bar->findChild<T*>(QLatin1String(name));
    }
    // The open boxes (an answered one hides at once and is deleted later).
    QList<Lyn::CustomMsgBox*> boxes() const {
        QList<Lyn::CustomMsgBox*> open;
        // The search covers descendants of the window only, so a box has to be parented somewhere
        // below it to be counted.
        for (auto* box : window->findChildren<Lyn::CustomMsgBox*>()) {
            if (box->isVisible()) open << box;
        }
        return open;
    }

    std::unique_ptr<QWidget> window;
    // Not owned; valid from make() until the window is destroyed.
    ClassroomWndTitlebar* bar = nullptr;
};

struct NetCase {
    // Packet loss in tenths of a percent: 25 reads as 2% in the tooltip, because the division
    // drops the remainder.
    int loss;
    int rtt;
    int level;
};

TEST_F(TitlebarTest, NetworkLevelsFollowTheThresholds) {
    make();
    QLabel* icon = networkIcon();
    ASSERT_NE(icon, nullptr);
    // Until the first SetNetStatus() the icon is hidden and its position is reported as a null
    // point, though its size is already known.
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(bar->NetStatusIconPositionToParent().isNull());
    EXPECT_EQ(bar->NetStatusIconSize(), QSize(20, 20));
    // The pairs sit on both sides of each limit, and the worse of the two values decides. Loss 19
    // with delay 149 is still good; loss 20 or delay 150 alone makes it general; loss 80 or delay
    // 300 alone makes it poor. The last pair goes back to good, so the level must also recover.
    const NetCase cases[] = {
        {0, 150, ClassroomWndTitlebar::NetworkGeneral}, {0, 300, ClassroomWndTitlebar::NetworkPoor},
        {80, 0, ClassroomWndTitlebar::NetworkPoor},     {19, 149, ClassroomWndTitlebar::NetworkGood},
        {20, 0, ClassroomWndTitlebar::NetworkGeneral},  {79, 299, ClassroomWndTitlebar::NetworkGeneral},
        {0, 0, ClassroomWndTitlebar::NetworkGood},
    };
    for (const NetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loss " << c.loss << " rtt " << c.rtt);
        bar->SetNetStatus(c.loss, c.rtt);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(bar->networkLevel(), c.level);
        ASSERT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
        // A ratio of 2 means the picture holds twice the pixels of its shown size in each
        // direction.
        EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).devicePixelRatio(), 2.0);
        EXPECT_EQ(icon->toolTip(), QStringLiteral("延迟: %1ms，丢包率: %2%").arg(c.rtt).arg(c.loss / 10));
    }
    QApplication::processEvents();
    const QPoint p = bar->NetStatusIconPositionToParent();
    EXPECT_FALSE(p.isNull());
    EXPECT_EQ(p, icon->mapTo(window.get(), QPoint()));
}

TEST_F(TitlebarTest, RepeatedLevelKeepsThePictureButRefreshesTheTooltip) {
    make();
    QLabel* icon = networkIcon();
    bar->SetNetStatus(20, 10);
    // The cache key identifies a pixmap's contents, so an equal key shows the picture was not
    // replaced. Loss 20 and 25 both give the general level with delays under 150, so only the
    // tooltip may change; 0 and 0 moves to good and must bring a new picture.
    const qint64 key = icon->pixmap(Qt::ReturnByValue).cacheKey();
    bar->SetNetStatus(25, 140);
    EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).cacheKey(), key);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("延迟: 140ms，丢包率: 2%"));
    bar->SetNetStatus(0, 0);
    EXPECT_NE(icon->pixmap(Qt::ReturnByValue).cacheKey(), key);
}

TEST_F(TitlebarTest, CopiesInvitationTitleOnTwoLinesAndOtherTitlesWhole) {
    make();
    QSignalSpy hub(PSignalMiddleware::getInstance(), &PSignalMiddleware::sigPublicSignal);
    // The word 邀请码 in the title selects the two-line form. The first case keeps the space before
    // the bracket in the name; the last has the word alone, with no name and no code, and still
    // yields both lines with empty values.
    const struct {
        QString title;
        QString copied;
    } cases[] = {
        {QStringLiteral("数学课 【邀请码：482913】"),
         QStringLiteral("会议名称:数学课 \n邀请码:482913")},
        {QStringLiteral("物理课 - 回放"), QStringLiteral("会议名称:物理课 - 回放")},
        {QStringLiteral("邀请码"), QStringLiteral("会议名称:\n邀请码:")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        bar->SetTitle(c.title);
        // Cleared before each click so that text from the previous round cannot satisfy the check.
        QApplication::clipboard()->clear();
        QTest::mouseClick(named<PUClickeWidget>("CourseInfoCopyBtn"), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
    }
    // Each of the three copies sends one public signal. This is an ASSERT because the next lines
    // index into the recorded signals.
    ASSERT_EQ(hub.count(), 3);
    EXPECT_EQ(hub.at(0).at(0).toInt(), 0);
    EXPECT_EQ(hub.at(0).at(1).toString(), QString());
    // The title itself copies too.
    auto* label = named<QLabel>("ClassroomTitleLabel");
    QTest::mouseClick(label->parentWidget(), Qt::LeftButton);
    EXPECT_EQ(hub.count(), 4);
    // The clickable parent is exactly as large as the label, so a click on the title text lands on
    // it.
    EXPECT_EQ(label->parentWidget()->size(), label->size());
}

// The course name is the service's text as its owner typed it: a tag in it shows as typed, never as markup
// (a picture fetched from where it says), and the clipboard gets it as typed too.
TEST_F(TitlebarTest, TheCourseNameShowsAsWritten) {
    make();
    auto* label = named<QLabel>("ClassroomTitleLabel");
    ASSERT_NE(label, nullptr);
    for (const QString& title :
         {QStringLiteral("<b>数学</b>课"), QStringLiteral("<img src=\"http://host/x.png\">物理课")}) {
        SCOPED_TRACE(title.toStdString());
        bar->SetTitle(title);
        EXPECT_EQ(label->text(), title);
        // The text check above would pass for a label that renders markup too, since text()
        // returns the source string. The label's format has to be examined as well.
        EXPECT_TRUE(SkyvaneTest::shownAsWritten(label->textFormat(), label->text()));
        QApplication::clipboard()->clear();
        QTest::mouseClick(named<PUClickeWidget>("CourseInfoCopyBtn"), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("会议名称:") + title);
    }
}

TEST_F(TitlebarTest, EachRoleSeesItsParts) {
    const struct {
        int identity;
        bool count;
        bool finish;
    } cases[] = {{9, true, true}, {12, true, false}, {6, false, false}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        PUserManager::getInstance()->on_local_user_add(localMember(c.identity));
        make();
        bar->SetTitleBtnState();
        bar->SetStudentCount(3);
        QApplication::processEvents();
        EXPECT_EQ(named<QLabel>("StudentCountLabel")->isVisible(), c.count);
        EXPECT_EQ(named<QLabel>("StudentCountIcon")->isVisible(), c.count);
        // The count is written into the label even for roles that don't see it.
        EXPECT_EQ(named<QLabel>("StudentCountLabel")->text(), QStringLiteral("3"));
        EXPECT_EQ(named<QPushButton>("FinishClassBtn")->isVisible(), c.finish);
        EXPECT_TRUE(named<QPushButton>("DeviceDetectBtn")->isVisible());
        EXPECT_TRUE(named<QPushButton>("BlePenBtnMac")->isVisible());
        // Gives the next role a fresh window and an empty user manager. SetUp() must follow,
        // because the framework runs TearDown() once more after the last round.
        TearDown();
        SetUp();
    }
}

TEST_F(TitlebarTest, ReplayHidesPenAndDevice) {
    make(Lyn::ClassModeReplay);
    EXPECT_FALSE(named<QPushButton>("DeviceDetectBtn")->isVisible());
    EXPECT_FALSE(named<QPushButton>("BlePenBtnMac")->isVisible());
    EXPECT_EQ(named<QLabel>("ClassroomTitleLabel")->text(), QStringLiteral("媒体房间会议"));
}

TEST_F(TitlebarTest, FinishingNeedsTwoConfirmations) {
    PUserManager::getInstance()->on_local_user_add(localMember(9));
    make();
    bar->SetTitleBtnState();
    QSignalSpy finished(bar, &ClassroomWndTitlebar::signal_finishClass);
    auto* finish = named<QPushButton>("FinishClassBtn");

    // Cancel at the first box, then at the second: nothing.
    for (int cancelAt = 1; cancelAt <= 2; ++cancelAt) {
        QTest::mouseClick(finish, Qt::LeftButton);
        for (int step = 1; step <= cancelAt; ++step) {
            ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return boxes().size() == 1; }));
            Lyn::CustomMsgBox* box = boxes().first();
            if (step < cancelAt) {
                QTest::mouseClick(box->confirmButton(), Qt::LeftButton);
            } else {
                QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
            }
            ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !boxes().contains(box); }));
        }
        // Gives a box or signal that comes late the chance to appear before the checks that there
        // is none.
        QApplication::processEvents();
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(finished.count(), 0);
    }

    QTest::mouseClick(finish, Qt::LeftButton);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return boxes().size() == 1; }));
    Lyn::CustomMsgBox* first = boxes().first();
    EXPECT_EQ(first->contentLabel()->text(), QStringLiteral("选择【结束】后，本会议将立即结束"));
    EXPECT_EQ(first->confirmButton()->text(), QStringLiteral("结束"));
    EXPECT_EQ(first->confirmButton()->objectName(), QStringLiteral("FinishBtn"));
    // Cancel is the default button, so pressing Enter does not end the class.
    EXPECT_TRUE(first->cancelButton()->isDefault());
    QTest::mouseClick(first->confirmButton(), Qt::LeftButton);
    // The second box replaces the first, so waiting for one open box is not enough: the first
    // might still be the one showing.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return boxes().size() == 1 && boxes().first() != first; }));
    Lyn::CustomMsgBox* second = boxes().first();
    EXPECT_EQ(second->contentLabel()->text(),
              QStringLiteral("主持、成员将立即强制退出会议，且无法再次进入，是否确定结束会议？"));
    EXPECT_EQ(second->confirmButton()->text(), QStringLiteral("确定结束"));
    EXPECT_EQ(second->confirmButton()->objectName(), QStringLiteral("FinishBtn"));
    EXPECT_EQ(finished.count(), 0);
    QTest::mouseClick(second->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return boxes().isEmpty(); }));
    // Counted again once the box has gone, so that closing it does not send the signal a second
    // time.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(TitlebarTest, CornerPollShowsTheControlsForTheState) {
    make();
    auto* close = named<QPushButton>("CommonWndCloseBtnMac");
    auto* min = named<QPushButton>("CommonWndMinBtnMac");
    auto* full = named<QPushButton>("WndFullScreenBtnMac");
    auto* leave = named<QPushButton>("WndLeaveFullScreenBtnMac");
    auto* closeMask = named<QLabel>("CloseBtnMask");
    auto* minMask = named<QLabel>("MinBtnMask");
    ASSERT_TRUE(close && min && full && leave && closeMask && minMask);
    // Places: 12 x 12 controls centred in the 26-pixel strip, 8 pixels apart from x 15.
    EXPECT_EQ(close->geometry(), QRect(15, 7, 12, 12));
    EXPECT_EQ(min->geometry(), QRect(35, 7, 12, 12));
    EXPECT_EQ(full->geometry(), QRect(55, 7, 12, 12));
    EXPECT_EQ(minMask->geometry(), QRect(35, 7, 12, 12));
    EXPECT_TRUE(closeMask->isVisible());
    EXPECT_FALSE(close->isVisible());

    // x 79 is the last column that counts as the corner; x 80, used further down, is already
    // outside it.
    QCursor::setPos(bar->mapToGlobal(QPoint(79, 20)));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return close->isVisible(); }));
    EXPECT_TRUE(min->isVisible());
    EXPECT_TRUE(full->isVisible());
    EXPECT_FALSE(leave->isVisible());
    EXPECT_FALSE(closeMask->isVisible());

    bar->SetState(ClassroomWndTitlebar::FullScreen);
    // In full screen the leave button takes the place of the full-screen one. Closing and
    // minimizing are disabled, and their masks take other object names, which the skin's rules can
    // match.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return leave->isVisible() && !full->isVisible(); }));
    EXPECT_FALSE(min->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(minMask->objectName(), QStringLiteral("MinBtnMaskDisabled"));
    EXPECT_EQ(closeMask->objectName(), QStringLiteral("CloseBtnMaskDisabled"));

    QCursor::setPos(bar->mapToGlobal(QPoint(80, 20)));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !close->isVisible(); }));
    EXPECT_FALSE(leave->isVisible());
    EXPECT_TRUE(closeMask->isVisible());

    // Enabling and mask names return within the call itself, so nothing is waited for here.
    bar->SetState(ClassroomWndTitlebar::Normal);
    EXPECT_TRUE(min->isEnabled());
    EXPECT_EQ(minMask->objectName(), QStringLiteral("MinBtnMask"));
    EXPECT_EQ(closeMask->objectName(), QStringLiteral("CloseBtnMask"));
}

TEST_F(TitlebarTest, ClicksBecomeSignals) {
    make();
    QSignalSpy minimized(bar, &ClassroomWndTitlebar::signal_minimizeClicked);
    QSignalSpy maximized(bar, &ClassroomWndTitlebar::signal_maximizeClicked);
    QSignalSpy closed(bar, &ClassroomWndTitlebar::signal_closeClicked);
    QSignalSpy device(bar, &ClassroomWndTitlebar::signal_devSelectClicked);
    QSignalSpy pen(bar, &ClassroomWndTitlebar::signal_blePenClicked);
    // The pointer rests away from the corner, so these controls are hidden. click() still works on
    // a hidden button as long as it is enabled, where a simulated mouse press needs a visible one.
    named<QPushButton>("CommonWndMinBtnMac")->click();
    named<QPushButton>("WndFullScreenBtnMac")->click();
    named<QPushButton>("WndLeaveFullScreenBtnMac")->click();
    named<QPushButton>("CommonWndCloseBtnMac")->click();
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(600, 10));
    auto* dev = named<QPushButton>("DeviceDetectBtn");
    QTest::mouseClick(dev, Qt::LeftButton);
    EXPECT_EQ(minimized.count(), 1);
    // Full screen, leave full screen and the double click on a free part of the bar all send this
    // one signal.
    EXPECT_EQ(maximized.count(), 3);
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(device.count(), 1);
    EXPECT_EQ(device.at(0).at(0).toPoint(), dev->pos());
    EXPECT_EQ(device.at(0).at(1).toSize(), QSize(20, 20));
    // The device button ends 40 pixels before the right edge, the pen button 14 before it.
    EXPECT_EQ(dev->geometry().right(), bar->width() - 41);

    bar->SetPenStatus(true);
    // Connecting renames the same button rather than swapping in another, so the pointer stays
    // good after the pen is disconnected and the old name returns.
    auto* linked = named<QPushButton>("BlePenBtnMacConnected");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->toolTip(), QStringLiteral("手写笔已连接"));
    EXPECT_EQ(linked->geometry().right(), dev->geometry().left() - 15);
    QTest::mouseClick(linked, Qt::LeftButton);
    ASSERT_EQ(pen.count(), 1);
    EXPECT_EQ(pen.at(0).at(0).toPoint(), linked->pos());
    bar->SetPenStatus(false);
    EXPECT_EQ(linked->objectName(), QStringLiteral("BlePenBtnMac"));
    EXPECT_EQ(linked->toolTip(), QStringLiteral("手写笔未连接"));
}

TEST_F(TitlebarTest, PicturesOfTheSkinRulesExist) {
    // A style sheet that names a missing picture fails no test by itself, so each path is loaded
    // here. A null pixmap means the file is absent or cannot be decoded; the SVG entry also needs
    // Qt's SVG image support.
    for (const char* path :
         {":/Image/Title/icon_pen_nor.png", ":/Image/Title/icon_pen_link_pre.png", ":/Image/Title/icon_dev_detect.png",
          ":/Image/Title/icon_dev_detect_pressed.png", ":/Image/Title/btn_header_end_nor.png",
          "://Image/Title/btn_header_end_hover.png", ":/Image/Title/icon_student.png",
          ":/Image/Title/icon_internet_good.png", ":/Image/Title/icon_internet_general.png",
          ":/Image/Title/icon_internet_poor.png", ":/Image/Common/network_msg.png",
          ":/style/svg/Common/btn_copy_nor.svg", ":/Image/Common/mac_disabled.png"}) {
        EXPECT_FALSE(QPixmap(QString::fromLatin1(path)).isNull()) << path;
    }
}

}  // namespace
