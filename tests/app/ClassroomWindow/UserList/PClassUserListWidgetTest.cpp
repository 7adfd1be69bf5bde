#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include <atomic>

#include "../../Common/ui/ShownAsWritten.h"
#include "ClassroomWindow/UserList/PClassUserListTableModel.h"
#include "ClassroomWindow/UserList/PClassUserListWidget.h"
#include "Common/core/PPinYinEngine.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/FilterGroupListItemWidget.h"
#include "Common/ui/FilterGroupListWidget.h"
#include "Common/ui/PSortFilterProxyModel.h"
#include "Common/ui/PTableView.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "LoopbackHttpTypes.h"
#include "UserListTestSupport.h"
#include "model/course/PCourseUserManager.h"
#include "public/PSignalMiddleware.h"
#include "ui_PClassUserListWidget.h"

namespace {

using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

QJsonObject entry(qint64 uid, int identity, const QString& name, int online, int seconds,
                  const QString& group = QString()) {
    return {{"uid", uid},
            {"identity", identity},
            {"name", name},
            {"nick_name", name + QStringLiteral("同学")},
            {"is_online", online},
            {"online_duration", seconds},
            {"class_group_name", group},
            {"device_info", QJsonObject{{"brand", "Apple"}, {"model", "MacBookPro18,3"}, {"ver", "1.3.0"},
                                        {"sys_ver", "14.2"}, {"sys_type", 70}, {"net_type", 6}, {"client_type", 2}}}};
}

class PClassUserListWidgetTest : public UserListTest::UserListFixture {
protected:
    static void SetUpTestSuite() {
        if (PPinYinEngine::getInstance()->keyCount() == 0) {
            ASSERT_TRUE(PPinYinEngine::getInstance()->init(QStringLiteral(":/Locales/pinyin.txt")));
        }
    }
    void SetUp() override {
        UserListFixture::SetUp();
        PCourseUserManager::getInstance()->uninitialize();
        course(0, 6, QStringLiteral("900001"));
        requests = 0;
        failing = false;
        service().on("POST", "/course/members", [this](const ServedRequest&) {
            ++requests;
            if (failing) {
                ServedReply http500 = ServedReply::envelope(0, "ok");
                http500.status = 500;
                return http500;
            }
            QJsonArray members{entry(1, 9, "王老师", 1, 600), entry(20, 6, "bob.li", 0, 0, "G2"),
                               entry(21, 6, "Anna", 1, 61, "G1"), entry(22, 6, "", 0, 59, "G1")};
            // Set before the page asks.
            if (!extraName.isEmpty()) members.append(entry(23, 6, extraName, 1, 3600));
            return ServedReply::envelope(0, "ok", {{"members", members}});
        });
    }
    void TearDown() override {
        delete page;
        PCourseUserManager::getInstance()->uninitialize();
        UserListFixture::TearDown();
    }
    PClassUserListWidget* make() {
        page = new PClassUserListWidget(&window);
        page->resize(820, 390);
        return page;
    }
    bool waitForAnswer() {
        return SkyvaneTest::waitUntil([&] { return !page->model()->isRequeting(); });
    }
    QString counts() const { return page->form()->labelOnlineAndAllValue->text(); }
    // Column `column`'s texts, top to bottom as the proxy shows them.
    QStringList shown(int column) const {
        QStringList out;
        for (int r = 0; r < page->proxy()->rowCount(); ++r) out << page->proxy()->index(r, column).data().toString();
        return out;
    }

