// The schedule pages against the loopback HTTPS service with scripted course answers: the paged history
// (meta and pages, overlaps, failures, late replies, pushes), the list pages' panels after good, failed
// and refused refreshes, the entry box's join and replay, trial classes, and the page switcher.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <atomic>

#include "Base/Locale.h"
#include "Common/ui/MovieLabel.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/ContentWidget.h"
#include "MainWindow/TokenKeeper/AppStatusListener.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Schedule/CourseListFutureWidget.h"
#include "MainWindow/Schedule/CourseListHistoryWidget.h"
#include "MainWindow/Schedule/CourseTree/CoursePagedTreeWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeContentItemWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeLoadingItemWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/CoursePagedDataHolder.h"
#include "MainWindow/Schedule/ScheduleEditBox.h"
#include "MainWindow/Schedule/ScheduleViewV2.h"
#include "MainWindow/Schedule/TipPanel.h"
#include "MainWindow/Schedule/View/Manager/ScheduleViewManager.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "TestWait.h"
#include "UiTestSupport.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using Lyn::CourseDataMap;
using Lyn::CoursePagedDataHolder;
using Lyn::Locale;
using Lyn::TipPanel;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// March 2026 for day 1 to 31; lower days go back into February and before.
qint64 at(int day, int hour) {
    return QDateTime(QDate(2026, 3, 1).addDays(day - 1), QTime(hour, 0), QTimeZone(QByteArrayLiteral("UTC+08:00")))
        .toSecsSinceEpoch();
}

// A past course (flag 1) or, with flag 0, an upcoming one.
QJsonObject course(const QString& id, qint64 time, int flag = 1) {
    return {{"course_info", QJsonObject{{"course_id", id},
                                        {"course_name", "课程 " + id},
                                        {"course_time", time},
                                        {"flag", flag},
                                        {"host_uid", 20002}}},
            {"teacher_info", QJsonObject{{"nick_name", "王芳"}}}};
}

// A history answer: total, pages, page size 10 and the courses given.
ServedReply page(qint64 total, int pages, const QList<QJsonObject>& courses) {
    QJsonArray list;
    for (const QJsonObject& c : courses) list.append(c);
    return ServedReply::envelope(0, "ok",
                                 {{"total", total}, {"pages", pages}, {"page_size", 10}, {"course_list", list}});
}

// Courses id<first>..id<first+n-1>, one per day going back from March 28.
QList<QJsonObject> days(int first, int n) {
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i) out << course(QStringLiteral("h%1").arg(first + i), at(28 - first - i, 10));
    return out;
}

QStringList layout(const CourseDataMap& map) {
    QStringList out;
    for (auto day = map.cbegin(); day != map.cend(); ++day) {
        QStringList ids;
        for (const auto& obj : day.value()) ids << obj->data().course_id;
        out << day.key().text + ":" + ids.join(',');
    }
    return out;
}

int courseCount(const CourseDataMap& map) {
    int n = 0;
    for (const auto& day : map) n += day.size();
    return n;
}

QList<int> offsetsAsked(SkyvaneServers::LoopbackHttpsServer& service) {
    QList<int> out;
    for (const ServedRequest& r : service.requestsTo("/course/history_page")) out << r.json().value("offset").toInt();
    return out;
}

QStringList toasts(QWidget* over) {
    QStringList out;
    for (auto* toast : over->findChildren<Lyn::ToastWidget*>()) out << toast->label()->text();
    return out;
}

void push(int id, const QJsonObject& body) {
    Lyn::WebSocketJobDispatcher::getInstance()->dispatch(static_cast<Lyn::WebSocketMsgId>(id),
                                                         QString::fromUtf8(QJsonDocument(body).toJson()));
}

class SchedulePagesNetTest : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"t","phoneno":"13800000001","biz_type":1001,"nick_name":"王芳"})");
    }
    void TearDown() override {
        Lyn::HttpUiHooks::reset();
        NetTest::TearDown();
    }
    SkyvaneTest::TempHome home;
};

}  // namespace

