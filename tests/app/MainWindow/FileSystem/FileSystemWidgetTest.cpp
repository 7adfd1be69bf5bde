/*
 * Exercises the cloud file page, its option bar, dialogs and upload window as live widgets over a
 * folder of three small files. Slots and signals are mostly driven directly, and results are read
 * back from the widgets, the table model and the requests the test service has recorded. Much of
 * the work finishes later, so the tests wait on a condition before they compare. The upload queue
 * is a single shared instance that outlives each test, so row counts are taken relative to a
 * starting value or the queue is emptied first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "CloudFileService.h"
#include "CloudFilesTestSupport.h"
#include "Common/GlobalConfig.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomInputDlg.h"
#include "Common/ui/CustomLineEdit.h"
#include "MainWindow/FileSystem/FileSystemOptionWidget.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTableMsgWidget.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/FileSystem/FileSystemTraceWidget.h"
#include "MainWindow/FileSystem/FileSystemWidget.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableView.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadWidget.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using namespace CloudFilesTest;
using SkyvaneTest::waitUntil;

namespace {

// Gives each test a fresh, visible page that has already listed its root. The helpers below read
// the page and the service without changing either, except listRoot and typeText.
class FileSystemWidgetTest : public CloudNetTest {
protected:
    // The order matters: the base fixture comes first because cloud is used right after it, and
    // the three files are added before the page asks for its listing. A failed ASSERT here makes
    // gtest skip the test body, so the tests can rely on three rows being present.
    void SetUp() override {
        CloudNetTest::SetUp();
        cloud->addDir(kUid, false, "/");
        for (const char* path : {"/a.pdf", "/b.pdf", "/c.pdf"}) {
            CloudFileService::File f;
            f.path = QString::fromUtf8(path);
            f.size = 10;
            f.createTime = 1700000000;
            f.transStatus = 2;
            cloud->addFile(kUid, false, f);
        }
        page = std::make_unique<FileSystemWidget>();
        page->resize(1000, 640);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), SkyvaneTest::kWaitMs));
        ASSERT_TRUE(listRoot());
    }
    // The page is destroyed first, while what the base fixture set up is still there.
    void TearDown() override {
        page.reset();
        CloudNetTest::TearDown();
    }
    // The spy is attached before the update, so the signal is counted whether it comes during the
    // call or later from the event loop. Returns false when no signal arrives in time.
    bool listRoot() {
        QSignalSpy changed(page->view, &FileSystemTableView::currentDirChanged);
        page->view->update("/", false);
        return waitUntil([&] { return changed.count() > 0; });
    }
    // Counts the listing requests recorded so far, including the one from SetUp, so a test
    // compares it with a value taken earlier and not with a fixed number.
    int listings() { return service().requestsTo("/netdisk/cd_pc").size(); }
    // The box class has no meta object of its own: find it by its C++ type.
    QList<CustomMsgBox*> msgBoxes() const {
        QList<CustomMsgBox*> out;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (auto* box = dynamic_cast<CustomMsgBox*>(w)) out << box;
        }
        return out;
    }
    // Sends key presses straight to the widget, so it needs no keyboard focus. There is one event
    // per QChar, which means a character outside the basic plane arrives as two presses, one for
    // each surrogate.
    static void typeText(QWidget* target, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }

    std::unique_ptr<FileSystemWidget> page;
};

TEST_F(FileSystemWidgetTest, SearchDisablesUploadAndNewFolder) {
    FileSystemOptionWidget* bar = page->optionWidget();
    EXPECT_TRUE(bar->uploadButton()->isEnabled());
    EXPECT_TRUE(bar->createButton()->isEnabled());
    EXPECT_TRUE(bar->deleteButton()->isHidden());
    // Of a.pdf, b.pdf and c.pdf only b.pdf contains the letter, hence one row. The null string
    // below ends the search and brings back all three.
    page->slotFilterChanged("b");
    EXPECT_EQ(page->view->itemCount(), 1);
    EXPECT_FALSE(bar->uploadButton()->isEnabled());
    EXPECT_FALSE(bar->createButton()->isEnabled());
    page->slotFilterChanged(QString());
    EXPECT_EQ(page->view->itemCount(), 3);
    EXPECT_TRUE(bar->uploadButton()->isEnabled());
    EXPECT_TRUE(bar->createButton()->isEnabled());
    // A listing of the folder clears the search box.
    bar->searchBox()->SetCurrText("b");
    // Waiting for the new listing is what makes the next check meaningful, since the box is
    // cleared by the listing and not by the test.
    ASSERT_TRUE(listRoot());
    EXPECT_EQ(bar->searchBox()->GetCurrText(), QString());
    EXPECT_EQ(page->traceWidget()->countLabel()->text(), QStringLiteral("共有3个文件/文件夹"));
}

TEST_F(FileSystemWidgetTest, AConfirmedDeleteOfTwoTickedEntriesRemovesBothWithOneRelist) {
    // Nothing ticked: no box.
    page->slotDeleteSelectedFiles();
    EXPECT_TRUE(msgBoxes().isEmpty());

    FileSystemTableModel* model = page->view->fileModel();
    // Ticks a.pdf and c.pdf through the model, leaving b.pdf in the middle, so a delete that mixed
    // up its rows after the first removal would show.
    model->setData(model->index(0, 0), true, FileSystemTableModel::FolderOrTickRole);
    model->setData(model->index(2, 0), true, FileSystemTableModel::FolderOrTickRole);
    EXPECT_TRUE(page->optionWidget()->deleteButton()->isVisible());
    EXPECT_EQ(page->traceWidget()->countLabel()->text(), QStringLiteral("已选中2个文件/文件夹"));
    const int before = listings();
    // The click returns with the box still open, which lets the test tick another row before it
    // answers.
    page->optionWidget()->deleteButton()->click();
    QList<CustomMsgBox*> boxes = msgBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->contentLabel()->text(), QStringLiteral("确定删除所选文件或文件夹吗?"));
    // Ticks changed while the box is open do not change what goes.
    model->setData(model->index(1, 0), true, FileSystemTableModel::FolderOrTickRole);
    boxes.first()->accept();
    // Three entries less the two ticked when the box opened leave one. Had the late tick on b.pdf
    // counted, the list would be empty.
    ASSERT_TRUE(waitUntil([&] { return page->view->itemCount() == 1; }));
    EXPECT_EQ(page->view->getFile(0)->fileName, "b.pdf");
    // The row count can be right before the last reply has been handled. Without this wait a
    // second listing set off by that reply could be missed by the count below.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(listings(), before + 1);
    // Each entry is deleted by its own request, yet the two together cause a single listing.
    EXPECT_EQ(service().requestsTo("/netdisk/file/del").size(), 2);
}

TEST_F(FileSystemWidgetTest, FolderNameValidatorAndCreation) {
    page->slotCreateNewBtnClicked();
    CustomInputDlg* dialog = page->findChild<CustomInputDlg*>();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"abc", "abc"}, {"ab c", "abc"}, {"a-b_c", "abc"}, {"课件1", "课件1"}, {"a/b", "ab"},
        {"Ａ１", ""},  // full-width letters and digits are outside the set
        {"\xF0\xA0\x80\x80", ""},  // an ideograph outside U+4E00..U+9FA5
    };
    // Every case starts from an empty field and is typed one character at a time, so a refused
    // character is dropped while the others stay: for a/b the slash is lost and ab remains.
    for (const Case& c : cases) {
        dialog->lineEdit()->clear();
        typeText(dialog->lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog->lineEdit()->text(), QString::fromUtf8(c.kept)) << c.typed;
    }
    dialog->lineEdit()->clear();
    // 120 accepted characters are typed and the field stops at 100.
    QTest::keyClicks(dialog->lineEdit(), QString(120, QLatin1Char('x')));
    EXPECT_EQ(dialog->lineEdit()->text().size(), 100);

    const int before = listings();
    // Emitting the signal takes the place of confirming the dialog, so this name does not pass
    // through the line edit.
    emit dialog->ok(QStringLiteral("新文件夹"));
    ASSERT_TRUE(waitUntil([&] { return !service().requestsTo("/netdisk/dir/create").isEmpty(); }));
    // The request carries the full path: the current folder, here the root, followed by the name.
    EXPECT_EQ(QJsonDocument::fromJson(service().requestsTo("/netdisk/dir/create").first().body).object().value("create_dir"),
              QStringLiteral("/新文件夹"));
    // Both conditions are needed to show that the page listed the folder again after the creation
    // and now holds 3 + 1 rows.
    ASSERT_TRUE(waitUntil([&] { return listings() > before && page->view->itemCount() == 4; }));
}

TEST_F(FileSystemWidgetTest, UploadByTheDialogAndByADropOfTwoFiles) {
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    for (const char* name : {"one.pdf", "two.pdf"}) {
        QFile file(local.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 x");
    }
    FileSystemUploadTableModel* queue = FileSystemUploadTableModel::getModelInstance();
    // Rows left by earlier tests may still be in the shared queue, so later counts are offsets
    // from this one.
    const int start = queue->rowCount();
    page->slotUpload();
    auto* dialog = page->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    dialog->setDirectory(local.path());
    // Stands in for the user's choice. The dialog is not accepted by this, so it is closed
    // explicitly further down.
    emit dialog->filesSelected({local.filePath("one.pdf")});
    EXPECT_TRUE(page->uploadWidget()->isVisible());
    EXPECT_EQ(queue->rowCount(), start + 1);
    EXPECT_EQ(GlobalConfig::GetInstance().GetUploadOpenOpenHistory(), local.path());
    dialog->close();

    // Drag and drop events do not take ownership of their mime data, so it has to outlive both
    // events and is deleted by the test at the end.
    auto* data = new QMimeData;
    // One new file, one already queued and one web address: only two.pdf adds a row, taking the
    // queue from start + 1 to start + 2.
    data->setUrls({QUrl::fromLocalFile(local.filePath("two.pdf")), QUrl::fromLocalFile(local.filePath("one.pdf")),
                   QUrl("https://example.com/page")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.get(), &drop);
    // one.pdf is already queued into this folder: restored in place, not added again.
    EXPECT_EQ(queue->rowCount(), start + 2);
    EXPECT_FALSE(page->uploadWidget()->emptyMessage()->isVisible());
    delete data;
}

TEST_F(FileSystemWidgetTest, UploadWindowShowsTheEmptyMessageByTheQueueCount) {
    // This window is separate from the page's own, but it reads the same shared queue, so its
    // first state depends on what earlier tests left there.
    FileSystemUploadWidget window;
    FileSystemUploadTableModel* queue = FileSystemUploadTableModel::getModelInstance();
    EXPECT_EQ(window.emptyMessage()->isHidden(), queue->rowCount() > 0);
    // The slot goes by the count it is given, not by the real queue. isHidden is used because the
    // window is not shown yet, and isVisible would be false for any child.
    window.slotDataChanged(0);
    EXPECT_FALSE(window.emptyMessage()->isHidden());
    window.slotDataChanged(2);
    EXPECT_TRUE(window.emptyMessage()->isHidden());
    window.show();
    window.slotAllTaskFinished();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(720, 490));
}

TEST_F(FileSystemWidgetTest, ColumnWidthsFromTheHost) {
    // Widths go to columns by their place in the list. With three given, column 2 gets 32 and
    // column 3, which has none, is 20; in the longer list below column 5 gets the sixth value, 45.
    page->setViewColWidth({30, 31, 32});
    EXPECT_EQ(page->view->columnWidth(2), 32);
    EXPECT_EQ(page->view->columnWidth(3), 20);
    page->setViewColWidth({40, 41, 42, 43, 44, 45, 46, 47});
    EXPECT_EQ(page->view->columnWidth(5), 45);
}

TEST_F(FileSystemWidgetTest, RemovingTheLastUploadRowClosesTheWindow) {
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString empty = local.filePath("empty.pdf");
    // The temporary QFile is closed and destroyed at the end of the statement, leaving a file of
    // zero length on disk.
    QFile(empty).open(QIODevice::WriteOnly);
    FileSystemUploadTableModel* queue = FileSystemUploadTableModel::getModelInstance();
    // Entries of the earlier tests go first.
    while (queue->rowCount() > 0) {
        // A removal may complete later, so each pass waits for the count to drop before removing
        // the next row. The ASSERT also ends the test if a row never goes, instead of looping
        // forever.
        const int before = queue->rowCount();
        queue->remove(0);
        ASSERT_TRUE(waitUntil([&] { return queue->rowCount() < before; }));
    }
    FileSystemUploadWidget window;
    window.show();
    window.addFiles("/", {empty}, false);
    ASSERT_TRUE(waitUntil([&] { return queue->rowCount() >= 1; }));
    // An empty file fails the checks: a red row offering removal.
    ASSERT_TRUE(waitUntil([&] {
        return queue->index(0, 5).data(FileSystemUploadTableModel::kOptionRole).toInt() ==
               FileSystemUploadTableModel::Delete;
    }));
    ASSERT_EQ(queue->rowCount(), 1);
    // visualRect is in viewport coordinates, so the click goes to the viewport. The point lies two
    // pixels inside the cell's bottom right corner.
    const QRect cell = window.table()->visualRect(queue->index(0, 5));
    QTest::mouseClick(window.table()->viewport(), Qt::LeftButton, {}, cell.bottomRight() - QPoint(2, 2));
    ASSERT_TRUE(waitUntil([&] { return queue->rowCount() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_FALSE(window.emptyMessage()->isHidden());
}

}  // namespace
