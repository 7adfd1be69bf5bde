// The canvas's file input over the recording fake facade: drag bounds, the drop bound, pasted pictures
// with their placeholder, pasted picture files checked before they are read, upload reports (picture
// completion, unsupported and transcoding files, opened courseware, a picture the board takes back) and
// cloud board files found in the cache.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QUrl>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "Base/ui/CustomMsgBox.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureImage.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureLoader.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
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
using BoardTest::JpegLayout;
using CanvasTest::Role;

namespace {

// The facade's atomic counter of board z orders.
constexpr long long kAtomicZOrder = 1;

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
    // The pasted pictures in the cache, by name.
    static QStringList pastedFiles() {
        return QDir(PPathManager::getInstance()->getUserCacheRootPath())
            .entryList({Locale::Text("IDS_PICTURE") + QStringLiteral("-*")}, QDir::Files, QDir::Name);
    }
    static QString cached(const QString& name) {
        return QDir(PPathManager::getInstance()->getUserCacheRootPath()).filePath(name);
    }
    int toastCount(const char* id) const { return static_cast<int>(toasts().count(Locale::Text(id))); }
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

// A copied picture file pasted: only its header is read before the board takes it. A 19,999 x 19,999 PNG
// (1.6 GB decoded) is refused with the toast of a refused local picture; a 108 MP baseline photo (432 MB
// decoded whole) is placed scaled and goes up as the file it is; one larger than members download is read
// at the board's size and goes up as a PNG; a file that is no picture does nothing.
TEST_F(CanvasFileInputTest, APastedPictureFileIsCheckedFromItsHeaderAndGoesOnAsItIs) {
    CoursewareBaseWidget* board = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    ASSERT_NE(board, nullptr);
    canvas->tabbarView()->setCurrentTab(1);
    BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);  // the room's block of object ids
    BoardScene* scene = board->GetBoardView()->getScene();
    const QString huge = home.path() + QStringLiteral("/huge.png");
    ASSERT_TRUE(BoardTest::writeHugePng(huge, 19999));
    const QSize photoSize(12000, 9000);
    const QString photo = home.path() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(SkyvaneTest::writeFile(photo, BoardTest::flatJpeg(photoSize, JpegLayout::Baseline)));
    const QString padded = home.path() + QStringLiteral("/padded.png");
    QImage small(300, 200, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    ASSERT_TRUE(small.save(padded));
    QFile grown(padded);  // what follows the picture's end is not read; it only makes the file large
    ASSERT_TRUE(grown.resize(BoardPictureLoader::kMaxDownloadBytes + 1));
    const QString text = home.path() + QStringLiteral("/notes.txt");
    ASSERT_TRUE(SkyvaneTest::writeFile(text, QByteArray("no picture")));
    const qint64 photoWholeKb = static_cast<qint64>(photoSize.width()) * photoSize.height() * 4 / 1024;

    const struct {
        const char* name;
        QString file;
        bool placed;
        const char* suffix;  // of the file that goes up
        bool sameBytes;      // the pasted file itself goes up
        int toasts;
    } cases[] = {
        {"huge png", huge, false, "", false, 1},
        {"baseline photo", photo, true, "jpeg", true, 0},
        {"larger than a download", padded, true, "png", false, 0},
        {"no picture", text, false, "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(c.file)});
        QApplication::clipboard()->setMimeData(mime);
        if (!QApplication::clipboard()->mimeData() || !QApplication::clipboard()->mimeData()->hasUrls()) {
            GTEST_SKIP() << "no clipboard on this platform";
        }
        const QStringList before = pastedFiles();
        const int pending = canvas->pendingPictureCount();
        const int refusals = toastCount("IDS_PICTURE_NOT_INSERTED");
        QSignalSpy elements(scene, &BoardScene::elementAdded);
        ASSERT_TRUE(BoardTest::resetPeakMemory());
        const qint64 resident = BoardTest::statusKb("VmRSS:");
        ASSERT_GT(resident, 0);

        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(canvas, &paste);
        const qint64 peak = BoardTest::statusKb("VmHWM:") - resident;
        EXPECT_LT(peak, photoWholeKb / 4) << "grew " << peak << " kB";
        EXPECT_EQ(toastCount("IDS_PICTURE_NOT_INSERTED") - refusals, c.toasts);
        QStringList added = pastedFiles();
        for (const QString& name : before) added.removeAll(name);
        if (!c.placed) {
            EXPECT_EQ(canvas->pendingPictureCount(), pending);
            EXPECT_TRUE(added.isEmpty()) << added.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(elements.isEmpty());
            continue;
        }
        ASSERT_EQ(canvas->pendingPictureCount(), pending + 1);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(QFileInfo(added.first()).suffix(), QLatin1String(c.suffix));
        EXPECT_GT(canvas->pendingPicture(added.first()).first, 0) << "the board shows it at once";
        const QByteArray sent = SkyvaneTest::readFile(cached(added.first()));
        if (c.sameBytes) {
            EXPECT_TRUE(sent == SkyvaneTest::readFile(c.file));
        } else {
            EXPECT_LT(sent.size(), BoardPictureLoader::kMaxDownloadBytes);
        }
        ASSERT_EQ(elements.count(), 1);
        auto* picture = qobject_cast<BoardPictureObject*>(elements.last().at(0).value<BoardStandardObject*>());
        ASSERT_NE(picture, nullptr);
        QImageReader reader(c.file);
        EXPECT_EQ(picture->getImage().getSize(), BoardPictureImage::decodeSize(reader));
    }
}

// A dropped picture comes back from its upload as a cloud address and goes onto the current board from there.
// A file there that this machine does not decode (a progressive 12000 x 9000 JPEG, here already in the cache)
// is taken back at once: nothing of it reaches the room, and the user gets the toast of a refused local
// picture. A baseline one of the same size stays and goes out.
TEST_F(CanvasFileInputTest, AnUploadedPictureTheBoardDoesNotDecodeIsTakenBackWithTheLocalPicturesToast) {
    CoursewareBaseWidget* board = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    ASSERT_NE(board, nullptr);
    canvas->tabbarView()->setCurrentTab(1);
    BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);  // the room's block of object ids
    BoardScene* scene = board->GetBoardView()->getScene();
    const QString files = QUrl(ServerConfig::GetInstance().getUrl(ServerConfig::FileFetchMeta)).host();
    ASSERT_FALSE(files.isEmpty());
    const struct {
        const char* name;
        JpegLayout layout;
        bool kept;
    } cases[] = {{"progressive", JpegLayout::Progressive, false}, {"baseline", JpegLayout::Baseline, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = QStringLiteral("https://%1/files/drop/%2.jpg").arg(files, QLatin1String(c.name));
        const QString cache = BoardPictureLoader::cacheFilePathOf(QUrl(url));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cache).path()));
        ASSERT_TRUE(SkyvaneTest::writeFile(cache, BoardTest::flatJpeg(QSize(12000, 9000), c.layout)));
        clearCalls();
        const int refusals = toastCount("IDS_PICTURE_NOT_INSERTED");
        QSignalSpy elements(scene, &BoardScene::elementAdded);
        canvas->OnUploadSuccess(record(QStringLiteral("/图片/%1.jpg").arg(QLatin1String(c.name)), url));
        ASSERT_EQ(elements.count(), 1);
        QPointer<BoardPictureObject> picture =
            qobject_cast<BoardPictureObject*>(elements.last().at(0).value<BoardStandardObject*>());
        ASSERT_TRUE(picture);
        const quint16 id = picture->getObjectId();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(toastCount("IDS_PICTURE_NOT_INSERTED") - refusals, c.kept ? 0 : 1);
        EXPECT_EQ(picture.isNull(), !c.kept);
        EXPECT_EQ(board->GetBoardView()->getEventHandler()->getObject(id) != nullptr, c.kept);
        int zRequests = 0;  // the room's z order, asked for as the picture is announced
        for (const auto& call : fake()->callsNamed("request_atomic_id")) zRequests += call.args.at(0) == kAtomicZOrder ? 1 : 0;
        EXPECT_EQ(zRequests, c.kept ? 1 : 0);
        bool announced = false;
        for (const auto& set : kvSets()) announced = announced || (set.first & 0xFFFF) == id;
        EXPECT_EQ(announced, c.kept);
    }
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