TEST_F(SchedulePagesNetTest, HistoryMetaAndPagesAsTheServiceNumbersThem) {
    struct Row {
        const char* name;
        int pages;
        int newest;        // courses on the newest page
        bool doneAtOnce;   // refreshDone without waiting for a page
        QList<int> asked;  // pages asked for by the refresh
    } rows[] = {{"no history", 0, 0, true, {}},
                {"one page of 5", 1, 5, true, {}},
                {"three pages, newest 4", 3, 4, false, {1}},
                {"three pages, newest 10", 3, 10, true, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        service().clearRequests();
        const qint64 total = row.pages == 0 ? 0 : row.newest + 10 * (row.pages - 1);
        service().on("POST", "/course/history_meta",
                     [&](const ServedRequest&) { return page(total, row.pages, days(0, row.newest)); });
        service().on("POST", "/course/history_page", [&](const ServedRequest& r) {
            const int offset = r.json().value("offset").toInt();
            return page(total, row.pages, days(row.newest + 10 * (row.pages - 2 - offset), 10));
        });
        CoursePagedDataHolder holder;
        QSignalSpy done(&holder, &CoursePagedDataHolder::refreshDone);
        QList<int> increments;  // days of each increment
        QObject::connect(&holder, &CoursePagedDataHolder::dataModify, &holder,
                         [&](CourseDataMap& m) { increments << m.size(); });
        holder.refresh();
        ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
        EXPECT_EQ(offsetsAsked(service()), row.asked);
        EXPECT_TRUE(increments.isEmpty());
        EXPECT_EQ(courseCount(holder.courseMap()), row.newest + 10 * row.asked.size());
        EXPECT_EQ(holder.isFinal(), row.pages <= 1);
        // The older pages, one by one, each as an increment; then nothing more is asked.
        int expectedPage = row.pages - 2 - row.asked.size();
        while (holder.getNextPage()) {
            const int before = increments.size();
            ASSERT_TRUE(waitUntil([&] { return increments.size() > before; }));
            EXPECT_EQ(offsetsAsked(service()).last(), expectedPage--);
            EXPECT_EQ(increments.last(), 10);
        }
        EXPECT_TRUE(holder.isFinal());
        EXPECT_EQ(courseCount(holder.courseMap()), total);
        EXPECT_EQ(done.count(), 1);
    }
}

TEST_F(SchedulePagesNetTest, OverlappingPagesGiveEachCourseOnceAndADayAcrossPagesRunsNewestFirst) {
    // The newest page ends with March 20 at 15:00; the next older one starts with that same course (the
    // pages shifted), then March 20 at 09:00, then older days.
    service().on("POST", "/course/history_meta", [](const ServedRequest&) {
        return page(23, 3, {course("n1", at(22, 10)), course("n2", at(21, 10)), course("d15", at(20, 15))});
    });
    service().on("POST", "/course/history_page", [](const ServedRequest& r) {
        if (r.json().value("offset").toInt() == 1) {
            return page(23, 3, {course("d15", at(20, 15)), course("d09", at(20, 9)), course("o1", at(19, 10))});
        }
        return page(23, 3, {course("o2", at(18, 10))});
    });
    CoursePagedDataHolder holder;
    QSignalSpy done(&holder, &CoursePagedDataHolder::refreshDone);
    holder.refresh();
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(layout(holder.courseMap()),
              QStringList({"2026-03-22:n1", "2026-03-21:n2", "2026-03-20:d15,d09", "2026-03-19:o1"}));
}

TEST_F(SchedulePagesNetTest, AFailedPageIsAskedAgainAndALateReplyIsDropped) {
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return page(30, 3, days(0, 10)); });
    int failures = 1;
    service().on("POST", "/course/history_page", [&](const ServedRequest& r) {
        if (failures-- > 0) return ServedReply::raw(500, "busy");
        return page(30, 3, days(10 + 10 * (1 - r.json().value("offset").toInt()), 10));
    });
    CoursePagedDataHolder holder;
    QSignalSpy done(&holder, &CoursePagedDataHolder::refreshDone);
    QSignalSpy failed(&holder, &CoursePagedDataHolder::netError);
    int modified = 0;
    QObject::connect(&holder, &CoursePagedDataHolder::dataModify, &holder, [&](CourseDataMap&) { ++modified; });
    holder.refresh();
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    ASSERT_TRUE(holder.getNextPage());
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(holder.pagedMeta().curIndex, 2);
    ASSERT_TRUE(holder.getNextPage());
    ASSERT_TRUE(waitUntil([&] { return modified == 1; }));
    EXPECT_EQ(offsetsAsked(service()), QList<int>({1, 1}));
    EXPECT_EQ(courseCount(holder.courseMap()), 20);

    // A failed meta request steps nothing back: no older page appears.
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return ServedReply::raw(500, "busy"); });
    holder.refresh();
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_TRUE(holder.isFinal());

    // A page asked for before a refresh and answered after it is not merged into the new list.
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return page(30, 3, days(0, 10)); });
    holder.refresh();
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    service().on("POST", "/course/history_page",
                 [](const ServedRequest&) { return page(30, 3, {course("late", at(1, 10))}).withDelay(400); });
    ASSERT_TRUE(holder.getNextPage());
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return page(3, 1, days(0, 3)); });
    holder.refresh();
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());  // the late page among them
    EXPECT_EQ(offsetsAsked(service()), QList<int>({1, 1, 1}));
    EXPECT_EQ(courseCount(holder.courseMap()), 3);
    EXPECT_EQ(modified, 1);
}

