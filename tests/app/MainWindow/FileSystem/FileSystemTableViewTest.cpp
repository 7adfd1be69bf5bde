/*
 * Drives a shown FileSystemTableView over its FileSystemTableModel against a local cloud service
 * and checks what a user would see: rows, cursor, tips, ticks and the message panel. Tests that
 * need particular rows queue one reply for /netdisk/cd_pc, ask the view for "/" and wait for
 * currentDirChanged; they then send mouse, key or signal input and read back view and model.
 * Listings arrive asynchronously, so a step that expects one waits for it, and a step that expects
 * none first waits until outstanding replies are delivered. The fixture owns both objects and
 * drops the view before the model it shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "../../Common/ui/ShownAsWritten.h"
#include "Base/Locale.h"
#include "CloudFileService.h"
#include "CloudFilesTestSupport.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "MainWindow/FileSystem/FileSystemTableDelegate.h"
#include "MainWindow/FileSystem/FileSystemTableHeaderView.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTableMsgWidget.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/FileSystem/FileSystemToolTip.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using namespace CloudFilesTest;
using SkyvaneServers::ServedReply;
using SkyvaneTest::waitUntil;
using Model = Lyn::FileSystemTableModel;

namespace {


class FileSystemTableViewTest : public CloudNetTest {
protected:
    // The tree gets "/" and "/a/" with one file before the view exists, so opening "/a/" later can
    // be answered without a prepared reply. The view must really be shown: the tests ask
    // isVisible() of its child widgets, which is false under a hidden window, and aim mouse moves
    // at cell positions.
    void SetUp() override {
        CloudNetTest::SetUp();
        cloud->addDir(10001, false, "/");
        cloud->addDir(10001, false, "/a/");
        cloud->addFile(10001, false, CloudFileService::File{"/a/in.pdf", "", 10, 1700000000, 2});
        model = std::make_unique<Model>();
        view = std::make_unique<FileSystemTableView>();
        view->setModel(model.get());
        view->resize(1000, 500);
        view->show();
        // A fatal failure here makes gtest skip the test body, so no test runs on a view without a
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), SkyvaneTest::kWaitMs));
    }
    // The view still points at the model, so it goes first; the base fixture is taken down last.
    void TearDown() override {
        view.reset();
        model.reset();
        CloudNetTest::TearDown();
    }
    // Queues a successful listing as the next answer, so a test chooses its rows whatever the tree
    // holds. Folders come before files: one folder and one file give rows 0 and 1. The result is
    // false when currentDirChanged does not come in time.
    bool listReply(const QJsonArray& dirs, const QJsonArray& files) {
        cloud->failNext("/netdisk/cd_pc", ServedReply::envelope(0, "ok", {{"cd_dir", "/"}, {"public", 0},
                                                                          {"dirs", dirs}, {"files", files}}));
        return waitFor([&] { view->update("/", false); });
    }
    // The spy is made before the action runs, so a signal emitted during the action itself is
    // counted too.
    bool waitFor(const std::function<void()>& action) {
        QSignalSpy changed(view.get(), &FileSystemTableView::currentDirChanged);
        action();
        return waitUntil([&] { return changed.count() > 0; });
    }
    QPoint centreOf(int row, int column) const { return view->visualRect(model->index(row, column)).center(); }
    // Sends the move straight to the viewport, with pos in viewport coordinates as visualRect
    // gives them. sendEvent returns after the event is handled, so hover state can be checked on
    // the next line. No button is down: it is a hover, not a drag.
    void moveTo(const QPoint& pos) {
        QMouseEvent event(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }

    std::unique_ptr<Model> model;
    std::unique_ptr<FileSystemTableView> view;
};

TEST_F(FileSystemTableViewTest, SetUpAsATableOfFolders) {
    EXPECT_EQ(view->objectName(), "FileSystemTableView");
    EXPECT_EQ(view->columnWidth(0), 56);
    EXPECT_EQ(view->columnWidth(1), 400);
    EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 42);
    EXPECT_TRUE(view->hasMouseTracking());
    // Zero and negative widths carry no expectation of their own; getting past both calls is the
    // check.
    view->setElidedTextWidth(0);
    view->setElidedTextWidth(-5);
    // Column 0 is 56 wide with the check boxes shown and 20 without them; the delegate's flag has
    // to change together with the width.
    view->setCheckColHidden(false);
    EXPECT_EQ(view->columnWidth(0), 56);
    EXPECT_TRUE(view->rowDelegate()->isCheckBoxShown());
    view->setCheckColHidden(true);
    EXPECT_EQ(view->columnWidth(0), 20);
    EXPECT_FALSE(view->rowDelegate()->isCheckBoxShown());
}

TEST_F(FileSystemTableViewTest, DoubleClickReturnAndDelete) {
    ASSERT_TRUE(listReply({dirJson("/a/", false)}, {fileJson("/x.pdf", false)}));
    // The filter leaves the folder "a" and drops "x.pdf", hence one row. Filter and tick-all are
    // both set here so that opening a folder has something to clear.
    model->setFilter("a");
    ASSERT_EQ(view->itemCount(), 1);
    view->fileHeader()->checkAllBox->setChecked(true);
    // Column 0 of a folder does nothing.
    emit view->doubleClicked(model->index(0, 0));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());  // a listing it asked for would be in by now
    EXPECT_EQ(view->curPath(), "/");
    // The queued reply was used up by listReply, so this listing comes from the tree of SetUp.
    // Arriving in the new folder resets the filter and the tick-all box.
    ASSERT_TRUE(waitFor([&] { emit view->doubleClicked(model->index(0, 1)); }));
    EXPECT_EQ(view->curPath(), "/a/");
    EXPECT_EQ(model->currentFilter(), QString());
    EXPECT_FALSE(view->fileHeader()->checkAllBox->isChecked());

    // The view is in "/a/" by now; the Return checks need a listing of "/" with a folder in row 0
    // and a file in row 1.
    ASSERT_TRUE(listReply({dirJson("/a/", false)}, {fileJson("/x.pdf", false)}));
    // Return on a selected file, or with nothing selected, is consumed and does nothing.
    view->selectRow(1);
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(view->curPath(), "/");
    view->selectRow(0);
    ASSERT_TRUE(waitFor([&] { QTest::keyClick(view.get(), Qt::Key_Return); }));
    EXPECT_EQ(view->curPath(), "/a/");

    QSignalSpy deleteKey(view.get(), &FileSystemTableView::deleteKeyPressed);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(deleteKey.count(), 1);
}

TEST_F(FileSystemTableViewTest, HoverDeleteRectangleAndFailureTip) {
    // The second file carries the code 1005, which the tip below words as page 5.
    ASSERT_TRUE(listReply({}, {fileJson("/x.pdf", false), fileJson("/deck.pptx", false, 3, 1005)}));
    moveTo(centreOf(0, 1));
    EXPECT_EQ(model->hoverRow, 0);
    const QRect del = view->rowDelegate()->getDeleteOptionBtnRect(model->index(0, 6));
    // The centre of the delete rectangle gives the hand. The next point lies 3 pixels above and
    // left of its corner, just outside, and has to bring the arrow back.
    moveTo(del.center());
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    moveTo(del.topLeft() - QPoint(3, 3));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);

    // Calls the slot directly, so no hover delay is involved. Moving to another row afterwards has
    // to hide the tip again.
    view->slotShowToolTip(model->index(1, 3));
    EXPECT_TRUE(view->transTip()->isVisible());
    EXPECT_TRUE(view->transTip()->messageLabel()->text().startsWith(QStringLiteral("在转码PPT文件第5页")));
    moveTo(centreOf(0, 1));
    EXPECT_FALSE(view->transTip()->isVisible());

    QEvent leave(QEvent::Leave);
    // Leave goes to the view itself, unlike the moves, which go to its viewport. A hoverRow of -1
    // means that no row is hovered.
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(model->hoverRow, -1);
}

// A file's name is whatever its owner called it: the tip of a shortened name shows markup as its characters.
TEST_F(FileSystemTableViewTest, TheTipOfAShortenedNameShowsItAsWritten) {
    // QToolTip renders text that looks like markup, so an unescaped name would appear as an image
    // tag instead of its characters. That is why the text as displayed is compared, not the string
    // given to the tip.
    const QString name = QStringLiteral("<img src=x width=900>第一讲讲义（含习题与答案）.pdf");
    ASSERT_TRUE(listReply({}, {fileJson(QStringLiteral("/") + name, false)}));
    // 60 pixels are too few for this name. The role is asserted first, since the test is about the
    // tip of a shortened name.
    view->setElidedTextWidth(60);
    const QModelIndex cell = model->index(0, Model::NameColumn);
    ASSERT_TRUE(cell.data(Model::NameElidedRole).toBool());
    view->slotShowToolTip(cell);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(SkyvaneTest::shownToolTip(QToolTip::text()), name);
    // The tip is one window for the whole application; left open it would still be visible in the
    // next test.
    QToolTip::hideText();
}

TEST_F(FileSystemTableViewTest, TickAllFollowsTheRows) {
    ASSERT_TRUE(listReply({dirJson("/pub/", true)}, {fileJson("/x.pdf", false), fileJson("/y.pdf", false)}));
    QCheckBox* box = view->fileHeader()->checkAllBox;
    QSignalSpy count(view.get(), &FileSystemTableView::selectedCountChanged);
    // Three rows are listed but two get ticked: the shared folder in row 0 cannot be selected and
    // must not keep the box from counting as full.
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(model->getSelectedItemCount(), 2);
    EXPECT_FALSE(model->getFile(0)->selected);
    // Unticking one of the two leaves 1, which clears the tick-all box and is announced. Ticking
    // it again fills the box without a click on it.
    model->setData(model->index(1, 0), false, Model::FolderOrTickRole);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(count.last().at(0).toInt(), 1);
    model->setData(model->index(1, 0), true, Model::FolderOrTickRole);
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_EQ(model->getSelectedItemCount(), 0);

    // An all-shared folder offers nothing to tick: the box stays clear.
    ASSERT_TRUE(listReply({dirJson("/pub/", true)}, {}));
    // Emitted by hand to make the view work out the box again. With nothing tickable, 0 of 0
    // ticked must not count as everything ticked.
    emit model->dataChanged(model->index(0, 0), model->index(0, 6));
    EXPECT_FALSE(box->isChecked());
}

TEST_F(FileSystemTableViewTest, AListingFailureShowsThePanelAndRelistsOnceOnRecovery) {
    // Moves away from "/" first, so that the path kept after the failure can be told from the
    // starting one.
    ASSERT_TRUE(waitFor([&] { view->update("/a/", false); }));
    EXPECT_EQ(view->itemCount(), 1);
    EXPECT_FALSE(view->getMsgWidget()->isVisible());
    cloud->failNext("/netdisk/cd_pc", ServedReply().dropped());
    QSignalSpy failed(model.get(), &Model::netError);
    view->refresh();
    EXPECT_TRUE(view->loadingLabel()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_TRUE(view->getMsgWidget()->isVisible());
    EXPECT_EQ(view->getMsgWidget()->iconLabel()->objectName(), "FileSystemTableMsgWidget_errorIcon");
    EXPECT_FALSE(view->loadingLabel()->isVisible());
    EXPECT_EQ(view->curPath(), "/a/");

    // Taken after the failed request, so the difference below counts the relisting alone.
    const int before = service().requestsTo("/netdisk/cd_pc").size();
    // A request from another helper succeeds, and that is enough to make the view list its folder
    // again. Waiting for outstanding replies gives a second relisting time to show up in the
    // count, which must rise by exactly one.
    FileSystemHttpHelper other;
    other.fetchFile("/a/in.pdf", false);
    ASSERT_TRUE(waitUntil([&] { return view->itemCount() == 1; }));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(service().requestsTo("/netdisk/cd_pc").size(), before + 1);
    EXPECT_FALSE(view->getMsgWidget()->isVisible());

    // An empty folder shows the empty form.
    ASSERT_TRUE(listReply({}, {}));
    // The same panel serves the error and the empty folder; the object name of its icon tells
    // which form is showing.
    EXPECT_TRUE(view->getMsgWidget()->isVisible());
    EXPECT_EQ(view->getMsgWidget()->iconLabel()->objectName(), "FileSystemTableMsgWidget_emptyIcon");
}

}  // namespace
