// The supervision window's filter band, department pop-up and page selector, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/PColumnModel.h"
#include "Common/ui/PColumnView.h"
#include "SupervisionTestSupport.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/PSelectDepartmentWidget.h"
#include "SupervisionWindow/PSupervisionFilterToolbar.h"
#include "SupervisionWindow/SupervisionPageSelector.h"

using Lyn::DeptInfo;
using Lyn::GetOrgConfReponse;
using Lyn::SupervisionFilteredData;
using Record = Lyn::SupervisionFilteredData::Data;

namespace {

// The names are given as UTF-8 bytes and are decoded explicitly, because they hold Chinese
// characters.
DeptInfo dept(int id, const char* name, int parent) {
    DeptInfo d;
    d.dept_id = id;
    d.dept_name = QString::fromUtf8(name);
    d.parent_id = parent;
    return d;
}

// School 1 (a root) with two branches; 20 and 21 lie under 2, 30 under 3.
QVector<DeptInfo> schoolDepts() {
    // Department 10 is the root, and its whole subtree in depth-first order is 10, 2, 20, 21, 3,
    // 30. Tests compare id lists against that order.
    return {dept(10, "学校", 0), dept(2, "初中部", 10), dept(3, "高中部", 10), dept(20, "初一", 2), dept(21, "初二", 2),
            dept(30, "高一", 3)};
}

// Builds a successful answer for organisation orgId with three subjects, three grades and orgCount
// organisations numbered from 1001. With orgCount 2 the list holds 1001 and 1002.
GetOrgConfReponse conf(int orgId, int orgCount, const QVector<DeptInfo>& depts) {
    GetOrgConfReponse c;
    c.code = 0;
    c.orgId = orgId;
    for (int i = 1; i <= 3; ++i) {
        Lyn::SubjectInfo s;
        s.subject_id = i;
        s.subject_name = QStringLiteral("S%1").arg(i);
        c.subjectInfos << s;
        Lyn::GradeInfo g;
        // Grade ids run from 11 to 13, so they can be confused neither with subject ids nor with
        // positions in a combo box.
        g.grade_id = 10 + i;
        g.grade_name = QStringLiteral("G%1").arg(i);
        c.gradeInfos << g;
    }
    for (int i = 0; i < orgCount; ++i) {
        Lyn::OrgInfo o;
        o.org_id = 1001 + i;
        o.org_name = QStringLiteral("Org%1").arg(1001 + i);
        c.orgInfos << o;
    }
    c.deptInfos = depts;
    return c;
}

// The spy stores arguments as QVariant. The index has to be below the spy's count, so tests assert
// the count first.
Record recordAt(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<Record>(); }

// Searches depth first through column 0 and returns the first match, or an invalid index if the id
// is not in the model. In the school tree it looks at 10, 2, 20, 21 and 3 before it finds 30.
QModelIndex indexOfId(const QAbstractItemModel* model, int id, const QModelIndex& parent = QModelIndex()) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data(PColumnModel::IdRole).toInt() == id) return index;
        const QModelIndex below = indexOfId(model, id, index);
        if (below.isValid()) return below;
    }
    return {};
}

// Sends a release without a press before it. sendEvent delivers it at once and does not take
// ownership, so the event can live on the stack.
void release(QWidget* widget, Qt::MouseButton button) {
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class FilterToolbarTest : public ::testing::Test {
protected:
    // QSignalSpy can record the argument only if its type is known to the meta-object system under
    // the name used in the signal.
    void SetUp() override { qRegisterMetaType<Record>("Lyn::SupervisionFilteredData::Data"); }
    PSupervisionFilterToolbar bar;
};

}  // namespace