TEST_F(SchedulePagesNetTest, PushesAboutPastCourses) {
    int metas = 0;
    service().on("POST", "/course/history_meta", [&](const ServedRequest&) {
        ++metas;
        return page(2, 1, {course("p1", at(20, 10)), course("p2", at(19, 10))});
    });
    CoursePagedDataHolder holder;
    QSignalSpy done(&holder, &CoursePagedDataHolder::refreshDone);
    holder.refresh();
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    QSharedPointer<Lyn::CourseInfoObject> p2 = holder.courseMap().last().first();
    ASSERT_EQ(p2->data().course_id, "p2");
    QSignalSpy updated(p2.data(), &Lyn::CourseInfoObject::updated);

    // 112 of a past course: the record changes in place; a new start moves it to its day.
    QJsonObject moved = course("p2", at(21, 10));
    QJsonObject info = moved.value("course_info").toObject();
    info.insert("recordurl", "https://r.example/p2.mp4");
    moved.insert("course_info", info);
    push(112, {{"course", moved}});
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(p2->data().recordurl, "https://r.example/p2.mp4");
    EXPECT_EQ(layout(holder.courseMap()), QStringList({"2026-03-21:p2", "2026-03-20:p1"}));
    // 113 of a past course and 120 reload the history.
    push(113, {{"courseid", "p1"}, {"course_flag", 1}});
    EXPECT_TRUE(waitUntil([&] { return metas == 2; }));
    push(120, {});
    EXPECT_TRUE(waitUntil([&] { return metas == 3; }));
}

TEST_F(SchedulePagesNetTest, UpcomingListLoadsFailsAndRefreshesOnceTheNetworkIsBack) {
    int lists = 0;
    enum { Dropped, Status500, Good } answer = Dropped;
    service().on("POST", "/course/user_courses", [&](const ServedRequest&) {
        ++lists;
        if (answer == Dropped) return ServedReply::raw(200, "").dropped();
        if (answer == Status500) return ServedReply::raw(500, "down");
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{course("u1", at(30, 10), 0)}}});
    });
    Lyn::CourseDataHolder store;
    Lyn::ScheduleViewV2 page(Lyn::ScheduleViewV2::FutureView, nullptr,
                             new Lyn::CourseListFutureWidget(nullptr, &store));
    auto* list = page.listPage();
    page.resize(1060, 630);
    page.show();
    page.Refresh();
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelLoading);
    ASSERT_TRUE(waitUntil([&] { return list->state() == Lyn::CourseListBaseWidget::StateNetError; }));
    EXPECT_EQ(list->stack()->currentWidget(), list->tipPanel());
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelNetError);
    EXPECT_TRUE(page.refreshButton()->isEnabled());

    // The first good request elsewhere refreshes the page, once.
    answer = Good;
    Lyn::CourseDataHolder elsewhere;
    elsewhere.refresh();
    ASSERT_TRUE(
        waitUntil([&] { return list->courseTree() && list->stack()->currentWidget() == list->courseTree(); }));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(lists, 3);
    EXPECT_EQ(list->state(), Lyn::CourseListBaseWidget::StateReady);
    elsewhere.refresh();
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(lists, 4);

    // An HTTP 500 is a failure too: no page waits for ever.
    answer = Status500;
    QTest::mouseClick(page.refreshButton(), Qt::LeftButton);
    EXPECT_FALSE(page.refreshButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return list->state() == Lyn::CourseListBaseWidget::StateNetError; }));
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelNetError);
    // The refresh button waits 200 ms, then reloads; it comes back with the new tree.
    answer = Good;
    ASSERT_TRUE(waitUntil([&] { return page.refreshButton()->isEnabled(); }));
    QTest::mouseClick(page.refreshButton(), Qt::LeftButton);
    EXPECT_FALSE(page.refreshButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return page.refreshButton()->isEnabled() && list->state() == 0; }));
    EXPECT_EQ(list->stack()->currentWidget(), list->courseTree());
    EXPECT_EQ(lists, 6);
}

TEST_F(SchedulePagesNetTest, ErrorAnswersLogOutOrShowTheirText) {
    int code = 3;
    service().on("POST", "/course/user_courses",
                 [&](const ServedRequest&) { return ServedReply::envelope(code, "refused"); });
    QStringList logouts;
    Lyn::HttpUiHooks::mainWindowDoLogout = [&](QWidget*, const QString& reason) {
        logouts << reason;
        return true;
    };
    Lyn::CourseDataHolder store;
    Lyn::ScheduleViewV2 page(Lyn::ScheduleViewV2::FutureView, nullptr,
                             new Lyn::CourseListFutureWidget(nullptr, &store));
    auto* list = page.listPage();
    page.show();
    page.Refresh();
    ASSERT_TRUE(waitUntil([&] { return !logouts.isEmpty(); }));
    EXPECT_EQ(logouts.first(), Lyn::HttpErrorCode::GetErrorCodeDetail(3, QString()));
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelLoading);

    code = 27;
    page.Refresh();
    ASSERT_TRUE(waitUntil([&] { return list->state() == Lyn::CourseListBaseWidget::StateNetError; }));
    EXPECT_EQ(list->tipPanel()->textLabel()->text(), Lyn::HttpErrorCode::GetErrorCodeDetail(27, "x"));
    EXPECT_NE(list->tipPanel()->textLabel()->text(), Locale::Text("IDS_NET_EXCEPTION"));
    EXPECT_TRUE(page.refreshButton()->isEnabled());
    EXPECT_EQ(logouts.size(), 1);
}

