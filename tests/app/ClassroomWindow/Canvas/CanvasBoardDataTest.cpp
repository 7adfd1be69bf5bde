// The canvas's board data files over the recording fake facade: the main board saved for the save
// dialog, the result toasts, the confirmed load onto the shown board (or the first board), the open
// dialog's folder, and undo on the displayed board.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "Base/ui/CustomMsgBox.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "Base/Locale.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/ToastWidget.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// Drives the canvas's save, load and undo requests for board data and checks the toasts, the save
// dialog, the files written and the calls recorded for the room. The native open dialog is
// replaced by a provider that logs its arguments in asked and answers with chosen, so a test sets
// chosen before it requests a load. Boards get their content through addOwnText, which hands a
// text event straight to the board's event handler. The same operations are reached both by direct
// calls and by toolbar button ids.
class CanvasBoardDataTest : public CanvasTest::HostedCanvasFixture<CanvasView> {
protected:
    void SetUp() override {
        HostedCanvasFixture::SetUp();
        // Under a title band, as in the class window: toasts and boxes place themselves by the canvas's top.
        host->resize(1600, 960);
        // The offset of 30 makes the canvas's top differ from the host's, so a toast placed by the
        // host's top would fail the check for canvas->y() + 20, which is 50 here.
        canvas->setGeometry(0, 30, 1600, 900);
        applyRights(canvas, Role::Teacher);
        // Stands in for the file dialog: each request is logged as caption, folder and filter, and
        // an empty chosen acts as a cancelled dialog.
        canvas->setOpenFileProvider([this](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
            asked.append(QStringList{caption, folder, filter});
            return chosen;
        });
        clearCalls();
    }
    // Deletes the toasts at once rather than deferring it, so the next toasts() call sees only new
    // ones.
    void clearToasts() { qDeleteAll(host->findChildren<ToastWidget*>()); }
    // A text of the local member's own on a board, as it comes back from the room.
    static void addOwnText(CoursewareBaseWidget* view, int objectId = 101) {
        // The creator is the local user, and the undo test relies on such a text making its board
        // undoable. Pass a different objectId when texts go onto several boards in one test, as
        // 101 and 102 there.
        BoardTextSyncEvent text;
        text.object_id = objectId;
        text.creator_id = BoardTest::kOwnUid;
        text.cw_id = view->GetId();
        text.z = 7;
        text.pos_x = 1000;
        text.pos_y = 2000;
        text.width = 300;
        text.height = 120;
        text.color = 1;
        text.value = QStringLiteral("板书");
        text.font_size = 30;
        view->GetBoardView()->getEventHandler()->handleTextSyncEvent(&text);
    }
    CustomMsgBox* box() const { return host->findChild<CustomMsgBox*>(); }

    QList<QStringList> asked;
    QString chosen;
};

TEST_F(CanvasBoardDataTest, WithoutTheMainBoardSaveAndLoadDoNothing) {
    // A board opened without kCWFlagMainBoard does not count: saving gives neither toast nor
    // dialog, and loading stops before a file is asked for.
    openMeta(5, 2);
    canvas->doSaveDataRequested();
    canvas->doLoadDataRequested();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_TRUE(canvas->boardSaveDialog()->isHidden());
}

TEST_F(CanvasBoardDataTest, AnEmptyMainBoardToastsAndANonEmptyOneOpensTheDialogWithASafeName) {
    CourseInfo course;
    // The name holds a parent folder step and separators, which must not steer the cache file out
    // of its folder; the checks below still expect the readable part in the file name.
    course.course_name = QStringLiteral("../数学/1");
    canvas->SetCourseInfo(course);
    CoursewareBaseWidget* main = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetBoardView(), nullptr);
    canvas->doSaveDataRequested();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("板书内容为空")});
    ASSERT_NE(host->findChild<ToastWidget*>(), nullptr);
    EXPECT_EQ(host->findChild<ToastWidget*>()->y(), canvas->y() + 20);
    EXPECT_TRUE(canvas->boardSaveDialog()->isHidden());
    clearToasts();

    addOwnText(main);
    canvas->doSaveDataRequested();
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(canvas->boardSaveDialog()->isHidden());
    // The "x" is only a placeholder file name: taking the dir() of that path yields the bs folder
    // that is then listed.
    const QDir folder(PPathManager::getInstance()->joinUserCachePath(QStringLiteral("bs"), QStringLiteral("x")));
    const QFileInfoList files = QFileInfo(folder.path()).dir().entryInfoList({QStringLiteral("*.bs")}, QDir::Files);
    // Exactly one file also shows that the earlier attempt on the empty board left none behind.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().fileName().endsWith(QStringLiteral(".bs")));
    EXPECT_TRUE(files.first().fileName().contains(QStringLiteral("数学")));
    EXPECT_FALSE(files.first().fileName().contains(QStringLiteral("..")));
    EXPECT_GT(files.first().size(), 24);
    EXPECT_TRUE(PPathManager::isInsideFolder(files.first().absoluteFilePath(),
                                             PPathManager::getInstance()->getUserCacheRootPath()));
}

