// Shows the in-room user table on a real X display and leaves its pictures in the build folder
// (userlist-display/*.png) for a person to look at: state icons and dashes, the role badge, likes with
// and without praise and in their hover look, and the group header's filter mark.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QHeaderView>
#include <QTest>

#include "ClassroomWindow/UserList/PClassUserListTableModel.h"
#include "ClassroomWindow/UserList/PClassUserListWidget.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "ClassroomWindow/UserList/PUserListWidget.h"
#include "ClassroomWindow/UserList/UserListHeaderView.h"
#include "Common/ui/PHTabBar.h"
#include "LoopbackHttpTypes.h"
#include "model/course/PCourseUserManager.h"
#include "ClassroomWindow/UserList/UserListItemDelegate.h"
#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "ClassroomWindow/UserList/UserListTable.h"
#include "ClassroomWindow/UserList/UserListView.h"
#include "Common/ui/RORirode.h"
#include "TestPaths.h"
#include "UiTestSupport.h"
#include "UserListTestSupport.h"

extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

using Lyn::UserListItemModel;
using UserListTest::named;

const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

constexpr uint32_t kOnStage = Parlo::UserStateStage | Parlo::UserStateMic | Parlo::UserStateAuth |
                              Parlo::UserStateChat;

// Lets a widget see only the pointer events a test sends it: crossing events and the window system's own
// moves are dropped.
class OnlySentPointerEvents : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            return true;
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            return event->spontaneous();
        default:
            return false;
        }
    }
};

class UserListDisplayTest : public UserListTest::UserListFixture {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void TearDown() override {
        delete view;
        UserListFixture::TearDown();
    }
    void build() {
        course(1, 6);
        fake->setLocalUser(named(1, 9, "王老师"));
        fake->setRemoteUsers({{10, named(10, 12, "会控小王", "G2", Parlo::UserStateStage)},
                              {20, named(20, 6, "李明", "G1")},
                              {21, named(21, 6, "Anna", "G1", kOnStage)},
                              {22, named(22, 6, "张伟", "G2", kOnStage | Parlo::UserStateHead)}});
        joinLocal(named(1, 9, "王老师"));
        for (const auto& m : {named(10, 12, "会控小王", "G2", Parlo::UserStateStage), named(20, 6, "李明", "G1"),
                              named(21, 6, "Anna", "G1", kOnStage), named(22, 6, "张伟", "G2", kOnStage)}) {
            join(m);
        }
        users->getUser(21)->setPraiseCount(3, false);
        view = new Lyn::UserListView(nullptr);
        view->setGeometry(80, 80, 820, 260);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    int row(uint32_t uid) const {
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->userAt(r).uid == uid) return r;
        }
        return -1;
    }
    // The view's picture once it has stopped changing: grabbed again, with the events between (the model's
    // changes, layouts, repaints), until two pictures in a row are the same.
    QImage shoot(const QString& name) {
        QImage shot = view->grab().toImage();
        SkyvaneTest::waitUntil([&] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            const QImage next = view->grab().toImage();
            const bool same = next == shot;
            shot = next;
            return same;
        });
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/userlist-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
        return shot;
    }
    // The cell's rectangle in the panel's picture.
    QRect cellRect(uint32_t uid, int column) const {
        const QRect r = view->table()->visualRect(view->model()->index(row(uid), column));
        return QRect(view->table()->viewport()->mapTo(view, r.topLeft()), r.size());
    }
    QRect headerRect(int section) const {
        Lyn::UserListHeaderView* h = view->header();
        return QRect(h->mapTo(view, QPoint(h->sectionViewportPosition(section), 0)), QSize(h->sectionSize(section), h->height()));
    }
    static bool hasColour(const QImage& image, const QRect& rect, QRgb colour, int tolerance = 16) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance &&
                    qAbs(qBlue(p) - qBlue(colour)) <= tolerance) {
                    return true;
                }
            }
        }
        return false;
    }
    // Where the group header's filter mark goes: right of the title.
    QRect filterMarkRect() const {
        const QRect section = headerRect(0);
        const QString title = view->model()->headerData(0, Qt::Horizontal).toString();
        const QRect bound = view->header()->fontMetrics().boundingRect(section, Qt::AlignVCenter, title);
        return QRect(section.left() + bound.right() - bound.left() + 11, section.top(), 14, section.height());
    }
    // The likes picture of a cell.
    QRect likesIconRect(uint32_t uid) const {
        const QRect cell = cellRect(uid, 6);
        return QRect(cell.left() + 30, cell.top() + (cell.height() - 20) / 2, 20, 20);
    }
    static QRgb skin(const char* colour) { return QColor(RORirode::getStyleColor(QString::fromLatin1(colour))).rgb(); }
    Lyn::UserListView* view = nullptr;
};