TEST_F(SchedulePagesNetTest, EntryBoxJoinsByCodeAndOpensReplaysById) {
    service().on("POST", "/course/user_courses", [](const ServedRequest&) {
        QJsonObject held = course("u1", at(30, 10), 0);
        QJsonObject info = held.value("course_info").toObject();
        info.insert("invitationCode", "1234567");
        held.insert("course_info", info);
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{held}}});
    });
    service().on("POST", "/course/join", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok", {{"info", course("j1", at(30, 11), 0)}});
    });
    Lyn::CourseDataHolder store;
    Lyn::ScheduleViewV2 future(Lyn::ScheduleViewV2::FutureView, nullptr,
                               new Lyn::CourseListFutureWidget(nullptr, &store));
    future.show();
    future.Refresh();
    ASSERT_TRUE(waitUntil([&] { return future.refreshButton()->isEnabled() && !store.courseMap().isEmpty(); }));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());

    SkyvaneNetTest::LogCapture log;
    // A held course's code (blanks around it) enters at once, without asking.
    future.editBox()->SetCurrText(" 1234567 ");
    future.onInviteCodeEntered();
    EXPECT_TRUE(log.contains("no main window to enter course_id=u1"));
    EXPECT_TRUE(future.editBox()->GetCurrText().isEmpty());
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requestsTo("/course/join").isEmpty());
    // Another code is asked for, and the reply's course entered.
    future.editBox()->SetCurrText("7654321\t");
    QTest::mouseClick(future.editBox()->goButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return log.contains("no main window to enter course_id=j1"); }));
    ASSERT_EQ(service().requestsTo("/course/join").size(), 1);
    EXPECT_EQ(service().requestsTo("/course/join").first().json(), QJsonObject({{"invite_code", "7654321"}}));
    // While a class window is open nothing is sent and the box keeps its text.
    QWidget classroom;
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [&] { return &classroom; };
    future.editBox()->SetCurrText("7654321");
    future.onInviteCodeEntered();
    EXPECT_EQ(future.editBox()->GetCurrText(), "7654321");
    EXPECT_TRUE(
        toasts(&future).contains(Locale::Text("IDS_ALREADY_IN_CLASS") + "," + Locale::Text("IDS_PLEASE_LEAVE_CLASS")));
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = nullptr;

    // Replays by course id: the record decides.
    struct Row {
        ServedReply reply;
        QString expect;  // a toast text, or a log line
    } rows[] = {
        {ServedReply::envelope(27, "不是你的会议"), "不是你的会议"},
        {ServedReply::envelope(
             0, "ok",
             {{"info", QJsonObject{{"course_info", QJsonObject{{"isrecord", 1}, {"recordurl", "https://r/x.mp4"}}}}}}),
         "log:no main window to replay course_id=1111111111111111111111"},
        {ServedReply::envelope(0, "ok", {{"info", QJsonObject{{"course_info", QJsonObject{{"isrecord", 1}}}}}}),
         Locale::Text("IDS_COURSE_REPLAY_NOT_READY")},
        {ServedReply::envelope(0, "ok", {{"info", QJsonObject{{"course_info", QJsonObject{{"isrecord", 0}}}}}}),
         Locale::Text("IDS_COURSE_REPLAY_NOT_SET")},
        {ServedReply::raw(502, "gateway"), Locale::Text("IDS_WATCH_REPLAY_NET_ERROR")},
    };
    Lyn::CoursePagedDataHolder holder;
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return page(0, 0, {}); });
    Lyn::ScheduleViewV2 history(Lyn::ScheduleViewV2::HistoryView, nullptr,
                                new Lyn::CourseListHistoryWidget(nullptr, &holder));
    history.show();
    for (Row& row : rows) {
        SCOPED_TRACE(row.expect.toStdString());
        qDeleteAll(history.findChildren<Lyn::ToastWidget*>());
        service().on("POST", "/course/record_info", [&](const ServedRequest&) { return row.reply; });
        history.editBox()->SetCurrText(QString(22, '1'));
        history.onInviteCodeEntered();
        if (row.expect.startsWith("log:")) {
            EXPECT_TRUE(waitUntil([&] { return log.contains(row.expect.mid(4)); }));
        } else {
            EXPECT_TRUE(waitUntil([&] { return toasts(&history).contains(row.expect); }));
        }
    }
    EXPECT_EQ(service().requestsTo("/course/record_info").last().json(),
              QJsonObject({{"course_id", QString(22, '1')}}));
}

TEST_F(SchedulePagesNetTest, TwoReplayRequestsInFlightEachOpenTheirOwnCourse) {
    // Course A has its replay, course B's is not ready; A is answered after B.
    const QString a = QStringLiteral("9100000000000000000001");
    const QString b = QStringLiteral("9100000000000000000002");
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return page(0, 0, {}); });
    service().on("POST", "/course/record_info", [a](const ServedRequest& r) {
        const bool isA = r.json().value("course_id").toString() == a;
        QJsonObject info{{"isrecord", 1}};
        if (isA) info.insert("recordurl", "https://r/a.mp4");
        ServedReply reply = ServedReply::envelope(0, "ok", {{"info", QJsonObject{{"course_info", info}}}});
        return isA ? reply.withDelay(300) : reply;
    });
    Lyn::CoursePagedDataHolder holder;
    Lyn::ScheduleViewV2 history(Lyn::ScheduleViewV2::HistoryView, nullptr,
                                new Lyn::CourseListHistoryWidget(nullptr, &holder));
    history.show();
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    SkyvaneNetTest::LogCapture log;
    for (const QString& id : {a, b}) {
        history.editBox()->SetCurrText(id);
        history.onInviteCodeEntered();
    }
    ASSERT_TRUE(waitUntil([&] { return log.contains("no main window to replay course_id=" + a); }));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(toasts(&history).contains(Locale::Text("IDS_COURSE_REPLAY_NOT_READY")));
    EXPECT_FALSE(log.contains("replay course_id=" + b)) << log.lines().join('\n').toStdString();
    EXPECT_EQ(service().requestsTo("/course/record_info").size(), 2);
}

