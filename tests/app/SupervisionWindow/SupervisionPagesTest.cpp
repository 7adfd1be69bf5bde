#include <gtest/gtest.h>

#include <QSignalSpy>

#include "SupervisionTestSupport.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/Data/SupervisionPageManager.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;
using namespace SkyvaneSupervisionTest;

namespace {

// Every announcement of a manager, in order.
struct Announcements {
    explicit Announcements(SupervisionPageManager* m)
        : count(m, &SupervisionPageManager::pageCountIncreased),
          mate(m, &SupervisionPageManager::pageMateUpdated),
          moved(m, &SupervisionPageManager::currentPageUpdated),
          changed(m, &SupervisionPageManager::currentPageUpdatedWithoutAdvance) {}
    int total() const { return count.count() + mate.count() + moved.count() + changed.count(); }
    void clear() {
        count.clear();
        mate.clear();
        moved.clear();
        changed.clear();
    }
    QSignalSpy count, mate, moved, changed;
};

// A course-started or course-finished push as the dispatcher hands it on.
void started(const SupervisionCourseInfo& c) {
    WebSocketJobDispatcher::getInstance()->dispatch(WS_MSG_SUPERVISION_COURSE_ADDED, jsonOf(c));
}
void finished(const SupervisionCourseInfo& c) {
    WebSocketJobDispatcher::getInstance()->dispatch(WS_MSG_SUPERVISION_COURSE_REMOVED, jsonOf(c));
}

QList<SupervisionCourseInfo> pageArg(const QSignalSpy& spy, int at, int arg) {
    return spy.at(at).at(arg).value<QList<SupervisionCourseInfo>>();
}

class SupervisionPagesTest : public ::testing::Test {
protected:
    void SetUp() override { usePageSize24(); }
    void TearDown() override { SupervisionScalingSupport::setAvailableGeometryProvider({}); }
};

TEST_F(SupervisionPagesTest, FetchSortsByRoomAndAnnouncesTheFirstPage) {
    SupervisionPageManager m;
    Announcements a(&m);
    m.initPageMate({});
    ASSERT_EQ(a.mate.count(), 1);
    EXPECT_EQ(a.mate.at(0).at(0).toInt(), 0);
    EXPECT_EQ(a.mate.at(0).at(1).toInt(), 0);
    EXPECT_TRUE(pageArg(a.mate, 0, 2).isEmpty());

    QVector<SupervisionCourseInfo> list = courses(25);
    std::reverse(list.begin(), list.end());
    m.initPageMate(list);
    ASSERT_EQ(a.mate.count(), 2);
    EXPECT_EQ(a.mate.at(1).at(1).toInt(), 2);
    const auto first = pageArg(a.mate, 1, 2);
    ASSERT_EQ(first.size(), 24);
    EXPECT_EQ(first.front().room_id, 1);
    EXPECT_EQ(first.back().room_id, 24);
}

TEST_F(SupervisionPagesTest, StartsOnTheSecondPage) {
    struct Case {
        int before;
        bool countIncreased;
        bool changed;
    };
    // 46 -> 47: the shown last page gains a course; 48 -> 49: a third page, the shown one stays as it was.
    const Case cases[] = {{46, false, true}, {48, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SupervisionPageManager m;
        m.initPageMate(courses(c.before));
        m.gotoPrevPage();  // raises the index: page 1
        ASSERT_EQ(m.currentPage(), 1);
        Announcements a(&m);
        m.onCourseStarted(course(c.before + 1));
        EXPECT_EQ(a.count.count(), c.countIncreased ? 1 : 0);
        if (c.countIncreased) EXPECT_EQ(a.count.at(0).at(0).toInt(), 3);
        EXPECT_EQ(a.changed.count(), c.changed ? 1 : 0);
        EXPECT_EQ(a.mate.count() + a.moved.count(), 0);
    }
}

TEST_F(SupervisionPagesTest, DuplicatesPhantomsAndForeignCoursesAreNotListed) {
    SupervisionPageManager m;
    m.setOrgId(1001);
    m.initPageMate(courses(3));
    Announcements a(&m);
    SupervisionCourseInfo renamed = course(2);
    renamed.nick_name = QStringLiteral("Renamed");
    m.onCourseStarted(renamed);  // listed already: replaced in place
    ASSERT_EQ(m.allData().size(), 3);
    EXPECT_EQ(m.allData().at(1).nick_name, QStringLiteral("Renamed"));
    ASSERT_EQ(a.changed.count(), 1);
    EXPECT_EQ(pageArg(a.changed, 0, 0).at(1).nick_name, QStringLiteral("Renamed"));
    a.clear();
    m.onCourseStarted(course(2));
    m.onCourseStarted(course(2));  // the same record again: nothing changes
    EXPECT_EQ(m.allData().size(), 3);
    a.clear();
    m.onCourseStarted(SupervisionCourseInfo());  // what a 160 that is not JSON reads as
    SupervisionCourseInfo noHost = course(9);
    noHost.host_uid = 0;
    m.onCourseStarted(noHost);
    m.onCourseStarted(course(10, 1002));  // another organisation
    EXPECT_EQ(m.allData().size(), 3);
    EXPECT_EQ(a.total(), 0);

    // Organisation -1 takes any of them.
    SupervisionPageManager any;
    any.initPageMate({course(1, 1001), course(2, 1002), noHost});
    EXPECT_EQ(idsOf(any.allData()), QStringList({"c1", "c2"}));
}

TEST_F(SupervisionPagesTest, ARecordWithoutAnOrganisationIsKeptUnderAChosenOne) {
    // A record that does not name its organisation (no org_id: read as 0) is taken for the chosen one's;
    // only a record that names another organisation is foreign.
    SupervisionCourseInfo unnamed = course(2, 0);
    struct Case {
        int orgId;
        QStringList listed;
    } const cases[] = {{1001, {"c1", "c2"}}, {1002, {"c2", "c3"}}, {-1, {"c1", "c2", "c3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orgId);
        SupervisionCourseManager m;
        m.setOrgId(c.orgId);
        m.initPageMate({course(1, 1001), unnamed, course(3, 1002)});
        EXPECT_EQ(idsOf(m.allData()), c.listed);
        // Pushed, the same: a course whose record has no org_id starts, a foreign one does not.
        QJsonObject pushed = QJsonDocument::fromJson(jsonOf(course(4)).toUtf8()).object();
        pushed.remove(QStringLiteral("org_id"));
        WebSocketJobDispatcher::getInstance()->dispatch(WS_MSG_SUPERVISION_COURSE_ADDED,
                                                        QString::fromUtf8(QJsonDocument(pushed).toJson()));
        started(course(5, c.orgId == 1001 ? 1002 : 1001));
        EXPECT_EQ(idsOf(m.allData()),
                  c.listed + QStringList{"c4"} + (c.orgId == -1 ? QStringList{"c5"} : QStringList{}));
    }
}

TEST_F(SupervisionPagesTest, Finishes) {
    SupervisionPageManager m;
    m.initPageMate(courses(25));
    m.gotoPrevPage();
    Announcements a(&m);
    // The only course of the shown last page: back to page 0, announced as a new page set.
    m.onCourseFinished(course(25));
    ASSERT_EQ(a.mate.count(), 1);
    EXPECT_EQ(a.mate.at(0).at(0).toInt(), 0);
    EXPECT_EQ(a.mate.at(0).at(1).toInt(), 1);
    EXPECT_EQ(pageArg(a.mate, 0, 2).size(), 24);
    a.clear();
    m.onCourseFinished(course(77));  // not listed
    EXPECT_EQ(a.total(), 0);

    // A finish on an earlier page shifts the shown page: announced.
    SupervisionPageManager shift;
    shift.initPageMate(courses(40));
    shift.gotoPrevPage();
    Announcements b(&shift);
    shift.onCourseFinished(course(3));
    ASSERT_EQ(b.changed.count(), 1);
    EXPECT_EQ(pageArg(b.changed, 0, 0).front().course_id, QStringLiteral("c26"));
    EXPECT_EQ(b.total(), 1);

    // The only course overall.
    SupervisionPageManager one;
    one.initPageMate(courses(1));
    Announcements c(&one);
    one.onCourseFinished(course(1));
    ASSERT_EQ(c.mate.count(), 1);
    EXPECT_EQ(c.mate.at(0).at(1).toInt(), 0);
    EXPECT_TRUE(pageArg(c.mate, 0, 2).isEmpty());
}

TEST_F(SupervisionPagesTest, PageMovesStayInRange) {
    SupervisionPageManager m;
    m.initPageMate(courses(30));
    Announcements a(&m);
    m.gotoNextPage();  // already on page 0
    EXPECT_EQ(m.currentPage(), 0);
    m.gotoPrevPage();
    m.gotoPrevPage();  // no third page
    EXPECT_EQ(m.currentPage(), 1);
    ASSERT_EQ(a.moved.count(), 3);
    EXPECT_EQ(pageArg(a.moved, 2, 0).size(), 6);
}

SupervisionFilteredData::Data filter(int subject, int grade, QList<int> depts, const QString& text) {
    SupervisionFilteredData::Data d;
    d.subject_id = subject;
    d.grade_id = grade;
    d.dept_id_list = depts;
    d.content = text;
    return d;
}

TEST_F(SupervisionPagesTest, FilterRule) {
    SupervisionCourseInfo c = course(4);  // subject 2, grade 1, dept 100
    c.nick_name = QStringLiteral("Alice");
    c.host_phone = QStringLiteral("13912345678");
    struct Case {
        const char* name;
        SupervisionFilteredData::Data data;
        bool match;
    };
    const Case cases[] = {
        {"nothing", filter(0, 0, {}, {}), true},
        {"subject", filter(2, 0, {}, {}), true},
        {"other subject", filter(3, 0, {}, {}), false},
        {"grade", filter(0, 1, {}, {}), true},
        {"other grade", filter(0, 2, {}, {}), false},
        {"departments", filter(0, 0, {101, 100}, {}), true},
        {"other departments", filter(0, 0, {101, 102}, {}), false},
        {"nick name part", filter(0, 0, {}, "lic"), true},
        {"nick name other case", filter(0, 0, {}, "alice"), false},
        {"phone part", filter(0, 0, {}, "2345"), true},
        {"neither", filter(0, 0, {}, "xyz"), false},
        {"all", filter(2, 1, {100}, "Ali"), true},
    };
    for (const Case& k : cases) EXPECT_EQ(SupervisionFilteredData::matches(c, k.data), k.match) << k.name;
    EXPECT_EQ(filter(0, 0, {1, 2}, {}), filter(0, 0, {1, 2}, {}));
    EXPECT_NE(filter(0, 0, {1, 2}, {}), filter(0, 0, {2, 1}, {}));
    EXPECT_EQ(filter(1, 2, {3}, "x").toLogString(),
              QStringLiteral("subject_id=1 ,grade_id=2 ,content=x ,dept_id_list=c1(3 )"));
}

TEST_F(SupervisionPagesTest, FilterInForceTakesPagingPushesAndFetches) {
    SupervisionCourseManager m;
    m.initPageMate(courses(60));  // subjects cycle 2, 3, 1, ...
    Announcements a(&m);
    // Subject 1: courses 3, 6, ..., 60: 20 of them.
    m.setFilterData(filter(1, 0, {}, {}));
    EXPECT_TRUE(m.isFilterInForce());
    ASSERT_EQ(a.mate.count(), 1);
    EXPECT_EQ(a.mate.at(0).at(1).toInt(), 1);
    EXPECT_EQ(pageArg(a.mate, 0, 2).size(), 20);
    EXPECT_EQ(pageArg(a.mate, 0, 2).front().course_id, QStringLiteral("c3"));
    a.clear();
    m.setFilterData(filter(1, 0, {}, {}));  // the same record
    EXPECT_EQ(a.total(), 0);

    // Pushes: a matching course joins the filtered pages, another only the full list.
    started(course(63));  // subject 1
    started(course(61));  // subject 2
    EXPECT_EQ(m.allData().size(), 62);
    EXPECT_EQ(m.filteredData()->allData().size(), 21);
    ASSERT_EQ(a.changed.count(), 1);
    EXPECT_EQ(pageArg(a.changed, 0, 0).back().course_id, QStringLiteral("c63"));
    a.clear();
    // 4 more matching courses make a second filtered page, which paging reaches.
    for (int n : {66, 69, 72, 75}) {
        started(course(n));
    }
    EXPECT_EQ(a.count.count(), 1);
    m.gotoPrevPage();
    ASSERT_EQ(a.moved.count(), 1);
    EXPECT_EQ(idsOf(pageArg(a.moved, 0, 0)), QStringList({"c75"}));
    EXPECT_EQ(m.currentPage(), 0) << "the full list's page stays";
    a.clear();
    // A finish on the filtered pages: the shown page (the second) loses its only course.
    finished(course(75));
    ASSERT_EQ(a.mate.count(), 1);
    EXPECT_EQ(a.mate.at(0).at(0).toInt(), 0);
    EXPECT_EQ(a.mate.at(0).at(1).toInt(), 1);
    EXPECT_EQ(m.allData().size(), 65);
    a.clear();

    // A new fetch re-applies the filter in force.
    m.initPageMate(courses(9));
    ASSERT_EQ(a.mate.count(), 1);
    EXPECT_EQ(idsOf(pageArg(a.mate, 0, 2)), QStringList({"c3", "c6", "c9"}));
    a.clear();

    // An all-trivial record cancels: the full list from its first page.
    m.setFilterData(filter(0, 0, {}, {}));
    EXPECT_FALSE(m.isFilterInForce());
    ASSERT_EQ(a.mate.count(), 1);
    EXPECT_EQ(pageArg(a.mate, 0, 2).size(), 9);
    a.clear();
    m.setFilterData(filter(0, 0, {}, {}));
    EXPECT_EQ(a.total(), 0);
    // The same record as before the cancel is applied afresh.
    m.setFilterData(filter(1, 0, {}, {}));
    ASSERT_EQ(a.mate.count(), 1);
    EXPECT_EQ(pageArg(a.mate, 0, 2).size(), 3);
}

}  // namespace
