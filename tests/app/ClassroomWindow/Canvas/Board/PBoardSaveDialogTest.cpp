// The board save dialog: the preview's extent for short and long boards, the picture with its
// watermark, the proposed names and folders, and what each save reports (cloud saves through the shared
// upload queue's reports).
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalSpy>

#include "Base/Locale.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveWidget.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"

namespace BoardTest {
namespace {

class PBoardSaveDialogTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        board = plainBoard(1920, 1080);
        board->setId(1);
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 300);
        QDir().mkpath(home.path() + QStringLiteral("/bs"));
        dialog = std::make_unique<PBoardSaveDialog>(nullptr);
        widget = dialog->getWidget();
        widget->setSaveFileProvider([this](QWidget*, const QString& caption, const QString& path, const QString& filter) {
            asked.append({caption, path, filter});
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        dialog->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        dialog.reset();
        board.reset();
        BoardFixture::TearDown();
    }
    // The main board with one stroke of the local user reaching down to y, saved as the canvas does.
    QString saveBoard(qint32 y, qint16 page = 0) {
        Lyn::GraphWritingWriteEvent s;
        s.header.type = Lyn::GraphEvent::TypeWritingWrite;
        s.header.version = 2;
        s.page = page;
        s.color = 1;
        s.unitId = ++unit;
        s.x1 = 1000;
        s.y1 = 100;
        s.x2 = 9000;
        s.y2 = y;
        s.width = 8;
        s.uid = kOwnUid;
        board->getEventHandler()->handleWritingWriteEvents({s}, false);
        const QString path = home.path() + QStringLiteral("/bs/课_%1.bs").arg(unit);
        EXPECT_GT(board->doSaveDataToFile(path), 0);
        return path;
    }
    std::unique_ptr<Lyn::PlainBoardView> board;
    std::unique_ptr<PBoardSaveDialog> dialog;
    PBoardSaveWidget* widget = nullptr;
    QList<QStringList> asked;
    QStringList answers;
    int unit = 0;
};

TEST_F(PBoardSaveDialogTest, ThePreviewCoversOnePageOrTheWholeContentAndTouchesNoRoom) {
    const QString shortBoard = saveBoard(500);
    fake()->clearCalls();
    const int roomIdsBefore = Lyn::BoardGlobalData::getInstance()->newObjectId();
    dialog->setDataFile(shortBoard);
    Lyn::PlainBoardView* preview = widget->getView();
    EXPECT_EQ(int(preview->sceneRect().height()), preview->getPageHeight());
    EXPECT_EQ(preview->getScene()->getWritingLayer()->getUnitCount(), 1);
    // Content past 10692 units lengthens the preview: 10800 + 4000 + 108.
    const QString longBoard = saveBoard(4000, 1);
    dialog->setDataFile(longBoard);
    EXPECT_EQ(int(preview->sceneRect().height()), int(qint64(14908) * preview->getPageHeight() / 10800));
    EXPECT_EQ(preview->getScene()->getWritingLayer()->getUnitCount(), 2);
    // For looking at: the dialog as the teacher sees it.
    const QString shots = qEnvironmentVariable("SKYVANE_SHOT_DIR");
    if (!shots.isEmpty()) dialog->grab().save(shots + QStringLiteral("/PBoardSaveDialog.png"));
    // Loading into the preview, twice, sent nothing, deleted nothing and took none of the room's ids.
    EXPECT_TRUE(fake()->calls().empty());
    EXPECT_EQ(int(Lyn::BoardGlobalData::getInstance()->newObjectId()), roomIdsBefore + 1);
}

TEST_F(PBoardSaveDialogTest, ThePictureIs1080WideWithTheWatermarkAboveTheBottom) {
    dialog->setDataFile(saveBoard(4000, 1));
    dialog->setBackgroundColor(QColor(10, 20, 30));
    const QRectF r = widget->getView()->sceneRect();
    const QImage image = widget->renderPicture();
    ASSERT_EQ(image.width(), 1080);
    EXPECT_EQ(image.height(), int(r.height() * 1080 / r.width()));
    const QImage mark(QStringLiteral(":/style/png/logo_watermark.png"));
    ASSERT_FALSE(mark.isNull());
    const int top = image.height() - mark.height() - 36;
    // The badge's middle is lighter than the background; just below the badge, the background again.
    const QColor inBadge = image.pixelColor(40 + mark.width() / 2 - 10, top + 4);
    const QColor below = image.pixelColor(40 + mark.width() / 2 - 10, top + mark.height() + 5);
    EXPECT_GT(inBadge.blue(), below.blue() + 20);
    EXPECT_EQ(below.rgb(), QColor(10, 20, 30).rgb());

    answers << home.path() + QStringLiteral("/out/board.png");
    QDir().mkpath(home.path() + QStringLiteral("/out"));
    QSignalSpy finished(dialog.get(), &PBoardSaveDialog::sigSaveFinished);
    widget->onClicked({PBoardSaveWidget::ButtonPicture, {}});
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_EQ(QImage(home.path() + QStringLiteral("/out/board.png")).size(), image.size());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PBoardSaveDialogTest, LocalSavesProposeTheFolderChosenFirstAndCourseNamesAreSafe) {
    const QString data = saveBoard(500);
    dialog->setCourseName(QStringLiteral("../数学/1"));
    dialog->setDataFile(data);
    QDir().mkpath(home.path() + QStringLiteral("/chosen"));
    answers << home.path() + QStringLiteral("/chosen/a.bs");
    QSignalSpy finished(dialog.get(), &PBoardSaveDialog::sigSaveFinished);
    widget->onClicked({PBoardSaveWidget::ButtonLocal, {}});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0], QStringLiteral("保存数据"));
    EXPECT_EQ(asked[0][2], QStringLiteral("Data (*.bs)"));
    const QString proposed = QFileInfo(asked[0][1]).fileName();
    EXPECT_FALSE(proposed.contains(QLatin1Char('/')));
    EXPECT_FALSE(proposed.startsWith(QStringLiteral("..")));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    // The saved file is a board file of the preview's content; the cache copy is gone.
    EXPECT_GT(QFileInfo(home.path() + QStringLiteral("/chosen/a.bs")).size(), 24);
    EXPECT_FALSE(QFile::exists(data));

    // The second save, a picture, proposes the folder chosen first; an empty course name starts with "_".
    dialog->setCourseName(QString());
    dialog->setDataFile(saveBoard(600));
    dialog->show();
    widget->onClicked({PBoardSaveWidget::ButtonPicture, {}});  // cancelled: nothing, the dialog stays
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(QFileInfo(asked[1][1]).absolutePath(), home.path() + QStringLiteral("/chosen"));
    EXPECT_TRUE(QFileInfo(asked[1][1]).fileName().startsWith(QLatin1Char('_')));
    EXPECT_TRUE(QFileInfo(asked[1][1]).fileName().endsWith(QStringLiteral(".png")));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(dialog->isVisible());
    // Unwritable target: reported as a failure.
    answers << home.path() + QStringLiteral("/no/such/b.bs");
    widget->onClicked({PBoardSaveWidget::ButtonLocal, {}});
    ASSERT_EQ(finished.count(), 2);
    EXPECT_FALSE(finished.at(1).at(1).toBool());
    EXPECT_EQ(widget->getSaveFilePath(7), QString());
}