TEST_F(FilterToolbarTest, SearchBoxReportsEveryEditAndTheClearButtonButNotInit) {
    bar.init(conf(1001, 2, schoolDepts()));
    bar.show();
    QSignalSpy records(&bar, &PSupervisionFilterToolbar::sigFilterDataChanged);
    QLineEdit* edit = bar.searchBox()->lineEdit();
    QTest::keyClicks(edit, QStringLiteral("13"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Two typed characters and one Backspace make three reports, each with the full text after
    // that edit.
    ASSERT_EQ(records.count(), 3);
    EXPECT_EQ(recordAt(records, 0).content, QStringLiteral("1"));
    EXPECT_EQ(recordAt(records, 1).content, QStringLiteral("13"));
    EXPECT_EQ(recordAt(records, 2).content, QStringLiteral("1"));

    records.clear();
    QTest::mouseClick(bar.searchBox()->clearButton(), Qt::LeftButton);
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(recordAt(records, 0).content, QString());

    // init clears the box without a report of its own; its one report is the record started over. The new
    // tree's root shows, and stands for every department: the record names none.
    QTest::keyClicks(edit, QStringLiteral("9"));
    // Drops the report caused by typing 9, so that the count below belongs to init alone.
    records.clear();
    bar.init(conf(1001, 2, {dept(50, "总部", 1), dept(51, "分部", 50)}));
    ASSERT_EQ(records.count(), 1);
    EXPECT_TRUE(recordAt(records, 0).dept_id_list.isEmpty());
    EXPECT_EQ(recordAt(records, 0).content, QString());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(bar.deptBox()->currentText(), QStringLiteral("总部"));
}

TEST_F(FilterToolbarTest, LevelAndCategoryReportOnlyChanges) {
    bar.init(conf(1001, 1, schoolDepts()));
    QSignalSpy records(&bar, &PSupervisionFilterToolbar::sigFilterDataChanged);
    QComboBox* grade = bar.gradeBox();
    // Three grades and a leading entry with id 0, which stands for no restriction. Index 2 is
    // therefore grade 12.
    ASSERT_EQ(grade->count(), 4);
    EXPECT_EQ(grade->itemData(0, Qt::UserRole).toInt(), 0);
    grade->setCurrentIndex(2);
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(recordAt(records, 0).grade_id, 12);
    // The same id again (an index change to an entry with the same id): nothing.
    grade->setItemData(3, 12, Qt::UserRole);
    // The index moves from 2 to 3 but the id remains 12, so the comparison has to be on ids and
    // not on positions.
    grade->setCurrentIndex(3);
    EXPECT_EQ(records.count(), 1);
    grade->setCurrentIndex(0);
    ASSERT_EQ(records.count(), 2);
    EXPECT_EQ(recordAt(records, 1).grade_id, 0);

    bar.subjectBox()->setCurrentIndex(1);
    ASSERT_EQ(records.count(), 3);
    EXPECT_EQ(recordAt(records, 2).subject_id, 1);
    // getData returns the same state that the last report carried.
    EXPECT_EQ(bar.getData().subject_id, 1);
}

TEST_F(FilterToolbarTest, OrganisationGroupFollowsTheFirstConfiguration) {
    // Created before init, so it also proves that preselecting organisation 1002 is not reported
    // as a choice.
    QSignalSpy orgChanged(&bar, &PSupervisionFilterToolbar::sigOrgChanged);
    bar.show();
    bar.init(conf(1002, 2, schoolDepts()));
    EXPECT_TRUE(bar.orgBox()->isVisible());
    EXPECT_EQ(bar.orgBox()->currentData(Qt::UserRole).toInt(), 1002);
    EXPECT_EQ(bar.orgBox()->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("Org1002"));
    EXPECT_EQ(orgChanged.count(), 0);
    EXPECT_TRUE(bar.deptBox()->isVisible());

    // Choosing the other one reports it once and leaves the record alone.
    QSignalSpy records(&bar, &PSupervisionFilterToolbar::sigFilterDataChanged);
    // Gives the subject, grade and search text values other than their defaults, so that both the
    // unchanged record and the later reset can be seen.
    bar.subjectBox()->setCurrentIndex(2);
    bar.gradeBox()->setCurrentIndex(1);
    QTest::keyClicks(bar.searchBox()->lineEdit(), QStringLiteral("x"));
    const Record before = bar.getData();
    records.clear();
    bar.orgBox()->setCurrentIndex(0);
    ASSERT_EQ(orgChanged.count(), 1);
    EXPECT_EQ(orgChanged.at(0).at(0).toInt(), 1001);
    EXPECT_EQ(records.count(), 0);
    EXPECT_EQ(bar.getData(), before);

    // The new organisation's configuration: pickers and record start over, the organisations stay.
    bar.init(conf(1001, 1, {}));
    EXPECT_EQ(bar.getData().subject_id, 0);
    EXPECT_EQ(bar.getData().grade_id, 0);
    EXPECT_EQ(bar.getData().content, QString());
    EXPECT_TRUE(bar.getData().dept_id_list.isEmpty());
    ASSERT_EQ(records.count(), 1);
    // The report carries a default record: no subject, grade, department or text.
    EXPECT_EQ(recordAt(records, 0), Record());
    // The second configuration names one organisation, yet the box keeps the two from the first.
    // The user can still switch back.
    EXPECT_EQ(bar.orgBox()->count(), 2);
    EXPECT_TRUE(bar.orgBox()->isVisible());
    // An empty department list gives no tree to choose from, so the department box goes away.
    EXPECT_FALSE(bar.deptBox()->isVisible());
    EXPECT_EQ(orgChanged.count(), 1);
}

TEST_F(FilterToolbarTest, UntilTheUserChoosesADepartmentCoursesOutsideTheTreeShow) {
    // The pages need a fixed size, or the number of courses on a page would depend on the screen
    // of the machine.
    SkyvaneSupervisionTest::usePageSize24();
    // As the window wires them: the band's records go to the course pages.
    Lyn::SupervisionCourseManager pages;
    // The manager is a local that dies before the fixture's bar, and Qt removes the connection
    // when the receiver is destroyed.
    QObject::connect(&bar, &PSupervisionFilterToolbar::sigFilterDataChanged, &pages,
                     &Lyn::SupervisionCourseManager::setFilterData);
    pages.setOrgId(1001);
    bar.init(conf(1001, 2, schoolDepts()));
    // Running: one class in a department of the tree, one in none, one in a department the tree does not
    // know yet.
    const auto in = [](int n, int dept) {
        Lyn::SupervisionCourseInfo c = SkyvaneSupervisionTest::course(n);
        c.dept_id = dept;
        return c;
    };
    pages.initPageMate({in(1, 20), in(2, 0), in(3, 40)});
    const auto shown = [&] {
        // With a filter in force the visible page comes from the filtered data, otherwise from the
        // full list. Reading only one of them would miss the switch between the two.
        return SkyvaneSupervisionTest::idsOf(pages.isFilterInForce() ? pages.filteredData()->getCurrentPageData()
                                                                     : pages.getCurrentPageData());
    };
    const QStringList all{"c1", "c2", "c3"};
    EXPECT_EQ(bar.deptBox()->currentText(), QStringLiteral("学校"));
    EXPECT_EQ(shown(), all);
    // A department the user chooses narrows the wall to its subtree; the root again is the whole
    // organisation.
    PSelectDepartmentWidget* picker = bar.departmentPicker();
    ASSERT_NE(picker, nullptr);
    // Choosing 2 covers 2, 20 and 21, so only c1 with department 20 remains. 30 matches no course.
    // 10 lifts the restriction and brings back c2 and c3, which no subtree would contain.
    struct Step {
        int dept;
        QStringList shown;
        const char* box;
    } const steps[] = {{2, {"c1"}, "初中部"}, {30, {}, "高一"}, {10, all, "学校"}, {20, {"c1"}, "初一"}};
    for (const Step& step : steps) {
        const QModelIndex index = indexOfId(picker->model(), step.dept);
        ASSERT_TRUE(index.isValid()) << step.dept;
        // The index is made the picker's current one first, then the signal is emitted that a
        // click by the user would send.
        picker->columnView()->doUpdateIndex(index);
        emit picker->columnView()->clicked(index);
        EXPECT_EQ(shown(), step.shown) << step.dept;
        EXPECT_EQ(bar.deptBox()->currentText(), QString::fromUtf8(step.box)) << step.dept;
    }
    // Gives the static scaling support back without the 24-cell screen.
    Lyn::SupervisionScalingSupport::setAvailableGeometryProvider({});
}

TEST(FilterToolbarSingleOrg, OneOrganisationHidesTheGroup) {
    PSupervisionFilterToolbar bar;
    bar.show();
    bar.init(conf(1001, 1, schoolDepts()));
    EXPECT_FALSE(bar.orgBox()->isVisible());
    // The box is not even filled, unlike in the two-organisation case where it holds both entries.
    EXPECT_EQ(bar.orgBox()->count(), 0);
    // The root is shown, no department is chosen.
    EXPECT_TRUE(bar.getData().dept_id_list.isEmpty());
    EXPECT_FALSE(bar.deptBox()->isEnabled());
    // The box is disabled but still carries the root's name as its text.
    EXPECT_EQ(bar.deptBox()->currentText(), QStringLiteral("学校"));
}

TEST_F(FilterToolbarTest, DepartmentPopUpOpensOnALeftReleaseOnly) {
    bar.show();
    // Before any configuration there is no pop-up to open.
    release(bar.deptBox(), Qt::LeftButton);
    // The release is sent to a band that was never initialised, so the handler has to cope with a
    // missing picker.
    EXPECT_EQ(bar.departmentPicker(), nullptr);

    bar.init(conf(1001, 2, schoolDepts()));
    PSelectDepartmentWidget* picker = bar.departmentPicker();
    ASSERT_NE(picker, nullptr);
    release(bar.deptBox(), Qt::RightButton);
    EXPECT_FALSE(picker->isVisible());
    release(bar.deptBox(), Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible());
    // The pop-up is a window of its own, so its position is global: the lower left corner of the
    // box plus a gap of 5 pixels.
    EXPECT_EQ(picker->pos(), bar.deptBox()->mapToGlobal(QPoint(0, bar.deptBox()->height() + 5)));

    // A department chosen in the pop-up narrows the record to its subtree.
    QSignalSpy records(&bar, &PSupervisionFilterToolbar::sigFilterDataChanged);
    const QModelIndex junior = indexOfId(picker->model(), 2);
    ASSERT_TRUE(junior.isValid());
    picker->columnView()->doUpdateIndex(junior);
    emit picker->columnView()->clicked(junior);
    ASSERT_EQ(records.count(), 1);
    // The list starts with the chosen department and goes on with those below it.
    EXPECT_EQ(recordAt(records, 0).dept_id_list, (QList<int>{2, 20, 21}));
    EXPECT_EQ(bar.deptBox()->currentText(), QStringLiteral("初中部"));
    // A single click leaves the pop-up open for a further choice; the double click further down
    // closes it.
    EXPECT_TRUE(picker->isVisible());
    // The same department again changes nothing.
    emit picker->columnView()->clicked(junior);
    EXPECT_EQ(records.count(), 1);
    emit picker->columnView()->doubleClicked(junior);
    EXPECT_FALSE(picker->isVisible());
}

// The department tree as a table of lists: what the root is and which ids a choice stands for.
TEST(DepartmentPicker, TreesFromDepartmentLists) {
    // One list of departments with the tree expected from it. An id of -1 means that there is no
    // tree, or no leaf to try.
    struct Case {
        const char* name;
        QVector<DeptInfo> depts;
        int rootId;                // -1: no tree
        QList<int> rootIds;        // the root's getSelectedIds
        int leafId;                // a department to choose, -1: none
        QList<int> leafIds;
    };
    // Reversing puts children ahead of their parents. The tree must not depend on parents coming
    // first, though siblings then appear in the reversed order.
    QVector<DeptInfo> reversed = schoolDepts();
    std::reverse(reversed.begin(), reversed.end());
    // In these cases the root is the last entry whose parent id is 0 or 1. In the two-roots case
    // 1, 5 and 7 qualify and 7 wins. Ids are then collected downwards from the root, so 11 and 12,
    // which only point at each other, are never reached, and a root listed below its own
    // department is not visited twice.
    const Case cases[] = {
        {"parents first", schoolDepts(), 10, {10, 2, 20, 21, 3, 30}, 20, {20}},
        {"children first", reversed, 10, {10, 3, 30, 2, 21, 20}, 2, {2, 21, 20}},
        {"two roots: the later one", {dept(1, "甲", 0), dept(5, "甲一", 1), dept(7, "乙", 1), dept(8, "乙一", 7)}, 7,
         {7, 8}, 8, {8}},
        {"empty list", {}, -1, {}, -1, {}},
        {"no root", {dept(4, "孤", 9), dept(9, "孤父", 4)}, -1, {}, -1, {}},
        {"repeated id keeps the first", {dept(10, "根", 0), dept(2, "一", 10), dept(2, "二", 10), dept(3, "三", 2)}, 10,
         {10, 2, 3}, 3, {3}},
        {"root below its own department", {dept(1, "一部", 5), dept(6, "二部", 1), dept(5, "根", 1)}, 5, {5, 1, 6}, 6,
         {6}},
        {"cycle beside the tree", {dept(10, "根", 0), dept(11, "甲", 12), dept(12, "乙", 11), dept(13, "丙", 10)}, 10,
         {10, 13}, 13, {13}},
        {"self parent", {dept(10, "根", 0), dept(14, "自", 14)}, 10, {10}, -1, {}},
    };
    for (const Case& c : cases) {
        PSelectDepartmentWidget picker(c.depts);
        const DeptInfo current = picker.getCurrentInfo();
        EXPECT_EQ(current.dept_id, c.rootId) << c.name;
        // The root reports -1 as its parent whatever the list said, for example 0 for department
        // 10. The same value comes back when there is no tree.
        EXPECT_EQ(current.parent_id, -1) << c.name;
        EXPECT_EQ(picker.getSelectedIds(), c.rootIds) << c.name;
        EXPECT_EQ(picker.model() == nullptr, c.rootId == -1) << c.name;
        // Cases without a leaf end here, which also keeps those without a model away from the
        // search below.
        if (c.leafId < 0) continue;
        const QModelIndex leaf = indexOfId(picker.model(), c.leafId);
        ASSERT_TRUE(leaf.isValid()) << c.name;
        // Making the index current is enough to change the picker's choice; no click is needed.
        picker.columnView()->doUpdateIndex(leaf);
        EXPECT_EQ(picker.getCurrentInfo().dept_id, c.leafId) << c.name;
        EXPECT_EQ(picker.getSelectedIds(), c.leafIds) << c.name;
    }
    EXPECT_EQ(PSelectDepartmentWidget(schoolDepts()).getCurrentInfo().dept_name, QStringLiteral("学校"));
    // Without a tree the picker still returns a usable value with an empty name.
    EXPECT_EQ(PSelectDepartmentWidget({}).getCurrentInfo().dept_name, QString());
}

TEST(DepartmentPicker, AChainDeeperThanTheLimitIsCut) {
    QVector<DeptInfo> chain{dept(1000, "根", 0)};
    // Each department lies under the one before, 40 levels more than allowed.
    for (int i = 1; i <= PSelectDepartmentWidget::kMaxDepth + 40; ++i) chain << dept(1000 + i, "层", 1000 + i - 1);
    PSelectDepartmentWidget picker(chain);
    // The root does not count towards the limit, hence kMaxDepth + 1 ids. Deeper departments are
    // left out while the tree above them stays.
    EXPECT_EQ(picker.getSelectedIds().size(), PSelectDepartmentWidget::kMaxDepth + 1);
}

TEST(DepartmentPicker, FirstColumnOpensWithTheRootChosen) {
    PSelectDepartmentWidget picker(schoolDepts());
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The root is current from the start, so confirming without any click is a valid choice.
    EXPECT_EQ(picker.columnView()->currentIndex().data(PColumnModel::IdRole).toInt(), 10);
    EXPECT_EQ(picker.columnView()->level(), 2);
    // isVisibleTo asks whether the widget would show if the picker did. isVisible would be false
    // here in any case, since the picker is not shown yet.
    EXPECT_FALSE(picker.findChild<QWidget*>(QStringLiteral("widget_btn"))->isVisibleTo(&picker));
    QSignalSpy chosen(&picker, &PSelectDepartmentWidget::sigDeptSelected);
    picker.show();
    // The slots are called directly because the row with their buttons is hidden. OK reports the
    // choice and closes, while cancel closes without a report.
    picker.on_btn_ok_clicked();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_FALSE(picker.isVisible());
    picker.show();
    picker.on_btn_cancel_clicked();
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_FALSE(picker.isVisible());
}

// The page selector's numbers and buttons.
TEST(SupervisionPageSelector, FollowsThePagesAndSteps) {
    // The manager holds no courses. The test emits its signals by hand to put the selector into
    // exact states.
    Lyn::SupervisionCourseManager manager;
    Lyn::SupervisionPageSelector selector(&manager);
    const auto text = [&] { return selector.numberLabel()->text(); };
    // Compares the whole rich text, so page and total are matched together with their markup.
    const auto shows = [&](int page, int total) {
        return text() == QStringLiteral("<font color=\"white\">%1</font><font color=\"#4A5059\">/ %2</font>")
                             .arg(page)
                             .arg(total);
    };
    EXPECT_TRUE(shows(0, 0));
    EXPECT_FALSE(selector.prevButton()->isEnabled());
    EXPECT_FALSE(selector.nextButton()->isEnabled());

    // The first argument is a page index from 0 and the second the number of pages, so (0, 1)
    // reads as page 1 of 1 and leaves nowhere to step.
    emit manager.pageMateUpdated(0, 1, {});
    EXPECT_TRUE(shows(1, 1));
    EXPECT_FALSE(selector.prevButton()->isEnabled());
    EXPECT_FALSE(selector.nextButton()->isEnabled());

    QSignalSpy next(&selector, &Lyn::SupervisionPageSelector::nextPage);
    QSignalSpy previous(&selector, &Lyn::SupervisionPageSelector::previousPage);
    emit manager.pageMateUpdated(0, 3, {});
    EXPECT_FALSE(selector.prevButton()->isEnabled());
    EXPECT_TRUE(selector.nextButton()->isEnabled());
    QTest::mouseClick(selector.nextButton(), Qt::LeftButton);
    // currentPage counts from 0 while the label counts from 1, so index 1 is shown as page 2 and
    // both buttons are enabled.
    EXPECT_EQ(selector.currentPage(), 1);
    EXPECT_EQ(next.count(), 1);
    EXPECT_TRUE(selector.prevButton()->isEnabled());
    EXPECT_TRUE(selector.nextButton()->isEnabled());
    QTest::mouseClick(selector.nextButton(), Qt::LeftButton);
    EXPECT_EQ(selector.currentPage(), 2);
    EXPECT_TRUE(shows(3, 3));
    // Index 2 of 3 pages is the last one, so the next button must go off right after the click.
    EXPECT_FALSE(selector.nextButton()->isEnabled());
    QTest::mouseClick(selector.prevButton(), Qt::LeftButton);
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(selector.currentPage(), 1);

    // Puts the selector on the last of three pages. The growth to four must leave the page alone
    // and only raise the total, which enables the next button again.
    selector.updatePageSelector(2, 3);
    emit manager.pageCountIncreased(4);
    EXPECT_TRUE(shows(3, 4));
    EXPECT_TRUE(selector.nextButton()->isEnabled());

    // With no pages the label shows 0 and not index 0 + 1.
    emit manager.pageMateUpdated(0, 0, {});
    EXPECT_TRUE(shows(0, 0));
    EXPECT_FALSE(selector.prevButton()->isEnabled());
    EXPECT_FALSE(selector.nextButton()->isEnabled());
    // Only the two clicks emitted nextPage. Updates coming from the manager must not, or they
    // would set off page changes of their own.
    EXPECT_EQ(next.count(), 2);
}
