/*
 * Runs the uploader against a scripted upload service and checks the headers sent, the progress
 * reported, the items refused and the restart when another user signs in. The fixture signs a user
 * in, installs the service and writes a matching configuration before a test first asks for the
 * uploader. Results come from other threads, so the tests poll with waitUntil. The restart tests
 * also watch the globals g_uploader and init_sdk, and hold a piece at the service to keep the
 * worker busy while the user changes.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "Base/ServerConfig.h"
#include "Common/FileSysUploader/FileSystemUploader.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "UploadService.h"
#include "uploader.h"

using namespace Lyn;
using SkyvaneServers::UploadService;
using SkyvaneTest::waitUntil;

namespace {

// "config" names the folder of "upload.json" before the table is first read.
const bool kUploadConfig = [] {
    // Runs during static initialisation, ahead of the first SetUp; the constant exists so that the
    // lambda runs and SetUp has a result to assert.
    SkyvaneNetTest::NetTestEnvironment::useUploadConfigDir();
    return true;
}();

class FileSystemUploaderTest : public SkyvaneNetTest::NetTest {
protected:
    // The service and the written configuration must share one table, so it is drawn once and
    // passed to both. The sign-in, the configuration and the credential store all have to be in
    // place before getInstance is first called, because the library keeps its database in the
    // signed-in user's folder.
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(kUploadConfig);
        signIn(10001, "13800000001", "teacher");
        table = UploadService::randomTable();
        upload = std::make_unique<UploadService>(service(), table);
        upload->install();
        ASSERT_TRUE(UploadService::writeConfig(ServerConfig::GetInstance().uploadConfigDir(), service(),
                                               ServerConfig::GetInstance().caCertificateFile(), table));
        FileSystemUploader::setCredentialStore(std::make_shared<MemoryCredentialStore>());
        ASSERT_TRUE(files.isValid());
    }
    // The uploader is destroyed before the base class tears down its part. The upload service and
    // the temporary files are members, so they outlive both steps.
    void TearDown() override {
        FileSystemUploader::Destroy();
        NetTest::TearDown();
    }

    // Changes both halves of the identity: the login data with uid, token and phone, and the
    // account that decides the user's root folder. The first arg call fills both %1 places, so uid
    // 10001 also gives the token "t-10001".
    static void signIn(quint32 uid, const char* phone, const char* account) {
        PLoginManager::getInstance()->updateLoginInfo(
            QStringLiteral(R"({"uid":%1,"token":"t-%1","phoneno":"%2"})").arg(uid).arg(phone).toUtf8());
        PPathManager::getInstance()->setUserId(QString::fromLatin1(account));
    }

    // QFile closes in its destructor, so the content is written out by the time the caller gets
    // the path.
    QString makeFile(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Every report of the uploader, received on this thread.
    struct Reports : QObject {
        QList<QPair<QString, int>> progress;
        QStringList failed;
    };
    // The Reports object is the receiver of both connections, so a signal emitted on a worker is
    // queued to the thread that called listen and is seen once that thread handles events. Call it
    // before uploadFile to miss no progress; destroying the result ends the connections.
    std::unique_ptr<Reports> listen(FileSystemUploader* uploader) {
        auto reports = std::make_unique<Reports>();
        Reports* r = reports.get();
        QObject::connect(uploader, &FileSystemUploader::signal_fileUploadProgress, r,
                         [r](const QString& path, int percent) { r->progress.append({path, percent}); });
        QObject::connect(uploader, &FileSystemUploader::signal_fileUploadFailed, r,
                         [r](const QString& path) { r->failed << path; });
        return reports;
    }

    AuthTable::Bytes table{};
    std::unique_ptr<UploadService> upload;
    QTemporaryDir files;
};

TEST_F(FileSystemUploaderTest, UploadsWithTheElevenHeadersAndReportsProgressByLocalPath) {
    FileSystemUploader* uploader = FileSystemUploader::getInstance();
    ASSERT_NE(uploader, nullptr);
    auto reports = listen(uploader);
    const QByteArray content(300 * 1024, 'p');
    const QString local = makeFile(QStringLiteral("函数 讲义.pdf"), content);
    UploadFileInfoItem item(local, QStringLiteral("/课件/函数 讲义.pdf"), 300 * 1024);
    // The service lists the file with the digest and size its record names: they must be the file's.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    item.setMd5(md5);
    ASSERT_TRUE(uploader->uploadFile("10001", &item));
    ASSERT_TRUE(waitUntil([&] { return !reports->progress.isEmpty() && reports->progress.last().second == 100; }));
    for (const auto& report : reports->progress) EXPECT_EQ(report.first, local);
    // The service's record is awaited on its own rather than assumed to exist once progress has
    // reached 100.
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
    const SkyvaneServers::UploadedFile done = upload->completed()[0];
    const auto header = [&](const char* name) {
        for (const auto& h : done.headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(h.second);
        }
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(header("X-Key-Biz"), "velto");
    EXPECT_EQ(header("X-Key-Uid"), "10001");
    // The key is the remote path with each slash turned into an underscore; X-Dorva-Filepath below
    // keeps the slashes.
    EXPECT_EQ(header("X-Key-Filekey"), "_课件_函数 讲义.pdf");
    EXPECT_EQ(header("X-File-Type"), "7");
    EXPECT_EQ(header("Forward-Service-Name"), ServerConfig::GetInstance().getNetdiskServiceName());
    EXPECT_EQ(header("X-Dorva-Uid"), "10001");
    EXPECT_EQ(header("X-Dorva-Md5"), md5);
    EXPECT_EQ(header("X-Dorva-Filepath"), "/课件/函数 讲义.pdf");
    // 300 * 1024 bytes, written as decimal text.
    EXPECT_EQ(header("X-Dorva-Filesize"), "307200");
    EXPECT_EQ(header("X-Status-Notify"), "1");
    EXPECT_EQ(header("X-Key-Telephone"), "13800000001");  // an https link
    EXPECT_EQ(done.size, 300 * 1024);
    EXPECT_EQ(upload->recordMismatches(), 0);
    // The space is kept with the upload for the queue, and the content checked for the library: not sent.
    EXPECT_EQ(header(FileSystemUploader::kPublicHeader), "<none>");
    EXPECT_EQ(header(kUploadLocalMd5Header), "<none>");
    EXPECT_EQ(header(kUploadLocalSizeHeader), "<none>");
    EXPECT_EQ(FileSystemUploader::uploadHeaders("10001", item).at(kUploadLocalMd5Header), md5.toStdString());
    EXPECT_EQ(FileSystemUploader::uploadHeaders("10001", item).at(kUploadLocalSizeHeader), "307200");
    EXPECT_EQ(FileSystemUploader::uploadHeaders("10001", item).at(FileSystemUploader::kPublicHeader), "0");
    item.setPublic(true);
    EXPECT_EQ(FileSystemUploader::uploadHeaders("10001", item).at(FileSystemUploader::kPublicHeader), "1");
}

// An empty file and a null item both make uploadFile return false. After Destroy the next
// getInstance must build an instance again, and Create must report success while one already
// exists.
TEST_F(FileSystemUploaderTest, RefusedFileCancelAndRestart) {
    FileSystemUploader* uploader = FileSystemUploader::getInstance();
    ASSERT_NE(uploader, nullptr);
    const QString empty = makeFile(QStringLiteral("empty.pdf"), QByteArray());
    UploadFileInfoItem item(empty, QStringLiteral("/empty.pdf"), 0);
    EXPECT_FALSE(uploader->uploadFile("10001", &item));
    EXPECT_FALSE(uploader->uploadFile("10001", nullptr));
    // The library answers 0 for a file it does not hold: the cancel succeeded.
    EXPECT_FALSE(uploader->cancelUploadFile(files.filePath(QStringLiteral("never.pdf"))));
    FileSystemUploader::Destroy();
    FileSystemUploader::Destroy();  // no instance: nothing to do
    ASSERT_NE(FileSystemUploader::getInstance(), nullptr);
    EXPECT_TRUE(FileSystemUploader::Create());
}

TEST_F(FileSystemUploaderTest, AnotherUsersLoginRestartsTheLibraryInTheirFolderKeepingTheInstance) {
    FileSystemUploader* first = FileSystemUploader::getInstance();
    ASSERT_NE(first, nullptr);
    // The path follows the account signed in at this moment, so it has to be taken before the next
    // signIn.
    const QString firstDb = QDir(PPathManager::getInstance()->getUserRootPath()).filePath(QStringLiteral("upload.db"));
    EXPECT_TRUE(QFileInfo::exists(firstDb));
    signIn(10002, "13800000002", "student");
    const QString secondDb = QDir(PPathManager::getInstance()->getUserRootPath()).filePath(QStringLiteral("upload.db"));
    ASSERT_NE(firstDb, secondDb);
    // Signing in does not start the library by itself: the new folder stays without a database
    // until getInstance is called again.
    EXPECT_FALSE(QFileInfo::exists(secondDb));
    FileSystemUploader* second = FileSystemUploader::getInstance();
    EXPECT_EQ(second, first);
    // The start in the new folder runs off this thread.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(secondDb); }));
    auto reports = listen(second);
    const QString local = makeFile(QStringLiteral("b.pdf"), QByteArray(1000, 'b'));
    UploadFileInfoItem item(local, QStringLiteral("/b.pdf"), 1000);
    ASSERT_TRUE(second->uploadFile("10002", &item));
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
    EXPECT_EQ(upload->completed()[0].uid, QByteArray("10002"));
}

TEST_F(FileSystemUploaderTest, AnotherUsersLoginStopsTheLibraryOffTheGuiThread) {
    FileSystemUploader* uploader = FileSystemUploader::getInstance();
    ASSERT_NE(uploader, nullptr);
    // The worker waits inside a piece the service holds; the stop for the next user waits for it.
    std::promise<void> opened;
    const std::shared_future<void> release = opened.get_future().share();
    // Must be set before the upload starts, because it applies to the next piece the service
    // receives.
    upload->holdNext(UploadService::Endpoint::Piece, release);
    const QString local = makeFile(QStringLiteral("slow.pdf"), QByteArray(600 * 1024, 's'));
    UploadFileInfoItem item(local, QStringLiteral("/slow.pdf"), 600 * 1024);
    ASSERT_TRUE(uploader->uploadFile("10001", &item));
    // One request at /upload means that the piece has arrived and the worker is now waiting for
    // its answer.
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/upload").size() == 1; }));
    // The piece is answered once the stop has begun, whichever thread stops.
    std::thread opener([&opened] {
        // The deadline ends the loop even if the library never stops; the piece is then answered
        // anyway and the expectations below decide the result.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SkyvaneTest::kWaitMs);
        while (g_uploader.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        opened.set_value();
    });
    signIn(10003, "13800000003", "assistant");
    const QString secondDb = QDir(PPathManager::getInstance()->getUserRootPath()).filePath(QStringLiteral("upload.db"));
    EXPECT_EQ(FileSystemUploader::getInstance(), uploader);
    // Waits for the new database and for init_sdk, so that stopped_by is read after the restart
    // and not in the middle of it.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(secondDb) && init_sdk.load(); }));
    opener.join();
    // A default thread id stands for no thread. This check shows that a stop was recorded at all,
    // without which the comparison with this thread would prove nothing.
    EXPECT_NE(g_uploader.stopped_by(), std::thread::id());
    EXPECT_NE(g_uploader.stopped_by(), std::this_thread::get_id()) << "the GUI thread waited for the worker";
}

TEST_F(FileSystemUploaderTest, TheStopForAnotherUserLeavesTheSharedThreadPoolFree) {
    // The stop waits up to a piece's time-out: on a thread of the global pool it would hold up the
    // hashing and unpacking queued there (here the pool has a single thread, as on a small machine).
    QThreadPool* pool = QThreadPool::globalInstance();
    // The pool is shared by the whole process, so its size is kept here and put back at the end.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    FileSystemUploader* uploader = FileSystemUploader::getInstance();
    ASSERT_NE(uploader, nullptr);
    std::promise<void> opened;
    upload->holdNext(UploadService::Endpoint::Piece, opened.get_future().share());
    const QString local = makeFile(QStringLiteral("slow.pdf"), QByteArray(600 * 1024, 's'));
    UploadFileInfoItem item(local, QStringLiteral("/slow.pdf"), 600 * 1024);
    ASSERT_TRUE(uploader->uploadFile("10001", &item));
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/upload").size() == 1; }));
    signIn(10003, "13800000003", "assistant");
    EXPECT_EQ(FileSystemUploader::getInstance(), uploader);
    // The stop has begun; it waits for the held piece, which is answered only after the pool's job ran.
    const bool stopping = waitUntil([] { return !g_uploader.running(); });
    // Stays -1 until the job runs, then holds 1 or 0 for whether the library was running at that
    // moment. The piece is still held then, so 0 means the job got the pool's single thread while
    // the stop was waiting.
    std::atomic<int> libraryRanDuringJob{-1};
    pool->start([&libraryRanDuringJob] { libraryRanDuringJob = g_uploader.running() ? 1 : 0; });
    const bool ran = waitUntil([&] { return libraryRanDuringJob.load() >= 0; });
    opened.set_value();
    EXPECT_TRUE(stopping);
    EXPECT_TRUE(ran);
    EXPECT_EQ(libraryRanDuringJob.load(), 0) << "the pool's thread was free only once the stop and start had ended";
    const QString secondDb = QDir(PPathManager::getInstance()->getUserRootPath()).filePath(QStringLiteral("upload.db"));
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(secondDb) && init_sdk.load(); }));
    // The job writes to a local variable by reference, so it must have ended before this function
    // returns, even when the wait for it timed out.
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
}

}  // namespace