TEST_F(PBoardSaveDialogTest, ACloudSaveReportsWhenItsUploadEndsAndNothingForOthers) {
    const QString data = saveBoard(500);
    dialog->setCourseName(QStringLiteral("语文"));
    dialog->setDataFile(data);
    QSignalSpy finished(dialog.get(), &PBoardSaveDialog::sigSaveFinished);
    widget->onClicked({PBoardSaveWidget::ButtonCloud, {}});
    // Closed at once; nothing reported until the upload ends.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(widget->getPendingCloudSaves().size(), 1);
    const QString moved = widget->getPendingCloudSaves().first();
    EXPECT_TRUE(QFileInfo(moved).fileName().startsWith(QStringLiteral("语文_")));
    EXPECT_EQ(QFileInfo(moved).absolutePath(), QFileInfo(data).absolutePath());
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_FALSE(QFile::exists(data));
    auto* queue = Lyn::FileSystemUploadTableModel::getModelInstance();
    Lyn::UploadFileInfoItem other(home.path() + QStringLiteral("/x.pdf"), QStringLiteral("/x.pdf"), 10);
    emit queue->oneTaskFinished(&other);
    EXPECT_EQ(finished.count(), 0);
    Lyn::UploadFileInfoItem done(moved, QStringLiteral("/板书/") + QFileInfo(moved).fileName(), 10);
    done.setSucceed(true);
    emit queue->oneTaskFinished(&done);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_TRUE(widget->getPendingCloudSaves().isEmpty());

    // A data file that cannot be moved: closed, reported as failed.
    dialog->show();
    dialog->setDataFile(home.path() + QStringLiteral("/bs/gone.bs"));
    widget->onClicked({PBoardSaveWidget::ButtonCloud, {}});
    ASSERT_EQ(finished.count(), 2);
    EXPECT_FALSE(finished.at(1).at(1).toBool());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PBoardSaveDialogTest, CloudSavesInOneSecondEachKeepAFileOfTheirOwn) {
    // Every save's name carries the same second. The canvas opens one dialog per save.
    const QDateTime second(QDate(2026, 3, 1), QTime(9, 30, 15));
    PBoardSaveDialog next(nullptr);
    PBoardSaveDialog sameName(nullptr);
    for (PBoardSaveWidget* w : {widget, next.getWidget(), sameName.getWidget()}) {
        w->setClock([second] { return second; });
    }
    QSignalSpy firstDone(dialog.get(), &PBoardSaveDialog::sigSaveFinished);
    QSignalSpy nextDone(&next, &PBoardSaveDialog::sigSaveFinished);
    QSignalSpy sameNameDone(&sameName, &PBoardSaveDialog::sigSaveFinished);
    dialog->setCourseName(QStringLiteral("语文"));
    dialog->setDataFile(saveBoard(500));
    widget->onClicked({PBoardSaveWidget::ButtonCloud, {}});
    next.setCourseName(QStringLiteral("语文"));
    next.setDataFile(saveBoard(600));
    next.getWidget()->onClicked({PBoardSaveWidget::ButtonCloud, {}});
    // A data file the canvas made in that second already has the name its save gives it.
    const QString named = home.path() + QStringLiteral("/bs/数学_20260301093015.bs");
    ASSERT_TRUE(QFile::rename(saveBoard(700), named));
    sameName.setCourseName(QStringLiteral("数学"));
    sameName.setDataFile(named);
    sameName.getWidget()->onClicked({PBoardSaveWidget::ButtonCloud, {}});

    // None failed; each waits for its own upload with a file of its own.
    EXPECT_EQ(firstDone.count(), 0);
    EXPECT_EQ(nextDone.count(), 0);
    EXPECT_EQ(sameNameDone.count(), 0);
    const QStringList pending = widget->getPendingCloudSaves() + next.getWidget()->getPendingCloudSaves() +
                                sameName.getWidget()->getPendingCloudSaves();
    ASSERT_EQ(pending.size(), 3);
    EXPECT_EQ(QFileInfo(pending[0]).fileName(), QStringLiteral("语文_20260301093015.bs"));
    EXPECT_EQ(QFileInfo(pending[1]).fileName(), QStringLiteral("语文_20260301093015_2.bs"));
    EXPECT_EQ(pending[2], named);
    for (const QString& path : pending) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST_F(PBoardSaveDialogTest, DismissingTheDialogDropsTheCacheFile) {
    const QString data = saveBoard(500);
    dialog->setDataFile(data);
    dialog->close();
    EXPECT_FALSE(QFile::exists(data));
}

}  // namespace
}  // namespace BoardTest