TEST_F(UserListDisplayTest, StateIconsDashesBadgeAndLikes) {
    build();
    const QImage shot = shoot(QStringLiteral("table.png"));
    const QRgb dash = qRgb(0xBD, 0xBD, 0xBD);
    // Off stage: dashes for authorisation and microphone, the off-stage icon.
    EXPECT_TRUE(hasColour(shot, cellRect(20, 3), dash, 4));
    EXPECT_TRUE(hasColour(shot, cellRect(20, 4), dash, 4));
    EXPECT_FALSE(hasColour(shot, cellRect(20, 2), dash, 4));
    // On stage: icons, no dash.
    EXPECT_FALSE(hasColour(shot, cellRect(21, 3), dash, 4));
    EXPECT_TRUE(hasColour(shot, cellRect(21, 4), qRgb(0x55, 0xC5, 0x67)));  // microphone open
    // The admin: badge in the nickname column, dashes in the four student-only columns.
    EXPECT_TRUE(hasColour(shot, cellRect(10, 1), skin("#FF9C63"), 6));
    EXPECT_FALSE(hasColour(shot, cellRect(20, 1), skin("#FF9C63"), 6));
    for (int column = 5; column <= 8; ++column) EXPECT_TRUE(hasColour(shot, cellRect(10, column), dash, 4)) << column;
    // Likes: 0 in grey, 3 in orange.
    EXPECT_TRUE(hasColour(shot, cellRect(20, 6), skin("#999999"), 10));
    EXPECT_FALSE(hasColour(shot, cellRect(20, 6), skin("#FFA900"), 30));
    EXPECT_TRUE(hasColour(shot, cellRect(21, 6), skin("#FFA900"), 30));
    EXPECT_TRUE(hasColour(shot, likesIconRect(21), qRgb(0xFF, 0xA9, 0x00), 8));  // the picture itself
    EXPECT_FALSE(hasColour(shot, likesIconRect(21), qRgb(0xFF, 0xF3, 0xD9), 3));

    // The pointer over Anna's likes: the hover look. The pointer is played by the events sent here; the
    // real one of the shared X server, and other tests' windows coming up over this one, stay out of it.
    OnlySentPointerEvents onlySent;
    view->table()->installEventFilter(&onlySent);
    view->table()->viewport()->installEventFilter(&onlySent);
    const QRect likes = view->table()->visualRect(view->model()->index(row(21), 6));
    QMouseEvent move(QEvent::MouseMove, likes.center(), view->table()->viewport()->mapToGlobal(likes.center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->table()->viewport(), &move);
    EXPECT_EQ(view->table()->cursor().shape(), Qt::PointingHandCursor);
    const QImage hovered = shoot(QStringLiteral("table-likes-hover.png"));
    EXPECT_TRUE(hasColour(hovered, likesIconRect(21), qRgb(0xFF, 0xF3, 0xD9), 3));
    // Onto a name (not clickable): the likes cell keeps its hover look.
    const QRect name = view->table()->visualRect(view->model()->index(row(21), 1));
    QMouseEvent onName(QEvent::MouseMove, name.center(), view->table()->viewport()->mapToGlobal(name.center()),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->table()->viewport(), &onName);
    EXPECT_EQ(view->table()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(view->table()->delegate()->hoverIndex(), view->model()->index(row(21), 6));
}

TEST_F(UserListDisplayTest, GroupHeaderMarksWhetherTheFilterHidesSomeone) {
    build();
    const QRgb accent = qRgb(0x1F, 0x8F, 0xFF);
    ASSERT_TRUE(view->model()->headerData(0, Qt::Horizontal, UserListItemModel::kFilterableRole).toBool());
    const QImage none = shoot(QStringLiteral("header-no-filter.png"));
    EXPECT_FALSE(hasColour(none, filterMarkRect(), accent, 20));
    EXPECT_TRUE(hasColour(none, filterMarkRect(), qRgb(0x90, 0x93, 0x99), 20));
    // Accepting G1 hides 张伟 (G2); the admin of G2 stays.
    view->onFilterGroupSelectFinished(QVariant(), {RuvFilter::Data{QStringLiteral("G1"), QStringLiteral("G1"), true}});
    const QImage has = shoot(QStringLiteral("header-filter-hides.png"));
    EXPECT_EQ(row(22), -1);
    EXPECT_NE(row(10), -1);
    EXPECT_TRUE(hasColour(has, filterMarkRect(), accent, 20));
    // A student's table offers no filter: no mark at all.
    view->model()->SetFilterableGroup_(false);
    const QImage student = shoot(QStringLiteral("header-student.png"));
    EXPECT_FALSE(hasColour(student, filterMarkRect(), accent, 20));
    EXPECT_FALSE(hasColour(student, filterMarkRect(), qRgb(0x90, 0x93, 0x99), 20));
}

TEST_F(UserListDisplayTest, TheTeachersDialogWithBothPages) {
    service().on("POST", "/course/members", [](const SkyvaneServers::ServedRequest&) {
        auto entry = [](qint64 uid, const char* name, int online, int seconds) {
            return QJsonObject{{"uid", uid}, {"identity", 6}, {"name", QString::fromUtf8(name)},
                               {"nick_name", QString::fromUtf8(name)}, {"is_online", online},
                               {"online_duration", seconds}, {"class_group_name", "G1"},
                               {"device_info", QJsonObject{{"brand", "Apple"}, {"model", "MacBookPro18,3"},
                                                           {"ver", "1.3.0"}, {"sys_ver", "14.2"}, {"sys_type", 70},
                                                           {"net_type", 6}, {"client_type", 2}}}};
        };
        return SkyvaneServers::ServedReply::envelope(
            0, "ok", {{"members", QJsonArray{entry(21, "Anna", 1, 61), entry(20, "李明", 0, 0), entry(22, "张伟", 1, 1800)}}});
    });
    PCourseUserManager::getInstance()->uninitialize();
    build();
    delete view;
    view = nullptr;
    QWidget parent;
    parent.setGeometry(100, 60, 1280, 800);
    parent.show();
    PUserListDialog dialog(&parent);
    dialog.SetOperationEnabled(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.pos(), parent.mapToGlobal(QPoint(230, 145)));
    PClassUserListWidget* roster = dialog.userListWidget()->classPage();
    ASSERT_NE(roster, nullptr);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !roster->model()->isRequeting(); }));
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/userlist-display");
    QDir().mkpath(dir);
    QTest::qWait(150);
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/dialog-room.png")));
    dialog.userListWidget()->tabBar()->setCurrentId(1);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !roster->model()->isRequeting(); }));
    QTest::qWait(150);
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/dialog-roster.png")));
    PCourseUserManager::getInstance()->uninitialize();
}

}  // namespace