TEST_F(SchedulePagesNetTest, TrialClassesTooOftenGiveTheWaitTextsAndHoldTheButtons) {
    service().on("POST", "/course/user_courses", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{}}});
    });
    service().on("POST", "/course/create_trial", [](const ServedRequest&) {
        return ServedReply::envelope(50, "busy", {{"try_interval", 150}}).withDelay(300);
    });
    Lyn::CourseDataHolder store;
    Lyn::ScheduleViewV2 page(Lyn::ScheduleViewV2::FutureView, nullptr,
                             new Lyn::CourseListFutureWidget(nullptr, &store));
    auto* list = page.listPage();
    page.resize(1060, 630);
    page.show();
    page.Refresh();
    // The empty list shows its try button.
    ASSERT_TRUE(waitUntil([&] { return list->tipPanel()->panelType() == TipPanel::PanelNoClass; }));
    EXPECT_TRUE(list->tipPanel()->tryButton()->isVisible());
    const QString head = Locale::Text("IDS_TRY_FREQUENT_TIP") + ", " + Locale::Text("IDS_TRY_FREQUENT_TIP_PRE");
    const QString tail = Locale::Text("IDS_TRY_FREQUENT_TIP_POST");

    QTest::mouseClick(list->tipPanel()->tryButton(), Qt::LeftButton);
    EXPECT_FALSE(list->tipPanel()->tryButton()->isEnabled());
    EXPECT_FALSE(page.triesButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return list->tipPanel()->tryButton()->isEnabled(); }));
    EXPECT_TRUE(page.triesButton()->isEnabled());
    EXPECT_TRUE(toasts(list).contains(head + QStringLiteral("2分30秒") + tail));

    QTest::mouseClick(page.triesButton(), Qt::LeftButton);
    EXPECT_FALSE(page.triesButton()->isEnabled());
    EXPECT_FALSE(list->tipPanel()->tryButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return page.triesButton()->isEnabled(); }));
    EXPECT_TRUE(toasts(&page).contains(head + QStringLiteral("2分钟30秒") + tail));
    const QList<ServedRequest> asked = service().requestsTo("/course/create_trial");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first().json(), QJsonObject({{"host_phone", "13800000001"}}));
}

