// The canvas's file input over the recording fake facade: drag bounds, the drop bound, pasted pictures
// with their placeholder, upload reports (picture completion, unsupported and transcoding files, opened
// courseware) and cloud board files found in the cache.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/ToastWidget.h"
#include "Http/FileSystem/FSFileResponse.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// Drops go straight to the handler: outside a real drag the application has no drag manager to route them.
class DropCanvas : public CanvasView {
public:
    using CanvasView::CanvasView;
    using CanvasView::dragEnterEvent;
    using CanvasView::dropEvent;
};

class CanvasFileInputTest : public CanvasTest::HostedCanvasFixture<DropCanvas> {
protected:
    void SetUp() override {
        HostedCanvasFixture::SetUp();
        applyRights(canvas, Role::Teacher);
        clearCalls();
    }
    static QMimeData* filesMime(int n) {
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (int i = 0; i < n; ++i) urls.append(QUrl::fromLocalFile(QStringLiteral("/tmp/f%1.png").arg(i)));
        mime->setUrls(urls);
        return mime;
    }
    static FSFileResponse record(const QString& path, const QString& url, const QString& transUrl = QString(),
                                 quint32 transStatus = 0) {
        FSFileResponse resp;
        resp.filepath = path;
        resp.fileurl = url;
        resp.transurl = transUrl;
        resp.trans_status = transStatus;
        resp.upload_status = 2;
        return resp;
    }
};

TEST_F(CanvasFileInputTest, DragsOfUpToTenLocalFilesAreAcceptedWhileOperable) {
    const struct {
        int files;
        bool operable;
        bool accepted;
    } cases[] = {{1, true, true}, {10, true, true}, {11, true, false}, {0, true, false}, {1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        canvas->SetOperable(c.operable ? 0x10 : 0, false);
        std::unique_ptr<QMimeData> mime(filesMime(c.files));
        if (c.files == 0) mime->setText(QStringLiteral("plain"));
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        canvas->dragEnterEvent(&event);
        EXPECT_EQ(event.isAccepted(), c.accepted);
    }
}

TEST_F(CanvasFileInputTest, ADropOfElevenFilesToastsAndUploadsNothing) {
    std::unique_ptr<QMimeData> mime(filesMime(11));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    canvas->dropEvent(&drop);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("文件打开数量过多（不能超过10个文件）")});
    EXPECT_TRUE(canvas->uploadWidget()->isHidden());
    EXPECT_TRUE(canvas->uploadWidget()->getPendingPaths().isEmpty());

    // Within the bound the panel comes up; a web address among the URLs is not a local file.
    auto* two = new QMimeData;
    two->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/missing-a.png")), QUrl(QStringLiteral("https://example.com/b.png"))});
    std::unique_ptr<QMimeData> owned(two);
    QDropEvent ok(QPointF(10, 10), Qt::CopyAction, two, Qt::LeftButton, Qt::NoModifier);
    canvas->dropEvent(&ok);
    EXPECT_FALSE(canvas->uploadWidget()->isHidden());
}

TEST_F(CanvasFileInputTest, PastedPictureGetsAPlaceholderThenItsCloudAddress) {
    CoursewareBaseWidget* board = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    ASSERT_NE(board, nullptr);
    canvas->tabbarView()->setCurrentTab(1);
    ASSERT_EQ(canvas->tabbarView()->getCurrentTab(), 1);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    if (!QApplication::clipboard()->mimeData() || !QApplication::clipboard()->mimeData()->hasImage()) {
        GTEST_SKIP() << "no clipboard on this platform";
    }

    QKeyEvent shiftPaste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(canvas, &shiftPaste);
    EXPECT_EQ(canvas->pendingPictureCount(), 0);

    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(canvas, &paste);
    ASSERT_EQ(canvas->pendingPictureCount(), 1);
    const QStringList pngs =
        QDir(PPathManager::getInstance()->getUserCacheRootPath()).entryList({QStringLiteral("图片-*.png")}, QDir::Files);
    ASSERT_EQ(pngs.size(), 1);
    EXPECT_FALSE(QImage(QDir(PPathManager::getInstance()->getUserCacheRootPath()).filePath(pngs.first())).isNull());
    const QPair<int, int> placeholder = canvas->pendingPicture(pngs.first());
    EXPECT_NE(placeholder.first, -1) << "the board shows the local picture at once";
    EXPECT_EQ(placeholder.second, 1);

    // The report of that file completes the placeholder and opens nothing.
    const QList<quint16> before = canvas->cwIds();
    canvas->OnUploadSuccess(record(QStringLiteral("/截图/") + pngs.first(), QStringLiteral("https://cdn/p.png")));
    EXPECT_EQ(canvas->pendingPictureCount(), 0);
    EXPECT_EQ(canvas->cwIds(), before);

    canvas->SetOperable(0, false);  // no rights: the key does nothing
    QCoreApplication::sendEvent(canvas, &paste);
    EXPECT_EQ(canvas->pendingPictureCount(), 0);
}