    std::atomic<int> requests{0};
    std::atomic<bool> failing{false};
    QString extraName;
    PClassUserListWidget* page = nullptr;
};

TEST_F(PClassUserListWidgetTest, ShowingThePageFetchesTheRosterOnlineFirstWithItsTexts) {
    make();
    EXPECT_EQ(page->form()->labelCourseKey->text(), QStringLiteral("会议编号:"));
    EXPECT_EQ(page->form()->labelCourseValue->text(), QStringLiteral("900001"));
    EXPECT_EQ(page->form()->labelOnlineAndAllKey->text(), QStringLiteral("在线/总成员数:"));
    EXPECT_EQ(page->searchBox()->lineEdit()->placeholderText(), QStringLiteral("搜索成员姓名"));
    EXPECT_EQ(page->form()->btnRefresh->toolTip(), QStringLiteral("刷新"));
    EXPECT_EQ(page->table()->objectName(), QStringLiteral("UserListViewTable"));
    window.show();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(requests.load(), 1);
    EXPECT_EQ(counts(), QStringLiteral("1/3"));
    // Online first, then by name (the nameless one first).
    EXPECT_EQ(shown(1), (QStringList{"Anna", "--", "bob.li"}));
    EXPECT_EQ(shown(3), (QStringList{"•在线", "•离线", "•离线"}));
    EXPECT_EQ(shown(4), (QStringList{"2分钟", "1分钟", "0分钟"}));  // 61 s, 59 s, 0 s
    EXPECT_EQ(shown(5).first(), QStringLiteral("Mac/Apple/MacBookPro18,3"));
    EXPECT_EQ(shown(6).first(), QStringLiteral("有线"));
    EXPECT_EQ(page->proxy()->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor("#55C567"));
    EXPECT_EQ(page->model()->headerData(3, Qt::Horizontal, 264).toString(),
              QStringLiteral(":/Image/UserList/filter_has_hover.png"));
    EXPECT_EQ(page->model()->headerData(2, Qt::Horizontal, 257).toString(), QString());
    EXPECT_EQ(page->model()->index(0, 0).data(Qt::DecorationRole), QVariant(QString()));
    // Not a group class: no group column.
    EXPECT_TRUE(page->table()->isColumnHidden(0));
    PCourseManager::getInstance()->updateCurrentCourse(QJsonObject{{"course_id", "900001"}, {"have_group_flag", 1}});
    EXPECT_FALSE(page->table()->isColumnHidden(0));
}

// A member's name that is markup shows as written in its cells' tool tips too: Qt takes a tip that looks
// like markup for markup.
TEST_F(PClassUserListWidgetTest, AMarkupNameShowsAsWrittenInItsToolTips) {
    extraName = QStringLiteral("<img src=http://127.0.0.1:9/x.png width=900>");
    make();
    window.show();
    ASSERT_TRUE(waitForAnswer());
    int row = -1;
    for (int r = 0; r < page->proxy()->rowCount(); ++r) {
        if (page->proxy()->index(r, 1).data(PClassUserListTableModel::FilterTextRole).toString() == extraName) row = r;
    }
    ASSERT_GE(row, 0) << shown(1).join(QLatin1Char('|')).toStdString();
    const auto shownTip = [&](int column) {
        return SkyvaneTest::shownToolTip(page->proxy()->index(row, column).data(Qt::ToolTipRole).toString());
    };
    EXPECT_EQ(shownTip(1), extraName);
    EXPECT_EQ(shownTip(2), extraName + QStringLiteral("同学"));
    // A plain name's tip is the name itself.
    for (int r = 0; r < page->proxy()->rowCount(); ++r) {
        if (r == row) continue;
        const QString name = page->proxy()->index(r, 1).data(PClassUserListTableModel::FilterTextRole).toString();
        if (!name.isEmpty()) {
            EXPECT_EQ(page->proxy()->index(r, 1).data(Qt::ToolTipRole).toString(), name);
        }
    }
}

TEST_F(PClassUserListWidgetTest, OnlineFilterSearchAndAFailedRefresh) {
    make();
    window.show();
    ASSERT_TRUE(waitForAnswer());

    page->onSectionClicked(1);  // not filterable
    EXPECT_EQ(page->filterPopup(), nullptr);
    page->onSectionClicked(3);
    Lyn::FilterGroupListWidget* popup = page->filterPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->listWidget()->count(), 3);  // all, and the two states
    int onlineRow = 0;
    for (int row = 1; row < 3; ++row) {
        const bool online = popup->rowWidget(row)->itemData().text == QStringLiteral("在线");
        if (online) onlineRow = row;
        popup->rowWidget(row)->setChecked(online);
    }
    ASSERT_NE(onlineRow, 0);
    popup->on_btnOK_clicked();
    EXPECT_EQ(shown(1), QStringList{"Anna"});
    EXPECT_TRUE(page->model()->headerData(3, Qt::Horizontal, 261).toBool());
    EXPECT_FALSE(page->model()->headerData(1, Qt::Horizontal, 261).toBool());
    // Choosing none clears the column filter and its icon.
    page->onSelectFinished(QVariant(3), {});
    EXPECT_EQ(shown(1).size(), 3);
    EXPECT_FALSE(page->model()->headerData(3, Qt::Horizontal, 261).toBool());

    struct Case {
        QString text;
        QStringList names;
    };
    for (const Case& c : {Case{"an", {"Anna"}}, Case{".", {"bob.li"}}, Case{"--", {"--"}}, Case{"", {"Anna", "--", "bob.li"}}}) {
        page->searchBox()->SetCurrText(c.text);
        page->onSearchName();
        EXPECT_EQ(shown(1), c.names) << qPrintable(c.text);
    }

