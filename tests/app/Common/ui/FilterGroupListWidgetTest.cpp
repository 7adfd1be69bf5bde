/*
 * Checks a filter popup that lists one tickable row per value below an "all" row, mostly by
 * clicking it as a user would. makeItems builds the input, clickRow sends check box clicks, and
 * rowStates reads the rows back; the "all" row is row 0, so item i sits in row i + 1. Clicking
 * rows only changes their state: the ticked values leave the popup through sigSelectFinished when
 * OK is clicked, along with the id given to setId. Other tests cover sizes, hover colours, text
 * display and a row widget used on its own.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include "Common/ui/FilterGroupListItemWidget.h"
#include "Common/ui/FilterGroupListWidget.h"
#include "Common/ui/RORirode.h"
#include "ShownAsWritten.h"
#include "UiTestSupport.h"

namespace {

using Lyn::FilterGroupListItemWidget;
using Lyn::FilterGroupListWidget;

// Values run from 1 to count and the first checkedCount of them start ticked: makeItems(3, 2)
// gives 1, 2 and 3, with 1 and 2 ticked.
QList<RuvFilter::Data> makeItems(int count, int checkedCount) {
    QList<RuvFilter::Data> items;
    for (int i = 0; i < count; ++i) {
        RuvFilter::Data item;
        item.value = i + 1;
        item.text = QStringLiteral("第%1组").arg(i + 1);
        item.checked = i < checkedCount;
        items << item;
    }
    return items;
}

// A user's click on a row's check box.
void clickRow(FilterGroupListWidget& popup, int row) { popup.rowWidget(row)->checkBox()->click(); }

// The loop follows the list's own count, so a popup of three values yields four states, the first
// being that of the "all" row.
QList<bool> rowStates(const FilterGroupListWidget& popup) {
    QList<bool> states;
    for (int row = 0; row < popup.listWidget()->count(); ++row) states << popup.rowWidget(row)->getChecked();
    return states;
}

// SetUpTestSuite runs once, before the first test of the suite, so the popups are all built with
// the skin already in place.
class FilterPopupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
};

TEST_F(FilterPopupTest, SizesAndInitialAllRow) {
    // A row takes 26 pixels and the "all" row counts too, so 3 values need 4 x 26 = 104. The
    // height stops at 180, which 6 values already reach because 7 x 26 would be 182. With no
    // values the "all" row is still there but unticked: an empty list does not count as all
    // selected.
    const struct {
        int count;
        int checked;
        int listHeight;
        bool allTicked;
    } cases[] = {{0, 0, 26, false},  {3, 3, 104, true}, {3, 2, 104, false},
                 {5, 0, 156, false}, {6, 6, 180, true}, {7, 0, 180, false}};
    for (const auto& c : cases) {
        FilterGroupListWidget popup(makeItems(c.count, c.checked));
        EXPECT_EQ(popup.width(), 128);
        EXPECT_EQ(popup.minimumWidth(), 128);
        EXPECT_EQ(popup.maximumWidth(), 128);
        // Equal minimum and maximum heights pin the list, so a layout can neither stretch nor
        // squeeze it.
        EXPECT_EQ(popup.listWidget()->minimumHeight(), c.listHeight) << c.count;
        EXPECT_EQ(popup.listWidget()->maximumHeight(), c.listHeight) << c.count;
        EXPECT_EQ(popup.listWidget()->count(), c.count + 1);
        FilterGroupListItemWidget* all = popup.rowWidget(0);
        EXPECT_EQ(all->itemType(), RuvFilter::ItemAll);
        EXPECT_EQ(all->label()->text(), QStringLiteral("全部"));
        EXPECT_EQ(all->getChecked(), c.allTicked) << c.count;
        EXPECT_EQ(popup.isAllselected(), c.allTicked);
        EXPECT_EQ(popup.listWidget()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(popup.windowType(), Qt::Popup);
        for (int row = 1; row <= c.count; ++row) EXPECT_EQ(popup.rowWidget(row)->size(), QSize(128, 26));
    }
}

TEST_F(FilterPopupTest, AGroupNameWithMarkupShowsAsWritten) {
    // Group names are what the members' clients declared.
    QList<RuvFilter::Data> items = makeItems(1, 0);
    items[0].text = QStringLiteral("<img src=file:///tmp/x.png width=2000>");
    FilterGroupListWidget popup(items);
    const QLabel* label = popup.rowWidget(1)->label();
    EXPECT_EQ(label->text(), items[0].text);
    // By default a QLabel guesses the format and may render a string like this as rich text.
    // text() returns the raw string in either case, so the check above says nothing about the
    // display and the format has to be tested as well.
    EXPECT_TRUE(SkyvaneTest::shownAsWritten(label->textFormat(), label->text()));
}

TEST_F(FilterPopupTest, ButtonsCarryTableTexts) {
    FilterGroupListWidget popup(makeItems(2, 0));
    EXPECT_EQ(popup.findChild<QPushButton*>(QStringLiteral("btnCancel"))->text(), QStringLiteral("取消"));
    EXPECT_EQ(popup.findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QStringLiteral("确定"));
}

TEST_F(FilterPopupTest, SevenValuesScroll) {
    FilterGroupListWidget popup(makeItems(7, 0));
    popup.show();
    // Eight rows of 26 need 208 pixels and only 180 are allowed. The scroll range is settled when
    // the list is laid out, so the popup is shown and events are processed before the range is
    // read.
    QApplication::processEvents();
    EXPECT_GT(popup.listWidget()->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(popup.listWidget()->horizontalScrollBar()->isVisible());
}

TEST_F(FilterPopupTest, AllRowStaysInStepWithValueRows) {
    FilterGroupListWidget popup(makeItems(3, 0));
    QSignalSpy finished(&popup, &FilterGroupListWidget::sigSelectFinished);
    // The steps share one popup and each expected state builds on the one before, so their order
    // matters. The fourth step clears every row; the fifth then ticks one value of three, which is
    // not enough to tick "all".
    const struct {
        int row;
        QList<bool> expected;
    } steps[] = {
        {0, {true, true, true, true}},    // ticking "all" ticks every value
        {2, {false, true, false, true}},  // unticking one value unticks "all"
        {2, {true, true, true, true}},    // ticking the last unticked value ticks it again
        {0, {false, false, false, false}}, {1, {false, true, false, false}},
    };
    for (const auto& s : steps) {
        clickRow(popup, s.row);
        EXPECT_EQ(rowStates(popup), s.expected) << s.row;
    }
    // None of the clicks reports anything, those on the "all" row included, because reporting
    // waits for OK.
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(FilterPopupTest, OkHandsBackTickedValuesInOrder) {
    QList<RuvFilter::Data> items = makeItems(4, 0);
    // One string among integers checks that a value comes back as given, whatever its type.
    items[2].value = QStringLiteral("助教");
    FilterGroupListWidget popup(items);
    popup.setId(2);
    QSignalSpy finished(&popup, &FilterGroupListWidget::sigSelectFinished);
    popup.show();
    // Rows 4, 3 and 1 hold items 3, 2 and 0. They are clicked from the bottom up, so the expected
    // order 0, 2, 3 shows that the result follows the list and not the clicks.
    clickRow(popup, 4);
    clickRow(popup, 3);
    clickRow(popup, 1);
    popup.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0), QVariant(2));
    const auto selected = finished.at(0).at(1).value<QList<RuvFilter::Data>>();
    ASSERT_EQ(selected.size(), 3);
    const int expectedRows[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(selected.at(i).value, items.at(expectedRows[i]).value);
        EXPECT_EQ(selected.at(i).text, items.at(expectedRows[i]).text);
        // The input items were all unticked, so this flag must come from the clicks.
        EXPECT_TRUE(selected.at(i).checked);
    }
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(FilterPopupTest, OkWithNothingAndCancel) {
    FilterGroupListWidget empty({});
    empty.setId(QStringLiteral("group"));
    QSignalSpy emptySpy(&empty, &FilterGroupListWidget::sigSelectFinished);
    // OK with nothing to select still reports once, with the id and an empty list. A listener can
    // therefore tell it from Cancel, which sends no signal.
    empty.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    ASSERT_EQ(emptySpy.count(), 1);
    EXPECT_EQ(emptySpy.at(0).at(0), QVariant(QStringLiteral("group")));
    EXPECT_TRUE(emptySpy.at(0).at(1).value<QList<RuvFilter::Data>>().isEmpty());

    // Both values start ticked, so the silence after Cancel is not due to an empty selection.
    FilterGroupListWidget popup(makeItems(2, 2));
    QSignalSpy spy(&popup, &FilterGroupListWidget::sigSelectFinished);
    popup.show();
    popup.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(FilterPopupTest, HoverGreysUntickedRowsAndTickedRowsStayGrey) {
    FilterGroupListWidget popup(makeItems(2, 1));
    const QString grey = RORirode::getStyleColor("#F5F5F5");
    const QString white = RORirode::getStyleColor("#FFFFFF");
    FilterGroupListItemWidget* ticked = popup.rowWidget(1);
    FilterGroupListItemWidget* unticked = popup.rowWidget(2);
    EXPECT_TRUE(ticked->styleSheet().contains(grey));
    EXPECT_TRUE(unticked->styleSheet().contains(white));
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(unticked, &enter);
    EXPECT_TRUE(unticked->styleSheet().contains(grey));
    QApplication::sendEvent(unticked, &leave);
    EXPECT_TRUE(unticked->styleSheet().contains(white));
    // The pointer leaving must not turn a ticked row white, because its grey stands for the tick
    // and not for the hover.
    QApplication::sendEvent(ticked, &enter);
    QApplication::sendEvent(ticked, &leave);
    EXPECT_TRUE(ticked->styleSheet().contains(grey));
}

TEST_F(FilterPopupTest, RowSetCheckedDoesNotReport) {
    RuvFilter::Data data;
    data.text = QStringLiteral("学生");
    FilterGroupListItemWidget row(RuvFilter::ItemNormal, data);
    QSignalSpy spy(&row, &FilterGroupListItemWidget::sigCheckedChanged);
    // setChecked updates the box and itemData without a signal; a click on the box does send one.
    // The click here unticks the row again, which is why the signal carries false.
    row.setChecked(true);
    EXPECT_TRUE(row.getChecked());
    EXPECT_TRUE(row.itemData().checked);
    EXPECT_EQ(spy.count(), 0);
    row.checkBox()->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), int(RuvFilter::ItemNormal));
    EXPECT_FALSE(spy.at(0).at(1).toBool());
    EXPECT_EQ(row.objectName(), QStringLiteral("FilterGroupListItemWidget"));
    EXPECT_EQ(row.minimumHeight(), 26);
}

TEST_F(FilterPopupTest, MetaTypesAreRegisteredByName) {
    FilterGroupListWidget popup({});
    // QMetaType::type returns 0 for a name that has not been registered.
    EXPECT_NE(QMetaType::type("RuvFilter::Data"), 0);
    EXPECT_NE(QMetaType::type("QList<RuvFilter::Data>"), 0);
    const QVariant list = QVariant::fromValue(makeItems(2, 1));
    EXPECT_TRUE(list.canConvert<QVariantList>());
}

}  // namespace
