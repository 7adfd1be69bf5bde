// The schedule pages' parts offscreen with the program's skin and string table: the tip panel's kinds,
// the entry box's validators and the trial wait texts, the upcoming tree over a course store fed with
// replies and real push messages, and the past-course card.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "Common/TimeCalibrator.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/MovieLabel.h"
#include "Common/ui/RORirode.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CourseListResponse.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpperMask.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxBottom.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxUpper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxWidget.h"
#include "MainWindow/Schedule/CourseListBaseWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeContentItemWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeTopLevelItemWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/ScheduleEditBox.h"
#include "MainWindow/Schedule/ScheduleViewV2.h"
#include "MainWindow/Schedule/TipPanel.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "UiTestSupport.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using Lyn::CourseDataHolder;
using Lyn::CourseInfo;
using Lyn::CourseInfoObject;
using Lyn::CourseTreeWidget;
using Lyn::Locale;
using Lyn::TipPanel;

namespace {

// Must equal the uid in the login that SetUp stores: a course with this host_uid counts as hosted
// by the signed-in user, which the past-card test uses to switch the report title.
constexpr quint32 kMe = 10001;

// Seconds of a wall-clock time in the service's zone, in March 2026.
qint64 at(int day, int hour, int minute = 0) {
    // The offset is fixed so that the result does not depend on the machine's zone. at(10, 7) is
    // 23:00 UTC on March 9, so grouping by UTC dates would put it on the wrong day.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(QByteArrayLiteral("UTC+08:00")))
        .toSecsSinceEpoch();
}

// One course entry with its three nested objects. The same shape serves a list reply and, under
// "course", the body of push 111, so both ways into the store are fed alike.
QJsonObject courseJson(const QString& id, qint64 time, int appHide = 0) {
    // The cast is needed: QJsonValue has no constructor for quint32, and the conversions to its
    // other number types are ambiguous.
    QJsonObject info{{"course_id", id},         {"course_name", "课程 " + id}, {"course_time", time},
                     {"host_uid", qint64(kMe)}, {"app_hide", appHide},         {"flag", 0}};
    return {{"course_info", info},
            {"mate_info", QJsonObject{{"net_path", "/课件/a.pdf"}}},
            {"teacher_info", QJsonObject{{"nick_name", "王芳"}}}};
}

// Runs each entry through the program's own parser instead of filling CourseInfo by hand, so the
// tree tests also depend on the JSON keys used in courseJson.
QSharedPointer<Lyn::CourseListResponse> reply(const QList<QJsonObject>& courses) {
    auto r = QSharedPointer<Lyn::CourseListResponse>::create();
    r->code = 0;
    r->kind = 1;
    for (const QJsonObject& c : courses) {
        // Made anew for each course, so a field that one entry lacks cannot keep the value of the
        // entry before.
        CourseInfo info;
        Lyn::CourseHttpHelper::parseCourseAllInfo(c, info);
        r->course_list << info;
    }
    return r;
}

// Takes no store: the message goes through the process-wide dispatcher as text and has to find the
// test's store by itself. In these tests 111 carries a whole course under "course", and 113 only
// the "courseid" of a course to take away.
void push(int id, const QJsonObject& body) {
    Lyn::WebSocketJobDispatcher::getInstance()->dispatch(static_cast<Lyn::WebSocketMsgId>(id),
                                                         QString::fromUtf8(QJsonDocument(body).toJson()));
}

// The headlines of the built groups, top to bottom.
QStringList headlines(const CourseTreeWidget& tree) {
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        // A missing header gives "?" rather than being skipped, so positions in the list still
        // match group indexes. It also differs from "", which is a header that exists but has no
        // text.
        auto* header = qobject_cast<Lyn::CourseTreeTopLevelItemWidget*>(tree.itemWidget(tree.topLevelItem(i), 0));
        out << (header ? header->headline()->text() : QStringLiteral("?"));
    }
    return out;
}