    // A failed refresh keeps the rows and the counts and says so.
    failing = true;
    page->form()->btnRefresh->click();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(requests.load(), 2);
    EXPECT_EQ(shown(1).size(), 3);
    EXPECT_EQ(counts(), QStringLiteral("1/3"));
    EXPECT_TRUE(toasts(*page).contains(QStringLiteral("成员列表刷新失败，请稍后重试")));
}

// A class of one course lists its roster; the next class is of another course, and both its entry's
// request and its page's own fail: the page lists nobody rather than the earlier course's students.
TEST_F(PClassUserListWidgetTest, ARosterOfAnEarlierCourseDoesNotShowInTheNextClass) {
    make();
    window.show();
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(shown(1).size(), 3);
    delete page;
    page = nullptr;
    window.hide();

    course(0, 6, QStringLiteral("900002"));
    failing = true;
    // The entry's request, as the room connect makes it, then the page's.
    QSignalSpy answered(PCourseUserManager::getInstance(), &PCourseUserManager::sigRequestStudensFinished);
    PCourseUserManager::getInstance()->requestStudens();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(answered));
    EXPECT_FALSE(answered.at(0).at(0).toBool());
    make();
    window.show();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(requests.load(), 3);
    EXPECT_TRUE(shown(1).isEmpty());
    EXPECT_EQ(counts(), QStringLiteral("0/0"));
    EXPECT_TRUE(PCourseUserManager::getInstance()->getAllStudents().isEmpty());
}

// An answer for the earlier course that comes only after the next class asked for its own is dropped.
TEST_F(PClassUserListWidgetTest, ALateAnswerForAnEarlierCourseIsDropped) {
    // The first answer is late; every later one fails.
    service().on("POST", "/course/members", [this](const ServedRequest&) {
        if (++requests == 1) {
            return ServedReply::envelope(0, "ok", {{"members", QJsonArray{entry(20, 6, "bob.li", 1, 0)}}})
                .withDelay(500);
        }
        ServedReply http500 = ServedReply::envelope(0, "ok");
        http500.status = 500;
        return http500;
    });
    QSignalSpy answered(PCourseUserManager::getInstance(), &PCourseUserManager::sigRequestStudensFinished);
    PCourseUserManager::getInstance()->requestStudens();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return requests.load() == 1; }));
    course(0, 6, QStringLiteral("900002"));
    PCourseUserManager::getInstance()->requestStudens();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(answered));
    // Until the late answer has come as well.
    ASSERT_TRUE(SkyvaneTest::waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }));
    QCoreApplication::processEvents();
    for (const auto& answer : answered) EXPECT_FALSE(answer.at(0).toBool());
    EXPECT_TRUE(PCourseUserManager::getInstance()->getAllStudents().isEmpty());
}

TEST_F(PClassUserListWidgetTest, HidingAndShowingDuringARequestSendsNoMore) {
    make();
    window.show();  // the first show asks
    EXPECT_TRUE(page->model()->isRequeting());
    for (int i = 0; i < 2; ++i) {
        page->hide();
        page->show();
    }
    page->doRefresh();
    ASSERT_TRUE(waitForAnswer());
    QApplication::processEvents();
    EXPECT_EQ(requests.load(), 1);
    // Back on screen after a hide, with nothing outstanding: a fresh roster.
    page->hide();
    page->show();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(requests.load(), 2);
}

TEST_F(PClassUserListWidgetTest, CopyPutsTheCourseNumberOnTheClipboardOnlyWhenThereIsOne) {
    make();
    QSignalSpy copied(PSignalMiddleware::getInstance(), &PSignalMiddleware::sigPublicSignal);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    emit page->form()->btn_course_copy->sigClicked(page->form()->btn_course_copy->id());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("会议编号:\n900001"));
    emit page->form()->btn_course_value->sigClicked(page->form()->btn_course_value->id());
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied.at(0).at(0).toInt(), 0);

    PCourseManager::getInstance()->setCurrentCourseId(QString());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    emit page->form()->btn_course_copy->sigClicked(page->form()->btn_course_copy->id());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(copied.size(), 2);
}

TEST_F(PClassUserListWidgetTest, ACourseObjectIsListenedToOnce) {
    make();
    PCourseManager::getInstance()->setCurrentCourseId(QStringLiteral("900001"));
    PCourseManager::getInstance()->setCurrentCourseId(QStringLiteral("900001"));
    SkyvaneNetTest::LogCapture log;
    emit PCourseManager::getInstance()->getCurrentCourse()->sigDataChagned(0);
    int handled = 0;
    for (const QString& line : log.lines()) handled += line.contains(QStringLiteral("type=0")) ? 1 : 0;
    EXPECT_EQ(handled, 1);
}

}  // namespace
