// The board save dialog's cloud save through the process's upload queue and the real upload library to
// the loopback cloud file and upload services: what it reports and when, where the file lands, and what
// becomes of the cache file when the service refuses it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveWidget.h"
#include "CloudFileService.h"
#include "Common/FileSysUploader/FileSystemUploader.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "UploadService.h"

using SkyvaneServers::CloudFileService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::UploadService;
using SkyvaneTest::waitUntil;

namespace {

// "config" names the folder of "upload.json" before the environment starts.
const bool kUploadConfig = [] {
    SkyvaneNetTest::NetTestEnvironment::useUploadConfigDir();
    return true;
}();

constexpr quint32 kUid = 10001;
constexpr int kUploadMs = SkyvaneTest::kWaitMs;

QString headerOf(const SkyvaneServers::UploadedFile& file, const char* name) {
    for (const auto& h : file.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(h.second);
    }
    return QString();
}

class PBoardSaveDialogUploadTest : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite() {
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }

    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(kUploadConfig);
        ASSERT_TRUE(files.isValid());
        PLoginManager::getInstance()->updateLoginInfo(
            QStringLiteral(R"({"uid":%1,"token":"t-%1","phoneno":"13800000001"})").arg(kUid).toUtf8());
        PPathManager::getInstance()->setUserId(QStringLiteral("teacher"));
        cloud = std::make_unique<CloudFileService>();
        cloud->install(service());
        upload = std::make_unique<UploadService>(service(), table);
        upload->install();
        CloudFileService* tree = cloud.get();
        upload->setCompletionHook([tree](const SkyvaneServers::UploadedFile& file) {
            tree->addUploadedFile(QUrl::fromPercentEncoding(headerOf(file, "X-Dorva-Filepath").toUtf8()),
                                  QString::fromLatin1(file.md5), quint32(file.size));
        });
        ASSERT_TRUE(UploadService::writeConfig(Lyn::ServerConfig::GetInstance().uploadConfigDir(), service(),
                                               Lyn::ServerConfig::GetInstance().caCertificateFile(), table));
        Lyn::FileSystemUploader::setCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());
        Lyn::BoardGlobalData::getInstance()->reset();
        queue = Lyn::FileSystemUploadTableModel::getModelInstance();
        dialog = std::make_unique<PBoardSaveDialog>(nullptr);
        widget = dialog->getWidget();
    }
    void TearDown() override {
        dialog.reset();
        // Unblocks calls still waiting for the library's worker, then lets them end.
        Lyn::FileSystemUploader::Destroy();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        service().clearHandlers();
        upload.reset();
        cloud.reset();
        NetTest::TearDown();
    }

    // A board data file of one stroke of the local user, written by a board that keeps to itself, as
    // the canvas writes its main board into the cache folder.
    QString boardFile(const QString& name) {
        auto board = BoardTest::plainBoard(1920, 1080);
        board->setId(1);
        board->getEventHandler()->setLocalOnly();
        Lyn::GraphWritingWriteEvent s;
        s.header.type = Lyn::GraphEvent::TypeWritingWrite;
        s.header.version = 2;
        s.color = 1;
        s.unitId = 1;
        s.x1 = 1000;
        s.y1 = 100;
        s.x2 = 9000;
        s.y2 = 3000;
        s.width = 8;
        s.uid = kUid;
        board->getEventHandler()->handleWritingWriteEvents({s}, false);
        QDir().mkpath(files.filePath(QStringLiteral("bs")));
        const QString path = files.filePath(QStringLiteral("bs/") + name);
        EXPECT_GT(board->doSaveDataToFile(path), 0);
        return path;
    }
    // Opens the dialog over a fresh data file and presses "save to the cloud"; the moved file.
    QString saveToCloud(const QString& course) {
        const QString data = boardFile(course + QStringLiteral("_cache.bs"));
        dialog->show();
        dialog->setCourseName(course);
        dialog->setDataFile(data);
        content = SkyvaneTest::readFile(data);
        EXPECT_GT(content.size(), 24);
        widget->onClicked({PBoardSaveWidget::ButtonCloud, {}});
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(QFile::exists(data));
        const QStringList pending = widget->getPendingCloudSaves();
        EXPECT_FALSE(pending.isEmpty());
        return pending.isEmpty() ? QString() : pending.last();
    }
    static QString netPathOf(const QString& local) { return QStringLiteral("/板书/") + QFileInfo(local).fileName(); }
    int rowOf(const QString& local) const {
        for (int row = 0; row < queue->rowCount(); ++row) {
            const auto* item = static_cast<const Lyn::UploadFileInfoItem*>(queue->index(row, 0).internalPointer());
            if (item && item->localPath() == local) return row;
        }
        return -1;
    }
    const Lyn::UploadFileInfoItem* itemOf(const QString& local) const { return queue->findItemByNetPath(netPathOf(local)); }
    QString makeFile(const QString& name) {
        const QString path = files.filePath(name);
        EXPECT_TRUE(SkyvaneTest::writeFile(path, QByteArray(3000, 'p')));
        return path;
    }

    static inline AuthTable::Bytes table = UploadService::randomTable();
    QTemporaryDir files;
    std::unique_ptr<CloudFileService> cloud;
    std::unique_ptr<UploadService> upload;
    Lyn::FileSystemUploadTableModel* queue = nullptr;
    std::unique_ptr<PBoardSaveDialog> dialog;
    PBoardSaveWidget* widget = nullptr;
    QByteArray content;
};