// The cards of a group sit in one widget on the group's first child item. The result is null for
// an index out of range or a widget of another type. The pointer may go stale once a push rebuilds
// the day, so ask again after each push.
Lyn::CourseTreeContentItemWidget* block(const CourseTreeWidget& tree, int group) {
    QTreeWidgetItem* top = tree.topLevelItem(group);
    return top ? qobject_cast<Lyn::CourseTreeContentItemWidget*>(tree.itemWidget(top->child(0), 0)) : nullptr;
}

class SchedulePagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    // Login and clock are set before the test body makes any widget. The clock delivers
    // milliseconds while at() gives seconds, hence the factor of 1000.
    void SetUp() override {
        // The nick_name here is the one the report titles in the past-card test start with; change
        // both together.
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"t","phoneno":"13800000001","biz_type":1001,"nick_name":"王芳"})");
        // "Today" is March 10, 2026, 07:00 in the service's zone.
        Lyn::TimeCalibrator::setClock([] { return at(10, 7) * 1000; });
    }
    // The clock is static and outlives the fixture; without this, suites run later in the same
    // process would stay on March 10.
    void TearDown() override { Lyn::TimeCalibrator::setClock({}); }
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so each test
    // has a home of its own for its whole length.
    SkyvaneTest::TempHome home;
};

}  // namespace

TEST_F(SchedulePagesTest, TipPanelKindsTextPictureAndTryButton) {
    TipPanel panel(nullptr);
    panel.resize(800, 600);
    // Needed for the checks below: isVisible() is false for every child of a window that is not
    // shown.
    panel.show();
    struct Row {
        TipPanel::PanelType type;
        const char* text;
        bool picture;
        bool tryShown;
    } rows[] = {{TipPanel::PanelLoading, "IDS_GETTING_COURSE_LIST", true, false},
                {TipPanel::PanelNoClass, nullptr, true, true},
                {TipPanel::PanelNoHistory, "IDS_NO_HISTORY_COURSE_TIP", true, false},
                {TipPanel::PanelNoSearchResult, "IDS_NO_SEARCH_RESULT", true, false},
                {TipPanel::PanelNetError, "IDS_NET_EXCEPTION", true, false},
                {TipPanel::PanelSearching, nullptr, true, false},
                {TipPanel::PanelNone, nullptr, false, false},
                {static_cast<TipPanel::PanelType>(9), nullptr, false, false}};
    // One panel goes through all rows, so each row also checks that nothing of the kind before
    // stays behind: PanelSearching must drop the text of PanelNetError. The value 9 names no kind
    // and has to look like PanelNone.
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        panel.setPanelType(row.type);
        EXPECT_EQ(panel.textLabel()->isVisible(), row.text != nullptr);
        if (row.text) EXPECT_EQ(panel.textLabel()->text(), Locale::Text(row.text));
        // Catches a string missing from the table: if Locale::Text gave an empty text, the
        // comparison above would still hold.
        EXPECT_FALSE(panel.textLabel()->text().isEmpty() && row.text);
        EXPECT_EQ(panel.tryButton()->isVisible(), row.tryShown);
        EXPECT_EQ(!panel.iconLabel()->size().isEmpty(), row.picture);
        EXPECT_EQ(panel.movie() != nullptr, row.type == TipPanel::PanelLoading);
    }
    // Pictures show at half their size; the loading animation is made anew each time and plays.
    panel.setPanelType(TipPanel::PanelNetError);
    const QPixmap still(QStringLiteral(":/Image/Content/schedule/image_no_network.png"));
    EXPECT_EQ(panel.iconLabel()->size(), still.size() / 2);
    panel.setPanelType(TipPanel::PanelLoading);
    QPointer<QMovie> first = panel.movie();
    EXPECT_EQ(first->state(), QMovie::Running);
    panel.setPanelType(TipPanel::PanelNetError);
    // No events are processed in between, so the old movie has to be deleted at once on the change
    // of kind, not left to a later deleteLater.
    EXPECT_TRUE(first.isNull());
    panel.setPanelType(TipPanel::PanelLoading);
    EXPECT_NE(panel.movie(), nullptr);
    // A disabled try button stays so across kinds; a missing picture leaves an empty label.
    panel.SetTryDisabled(true);
    panel.setPanelType(TipPanel::PanelNoClass);
    EXPECT_FALSE(panel.tryButton()->isEnabled());
    panel.SetIcon(QStringLiteral(":/no/such.png"));
    EXPECT_EQ(panel.iconLabel()->size(), QSize(0, 0));
}