TEST_F(CanvasFileInputTest, UploadReportsOpenCoursewareOrToast) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    // A snapshot whose board is gone: still never opened as courseware.
    canvas->uploadSnapshot(5, 77, QStringLiteral("/tmp/snap.png"));
    canvas->OnUploadSuccess(record(QStringLiteral("/截图/snap.png"), QStringLiteral("https://cdn/snap.png")));
    EXPECT_EQ(canvas->pendingPictureCount(), 0);
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{1}));

    canvas->OnUploadSuccess(record(QStringLiteral("/tool.exe"), QStringLiteral("https://cdn/tool.exe")));
    canvas->OnUploadSuccess(record(QStringLiteral("/noext"), QStringLiteral("https://cdn/noext")));
    canvas->OnUploadSuccess(record(QStringLiteral("/clip.mp4"), QStringLiteral("https://cdn/clip.mp4"), QString(), 1));
    EXPECT_EQ(toasts(), (QStringList{QStringLiteral("不支持的文件格式"), QStringLiteral("不支持的文件格式"),
                                     QStringLiteral("正在转码，请稍后打开")}));
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{1}));

    clearCalls();
    canvas->OnUploadSuccess(record(QStringLiteral("/课件/Lesson.PDF"), QStringLiteral("https://cdn/Lesson.PDF")));
    const QList<quint16> ids = canvas->cwIds();
    ASSERT_EQ(ids.size(), 2);
    CoursewareBaseWidget* pdf = canvas->cwWidget(ids.last());
    EXPECT_EQ(pdf->GetType(), CW_PDF);
    EXPECT_EQ(pdf->GetCoursewareInfo().net_path, QStringLiteral("/课件/Lesson.PDF"));
    EXPECT_EQ(pdf->GetCoursewareInfo().original_file_url, QStringLiteral("https://cdn/Lesson.PDF"));
    EXPECT_EQ(canvas->currDisplayWidget(), pdf);
    EXPECT_FALSE(kvSets().isEmpty()) << "the opened courseware is published";
}

TEST_F(CanvasFileInputTest, AFileTakesAnIdOnlyForAViewOfItsOwnAndNoneLeftIsSaid) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    SetMaxCoursewareId(10);
    const auto item = [](const QString& path) {
        FSFileResponse resp = record(path, QStringLiteral("https://cdn") + path);
        return std::unique_ptr<FileItem>(FileItem::createFileItem(resp));
    };
    const auto pdf = item(QStringLiteral("/课件/a.pdf"));
    canvas->OnOpenFileSysFile(pdf.get());
    ASSERT_EQ(canvas->cwIds(), (QList<quint16>{1, 11}));
    EXPECT_EQ(canvas->cwWidget(11)->GetZOrder(), 3);
    // A picture and a clip go onto the shown courseware, the open file is shown again, an uploaded
    // picture goes onto the board too: none of them takes an id or a z-order.
    canvas->onTabbarTabClicked(1);
    const quint16 zorder = GetCurrMaxZOrderId();
    canvas->OnOpenFileSysFile(item(QStringLiteral("/图片/p.png")).get());
    canvas->OnOpenFileSysFile(item(QStringLiteral("/视频/c.mp4")).get());
    canvas->OnUploadSuccess(record(QStringLiteral("/图片/up.png"), QStringLiteral("https://cdn/up.png")));
    canvas->OnOpenFileSysFile(pdf.get());
    EXPECT_EQ(canvas->currDisplayWidget(), canvas->cwWidget(11));
    EXPECT_EQ(GetCurrMaxCoursewareId(), 11);
    EXPECT_EQ(GetCurrMaxZOrderId(), zorder + 1) << "only the click back onto the open file";
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{1, 11}));

    // No id left: the file does not open, the user is told so and the panel stays for another choice.
    SetMaxCoursewareId(kMaxGeneratedCoursewareId);
    auto* panel = qobject_cast<QWidget*>(canvas->getCoursewareWidget());
    ASSERT_NE(panel, nullptr);
    panel->show();
    ASSERT_FALSE(panel->isHidden());
    clearCalls();
    canvas->OnOpenFileSysFile(item(QStringLiteral("/课件/b.pdf")).get());
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{1, 11}));
    EXPECT_TRUE(toasts().contains(Locale::Text("IDS_COURSEWARE_COUNT_LIMIT")));
    EXPECT_FALSE(Locale::Text("IDS_COURSEWARE_COUNT_LIMIT").startsWith(QLatin1String("IDS_")));
    EXPECT_FALSE(panel->isHidden()) << "the panel closes only when a file opened";
    EXPECT_TRUE(kvSets().isEmpty());
    CoursewareInfo board;
    board.file_name = QStringLiteral("plan.bs");
    board.net_path = QStringLiteral("/cloud/plan.bs");
    board.original_file_url = QStringLiteral("https://cdn/plan.bs");
    EXPECT_FALSE(canvas->HandleCWOpen(board));
    EXPECT_EQ(canvas->cwIds(), (QList<quint16>{1, 11}));
}