TEST_F(SchedulePagesNetTest, TheTrialButtonRaisesTheOpenTrialClassAndAResumeReloads) {
    int lists = 0;
    service().on("POST", "/course/user_courses", [&](const ServedRequest&) {
        ++lists;
        QJsonObject trial = course("t1", at(30, 10), 0);
        QJsonObject info = trial.value("course_info").toObject();
        info.insert("class_type", 1);
        info.insert("host_uid", 10001);  // the signed-in user's own trial class
        trial.insert("course_info", info);
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{trial}}});
    });
    Lyn::CourseDataHolder store;
    Lyn::ScheduleViewV2 page(Lyn::ScheduleViewV2::FutureView, nullptr,
                             new Lyn::CourseListFutureWidget(nullptr, &store));
    page.show();
    page.Refresh();
    ASSERT_TRUE(waitUntil([&] { return page.refreshButton()->isEnabled() && store.isTrialCourseExist(); }));
    ASSERT_EQ(lists, 1);

    // The trial class is open but minimized: the button brings it back instead of asking for another.
    QWidget classroom;
    classroom.showMinimized();
    QString openCourse = QStringLiteral("t1");
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [&] { return &classroom; };
    Lyn::HttpUiHooks::classroomGetCourseInfo = [&](QWidget*, Lyn::CourseInfo& info) { info.course_id = openCourse; };
    QTest::mouseClick(page.triesButton(), Qt::LeftButton);
    EXPECT_FALSE(classroom.isMinimized());
    EXPECT_TRUE(classroom.isVisible());
    EXPECT_TRUE(page.triesButton()->isEnabled());
    // Another class open: the trial class is entered (through the main window), never asked for anew.
    classroom.showMinimized();
    openCourse = QStringLiteral("other");
    SkyvaneNetTest::LogCapture log;
    QTest::mouseClick(page.triesButton(), Qt::LeftButton);
    EXPECT_TRUE(classroom.isMinimized());
    EXPECT_TRUE(log.contains("no main window to enter course_id=t1"));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requestsTo("/course/create_trial").isEmpty());

    // Back from a sleep the page loads again, once.
    auto* listener = page.findChild<Lyn::AppStatusListener*>();
    ASSERT_NE(listener, nullptr);
    emit listener->systemResume();
    ASSERT_TRUE(waitUntil([&] { return lists == 2 && page.refreshButton()->isEnabled(); }));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(lists, 2);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(SchedulePagesNetTest, SwitcherReloadsTheShownPageAndMarksTheHiddenOne) {
    int metas = 0, lists = 0;
    service().on("POST", "/course/history_meta", [&](const ServedRequest&) {
        ++metas;
        return page(0, 0, {});
    });
    service().on("POST", "/course/user_courses", [&](const ServedRequest&) {
        ++lists;
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{course("u1", at(30, 10), 0)}}});
    });
    Lyn::CourseDataHolder store;
    Lyn::CoursePagedDataHolder holder;
    QWidget area;
    auto* future = new Lyn::ScheduleViewV2(Lyn::ScheduleViewV2::FutureView, &area,
                                           new Lyn::CourseListFutureWidget(nullptr, &store));
    auto* history = new Lyn::ScheduleViewV2(Lyn::ScheduleViewV2::HistoryView, &area,
                                            new Lyn::CourseListHistoryWidget(nullptr, &holder));
    Lyn::ScheduleViewManager manager(&area, &store);
    // Before both pages are known, and before any page is current, nothing happens.
    manager.setCurrentView(future);
    push(101, {{"start_seq", 0}, {"reconnect", 1}});
    manager.setFutureView(future);
    manager.setHistoryView(history);
    manager.setCurrentView(future);
    history->Refresh();
    ASSERT_TRUE(waitUntil([&] { return metas == 1 && !store.courseMap().isEmpty(); }));

    // A course that ends while the upcoming page shows: the past page reloads once when shown.
    push(116, {{"courseid", "u1"}});
    EXPECT_TRUE(history->isDirty());
    manager.setCurrentView(history);
    ASSERT_TRUE(waitUntil([&] { return metas == 2; }));
    manager.setCurrentView(future);
    manager.setCurrentView(history);
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(metas, 2);
    // Any other widget makes the past page current.
    manager.setCurrentView(&area);
    EXPECT_EQ(manager.currentView(), history);

    // The push channel's login after a reconnection: toast, the shown page reloads, the other is marked.
    push(101, {{"start_seq", 5}, {"reconnect", 1}});
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(metas, 2);
    push(101, {{"start_seq", 0}, {"reconnect", 1}});
    ASSERT_TRUE(waitUntil([&] { return metas == 3; }));
    EXPECT_TRUE(toasts(history).contains(Locale::Text("IDS_SCHEDULE_REFRESH")));
    EXPECT_TRUE(future->isDirty());
    manager.setCurrentView(future);
    EXPECT_TRUE(waitUntil([&] { return lists == 2; }));
}

TEST_F(SchedulePagesNetTest, HistoryTreeLoadsOlderPagesFromItsLoadingRow) {
    // Newest page 10 courses (March 28 back to 19); page 1 continues March 19 and goes on; page 0 fails once.
    service().on("POST", "/course/history_meta", [](const ServedRequest&) { return page(25, 3, days(0, 10)); });
    int pageZeroFailures = 1;
    service().on("POST", "/course/history_page", [&](const ServedRequest& r) {
        if (r.json().value("offset").toInt() == 1) {
            QList<QJsonObject> older{course("h9b", at(19, 8))};
            older << days(10, 9);
            return page(25, 3, older).withDelay(200);
        }
        if (pageZeroFailures-- > 0) return ServedReply::raw(500, "busy");
        return page(25, 3, days(19, 5));
    });
    CoursePagedDataHolder holder;
    QSignalSpy done(&holder, &CoursePagedDataHolder::refreshDone);
    holder.refresh();
    ASSERT_TRUE(done.wait(SkyvaneTest::kWaitMs));
    Lyn::CoursePagedTreeWidget tree(nullptr, &holder);
    tree.resize(1060, 600);
    tree.initTree();
    tree.show();
    QApplication::processEvents();
    // Every held day, then the loading row, still.
    EXPECT_EQ(tree.builtCount(), 10);
    ASSERT_NE(tree.loadingItem(), nullptr);
    EXPECT_EQ(tree.indexOfTopLevelItem(tree.loadingItem()), 10);
    auto* loading = qobject_cast<Lyn::CourseTreeLoadingItemWidget*>(tree.itemWidget(tree.loadingItem(), 0));
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->movieLabel()->movie()->state(), QMovie::Running);

    // Far from the bottom nothing is asked; within 60 pixels one request, however often.
    QScrollBar* bar = tree.verticalScrollBar();
    bar->setValue(bar->maximum() - 61);
    tree.onVerScrollBarMoved();
    EXPECT_FALSE(tree.isLoading());
    bar->setValue(bar->maximum() - 60);
    tree.onVerScrollBarMoved();
    tree.onVerScrollBarMoved();
    EXPECT_TRUE(tree.isLoading());
    EXPECT_EQ(loading->movieLabel()->movie()->state(), QMovie::Running);
    ASSERT_TRUE(waitUntil([&] { return !tree.isLoading(); }));
    EXPECT_EQ(offsetsAsked(service()), QList<int>({1}));
    // March 19 now holds both pages' courses, the newer page's first; the loading row moved behind.
    EXPECT_EQ(tree.builtCount(), 19);
    EXPECT_EQ(holder.getDateCourse(Lyn::SortableDateString("2026-03-19", 0))->size(), 2);
    EXPECT_EQ(holder.getDateCourse(Lyn::SortableDateString("2026-03-19", 0))->first()->data().course_id, "h9");
    auto* day19 =
        qobject_cast<Lyn::CourseTreeContentItemWidget*>(tree.itemWidget(tree.dayItem("2026-03-19")->child(0), 0));
    ASSERT_NE(day19, nullptr);
    EXPECT_EQ(day19->cardCount(), 2);
    EXPECT_EQ(tree.indexOfTopLevelItem(tree.loadingItem()), 19);

    // A failed page: a toast over the tree, no loading row, the same page asked again next time.
    QApplication::processEvents();
    bar->setValue(bar->maximum());
    tree.onVerScrollBarMoved();
    ASSERT_TRUE(waitUntil([&] { return !tree.isLoading(); }));
    EXPECT_EQ(tree.loadingItem(), nullptr);
    EXPECT_TRUE(toasts(&tree).contains(Locale::Text("IDS_COURSE_PAGED_NET_ERROR")));
    EXPECT_TRUE(holder.getNextPage());
    EXPECT_EQ(offsetsAsked(service()).last(), 0);
}