TEST_F(SchedulePagesTest, EntryBoxValidatorsAndTheBlankStripping) {
    struct Row {
        int view;
        QString text;
        QValidator::State state;
    } rows[] = {
        {0, "1234567", QValidator::Acceptable},
        {0, " 1234567 ", QValidator::Acceptable},
        {0, "\t1234567\t", QValidator::Acceptable},
        {0, "123", QValidator::Intermediate},
        {0, "12345678", QValidator::Invalid},
        {0, "12a4567", QValidator::Invalid},
        {0, "123 4567", QValidator::Invalid},
        {1, QString(22, '7'), QValidator::Acceptable},
        {1, " " + QString(22, '7'), QValidator::Acceptable},
        {1, QString(23, '7'), QValidator::Invalid},
        {1, "1234567", QValidator::Intermediate},
    };
    Lyn::CourseDataHolder store;
    // View 0 wants 7 digits and view 1 wants 22, with blanks allowed around them but not inside.
    // Too few digits are Intermediate, as typing on can complete them; an eighth digit in view 0
    // is Invalid, since no further typing helps.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        Lyn::ScheduleViewV2 page(static_cast<Lyn::ScheduleViewV2::ViewType>(row.view));
        const QValidator* validator = page.editBox()->lineEdit()->validator();
        ASSERT_NE(validator, nullptr);
        // A copy, because validate() takes a non-const reference and may change the text.
        QString text = row.text;
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos), row.state);
    }
    // Unlike the validator, which refuses a blank between digits, this removes inner blanks as
    // well as outer ones.
    EXPECT_EQ(Lyn::ScheduleViewV2::stripBlanks(" 12\t34 567\t"), "1234567");
    // The go button follows the text.
    Lyn::ScheduleEditBox box;
    EXPECT_FALSE(box.goButton()->isEnabled());
    // A single digit is enough: the button depends on there being text, not on a complete number.
    box.SetCurrText("1");
    EXPECT_TRUE(box.goButton()->isEnabled());
    box.clear();
    EXPECT_FALSE(box.goButton()->isEnabled());
}

TEST_F(SchedulePagesTest, TrialWaitTexts) {
    const QString head = Locale::Text("IDS_TRY_FREQUENT_TIP") + ", " + Locale::Text("IDS_TRY_FREQUENT_TIP_PRE");
    const QString tail = Locale::Text("IDS_TRY_FREQUENT_TIP_POST");
    // 150 seconds are 2 * 60 + 30. The string id only chooses the word for minutes, and a part
    // that is zero is left out: 45 has no minutes and 120 no seconds.
    EXPECT_EQ(Lyn::CourseListBaseWidget::trialWaitMessage(150, "IDS_SHORT_MINUTE"),
              head + QStringLiteral("2分30秒") + tail);
    EXPECT_EQ(Lyn::CourseListBaseWidget::trialWaitMessage(150, "IDS_MINUTE"),
              head + QStringLiteral("2分钟30秒") + tail);
    EXPECT_EQ(Lyn::CourseListBaseWidget::trialWaitMessage(45, "IDS_SHORT_MINUTE"),
              head + QStringLiteral("45秒") + tail);
    EXPECT_EQ(Lyn::CourseListBaseWidget::trialWaitMessage(120, "IDS_MINUTE"), head + QStringLiteral("2分钟") + tail);
    // The expectations above build head from the same table as the code under test, so this
    // literal is what pins the actual wording.
    EXPECT_EQ(head, QStringLiteral("快速会议休息一下下~, 请在"));
}

