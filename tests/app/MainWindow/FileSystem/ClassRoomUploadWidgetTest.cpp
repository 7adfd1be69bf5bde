// The classroom's upload panel on the loopback cloud file tree with the process's upload queue: what it
// follows, how it asks for the stored records (backing off), and when it lets go and closes; and with
// real uploads through the upload library to the loopback upload service.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "CloudFilesTestSupport.h"
#include "Common/FileSysUploader/FileSystemUploader.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Http/FileSystem/FSFileResponse.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"
#include "TestWait.h"
#include "UploadService.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using SkyvaneServers::UploadService;
using SkyvaneTest::waitUntil;

namespace {

// "config" names the folder of "upload.json" before the environment starts; it stays empty (no
// uploader) unless a test sends files for real.
const bool kUploadConfig = [] {
    SkyvaneNetTest::NetTestEnvironment::useUploadConfigDir();
    return true;
}();

QString headerOf(const SkyvaneServers::UploadedFile& file, const char* name) {
    for (const auto& h : file.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(h.second);
    }
    return QString();
}

class ClassRoomUploadWidgetTest : public CloudFilesTest::CloudNetTest {
protected:
    void SetUp() override {
        CloudNetTest::SetUp();
        ASSERT_TRUE(files.isValid());
        panel = std::make_unique<ClassRoomUploadWidget>(nullptr);
        // Short enough that a record asked again a few times comes quickly, long enough that the widget's
        // give-up (600 ticks, 30 s here) is not reached by a loaded machine's slow replies.
        panel->setTickInterval(50);
        QObject::connect(panel.get(), &ClassRoomUploadWidget::dragFileUploadDone,
                         [this](const FSFileResponse& r) { done << r.filepath; });
    }
    void TearDown() override {
        panel.reset();
        // A record request the last tick sent is answered before the next test (or the exit).
        EXPECT_TRUE(waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }));
        if (upload) {
            // Unblocks calls still waiting for the library's worker, then lets them end; the next test
            // has no uploader again.
            FileSystemUploader::Destroy();
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            QFile::remove(QDir(ServerConfig::GetInstance().uploadConfigDir()).filePath(QStringLiteral("upload.json")));
        }
        CloudNetTest::TearDown();
        upload.reset();
    }
    // Files go to the loopback upload service through the upload library; what it completes joins the
    // cloud tree, stored after `fetchesUntilStored` record requests.
    void sendForReal(const std::function<int(const QString& netPath)>& fetchesUntilStored) {
        ASSERT_TRUE(kUploadConfig);
        PPathManager::getInstance()->setUserId(QStringLiteral("teacher"));
        upload = std::make_unique<UploadService>(service(), table);
        upload->install();
        CloudFileService* tree = cloud.get();
        upload->setCompletionHook([tree, fetchesUntilStored](const SkyvaneServers::UploadedFile& file) {
            const QString netPath = QUrl::fromPercentEncoding(headerOf(file, "X-Dorva-Filepath").toUtf8());
            tree->addUploadedFile(netPath, QString::fromLatin1(file.md5), quint32(file.size));
            std::optional<CloudFileService::File> stored = tree->file(CloudFilesTest::kUid, false, netPath);
            if (!stored) return;
            stored->fetchesUntilStored = fetchesUntilStored(netPath);
            stored->uploadStatus = stored->fetchesUntilStored > 0 ? 1 : 2;
            tree->addFile(CloudFilesTest::kUid, false, *stored);
        });
        ASSERT_TRUE(UploadService::writeConfig(ServerConfig::GetInstance().uploadConfigDir(), service(),
                                               ServerConfig::GetInstance().caCertificateFile(), table));
        FileSystemUploader::setCredentialStore(std::make_shared<MemoryCredentialStore>());
    }
    QString makeFile(const QString& name) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x') + name.toUtf8());
        return path;
    }
    // The service holds the file, stored after that many record requests.
    void store(const QString& netPath, int fetchesUntilStored = 0) {
        CloudFileService::File file;
        file.path = netPath;
        file.md5 = QStringLiteral("00");
        file.size = 100;
        file.fetchesUntilStored = fetchesUntilStored;
        file.uploadStatus = fetchesUntilStored > 0 ? 1 : 2;
        cloud->addFile(CloudFilesTest::kUid, false, file);
    }
    // The queue's report that an entry's upload finished.
    static void finished(const QString& netPath) {
        auto* queue = FileSystemUploadTableModel::getModelInstance();
        UploadFileInfoItem* item = queue->findItemByNetPath(netPath);
        ASSERT_NE(item, nullptr) << netPath.toStdString();
        emit queue->oneTaskFinished(item);
    }
    static inline AuthTable::Bytes table = UploadService::randomTable();
    QTemporaryDir files;
    std::unique_ptr<ClassRoomUploadWidget> panel;
    std::unique_ptr<UploadService> upload;
    QStringList done;
};

