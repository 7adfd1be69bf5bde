/*
 * Tests the mouse handling, cell widgets and drag and drop of the file table on a real, visible
 * QTableView. Listings are scripted as replies of a local test service and loaded through the
 * model; synthetic mouse events and repaints then drive the delegate and the drag filter. Results
 * are read from signals, from widgets placed in cells, and from the requests that reach the
 * service. The view has to be exposed before cell rectangles are used, and painted before its cell
 * widgets are inspected. Small tests without the fixture cover the cell geometry and the counted
 * animation.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>

#include "Base/Locale.h"
#include "CloudFileService.h"
#include "CloudFilesTestSupport.h"
#include "MainWindow/FileSystem/FileSystemTableDelegate.h"
#include "MainWindow/FileSystem/FileSystemTableDragDelegate.h"
#include "MainWindow/FileSystem/FileSystemTableHeaderView.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTableMsgWidget.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using namespace CloudFilesTest;
using SkyvaneServers::ServedReply;
using SkyvaneTest::waitUntil;
using Model = Lyn::FileSystemTableModel;

namespace {


class FileSystemTableDelegateTest : public CloudNetTest {
protected:
    void SetUp() override {
        CloudNetTest::SetUp();
        model = std::make_unique<Model>();
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        // The fixture keeps plain pointers to the delegate and the drag filter and never deletes
        // them; both are tied to the view, so neither may be used once TearDown has reset it.
        delegate = new FileSystemTableDelegate(view.get());
        view->setItemDelegate(delegate);
        drag = new FileSystemTableDragDelegate(view.get());
        // An item view gets its mouse events on the viewport, so a filter installed on the view
        // itself would miss them.
        view->viewport()->installEventFilter(drag);
        // Qt emits the view's entered signal on button-less moves only while mouse tracking is on.
        view->setMouseTracking(true);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(42);
        // Fixed sizes make the geometry predictable: the first three columns add up to 56 + 400 +
        // 80 = 536, the left edge of column 3, and row 1 starts at y = 42. Column 6 is not set
        // here and stretches over the rest of the width.
        const int widths[] = {56, 400, 80, 20, 100, 150};
        for (int c = 0; c < 6; ++c) view->setColumnWidth(c, widths[c]);
        view->horizontalHeader()->setStretchLastSection(true);
        view->resize(1000, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), SkyvaneTest::kWaitMs));
    }
    void TearDown() override {
        // The view goes first, while the model it shows still exists, and both go before the base
        // class tears down the service.
        view.reset();
        model.reset();
        CloudNetTest::TearDown();
    }
    bool listReply(const QJsonArray& dirs, const QJsonArray& files, bool isPublic = false) {
        // Despite its name, failNext is used here to script a successful reply with code 0, so the
        // rows come from the arguments and not from what the service has stored.
        cloud->failNext("/netdisk/cd_pc",
                        ServedReply::envelope(0, "ok", {{"cd_dir", "/"}, {"public", isPublic ? 1 : 0},
                                                        {"dirs", dirs}, {"files", files}}));
        // The spy must exist before reset starts the request, or an early pathChanged could be
        // missed. A timeout makes the function return false.
        QSignalSpy changed(model.get(), &Model::pathChanged);
        model->reset("/", isPublic);
        return waitUntil([&] { return changed.count() > 0; });
    }
    QPoint centreOf(int row, int column) const { return view->visualRect(model->index(row, column)).center(); }
    void send(QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons) {
        // As in real Qt events, a move has no causing button and reports the held one only through
        // buttons; a release names the left button but no longer lists it as held.
        QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void dragRow(int from, int to) {
        const QPoint start = centreOf(from, 1);
        const QPoint end = centreOf(to, 1);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // A short move comes first so that the drag starts on its source row: 8 pixels below the
        // centre of a 42-pixel row is still inside it. Only then does the pointer jump to the
        // target.
        send(QEvent::MouseMove, start + QPoint(0, 8), Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    }
    void repaint() {
        // Painting happens at once here; processEvents then runs whatever the paint left queued,
        // so callers can check cell widgets straight afterwards.
        view->viewport()->repaint();
        QApplication::processEvents();
    }

    std::unique_ptr<Model> model;
    std::unique_ptr<QTableView> view;
    FileSystemTableDelegate* delegate = nullptr;
    FileSystemTableDragDelegate* drag = nullptr;
};

TEST(FileSystemTableDelegateGeometry, RectanglesOfACell) {
    // The box is centred vertically, 42 + (42 - 12) / 2 = 57, but sits 20 pixels from the left
    // edge; centring in 56 would give 22.
    EXPECT_EQ(FileSystemTableDelegate::getCheckRect(QRect(0, 42, 56, 42)), QRect(20, 57, 12, 12));
    // The icon starts at the cell's left edge and is centred in height: (42 - 18) / 2 = 12.
    EXPECT_EQ(FileSystemTableDelegate::getTransErrorIconRect(QRect(536, 0, 20, 42)), QRect(536, 12, 18, 18));
}

TEST(FileSystemMovieTest, CountStartsAndStops) {
    FileSystemMovie movie(QStringLiteral(":/Image/Content/Filesystem/file_transing.gif"), "gif");
    ASSERT_TRUE(movie.isValid());
    // Releasing at zero must leave the count at zero. Were it to fall to -1, the two increases
    // below would reach only 1 and the first release would stop the movie.
    movie.decreaseRefCount();
    EXPECT_EQ(movie.refCount(), 0);
    movie.increaseRefCount();
    movie.increaseRefCount();
    EXPECT_EQ(movie.state(), QMovie::Running);
    movie.decreaseRefCount();
    EXPECT_EQ(movie.state(), QMovie::Running);
    movie.decreaseRefCount();
    EXPECT_EQ(movie.state(), QMovie::NotRunning);
}

TEST_F(FileSystemTableDelegateTest, ConvertingRowsShareOneAnimationThatStopsWithTheLast) {
    ASSERT_TRUE(listReply({}, {fileJson("/a.pptx", false, 1), fileJson("/b.pptx", false, 1), fileJson("/c.pdf", false)}));
    repaint();
    FileSystemMovie* movie = delegate->statusMovie();
    // Each converting row holds one reference on the same movie, so two such rows count 2; the PDF
    // row is not converting and adds none.
    EXPECT_EQ(movie->refCount(), 2);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_NE(view->indexWidget(model->index(0, 3)), nullptr);
    EXPECT_EQ(view->indexWidget(model->index(2, 3)), nullptr);

    emit WebSocketJobDispatcher::getInstance()->fileSysNotify(119, R"({"filepath":"/a.pptx","trans_status":3,"upload_status":2,"trans_result_code":1005})");
    repaint();
    // Leaving the converting state has to remove the cell's widget as well as its reference,
    // whether the conversion ended in failure, as here, or in success, as for the second file.
    EXPECT_EQ(view->indexWidget(model->index(0, 3)), nullptr);
    EXPECT_EQ(movie->refCount(), 1);
    emit WebSocketJobDispatcher::getInstance()->fileSysNotify(119, R"({"filepath":"/b.pptx","trans_status":2,"upload_status":2})");
    repaint();
    EXPECT_EQ(movie->refCount(), 0);
    EXPECT_EQ(movie->state(), QMovie::NotRunning);

    // A reset takes the cells and the count with it.
    ASSERT_TRUE(listReply({}, {fileJson("/a.pptx", false, 1)}));
    repaint();
    EXPECT_EQ(movie->refCount(), 1);
    ASSERT_TRUE(listReply({}, {fileJson("/c.pdf", false)}));
    // There is no repaint between the listing and this check, so the reset itself has to release
    // the references of the old rows.
    EXPECT_EQ(movie->refCount(), 0);
    EXPECT_EQ(movie->state(), QMovie::NotRunning);
}

TEST_F(FileSystemTableDelegateTest, TickBoxDeleteButtonAndRowClicks) {
    ASSERT_TRUE(listReply({dirJson("/pub/", true)}, {fileJson("/a.pdf", false)}));
    QSignalSpy publicClicked(delegate, &FileSystemTableDelegate::publicFileClicked);
    QSignalSpy deleteClicked(delegate, &FileSystemTableDelegate::deleteRowClicked);
    QSignalSpy rowClicked(delegate, &FileSystemTableDelegate::rowClicked);

    // Clicking the tick box of a public row raises publicFileClicked and leaves the row unticked.
    const QRect pubBox = FileSystemTableDelegate::getCheckRect(view->visualRect(model->index(0, 0)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pubBox.center());
    EXPECT_EQ(publicClicked.count(), 1);
    EXPECT_FALSE(model->getFile(0)->selected);

    const QRect box = FileSystemTableDelegate::getCheckRect(view->visualRect(model->index(1, 0)));
    // One pixel left of the box is already a miss. It does not tick the row, and it does not count
    // as a row click either.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.topLeft() - QPoint(1, 0));
    EXPECT_FALSE(model->getFile(1)->selected);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(model->getFile(1)->selected);
    EXPECT_TRUE(rowClicked.isEmpty());

    // A public row has no delete button, which shows as an empty rectangle. For own rows it is an
    // 18 by 18 square whose corner lies 9 pixels left of and above the cell's centre.
    EXPECT_TRUE(delegate->getDeleteOptionBtnRect(model->index(0, 6)).isEmpty());
    const QRect del = delegate->getDeleteOptionBtnRect(model->index(1, 6));
    EXPECT_EQ(del.size(), QSize(18, 18));
    const QRect cell = view->visualRect(model->index(1, 6));
    EXPECT_EQ(del.topLeft(), QPoint(cell.left() + cell.width() / 2 - 9, cell.top() + cell.height() / 2 - 9));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, del.center());
    ASSERT_EQ(deleteClicked.count(), 1);
    EXPECT_EQ(deleteClicked.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(rowClicked.isEmpty());

    // A click on the name column is what raises rowClicked; the tick box and the delete button
    // handled their clicks without it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(1, 1));
    ASSERT_EQ(rowClicked.count(), 1);
    EXPECT_EQ(rowClicked.at(0).at(0).toModelIndex().row(), 1);
}

TEST_F(FileSystemTableDelegateTest, DraggingAFileOntoAnOwnFolderMovesIt) {
    // Folders are listed first, so row 0 is the own folder, row 1 the public folder, and rows 2
    // and 3 are the files.
    ASSERT_TRUE(listReply({dirJson("/b/", false), dirJson("/pub/", true)},
                          {fileJson("/a/x.pdf", false), fileJson("/a/y.pdf", false)}));
    QSignalSpy done(drag, &TableDragDelegate::dragDone);
    auto moves = [&] { return service().requestsTo("/netdisk/file/move"); };

    // Onto a public folder, onto a file, and a folder dragged: nothing is sent.
    dragRow(2, 1);
    dragRow(2, 3);
    dragRow(0, 2);
    // Waiting for outstanding replies gives a wrongly sent move time to show up; checking at once
    // could pass too early.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(moves().isEmpty());

    dragRow(2, 0);
    ASSERT_TRUE(waitUntil([&] { return !moves().isEmpty(); }));
    const QJsonObject body = QJsonDocument::fromJson(moves().first().body).object();
    EXPECT_EQ(body.value("src_path").toString(), "/a/x.pdf");
    // The destination is a full file path, the target folder plus the file's own name, and not
    // just the folder.
    EXPECT_EQ(body.value("dest_path").toString(), "/b/x.pdf");
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }));
    EXPECT_EQ(moves().size(), 1);
}

TEST_F(FileSystemTableDelegateTest, MessagePanelAndHeaderBox) {
    FileSystemTableMsgWidget panel;
    panel.showEmptyMsg();
    EXPECT_EQ(panel.iconLabel()->objectName(), "FileSystemTableMsgWidget_emptyIcon");
    EXPECT_EQ(panel.messageLabel()->text(), QStringLiteral("空空如也，没有文件哦~"));
    panel.showNetErrorMsg();
    EXPECT_EQ(panel.iconLabel()->objectName(), "FileSystemTableMsgWidget_errorIcon");
    EXPECT_EQ(panel.messageLabel()->text(), QStringLiteral("云盘加载失败，请检查网络"));
    EXPECT_EQ(panel.iconLabel()->size(), QSize(140, 140));

    auto* header = new FileSystemTableHeaderView(view.get());
    view->setHorizontalHeader(header);
    header->resizeSection(0, 56);
    // Qt reports a section resize only when the width really changes. With two different widths in
    // a row at least one is a change, and the container must follow it to 60.
    header->resizeSection(0, 60);
    EXPECT_EQ(header->checkAllContainer()->geometry(), QRect(0, 0, 60, header->sizeHint().height()));
    EXPECT_EQ(header->checkAllBox->objectName(), "CommonCheckBox");
}

TEST_F(FileSystemTableDelegateTest, TheDragFrameShowsTheForbiddenSignOverNoTarget) {
    ASSERT_TRUE(listReply({dirJson("/b/", false), dirJson("/pub/", true)}, {fileJson("/a/x.pdf", false)}));
    const QPoint start = centreOf(2, 1);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(0, 8), Qt::LeftButton);
    auto* frame = dynamic_cast<FileSystemTableDragDelegate::FileSystemDragDisplayWidget*>(drag->displayFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->nameLabel->text(), "x.pdf");
    // The comparison is pixel by pixel, so the expected picture has to be scaled to the same size
    // with the same smoothing as the one in the frame.
    const QImage forbid = QPixmap(":/Image/Content/Filesystem/icon_forbid.png")
                              .scaled(22, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .toImage();
    auto shown = [&] { return frame->iconLabel->pixmap(Qt::ReturnByValue).toImage(); };
    // The signal is emitted by hand in place of a real pointer move: the frame picks its icon from
    // the row the view reports as entered.
    emit view->entered(model->index(1, 1));  // a public folder
    EXPECT_EQ(shown(), forbid);
    emit view->entered(model->index(0, 1));  // an own folder: the file's icon
    EXPECT_NE(shown(), forbid);
    emit view->entered(model->index(2, 1));  // a file
    EXPECT_EQ(shown(), forbid);
    // Letting go over the dragged row itself also ends the drag and hides the frame.
    send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