TEST_F(SchedulePagesTest, TreeBuildsThreeDaysThenOneAtTheBottom) {
    CourseDataHolder store;
    // Five days, two courses on the first; a hidden course on March 11 forms a group of its own.
    store.resetData(reply({courseJson("a1", at(10, 9)), courseJson("a2", at(10, 11)), courseJson("b", at(11, 9)),
                           courseJson("bh", at(11, 10), 1), courseJson("c", at(12, 9)), courseJson("d", at(13, 9))}));
    // Six courses make five groups: a1 and a2 share March 10, while b and bh fall on the same date
    // but differ in app_hide and are kept apart.
    ASSERT_EQ(store.courseMap().size(), 5);
    CourseTreeWidget tree(nullptr, &store);
    tree.resize(1060, 300);
    tree.initTree();
    tree.show();
    EXPECT_EQ(tree.builtCount(), 3);
    // The third group is the hidden course of March 11, placed after the visible one of that date;
    // its headline is empty.
    EXPECT_EQ(headlines(tree), QStringList({Locale::Text("IDS_TODAY") + " 2026-03-10", "2026-03-11", ""}));
    EXPECT_EQ(block(tree, 0)->cardCount(), 2);
    EXPECT_FALSE(tree.isEmpty());

    // A wheel notch moves 30 pixels; a horizontal one nothing.
    QApplication::processEvents();
    QScrollBar* bar = tree.verticalScrollBar();
    // Leaves room for more than two notches, so that a value of 30 below comes from the step and
    // not from the end of the range.
    ASSERT_GT(bar->maximum(), 60);
    bar->setValue(0);
    QWheelEvent down(QPointF(10, 10), tree.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.viewport(), &down);
    EXPECT_EQ(bar->value(), 30);
    QWheelEvent sideways(QPointF(10, 10), tree.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(-120, 0), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.viewport(), &sideways);
    EXPECT_EQ(bar->value(), 30);

    // At the bottom one more day each time, then nothing more.
    for (int expected : {4, 5, 5}) {
        bar->setValue(bar->maximum());
        // Called directly because setValue() emits no signal when the bar already stands at its
        // maximum. Processing events afterwards lets the new block be laid out before the next
        // round.
        tree.onVerScrollBarMoved();
        QApplication::processEvents();
        EXPECT_EQ(tree.builtCount(), expected);
    }
    EXPECT_EQ(headlines(tree).last(), "2026-03-13");
}

TEST_F(SchedulePagesTest, PushedCoursesRebuildInsertOrWaitAndALastCardTakesItsGroup) {
    CourseDataHolder store;
    store.resetData(reply({courseJson("a", at(10, 9)), courseJson("c", at(12, 9)), courseJson("e", at(14, 9)),
                           courseJson("g", at(16, 9))}));
    CourseTreeWidget tree(nullptr, &store);
    tree.resize(1060, 2000);
    tree.initTree();
    tree.show();
    // Built are March 10, 12 and 14. March 16 is in the store but not built, and the later steps
    // count on that.
    ASSERT_EQ(tree.builtCount(), 3);

    // A course on a built day rebuilds that day's block with all its cards, in the store's order.
    QPointer<Lyn::CourseTreeContentItemWidget> old = block(tree, 1);
    push(111, {{"course", courseJson("c0", at(12, 8))}});
    EXPECT_EQ(tree.builtCount(), 3);
    ASSERT_NE(block(tree, 1), old.data());
    EXPECT_EQ(block(tree, 1)->cardCount(), 2);

    // A new day inside the built range is inserted at its place.
    push(111, {{"course", courseJson("b", at(11, 9))}});
    EXPECT_EQ(tree.builtCount(), 4);
    EXPECT_EQ(headlines(tree),
              QStringList({Locale::Text("IDS_TODAY") + " 2026-03-10", "2026-03-11", "2026-03-12", "2026-03-14"}));
    // A new day after it waits for the bottom (the view stands at the bottom: the next day in order comes).
    QApplication::processEvents();
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
    // March 15 comes after the last built day, March 14, but before the waiting March 16, so it is
    // the one built next.
    push(111, {{"course", courseJson("f", at(15, 9))}});
    EXPECT_EQ(tree.builtCount(), 5);
    EXPECT_EQ(headlines(tree).last(), "2026-03-15");

    // The last card of a day goes: its group goes and the next unbuilt day is built.
    push(113, {{"courseid", "b"}});
    QApplication::processEvents();
    // Still five: March 11 went and March 16 took its place in the count.
    EXPECT_EQ(tree.builtCount(), 5);
    EXPECT_FALSE(headlines(tree).contains("2026-03-11"));
    EXPECT_EQ(headlines(tree).last(), "2026-03-16");
    EXPECT_EQ(tree.dayItem("2026-03-11"), nullptr);
    // One of two cards goes: the block shrinks and keeps its group.
    push(113, {{"courseid", "c0"}});
    QApplication::processEvents();
    // Index 1 is March 12 now that March 11 is gone; of its two cards, c remains.
    EXPECT_EQ(block(tree, 1)->cardCount(), 1);
    EXPECT_EQ(tree.builtCount(), 5);
}