TEST_F(CanvasBoardDataTest, SaveResultsToastByKind) {
    // A failure gives the same text for ids 0 and 2, while a success has its own text per id; the
    // unknown id 7 succeeds without a toast.
    const struct {
        int id;
        bool ok;
        QString text;
    } cases[] = {{0, false, QStringLiteral("板书保存失败")},      {2, false, QStringLiteral("板书保存失败")},
                 {0, true, QStringLiteral("板书成功保存至云盘")}, {1, true, QStringLiteral("板书成功保存至本地")},
                 {2, true, QStringLiteral("板书图片成功保存至本地")}, {7, true, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        clearToasts();
        canvas->onSaveFinished(c.id, c.ok);
        EXPECT_EQ(toasts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
    }
}

TEST_F(CanvasBoardDataTest, ConfirmedLoadOverAPdfSwitchesToTheFirstBoardAndTheFolderIsKept) {
    CoursewareBaseWidget* main = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    CoursewareBaseWidget* second = openMeta(4, 3);
    CoursewareBaseWidget* pdf = openMeta(12, 4, CW_PDF);
    ASSERT_TRUE(main && second && pdf);
    canvas->SetCurrDisplayWidget(pdf);

    // A board file of one text, written from another board.
    CoursewareBaseWidget* source = openMeta(20, 5);
    addOwnText(source);
    const QString file = QDir(home.path()).filePath(QStringLiteral("files/lesson.bs"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_GT(source->GetBoardView()->doSaveDataToFile(file), 0);
    bool closed = false;
    canvas->CloseCWWidget(20, closed);
    // Opening and closing the source board may change what is displayed, so the PDF is put back in
    // front; the load must start from a courseware that is not a board.
    canvas->SetCurrDisplayWidget(pdf);
    // The room's id block for the loaded objects.
    BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(200, 300);
    // Forgets the calls made while opening the coursewares, so that the kv_set checks below
    // measure the load alone.
    clearCalls();

    chosen.clear();
    canvas->doLoadDataRequested();  // cancelled dialog
    ASSERT_EQ(asked.size(), 1);
    const QString documents = PPathManager::getInstance()->getLocation(QStandardPaths::DocumentsLocation);
    // With no file chosen before, the dialog starts in the documents folder.
    EXPECT_EQ(asked.at(0), (QStringList{QStringLiteral("载入数据"), documents, QStringLiteral("Data (*.bs)")}));
    EXPECT_EQ(box(), nullptr);

    chosen = file;
    canvas->doLoadDataRequested();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->contentLabel()->text(), QStringLiteral("即将清空所有板书内容，并加载已选板书"));
    box()->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->currDisplayWidget(), pdf) << "cancel changes nothing";
    EXPECT_TRUE(fake()->callsNamed("kv_set").empty());

    canvas->doLoadDataRequested();
    ASSERT_EQ(asked.size(), 3);
    // Entry 2 is the third request. Its folder comes from the file picked in the second one, so
    // the folder is remembered even though that load was cancelled at the confirmation box.
    EXPECT_EQ(asked.at(2).at(1), QFileInfo(file).absolutePath());
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->confirmButton()->text(), QStringLiteral("清空并加载"));
    box()->confirmButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->currDisplayWidget(), main) << "the first board, not the latest";
    // The main board was empty until now, so its single object is the text read from the file.
    EXPECT_EQ(main->GetBoardView()->getEventHandler()->getObjectCount(), 1);
    EXPECT_FALSE(fake()->callsNamed("kv_set").empty()) << "the loaded text is sent to the room";
}

TEST_F(CanvasBoardDataTest, UndoFollowsTheDisplayedBoard) {
    CoursewareBaseWidget* main = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    CoursewareBaseWidget* other = openMeta(4, 3);
    // Both boards get an undoable text, but only the displayed one may react; the checks on main
    // catch an undo that goes to the wrong board.
    canvas->SetCurrDisplayWidget(other);
    addOwnText(main);
    addOwnText(other, 102);
    ASSERT_TRUE(other->GetBoardView()->canUndo());
    // True undoes and false redoes: the only text goes, leaving nothing to undo, and the redo
    // brings it back.
    canvas->doUndoRequested(true);
    EXPECT_FALSE(other->GetBoardView()->canUndo());
    EXPECT_TRUE(main->GetBoardView()->canUndo()) << "a hidden board is not undone";
    canvas->doUndoRequested(false);
    EXPECT_TRUE(other->GetBoardView()->canUndo());
    // The toolbar's undo and redo ids take the same road.
    canvas->onToolbarButtonClicked(700);
    EXPECT_FALSE(other->GetBoardView()->canUndo());
    canvas->onToolbarButtonClicked(701);
    EXPECT_TRUE(other->GetBoardView()->canUndo());
    EXPECT_TRUE(main->GetBoardView()->canUndo());
}

// Id 107 saves and 108 loads. The empty board's toast and then the opened dialog show that 107
// takes the same path as doSaveDataRequested.
TEST_F(CanvasBoardDataTest, ToolbarSaveAndLoadIdsReachTheMainBoard) {
    CoursewareBaseWidget* main = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    canvas->onToolbarButtonClicked(107);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("板书内容为空")});
    addOwnText(main);
    canvas->onToolbarButtonClicked(107);
    EXPECT_FALSE(canvas->boardSaveDialog()->isHidden());
    canvas->onToolbarButtonClicked(108);
    // chosen is still empty here, so the load ends as a cancelled dialog and the logged request is
    // the evidence that 108 arrived.
    EXPECT_EQ(asked.size(), 1);
}

}  // namespace