TEST_F(SchedulePagesNetTest, TheContentAreaBuildsBothPagesAndTheSwitcher) {
    int metas = 0, lists = 0;
    service().on("POST", "/course/history_meta", [&](const ServedRequest&) {
        ++metas;
        return page(0, 0, {});
    });
    service().on("POST", "/course/user_courses", [&](const ServedRequest&) {
        ++lists;
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{}}});
    });
    Lyn::ScheduleViewManager::plugIntoContentArea();
    {
        Lyn::ContentWidget area(nullptr);
        auto* future = qobject_cast<Lyn::ScheduleViewV2*>(area.page(Lyn::ContentWidget::Upcoming));
        auto* history = qobject_cast<Lyn::ScheduleViewV2*>(area.page(Lyn::ContentWidget::History));
        ASSERT_TRUE(future && history);
        EXPECT_EQ(future->viewType(), Lyn::ScheduleViewV2::FutureView);
        EXPECT_EQ(history->viewType(), Lyn::ScheduleViewV2::HistoryView);
        auto* manager = qobject_cast<Lyn::ScheduleViewManager*>(area.scheduleManager());
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->currentView(), future);
        // Both pages load while the area is built; switching shows the page without reloading it.
        EXPECT_TRUE(waitUntil([&] { return metas == 1 && lists == 1; }));
        area.transTo(Lyn::ContentWidget::History);
        EXPECT_EQ(manager->currentView(), history);
        ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
        EXPECT_EQ(metas, 1);
    }
    Lyn::MainWindowUiHooks::reset();
}

TEST_F(SchedulePagesNetTest, PushedCoursesSwitchBetweenTheTreeAndTheEmptyPanelOnly) {
    bool broken = false;
    int delayMs = 0;
    service().on("POST", "/course/user_courses", [&](const ServedRequest&) {
        if (broken) return ServedReply::raw(500, "down");
        return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", QJsonArray{course("u1", at(30, 10), 0)}}})
            .withDelay(delayMs);
    });
    Lyn::CourseDataHolder store;
    auto* list = new Lyn::CourseListFutureWidget(nullptr, &store);
    Lyn::ScheduleViewV2 page(Lyn::ScheduleViewV2::FutureView, nullptr, list);
    page.show();
    page.Refresh();
    ASSERT_TRUE(waitUntil([&] { return list->courseTree() && list->stack()->currentWidget() == list->courseTree(); }));
    // The last course goes: the empty panel with its try button; a pushed course brings the tree back.
    push(113, {{"courseid", "u1"}});
    EXPECT_EQ(list->stack()->currentWidget(), list->tipPanel());
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelNoClass);
    EXPECT_TRUE(list->tipPanel()->tryButton()->isVisible());
    push(111, {{"course", course("u2", at(30, 12), 0)}});
    EXPECT_EQ(list->stack()->currentWidget(), list->courseTree());
    // While the loading panel shows, a pushed course leaves it there; the answer brings the new tree.
    delayMs = 600;
    Lyn::CourseTreeWidget* before = list->courseTree();
    page.Refresh();
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelLoading);
    push(111, {{"course", course("u4", at(30, 16), 0)}});
    EXPECT_EQ(list->stack()->currentWidget(), list->tipPanel());
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelLoading);
    ASSERT_TRUE(waitUntil([&] { return list->courseTree() != before; }));
    EXPECT_EQ(list->stack()->currentWidget(), list->courseTree());
    delayMs = 0;
    // While the network panel shows, a pushed course leaves it there.
    broken = true;
    page.Refresh();
    ASSERT_TRUE(waitUntil([&] { return list->state() == Lyn::CourseListBaseWidget::StateNetError; }));
    push(111, {{"course", course("u3", at(30, 14), 0)}});
    EXPECT_EQ(list->stack()->currentWidget(), list->tipPanel());
    EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelNetError);
}