TEST_F(SchedulePagesTest, JumpToScrollsTheDayToTheTop) {
    CourseDataHolder store;
    QList<QJsonObject> courses;
    for (int day = 10; day < 20; ++day) courses << courseJson(QString::number(day), at(day, 9));
    store.resetData(reply(courses));
    CourseTreeWidget tree(nullptr, &store);
    tree.resize(1060, 300);
    tree.initTree();
    tree.show();
    // Jumping is tested apart from the building on demand: the target is the seventh day, beyond
    // the three that initTree builds.
    tree.buildAll();
    EXPECT_EQ(tree.builtCount(), 10);
    QApplication::processEvents();
    // first() needs a non-empty list, so the key must match a group that the store really holds.
    QSharedPointer<CourseInfoObject> target = store.courseMap().value(Lyn::SortableDateString("2026-03-16", 1)).first();
    tree.jumpTo(target);
    QApplication::processEvents();
    // Two pixels below the viewport's top lies the day's own top-level item. This works only
    // because enough days follow March 16 to scroll it that far up.
    EXPECT_EQ(tree.itemAt(QPoint(20, 2)), tree.dayItem("2026-03-16"));
}

TEST_F(SchedulePagesTest, PastCardDurationReplayStatesAndReportTitles) {
    struct Minutes {
        qint64 ms;
        int minutes;
    } minutes[] = {{0, 0}, {1, 1}, {60000, 1}, {60001, 2}, {3599999, 60}};
    // Every started minute counts: 60000 ms is 1 minute, 60001 ms is 2, and only 0 gives 0.
    for (const Minutes& m : minutes)
        EXPECT_EQ(Lyn::CourseInfoHistoryBoxUpper::durationMinutes(m.ms), m.minutes) << m.ms;

    CourseInfo info;
    info.course_id = "p1";
    info.course_name = "期中复习";
    info.course_time = at(9, 14, 5);
    info.real_course_duration = 60001;
    info.flag = 1;
    info.isrecord = 1;
    info.host_uid = 20002;
    info.course_report_status = 2;
    auto course = QSharedPointer<CourseInfoObject>::create(info);
    QWidget parent;
    // The parent owns the card, so the test does not delete it.
    Lyn::CourseInfoBoxWidget* card = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(course, 2, &parent);
    auto* past = qobject_cast<Lyn::CourseInfoHistoryBoxWidget*>(card);
    ASSERT_NE(past, nullptr);
    auto* upper = qobject_cast<Lyn::CourseInfoHistoryBoxUpper*>(past->upper());
    auto* bottom = qobject_cast<Lyn::CourseInfoHistoryBoxBottom*>(past->bottom());
    ASSERT_TRUE(upper && bottom);
    EXPECT_EQ(upper->durationLabel()->text(), QStringLiteral("时长 2分钟"));
    EXPECT_EQ(upper->beginTimeLabel()->text(), QStringLiteral("开始 14:05"));
    EXPECT_FALSE(upper->property("urgent").toBool());

    // Recorded, still converting.
    EXPECT_EQ(bottom->replayButton()->text(), Locale::Text("IDS_GENERATING"));
    EXPECT_EQ(bottom->replayMessage(), Locale::Text("IDS_REPLAY_IS_GENERATING"));
    EXPECT_EQ(bottom->reportMessage(), Locale::Text("IDS_NO_REPORT_REASON_STUDENT"));
    EXPECT_EQ(bottom->reportTitle(), QStringLiteral("王芳的") + Locale::Text("IDS_STUDY_REPORT"));
    // No play button on the mask of a course over without a recording address.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(upper, &enter);
    EXPECT_TRUE(past->upperMask() == nullptr || past->upperMask()->isHidden());

    // The recording arrives and the report too; the host's title.
    info.recordurl = "https://replay.example/p1.mp4";
    info.course_report_url = "https://report.example/p1.html";
    info.host_uid = kMe;
    course->updateData(info);
    // The data is replaced first and the signal sent second, since the card's texts are checked
    // right after it without processing events.
    emit course->updated();
    EXPECT_EQ(bottom->replayButton()->text(), Locale::Text("IDS_COURSE_REPLAY"));
    EXPECT_EQ(bottom->replayButton()->styleSheet(), "color: " + RORirode::getStyleColor("#03B5AD"));
    EXPECT_TRUE(bottom->replayMessage().isEmpty());
    EXPECT_TRUE(bottom->reportMessage().isEmpty());
    EXPECT_EQ(bottom->reportAddress(), info.course_report_url);
    EXPECT_EQ(bottom->reportTitle(), QStringLiteral("王芳的") + Locale::Text("IDS_TEACH_REPORT"));
    QApplication::sendEvent(upper, &enter);
    ASSERT_NE(past->upperMask(), nullptr);
    // isHidden() rather than isVisible(): the parent is never shown, so isVisible() would be false
    // even for a mask that was told to show.
    EXPECT_FALSE(past->upperMask()->isHidden());
    EXPECT_EQ(past->upperMask()->startButton()->objectName(), "CourseInfoBoxUpperMask_replay");

    // Not recorded; the report's address goes when the record no longer has one.
    info.isrecord = 0;
    info.course_report_url.clear();
    info.course_report_status = 0;
    course->updateData(info);
    emit course->updated();
    // recordurl is still set from the step before, so isrecord being 0 outweighs an address.
    EXPECT_EQ(bottom->replayMessage(), Locale::Text("IDS_NO_REPLAY"));
    EXPECT_TRUE(bottom->reportAddress().isEmpty());
    // A past card stays when its course is deleted or over.
    QSignalSpy gone(past, &Lyn::CourseInfoBoxWidget::infoBoxDeleted);
    emit course->deleted();
    emit course->over();
    EXPECT_EQ(gone.count(), 0);
}