TEST_F(CanvasFileInputTest, ACachedCloudBoardFileLoadsWithoutADownload) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    FSFileResponse resp = record(QStringLiteral("/板书/a.bs"), QStringLiteral("https://cdn/a.bs"));
    resp.file_size = 2048;
    std::unique_ptr<FileItem> item(FileItem::createFileItem(resp));
    ASSERT_TRUE(item->isWBDataType());
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(item->fileUrl.toLatin1() + item->fileSizeText.toLatin1(), QCryptographicHash::Md5).toHex());
    const QString cached = PPathManager::getInstance()->joinUserCachePath(QStringLiteral("bs"), key + QStringLiteral(".bs"));
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("board");
    file.close();
    canvas->OnOpenFileSysFile(item.get());
    EXPECT_NE(host->findChild<CustomMsgBox*>(), nullptr) << "the confirmation of the load";
    delete host->findChild<CustomMsgBox*>();
    canvas->OnOpenFileSysFile(nullptr);
}

TEST_F(CanvasFileInputTest, OnlyTheLastRequestedCloudBoardFileLoadsWhenItsDownloadEnds) {
    openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    // Nothing listens on the discard port: the downloads fail at once, the test drives their end.
    auto cloudBoard = [](const QString& name, quint32 size) {
        FSFileResponse resp = record(QStringLiteral("/板书/") + name, QStringLiteral("http://127.0.0.1:9/") + name);
        resp.file_size = size;
        return std::unique_ptr<FileItem>(FileItem::createFileItem(resp));
    };
    auto cachePath = [](const FileItem& item) {
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(item.fileUrl.toLatin1() + item.fileSizeText.toLatin1(), QCryptographicHash::Md5).toHex());
        return PPathManager::getInstance()->joinUserCachePath(QStringLiteral("bs"), key + QStringLiteral(".bs"));
    };
    auto first = cloudBoard(QStringLiteral("a.bs"), 2048);
    auto second = cloudBoard(QStringLiteral("b.bs"), 2048);
    auto resized = cloudBoard(QStringLiteral("a.bs"), 4 * 1024 * 1024);
    EXPECT_NE(cachePath(*first), cachePath(*resized)) << "the size text is part of the cache name";
    canvas->OnOpenFileSysFile(first.get());
    canvas->OnOpenFileSysFile(second.get());
    EXPECT_EQ(host->findChild<CustomMsgBox*>(), nullptr) << "nothing cached yet";
    canvas->onDownloadFileSucceed(cachePath(*first));
    EXPECT_EQ(host->findChild<CustomMsgBox*>(), nullptr) << "an earlier request";
    canvas->onDownloadFileSucceed(cachePath(*second));
    EXPECT_NE(host->findChild<CustomMsgBox*>(), nullptr);
}

}  // namespace