TEST_F(ClassRoomUploadWidgetTest, DroppedFilesAndAPictureEachComeBackWithTheirRecord) {
    const QStringList dropped = {makeFile(QStringLiteral("a.pdf")), makeFile(QStringLiteral("b.docx")),
                                 makeFile(QStringLiteral("c.mp3"))};
    panel->show();
    panel->addFiles(QStringLiteral("/"), dropped, false);
    panel->addFilesForScreenShot(QStringLiteral("/截图/"), {makeFile(QStringLiteral("shot.png"))});
    EXPECT_EQ(panel->getPendingPaths().size(), 4);
    EXPECT_FALSE(panel->isNeedClose());
    // The picture is stored only after several requests; the others at once.
    const QStringList nets = {QStringLiteral("/a.pdf"), QStringLiteral("/b.docx"), QStringLiteral("/c.mp3"),
                              QStringLiteral("/截图/shot.png")};
    for (const QString& net : nets) store(net, net.endsWith(QStringLiteral(".png")) ? 3 : 0);
    for (const QString& net : nets) finished(net);
    EXPECT_TRUE(panel->getPendingPaths().isEmpty());
    EXPECT_TRUE(panel->isTicking());
    ASSERT_TRUE(waitUntil([this] { return done.size() == 4; })) << done.join(',').toStdString();
    QStringList sorted = done;
    sorted.sort();
    QStringList expected = nets;
    expected.sort();
    EXPECT_EQ(sorted, expected);
    // The picture was asked for until the service had stored it (which reply comes last depends on the
    // machine's speed against the short tick, so the order is not a given).
    const std::optional<CloudFileService::File> picture =
        cloud->file(CloudFilesTest::kUid, false, QStringLiteral("/截图/shot.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->fetchesUntilStored, 0);
    // Nothing left: the next tick closes the panel and stops.
    ASSERT_TRUE(waitUntil([this] { return !panel->isTicking(); }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isNeedClose());
}

TEST_F(ClassRoomUploadWidgetTest, AnErroredEntryRemovedLeavesTheSetAndThePanelCloses) {
    panel->show();
    panel->addFile(QStringLiteral("/"), makeFile(QStringLiteral("bad.pdf")), false);
    ASSERT_EQ(panel->getPendingPaths().size(), 1);
    auto* queue = FileSystemUploadTableModel::getModelInstance();
    emit queue->oneTaskRemoved(QStringLiteral("/bad.pdf"));
    EXPECT_TRUE(panel->isNeedClose());
    emit queue->allTaskFinished();
    EXPECT_FALSE(panel->isVisible());
    // A file the queue does not take in is never followed.
    panel->addFile(QStringLiteral("/"), files.filePath(QStringLiteral("missing.pdf")), false);
    EXPECT_TRUE(panel->getPendingPaths().isEmpty());
    // An upload of the cloud page while nothing is followed: the timer starts and the next tick stops it.
    UploadFileInfoItem other(makeFile(QStringLiteral("o.pdf")), QStringLiteral("/o.pdf"), 100);
    emit queue->oneTaskFinished(&other);
    EXPECT_TRUE(panel->isTicking());
    ASSERT_TRUE(waitUntil([this] { return !panel->isTicking(); }));
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(ClassRoomUploadWidgetTest, RequestsBackOffAndAFileNeverStoredIsGivenUp) {
    // The give-up is what this case waits for: its 600 ticks come quickly.
    panel->setTickInterval(2);
    panel->addFile(QStringLiteral("/"), makeFile(QStringLiteral("slow.pdf")), false);
    store(QStringLiteral("/slow.pdf"), 1000000);
    finished(QStringLiteral("/slow.pdf"));
    ASSERT_TRUE(waitUntil([this] { return !panel->isTicking(); }));
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(panel->getAwaitingRecords().isEmpty());
    // Over 600 ticks, doubling from 1 to at most 30 between requests: 1+2+4+8+16 then 30 each.
    const std::optional<CloudFileService::File> left = cloud->file(CloudFilesTest::kUid, false, QStringLiteral("/slow.pdf"));
    ASSERT_TRUE(left.has_value());
    const int asked = 1000000 - left->fetchesUntilStored;
    EXPECT_GE(asked, 20);
    EXPECT_LE(asked, 25);
}

TEST_F(ClassRoomUploadWidgetTest, APushedStoredStatusFetchesTheRecordAtOnce) {
    panel->setTickInterval(3600 * 1000);
    panel->addFile(QStringLiteral("/"), makeFile(QStringLiteral("p.pdf")), false);
    store(QStringLiteral("/p.pdf"));
    finished(QStringLiteral("/p.pdf"));
    FileStatusInfo info;
    info.filepath = QStringLiteral("/p.pdf");
    info.upload_status = 2;
    panel->slotFileStatusUpdated(info);
    ASSERT_TRUE(waitUntil([this] { return done.size() == 1; }));
    EXPECT_EQ(done.first(), QStringLiteral("/p.pdf"));
    EXPECT_TRUE(panel->isNeedClose());
}

TEST_F(ClassRoomUploadWidgetTest, RealUploadsComeBackWithTheirRecordsAndARefusedFileKeepsThePanelOpenUntilRemoved) {
    // The picture is stored only after four record requests, the others after their first.
    sendForReal([](const QString& netPath) { return netPath.endsWith(QStringLiteral(".png")) ? 4 : 0; });
    cloud->refuseName(QStringLiteral("拒绝.pdf"));
    const QString refused = makeFile(QStringLiteral("拒绝.pdf"));
    const QStringList dropped = {makeFile(QStringLiteral("讲义.pdf")), makeFile(QStringLiteral("习题.docx")), refused,
                                 makeFile(QStringLiteral("听力.mp3"))};
    panel->show();
    panel->addFiles(QStringLiteral("/"), dropped, false);
    panel->addFilesForScreenShot(QStringLiteral("/截图/"), {makeFile(QStringLiteral("课堂.png"))});
    EXPECT_EQ(panel->getPendingPaths().size(), 5);

    const QStringList nets = {QStringLiteral("/讲义.pdf"), QStringLiteral("/习题.docx"), QStringLiteral("/听力.mp3"),
                              QStringLiteral("/截图/课堂.png")};
    ASSERT_TRUE(waitUntil([this] { return done.size() == 4; })) << done.join(',').toStdString();
    QStringList sorted = done;
    sorted.sort();
    QStringList expected = nets;
    expected.sort();
    EXPECT_EQ(sorted, expected);
    // The picture was asked for until the service had stored it.
    const std::optional<CloudFileService::File> picture =
        cloud->file(CloudFilesTest::kUid, false, QStringLiteral("/截图/课堂.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->fetchesUntilStored, 0);
    // Each came through the upload service.
    QStringList sent;
    for (const SkyvaneServers::UploadedFile& file : upload->completed()) sent << headerOf(file, "X-Dorva-Filepath");
    sent.sort();
    EXPECT_EQ(sent, expected);

    // The refused file: the queue shows why; the panel keeps it and stays up, nothing is deleted.
    auto* queue = FileSystemUploadTableModel::getModelInstance();
    const UploadFileInfoItem* item = queue->findItemByNetPath(QStringLiteral("/拒绝.pdf"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->err(), UPLOAD_NAME_REJECTED);
    EXPECT_FALSE(item->errMsg().isEmpty());
    EXPECT_EQ(panel->getPendingPaths(), QSet<QString>({QStringLiteral("/拒绝.pdf")}));
    EXPECT_FALSE(panel->isNeedClose());
    EXPECT_TRUE(QFile::exists(refused));
    // Its removal by the user lets the panel go.
    int row = -1;
    for (int r = 0; r < queue->rowCount(); ++r) {
        if (static_cast<const UploadFileInfoItem*>(queue->index(r, 0).internalPointer()) == item) row = r;
    }
    ASSERT_GE(row, 0);
    queue->remove(row);
    EXPECT_TRUE(panel->getPendingPaths().isEmpty());
    ASSERT_TRUE(waitUntil([this] { return !panel->isTicking(); }));
    EXPECT_TRUE(panel->isNeedClose());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(done.size(), 4);
    EXPECT_TRUE(QFile::exists(refused));
}

}  // namespace
