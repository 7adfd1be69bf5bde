/*
 * Drives a page bar on its own, with no courseware view behind it: sets the deck size and the
 * page, clicks the buttons, types into the entry, and reads the outcome from labels and signal
 * spies.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ClassroomWindow/Canvas/H5/H5CWToolbar.h"
#include "Common/ui/CustomLineEdit.h"

namespace {

TEST(H5CWToolbarTest, PagesButtonsAndTheEntry) {
    Lyn::H5CWToolbar bar;
    EXPECT_EQ(bar.objectName(), QStringLiteral("PPTToolbarView"));
    EXPECT_EQ(bar.size(), QSize(190, 40));
    bar.SetTotalPages(10);
    bar.SetCurrentPage(3);
    EXPECT_EQ(bar.totalLabel()->text(), QStringLiteral("/10"));
    EXPECT_EQ(bar.pageEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(bar.currentPage(), 3);
    QSignalSpy pre(&bar, &Lyn::H5CWToolbar::signal_preClicked);
    QSignalSpy next(&bar, &Lyn::H5CWToolbar::signal_nextClicked);
    QSignalSpy page(&bar, &Lyn::H5CWToolbar::signal_pageChanged);
    bar.previousButton()->click();
    bar.nextButton()->click();
    bar.nextButton()->click();
    EXPECT_EQ(pre.count(), 1);
    EXPECT_EQ(next.count(), 2);
    // The entry takes only pages of the deck.
    bar.pageEdit()->clear();
    // The stray letter must not spoil the number: "7x" and Return give one signal carrying 7.
    QTest::keyClicks(bar.pageEdit(), QStringLiteral("7x"));
    QTest::keyClick(bar.pageEdit(), Qt::Key_Return);
    ASSERT_EQ(page.count(), 1);
    EXPECT_EQ(page.at(0).at(0).toInt(), 7);
    bar.pageEdit()->clear();
    // Zero lies below the first page, so Return emits nothing and the count stays at the 1 left by
    // the 7.
    QTest::keyClicks(bar.pageEdit(), QStringLiteral("0"));
    QTest::keyClick(bar.pageEdit(), Qt::Key_Return);
    EXPECT_EQ(page.count(), 1);
}

}  // namespace
