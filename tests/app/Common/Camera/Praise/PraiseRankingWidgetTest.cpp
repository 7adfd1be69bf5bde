// The praise ranking window over its model, the room model with the recording fake facade and the
// praise and profile endpoints of the loopback service: order, medals, empty state, group column, the
// teacher's close button.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AccountService.h"
#include "Base/Locale.h"
#include "Common/Camera/Praise/PraiseRankingSortProxy.h"
#include "Common/Camera/Praise/PraiseRankingTableDelegate.h"
#include "Common/Camera/Praise/PraiseRankingTableModel.h"
#include "Common/Camera/Praise/PraiseRankingTableView.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"

namespace {

using Lyn::PraiseRankingTableModel;
using Lyn::PraiseRankingTableView;
using Lyn::PraiseRankingWidget;
using RoomModelTest::member;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

constexpr uint32_t kTeacher = 1;

class PraiseRankingWidgetTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        service().on("POST", "/user/user_info", [](const ServedRequest& r) {
            QJsonArray infos;
            for (const QJsonValue v : r.json().value("uids").toArray()) {
                infos.append(QJsonObject{{"uid", v.toInt()}, {"nick_name", QStringLiteral("p%1").arg(v.toInt())}});
            }
            return ServedReply::envelope(0, "ok", {{"infos", infos}});
        });
        service().on("POST", "/course/group_info", [](const ServedRequest&) {
            return ServedReply::envelope(0, "ok", {{"infos", QJsonArray()}});
        });
        // An open class window of course "c1".
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = [this] { return &classroom; };
        Lyn::HttpUiHooks::classroomGetCourseInfo = [](QWidget*, Lyn::CourseInfo& info) { info.course_id = QStringLiteral("c1"); };
    }
    void TearDown() override {
        delete window;
        fake->setLocalUser(std::nullopt);
        Lyn::HttpUiHooks::reset();
        RoomModelFixture::TearDown();
    }
    void classOf(int haveGroup, uint32_t localIdentity) {
        course(haveGroup, 6);
        const Parlo::UserInfo local = member(localIdentity == 9 ? kTeacher : 40, localIdentity);
        fake->setLocalUser(local);
        joinLocal(local);
        for (uint32_t uid : {5u, 12u, 20u, 30u}) join(member(uid, 6));
    }
    // The window built over a praise list, once the list has arrived.
    void open(const QList<QPair<uint32_t, int>>& entries) {
        QJsonArray list;
        for (const auto& e : entries) list.append(QJsonObject{{"uid", qint64(e.first)}, {"praise", e.second}});
        service().on("POST", "/course/praise", [list](const ServedRequest&) {
            return ServedReply::envelope(0, "ok", {{"total", list.size()}, {"praises", list}});
        });
        window = new PraiseRankingWidget();
        table = window->tableView();
        QSignalSpy reset(table->rankingModel(), &QAbstractItemModel::modelReset);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return reset.count() >= 1; }));
    }
    // (uid, rank) of the rows as the view shows them.
    QList<QPair<uint, int>> shown() const {
        QList<QPair<uint, int>> out;
        const QAbstractItemModel* m = table->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            out << qMakePair(m->index(row, 0).data(PraiseRankingTableModel::UidRole).toUInt(),
                             m->index(row, 0).data(PraiseRankingTableModel::RankRole).toInt());
        }
        return out;
    }

    QWidget classroom;
    PraiseRankingWidget* window = nullptr;
    PraiseRankingTableView* table = nullptr;
};

TEST_F(PraiseRankingWidgetTest, RowsRunFromTheHighestCountWithMedals) {
    classOf(0, 9);
    ASSERT_NO_FATAL_FAILURE(open({{20, 3}, {12, 3}, {5, 1}}));
    EXPECT_EQ(service().requestsTo("/course/praise").size(), 1);
    EXPECT_EQ(shown(), (QList<QPair<uint, int>>{{12, 0}, {20, 0}, {5, 1}}));
    // A praise given in class re-sorts: 5 climbs to the top.
    table->rankingModel()->doUserPraised(5, 9);
    EXPECT_EQ(shown(), (QList<QPair<uint, int>>{{5, 0}, {12, 1}, {20, 1}}));
    // A member praised for the first time joins in order.
    table->rankingModel()->doUserPraised(30, 2);
    EXPECT_EQ(shown(), (QList<QPair<uint, int>>{{5, 0}, {12, 1}, {20, 1}, {30, 2}}));
    EXPECT_FALSE(table->emptyIcon() && table->emptyIcon()->isVisible());
}

