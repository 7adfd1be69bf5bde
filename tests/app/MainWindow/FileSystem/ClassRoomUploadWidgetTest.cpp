// The classroom's upload panel on the loopback cloud file tree with the process's upload queue: what it
// follows, how it asks for the stored records (backing off), and when it lets go and closes.
#include <QFile>
#include <QTemporaryDir>

#include "CloudFilesTestSupport.h"
#include "Http/FileSystem/FSFileResponse.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using SkyvaneTest::waitUntil;

namespace {

class ClassRoomUploadWidgetTest : public CloudFilesTest::CloudNetTest {
protected:
    void SetUp() override {
        CloudNetTest::SetUp();
        ASSERT_TRUE(files.isValid());
        panel = std::make_unique<ClassRoomUploadWidget>(nullptr);
        panel->setTickInterval(2);
        QObject::connect(panel.get(), &ClassRoomUploadWidget::dragFileUploadDone,
                         [this](const FSFileResponse& r) { done << r.filepath; });
    }
    void TearDown() override {
        panel.reset();
        // A record request the last tick sent is answered before the next test (or the exit).
        EXPECT_TRUE(waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }, 10000));
        CloudNetTest::TearDown();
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
    QTemporaryDir files;
    std::unique_ptr<ClassRoomUploadWidget> panel;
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
    ASSERT_TRUE(waitUntil([this] { return done.size() == 4; }, 10000)) << done.join(',').toStdString();
    QStringList sorted = done;
    sorted.sort();
    QStringList expected = nets;
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(done.last(), QStringLiteral("/截图/shot.png"));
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
    panel->addFile(QStringLiteral("/"), makeFile(QStringLiteral("slow.pdf")), false);
    store(QStringLiteral("/slow.pdf"), 1000000);
    finished(QStringLiteral("/slow.pdf"));
    ASSERT_TRUE(waitUntil([this] { return !panel->isTicking(); }, 20000));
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

}  // namespace