TEST_F(PBoardSaveDialogUploadTest, ACloudSaveIsReportedWhenTheServiceHoldsTheFileAndAnotherUploadReportsNothing) {
    QSignalSpy finished(dialog.get(), &PBoardSaveDialog::sigSaveFinished);
    QStringList done;
    QObject::connect(queue, &Lyn::FileSystemUploadTableModel::oneTaskFinished, widget,
                     [&done](const Lyn::UploadFileInfoItem* item) { done << item->netPath(); });
    // An upload of the cloud page runs alongside.
    queue->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("讲义.pdf")), false);
    const QString moved = saveToCloud(QStringLiteral("语文"));
    EXPECT_TRUE(QFileInfo(moved).fileName().startsWith(QStringLiteral("语文_")));
    EXPECT_TRUE(QFile::exists(moved));
    // Closed at once, reported only once the file is stored.
    EXPECT_EQ(finished.count(), 0);

    ASSERT_TRUE(waitUntil([&] { return done.size() == 2; }, kUploadMs)) << done.join(',').toStdString();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(PBoardSaveWidget::ButtonCloud));
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_TRUE(done.contains(QStringLiteral("/讲义.pdf")));
    // The service holds the board file in the board folder of the private space, byte for byte; the
    // cache file is gone.
    const std::optional<CloudFileService::File> stored = cloud->file(kUid, false, netPathOf(moved));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(qint64(stored->size), content.size());
    bool sent = false;
    for (const SkyvaneServers::UploadedFile& file : upload->completed()) {
        if (headerOf(file, "X-Dorva-Filepath") != netPathOf(moved)) continue;
        sent = true;
        EXPECT_EQ(file.content, content);
    }
    EXPECT_TRUE(sent);
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_TRUE(widget->getPendingCloudSaves().isEmpty());
}

TEST_F(PBoardSaveDialogUploadTest, ARefusedCloudSaveIsReportedKeepsItsFileForARetryAndARemovalDeletesIt) {
    QSignalSpy finished(dialog.get(), &PBoardSaveDialog::sigSaveFinished);
    SkyvaneNetTest::LogCapture log;
    cloud->failNext("/netdisk/upload_file", ServedReply::envelope(3, QStringLiteral("token invalid")));
    const QString moved = saveToCloud(QStringLiteral("数学"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, kUploadMs));
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(PBoardSaveWidget::ButtonCloud));
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    // The upload list shows why, and offers a retry; the file it would send is still there.
    const Lyn::UploadFileInfoItem* item = itemOf(moved);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->err(), Lyn::UPLOAD_FAILED);
    const int row = rowOf(moved);
    ASSERT_GE(row, 0);
    EXPECT_EQ(queue->data(queue->index(row, Lyn::FileSystemUploadTableModel::StatusColumn)).toString(),
              QStringLiteral("上传失败"));
    EXPECT_EQ(queue->data(queue->index(row, Lyn::FileSystemUploadTableModel::ActionColumn),
                          Lyn::FileSystemUploadTableModel::kOptionRole)
                  .toInt(),
              int(Lyn::FileSystemUploadTableModel::Retry));
    EXPECT_TRUE(log.contains(QStringLiteral("board upload failed")));
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_FALSE(cloud->file(kUid, false, netPathOf(moved)).has_value());

    // The teacher retries from the list: this time it is stored, reported, and the file goes.
    queue->retry(row);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }, kUploadMs));
    EXPECT_TRUE(finished.at(1).at(1).toBool());
    EXPECT_TRUE(cloud->file(kUid, false, netPathOf(moved)).has_value());
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_TRUE(widget->getPendingCloudSaves().isEmpty());

    // Refused again, and this time the teacher removes the entry: no second report, the file goes.
    cloud->failNext("/netdisk/upload_file", ServedReply::envelope(3, QStringLiteral("token invalid")));
    const QString again = saveToCloud(QStringLiteral("英语"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }, kUploadMs));
    EXPECT_FALSE(finished.at(2).at(1).toBool());
    EXPECT_TRUE(QFile::exists(again));
    queue->remove(rowOf(again));
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(again); }));
    EXPECT_TRUE(widget->getPendingCloudSaves().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 3);
    EXPECT_FALSE(cloud->file(kUid, false, netPathOf(again)).has_value());
}

}  // namespace