// The course badge's click (the page's jumpTo) over a list that is not shown: a refresh that failed with no
// list before or with an older one, or one still under way. The click never leaves a spinner without a
// request, nor raises a list of pushed courses only over the error: it asks again (or lets the running
// request answer), and the service's list comes up at the user's first course without courseware. Over a
// failure that one request is all: the network coming back with its answer asks nothing more, which would
// rebuild the list at its top.
TEST_F(SchedulePagesNetTest, TheBadgeClickedOverAFailedOrRunningRefreshShowsTheServicesList) {
    // Days of other teachers' courses, then u1; the signed-in user's own course without courseware among them.
    QJsonArray served;
    for (int day = 20; day < 30; ++day) served.append(course(QStringLiteral("c%1").arg(day), at(day, 10), 0));
    QJsonObject own = course("own", at(26, 9), 0);
    QJsonObject ownInfo = own.value("course_info").toObject();
    ownInfo.insert("host_uid", 10001);
    own.insert("course_info", ownInfo);
    served.append(own);
    served.append(course("u1", at(30, 10), 0));
    const QString jumpedDay = QStringLiteral("2026-03-26");
    const struct {
        const char* name;
        bool shownBefore;   // an earlier refresh brought a list
        bool stillLoading;  // clicked while the refresh runs, instead of after its failure
        bool lost;          // the failure is the connection's (no answer), not the service's HTTP error
    } cases[] = {
        {"the first refresh failed", false, false, false},
        {"a later refresh failed", true, false, false},
        {"the first refresh lost its connection", false, false, true},
        {"a later refresh lost its connection", true, false, true},
        {"a refresh runs", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> lists{0};
        std::atomic<bool> broken{false};
        // Set: the next answer waits (on the server's thread) until the test clears it.
        std::atomic<bool> held{false};
        service().on("POST", "/course/user_courses", [&](const ServedRequest&) {
            ++lists;
            if (broken) return c.lost ? ServedReply::raw(500, "down").dropped() : ServedReply::raw(500, "down");
            QDeadlineTimer bound(SkyvaneTest::kWaitMs);
            while (held && !bound.hasExpired()) QThread::msleep(5);
            return ServedReply::envelope(0, "ok", {{"kind", 1}, {"course_list", served}});
        });
        Lyn::CourseDataHolder store;
        auto* list = new Lyn::CourseListFutureWidget(nullptr, &store);
        Lyn::ScheduleViewV2 page(Lyn::ScheduleViewV2::FutureView, nullptr, list);
        page.resize(1060, 630);
        page.show();
        if (c.shownBefore) {
            page.Refresh();
            ASSERT_TRUE(
                waitUntil([&] { return list->courseTree() && list->stack()->currentWidget() == list->courseTree(); }));
        }
        if (c.stillLoading) {
            held = true;
            const int sent = lists;
            page.Refresh();
            ASSERT_TRUE(waitUntil([&] { return lists == sent + 1; }));
        } else {
            broken = true;
            page.Refresh();
            ASSERT_TRUE(waitUntil([&] { return list->state() == Lyn::CourseListBaseWidget::StateNetError; }));
            ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
            // A pushed course (the badge counts it) leaves the error panel where it is.
            push(111, {{"course", course("u2", at(30, 12), 0)}});
            EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelNetError);
            broken = false;
        }
        const int before = lists;
        page.jumpTo();
        if (c.stillLoading) {
            EXPECT_EQ(list->stack()->currentWidget(), list->tipPanel());
            EXPECT_EQ(list->tipPanel()->panelType(), TipPanel::PanelLoading);
            held = false;
        } else {
            EXPECT_NE(list->tipPanel()->panelType(), TipPanel::PanelNetError) << "the click asks again";
        }
        if (!waitUntil([&] {
                return list->state() == Lyn::CourseListBaseWidget::StateReady && list->courseTree() &&
                       list->stack()->currentWidget() == list->courseTree();
            })) {
            ADD_FAILURE() << "no list came up";
            continue;
        }
        // A second request would be posted while the answer is delivered: by then it has been answered too.
        ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
        QStringList shown;
        for (const auto& day : store.courseMap())
            for (const auto& obj : day) shown << obj->data().course_id;
        // (A course pushed before the first list came is added to it once it is in.)
        EXPECT_TRUE(shown.contains("u1"))
            << "the service's list, not the pushed course alone: " << shown.join(',').toStdString();
        // While a refresh ran the click asked nothing more; over a failure it asked once.
        EXPECT_EQ(lists, c.stillLoading ? before : before + 1);
        QApplication::processEvents();
        Lyn::CourseTreeWidget* tree = list->courseTree();
        // (The jump builds every day; a list built without it holds the first days only.)
        QTreeWidgetItem* day = tree->dayItem(jumpedDay);
        EXPECT_TRUE(day && tree->itemAt(QPoint(20, 2)) == day) << "the list stands at the own course";
    }
}