TEST_F(PraiseRankingWidgetTest, MedalPicturesForTheThreeHighestRanks) {
    classOf(0, 9);
    ASSERT_NO_FATAL_FAILURE(open({{5, 9}, {12, 7}, {20, 4}, {30, 2}}));
    EXPECT_EQ(shown(), (QList<QPair<uint, int>>{{5, 0}, {12, 1}, {20, 2}, {30, -1}}));
    auto* delegate = qobject_cast<Lyn::PraiseRankingTableDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->getImgPathByRole(0), QStringLiteral(":/Image/PraiseRanking/icon_first.png"));
    EXPECT_EQ(delegate->getImgPathByRole(1), QStringLiteral(":/Image/PraiseRanking/icon_second.png"));
    EXPECT_EQ(delegate->getImgPathByRole(2), QStringLiteral(":/Image/PraiseRanking/icon_third.png"));
    EXPECT_TRUE(delegate->getImgPathByRole(3).isEmpty());
    EXPECT_TRUE(delegate->getImgPathByRole(-1).isEmpty());
    // The medal is painted, 40 x 40 in the middle of its cell; the fourth row's medal cell stays empty.
    QImage image(table->viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    table->viewport()->render(&image);
    const QRect first = table->visualRect(table->model()->index(0, 0));
    const QRect fourth = table->visualRect(table->model()->index(3, 0));
    const auto inked = [&image](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) count += QColor(image.pixel(x, y)).lightness() < 240 ? 1 : 0;
        }
        return count;
    };
    const QRect medal(first.center().x() - 20, first.center().y() - 20, 40, 40);
    EXPECT_GT(inked(medal), 300);
    // Nothing of it outside its square.
    EXPECT_EQ(inked(QRect(first.left(), first.top(), first.width(), medal.top() - first.top())), 0);
    for (int x = fourth.left() + 1; x < fourth.right(); x += 3) {
        EXPECT_EQ(QColor(image.pixel(x, fourth.center().y())).lightness(), 255) << x;
    }
}

TEST_F(PraiseRankingWidgetTest, NobodyPraisedShowsTheEmptyStateUntilTheFirstPraise) {
    classOf(0, 9);
    ASSERT_NO_FATAL_FAILURE(open({}));
    ASSERT_NE(table->emptyIcon(), nullptr);
    ASSERT_NE(table->emptyText(), nullptr);
    const QPixmap picture(QStringLiteral(":/Image/PraiseRanking/icon_empty.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(table->emptyIcon()->size(), QSize(qRound(picture.width() / 2.0), qRound(picture.height() / 2.0)));
    EXPECT_EQ(table->emptyIcon()->y(), 138);
    EXPECT_EQ(table->emptyText()->y(), 300);
    EXPECT_EQ(table->emptyIcon()->x(), (table->width() - table->emptyIcon()->width()) / 2);
    EXPECT_EQ(table->emptyText()->x(), (table->width() - table->emptyText()->width()) / 2);
    EXPECT_EQ(table->emptyText()->text(), QStringLiteral("还没有人被点过赞"));
    EXPECT_EQ(table->emptyText()->objectName(), QStringLiteral("PraiseRankingTableView_emptyText"));
    EXPECT_TRUE(table->emptyIcon()->isVisible());
    table->rankingModel()->doUserPraised(12, 1);
    EXPECT_FALSE(table->emptyIcon()->isVisible());
    EXPECT_FALSE(table->emptyText()->isVisible());
}

TEST_F(PraiseRankingWidgetTest, TheWindowsLayoutGroupColumnAndCloseButton) {
    struct Case {
        int haveGroup;
        uint32_t identity;
        bool groupShown;
        bool closeButton;
    };
    for (const Case& c : {Case{0, 9, false, true}, Case{1, 9, true, true}, Case{0, 6, false, false}}) {
        SCOPED_TRACE(c.identity * 10 + c.haveGroup);
        users->uninitialize();
        classOf(c.haveGroup, c.identity);
        ASSERT_NO_FATAL_FAILURE(open({{5, 1}}));
        EXPECT_EQ(window->size(), QSize(536, 558));
        EXPECT_EQ(table->isColumnHidden(1), !c.groupShown);
        auto* close = window->findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"));
        EXPECT_EQ(close != nullptr, c.closeButton);
        auto* container = window->findChild<QFrame*>(QStringLiteral("PraiseRankingWidget_container"));
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->size(), QSize(506, 515));
        EXPECT_EQ(table->horizontalHeader()->height(), 30);
        EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 60);
        EXPECT_EQ(table->columnWidth(0), 80);
        EXPECT_EQ(table->columnWidth(2), 150);
        EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
        if (c.closeButton) {
            QSignalSpy closed(window, &Lyn::MovableFramelessDlg::closed);
            close->click();
            EXPECT_EQ(closed.size(), 1);
        }
        delete window;
        window = nullptr;
    }
}

TEST_F(PraiseRankingWidgetTest, WithoutAClassWindowNothingIsAsked) {
    classOf(0, 9);
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [] { return static_cast<QWidget*>(nullptr); };
    window = new PraiseRankingWidget();
    window->show();
    EXPECT_TRUE(service().requestsTo("/course/praise").isEmpty());
    // A request of the test's own through the same model, answered: one asked for at the start would have
    // gone out before it.
    PraiseRankingTableModel* model = window->tableView()->rankingModel();
    auto* helper = model->findChild<Lyn::CourseHttpHelper*>();
    ASSERT_NE(helper, nullptr);
    QSignalSpy replied(helper, &Lyn::CourseHttpHelper::getPraiseReply);
    QSignalSpy failed(helper, &Lyn::CourseHttpHelper::getPraiseNetError);
    model->refreshRanking(QStringLiteral("c1"));
    ASSERT_TRUE(waitUntil([&] { return !replied.isEmpty() || !failed.isEmpty(); }));
    EXPECT_EQ(service().requestsTo("/course/praise").size(), 1);
    EXPECT_EQ(window->tableView()->model()->rowCount(), 0);
    // No reset yet: no empty state either.
    EXPECT_EQ(window->tableView()->emptyIcon(), nullptr);
}

}  // namespace