TEST_F(SchedulePagesTest, ReportAddressesOnlyOnTheServiceHosts) {
    // Hosts are taken from the configuration, so the rows hold for whichever service it names.
    const QString service = QUrl(Lyn::ServerConfig::GetInstance().getUrl(Lyn::ServerConfig::CourseUserCourses)).host();
    ASSERT_FALSE(service.isEmpty());
    const QString domain = Lyn::ServerConfig::GetInstance().serviceDomain();
    struct Row {
        QString url;
        bool allowed;
    } rows[] = {{"https://" + service + "/report/1.html", true},
                {"http://" + service + "/report/1.html", true},
                {"https://report." + domain + "/r", true},
                {"https://evil" + domain + "/r", false},
                {"https://example.org/r", false},
                {"file:///etc/passwd", false},
                {"javascript:alert(1)", false},
                {"data:text/html,<b>x</b>", false},
                {"ftp://" + service + "/r", false}};
    // Scheme and host must both fit: ftp fails even on the service's host. A subdomain needs the
    // dot before the domain, so a host that merely ends in the same letters is refused.
    for (const Row& row : rows) {
        EXPECT_EQ(Lyn::CourseInfoHistoryBoxBottom::isAllowedReportUrl(QUrl(row.url)), row.allowed)
            << row.url.toStdString();
    }
}
