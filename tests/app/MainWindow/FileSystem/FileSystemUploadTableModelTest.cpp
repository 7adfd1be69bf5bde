/*
 * Runs the upload queue end to end against local services. A pushed file goes through the local
 * checks, a digest taken off the GUI thread, the pre-check at /netdisk/upload_file and the
 * hand-over to the uploader library, which sends it in pieces; a completion hook then enters it in
 * the cloud tree. The uploader, the signed-in user and the paths are shared by the process, so the
 * fixture sets them up before the model and stops the library first at the end. Tests fix the
 * order of asynchronous steps by holding answers with promises and by waiting for counts.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "CloudFileService.h"
#include "Common/FileSysUploader/FileSystemUploader.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "UploadService.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"
#include "uploader.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::UploadService;
using SkyvaneTest::waitUntil;
using Model = Lyn::FileSystemUploadTableModel;

namespace {

// "config" names the folder of "upload.json" before the table is first read.
const bool kUploadConfig = [] {
    // Runs as a static initialiser, before main and so before any test body. SetUp asserts the
    // result.
    SkyvaneNetTest::NetTestEnvironment::useUploadConfigDir();
    return true;
}();

constexpr int kUploadMs = SkyvaneTest::kWaitMs;

// 131 and 251 share no factor, so the bytes repeat only every 251 positions: 7, 138, 18 and so on.
// A piece sent twice or out of place therefore shows up in a comparison. A shorter pattern is a
// prefix of a longer one; tests that need a different beginning shift it with mid().
QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString headerOf(const SkyvaneServers::UploadedFile& file, const char* name) {
    for (const auto& h : file.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(h.second);
    }
    return QStringLiteral("<none>");
}

// Everything the queue announced, in order.
struct Signals {
    // The connections have no context object and last as long as the model. The lambdas hold this,
    // which is why the tests replace the recorder and the model together.
    explicit Signals(Model& model) {
        QObject::connect(&model, &Model::oneTaskFinished,
                         [this](const UploadFileInfoItem* item) { finished << item->netPath(); });
        QObject::connect(&model, &Model::allTaskFinished, [this] { ++allFinished; });
        QObject::connect(&model, &Model::oneTaskRemoved, [this](const QString& path) { removed << path; });
        QObject::connect(&model, &Model::sigItemListChanged, [this](int n) { counts << n; });
    }
    QStringList finished;
    int allFinished = 0;
    QStringList removed;
    // The row count after each change. A push that restores an existing row adds no entry, so {1}
    // also says that no second row was made.
    QList<int> counts;
};

class FileSystemUploadTableModelTest : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite() {
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }

    // Building the model starts the library. The signed-in user, the settings file and the
    // credential store, which the library needs at its start, are therefore in place before that.
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(kUploadConfig);
        signIn(10001, "13800000001", "teacher");
        cloud = std::make_unique<CloudFileService>();
        cloud->install(service());
        upload = std::make_unique<UploadService>(service(), table);
        upload->install();
        CloudFileService* tree = cloud.get();
        // Plays the part of the storage service reporting a finished upload: the file is entered
        // in the cloud tree under the path from its headers. The hook holds a plain pointer to the
        // tree, which is declared before the upload service and so outlives it.
        upload->setCompletionHook([tree](const SkyvaneServers::UploadedFile& file) {
            tree->addUploadedFile(QUrl::fromPercentEncoding(headerOf(file, "X-Dorva-Filepath").toUtf8()),
                                  QString::fromLatin1(file.md5), quint32(file.size));
        });
        ASSERT_TRUE(UploadService::writeConfig(ServerConfig::GetInstance().uploadConfigDir(), service(),
                                               ServerConfig::GetInstance().caCertificateFile(), table));
        FileSystemUploader::setCredentialStore(std::make_shared<MemoryCredentialStore>());
        ASSERT_TRUE(files.isValid());
        model = std::make_unique<Model>();
        // In Fatal mode a breach of the model rules, such as rows changed without the matching
        // begin and end calls, aborts the run at once.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        spy = std::make_unique<Signals>(*model);
    }
    void TearDown() override {
        // Unblocks calls still waiting for the library's worker, then lets them end.
        FileSystemUploader::Destroy();
        QThreadPool::globalInstance()->waitForDone();
        // The tester and the recorder watch the model, so they go before it.
        tester.reset();
        spy.reset();
        model.reset();
        // Some tests shorten the passes of the process-wide uploader; the next test must start
        // with the normal length.
        g_uploader.set_pass_length(uploader::kPassLength);
        service().clearHandlers();
        NetTest::TearDown();
    }

    // Login data and account name are set separately: the first gives uid, token and phone, the
    // second selects the user's own folder. Both %1 are filled with the uid, so 10001 gets the
    // token "t-10001". An existing model is not told; tests do that through followSignedInUser, a
    // push or getInstance.
    static void signIn(quint32 uid, const char* phone, const char* account) {
        PLoginManager::getInstance()->updateLoginInfo(
            QStringLiteral(R"({"uid":%1,"token":"t-%1","phoneno":"%2"})").arg(uid).arg(phone).toUtf8());
        PPathManager::getInstance()->setUserId(QString::fromLatin1(account));
    }

    // Creates missing folders and replaces an existing file of that name, which a test uses to
    // save new content over the old. The file is closed on return, so its bytes can be read at
    // once.
    QString makeFile(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // A file of that size without writing its bytes.
    QString makeSparse(const QString& name, qint64 size) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    // Points at the model's own entry, so the pointer must not be kept beyond the life of the row.
    UploadFileInfoItem* item(int row) const {
        return static_cast<UploadFileInfoItem*>(model->index(row, 0).internalPointer());
    }
    QVariant cell(int row, int column, int role = Qt::DisplayRole) const {
        return model->data(model->index(row, column), role);
    }
    int preChecks() { return service().requestsTo("/netdisk/upload_file").size(); }
    // Pre-checks wait at the service until release and are then told to send the file, unknown to the
    // file tree; cloud->install(service()) has the tree answer those after.
    void holdPreChecks(std::shared_future<void> release) {
        // The future is captured by value, so the handler does not depend on the caller's stack,
        // and being shared it can be waited on by more than one request. The wait blocks the
        // service, not the GUI thread.
        service().on("POST", "/netdisk/upload_file", [release](const ServedRequest& r) {
            release.wait();
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            return ServedReply::envelope(
                Model::kTransferNeededCode, QStringLiteral("upload needed"),
                {{"file_path", body.value("filename").toString()}, {"public", body.value("public").toInt()}});
        });
    }
    // True once a row has either failed or succeeded. Waiting and uploading rows are neither, and
    // a missing row does not count as settled.
    bool settled(int row) const {
        const UploadFileInfoItem* it = item(row);
        return it && (!it->isValid() || it->isSucceed());
    }

    // One random table for the whole run. The service and the settings file are both made from it;
    // with two different tables client and service would not agree.
    static inline AuthTable::Bytes table = UploadService::randomTable();
    std::unique_ptr<CloudFileService> cloud;
    std::unique_ptr<UploadService> upload;
    QTemporaryDir files;
    std::unique_ptr<Model> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<Signals> spy;
};

TEST_F(FileSystemUploadTableModelTest, AFileIsCheckedPreCheckedUploadedWithItsHeadersAndFinishesOnce) {
    // Large enough for several pieces, so that progress passes through values between the start
    // and 100.
    const QByteArray content = pattern(700 * 1024);
    const QString local = makeFile(QStringLiteral("函数 讲义.pdf"), content);
    // Collects the ratio at each change of row 0 while it is the one row; the order of the values
    // is checked further down.
    QList<int> shown;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex&) {
        if (from.row() == 0 && model->rowCount() == 1) shown << item(0)->ratio();
    });

    model->pushFront(QStringLiteral("/课件/"), local, false);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(spy->counts, QList<int>({1}));
    // The digest is taken off this thread: the entry waits for it.
    EXPECT_TRUE(item(0)->md5().isEmpty());
    EXPECT_EQ(cell(0, Model::StatusColumn).toString(), QStringLiteral("等待上传"));
    // A file on its way offers Delete as its action.
    EXPECT_EQ(cell(0, Model::ActionColumn, Model::kOptionRole).toInt(), Model::Delete);

    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    EXPECT_EQ(item(0)->md5(), md5Of(content));
    const QJsonObject precheck =
        QJsonDocument::fromJson(service().requestsTo("/netdisk/upload_file").value(0).body).object();
    // The folder was pushed as "/课件/" and is sent without its trailing slash; the file name
    // travels in a field of its own.
    EXPECT_EQ(precheck.value("upload_dir").toString(), QStringLiteral("/课件"));
    EXPECT_EQ(precheck.value("filename").toString(), QStringLiteral("函数 讲义.pdf"));
    EXPECT_EQ(precheck.value("md5").toString(), md5Of(content));
    EXPECT_EQ(precheck.value("file_size").toInt(), content.size());
    EXPECT_EQ(precheck.value("public").toInt(), 0);

    // The queue's signal and the service's list of completed files are filled on different sides,
    // so the second needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
    const SkyvaneServers::UploadedFile done = upload->completed()[0];
    EXPECT_EQ(headerOf(done, "X-Key-Biz"), "velto");
    EXPECT_EQ(headerOf(done, "X-Key-Uid"), "10001");
    // The key is the cloud path with its slashes turned into underscores: "/课件/函数 讲义.pdf" becomes
    // "_课件_函数 讲义.pdf".
    EXPECT_EQ(headerOf(done, "X-Key-Filekey"), "_课件_函数 讲义.pdf");
    EXPECT_EQ(headerOf(done, "X-File-Type"), "7");
    EXPECT_EQ(headerOf(done, "Forward-Service-Name"), ServerConfig::GetInstance().getNetdiskServiceName());
    EXPECT_EQ(headerOf(done, "X-Dorva-Uid"), "10001");
    EXPECT_EQ(headerOf(done, "X-Dorva-Md5"), md5Of(content));
    EXPECT_EQ(headerOf(done, "X-Dorva-Filepath"), "/课件/函数 讲义.pdf");
    EXPECT_EQ(headerOf(done, "X-Dorva-Filesize"), QString::number(content.size()));
    EXPECT_EQ(headerOf(done, "X-Status-Notify"), "1");
    EXPECT_EQ(headerOf(done, "X-Key-Telephone"), "13800000001");
    EXPECT_EQ(done.content, content);
    ASSERT_TRUE(cloud->file(10001, false, QStringLiteral("/课件/函数 讲义.pdf")).has_value());

    // Progress went up through the upload and ended at 100; the repeated 100 of the completion is ignored.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.last(), 100);
    EXPECT_GT(shown.size(), 2);
    // Lets a queued second completion arrive before the check that the file was announced once.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->finished, QStringList({QStringLiteral("/课件/函数 讲义.pdf")}));
    EXPECT_EQ(spy->allFinished, 1);
    EXPECT_EQ(cell(0, Model::PercentColumn).toString(), QStringLiteral("100%"));
    // 700 * 1024 bytes are 700.0 KB, and at 100 percent both sides of the slash are equal.
    EXPECT_EQ(cell(0, Model::StatusColumn).toString(), QStringLiteral("700.0/700.0KB"));
    EXPECT_EQ(cell(0, Model::ActionColumn, Model::kOptionRole).toInt(), Model::Finished);
    EXPECT_TRUE(cell(0, Model::ActionColumn, Qt::UserRole).toBool());
    EXPECT_EQ(cell(0, Model::ProgressColumn, Qt::UserRole).toInt(), 100);
    EXPECT_TRUE(model->checkIfAllFinished());

    // Pushed again into the same folder: the row is restored where it is, and the service, which now
    // holds the same content there, answers 0: finished without a transfer.
    model->pushFront(QStringLiteral("/课件/"), local, false);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_FALSE(item(0)->isSucceed());
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 2; }, kUploadMs));
    EXPECT_EQ(preChecks(), 2);
    EXPECT_EQ(spy->counts, QList<int>({1}));
    EXPECT_EQ(upload->completed().size(), 1);
    // Two pre-checks but one transfer: the second push ended with the answer of the file service.
    EXPECT_EQ(service().requestsTo("/filesys/try_upload").size(), 1);
    EXPECT_EQ(model->findItemByNetPath(QStringLiteral("/课件/函数 讲义.pdf")), item(0));
    // The lookup distinguishes case, so ".PDF" does not find the ".pdf" row.
    EXPECT_EQ(model->findItemByNetPath(QStringLiteral("/课件/函数 讲义.PDF")), nullptr);
}

TEST_F(FileSystemUploadTableModelTest, APreCheckAnswerThatComesAfterItsRowWentStartsNothing) {
    // The file service answers the first pre-check only once its row is gone (it holds the request,
    // and every later one behind it), with a refusal; then "send it" for the same file pushed again
    // meanwhile. Each answer belongs to its own attempt: the late refusal marks nothing, the awaited
    // answer sends the file.
    std::promise<void> opened;
    const std::shared_future<void> answer = opened.get_future().share();
    // Counted on the service's side and read here, hence atomic; shared ownership keeps the
    // counter alive as long as the handler.
    auto answered = std::make_shared<std::atomic<int>>(0);
    service().on("POST", "/netdisk/upload_file", [answer, answered](const ServedRequest& r) {
        answer.wait();
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QString netPath =
            body.value("upload_dir").toString() + QStringLiteral("/") + body.value("filename").toString();
        // fetch_add returns the old value, so the first request sees 0 and is refused, and later
        // ones are told to send the file.
        const int code = answered->fetch_add(1) == 0 ? UploadFileInfoItem::kRefusedCode : Model::kTransferNeededCode;
        return ServedReply::envelope(code, QStringLiteral("answer"), {{"file_path", netPath}, {"public", 0}});
    });
    const QString local = makeFile(QStringLiteral("迟到.pdf"), pattern(5000));
    model->pushFront(QStringLiteral("/课件/"), local, false);
    // The request must have reached the service before the row is removed; otherwise no late
    // answer would exist to test.
    ASSERT_TRUE(waitUntil([&] { return preChecks() == 1; }));
    model->remove(0);
    ASSERT_EQ(model->rowCount(), 0);
    model->pushFront(QStringLiteral("/课件/"), local, false);
    // The server answers nothing while it holds the first: the second pre-check is posted and waits.
    ASSERT_TRUE(waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 2; }));
    // Capturing starts before the answers are let go, so that the line about the late one is not
    // missed.
    SkyvaneNetTest::LogCapture log;
    opened.set_value();
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    // The late refusal leaves no other trace: it was looked up, no entry was waiting for it, and
    // the new row stays without an error.
    EXPECT_TRUE(log.contains(QStringLiteral("upload item not found")));
    EXPECT_EQ(answered->load(), 2);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(item(0)->isSucceed());
    EXPECT_EQ(item(0)->err(), UPLOAD_NO_ERROR);
    EXPECT_EQ(model->pendingLibraryCalls(), 0);
    EXPECT_EQ(service().requestsTo("/filesys/try_upload").size(), 1) << "one upload, for the answer awaited";
    EXPECT_EQ(spy->finished, QStringList({QStringLiteral("/课件/迟到.pdf")}));
}

TEST_F(FileSystemUploadTableModelTest, AnUploadResumedFromAnEarlierRunHasItsRowItsProgressAndItsEnd) {
    // A board save to the cloud in an earlier run, stopped in its second piece: its copy lies in the
    // cache's board folder.
    const QString boardSaves =
        PPathManager::createPath(PPathManager::getInstance()->getUserCacheRootPath(), QStringLiteral("bs"));
    const QByteArray content = pattern(600 * 1024);
    const QString local = QDir(boardSaves).filePath(QStringLiteral("函数_20260101120000.bs"));
    {
        // The block closes the file, so its content is complete before the queue reads it.
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    std::promise<void> opened;
    // Lets one piece through and holds the next. The wait for two requests to /upload then means
    // that the second has arrived and is being held.
    upload->holdNext(UploadService::Endpoint::Piece, opened.get_future().share(), 1);
    model->pushFront(QStringLiteral("/板书/"), local, false);
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/upload").size() == 2; }, kUploadMs));
    // The program ends: the stop waits for the held piece, answered once the stop has begun.
    std::thread opener([&opened] {
        // Destroy blocks the test's thread until the held piece is answered, so another thread has
        // to answer it, as soon as running() turns false. The deadline opens the gate in any case,
        // so the stop cannot hang forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SkyvaneTest::kWaitMs);
        while (g_uploader.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        opened.set_value();
    });
    FileSystemUploader::Destroy();
    opener.join();
    // Jobs in the pool may still be working for the old queue; they end before the model goes.
    QThreadPool::globalInstance()->waitForDone();
    tester.reset();
    spy.reset();
    model.reset();
    // Nothing was completed in the first run, so the completion seen later belongs to the resumed
    // upload.
    ASSERT_TRUE(upload->completed().isEmpty());

    // The next run: a new queue starts the library, which resumes the upload. Its file is read for its
    // digest off the GUI thread.
    std::mutex mutex;
    std::vector<std::thread::id> readers;
    // Set before the new model is built, because the resume begins in its construction. The
    // observer may run on another thread, hence the mutex; other files are ignored.
    g_uploader.set_digest_observer([&](const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        if (QString::fromStdString(path) == local) readers.push_back(std::this_thread::get_id());
    });
    model = std::make_unique<Model>();
    tester =
        std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    spy = std::make_unique<Signals>(*model);
    // The row is complete as soon as the model exists: path, size and digest are there without
    // waiting for a report.
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(item(0)->netPath(), QStringLiteral("/板书/函数_20260101120000.bs"));
    EXPECT_EQ(item(0)->localPath(), local);
    EXPECT_EQ(item(0)->size(), content.size());
    EXPECT_EQ(item(0)->md5(), md5Of(content));
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    // The observer refers to variables of this test, so it is taken out before they go.
    g_uploader.set_digest_observer(nullptr);
    EXPECT_EQ(spy->finished, QStringList({QStringLiteral("/板书/函数_20260101120000.bs")}));
    EXPECT_EQ(spy->allFinished, 1);
    EXPECT_EQ(cell(0, Model::PercentColumn).toString(), QStringLiteral("100%"));
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
    EXPECT_EQ(upload->completed()[0].content, content);
    EXPECT_EQ(service().requestsTo("/filesys/ask_auth").size(), 1) << "the stored session went on";
    // Nobody is left from the earlier run to delete the board's cache copy: the queue does.
    EXPECT_FALSE(QFile::exists(local));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_FALSE(readers.empty());
    // A digest read on this thread would have blocked the window for the length of the file, so
    // none of the readers may be this thread.
    for (const std::thread::id& reader : readers) EXPECT_NE(reader, std::this_thread::get_id());
}

TEST_F(FileSystemUploadTableModelTest, AFileChangedDuringItsUploadGoesWithTheDigestAndSizeOfItsNewContent) {
    // The file is rewritten while its second piece waits at the service. The cloud file record that goes
    // with the upload names the new content's digest and size (the service lists the file by them), and
    // the service was asked about the new content before it was sent.
    const QByteArray before = pattern(600 * 1024);
    // Without the shift the old content would be a prefix of the new one, and a piece sent before
    // the change would still match. Dropping 3 bytes makes the beginning differ as well.
    const QByteArray after = pattern(700 * 1024).mid(3);
    const QString local = makeFile(QStringLiteral("改过.pdf"), before);
    std::promise<void> opened;
    upload->holdNext(UploadService::Endpoint::Piece, opened.get_future().share(), 1);
    model->pushFront(QStringLiteral("/课件/"), local, false);
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/upload").size() == 2; }, kUploadMs));
    {
        // Rewritten in place while the second piece is held. The block closes the file before the
        // gate opens, so the library finds the complete new content.
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(after), after.size());
    }
    opened.set_value();
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    ASSERT_TRUE(waitUntil([&] { return !upload->completed().isEmpty(); }));
    // The last completion is taken, because the one that counts is the one with the new content.
    const SkyvaneServers::UploadedFile done = upload->completed().last();
    EXPECT_EQ(done.content, after);
    EXPECT_EQ(headerOf(done, "X-Dorva-Md5"), md5Of(after));
    EXPECT_EQ(headerOf(done, "X-Dorva-Filesize"), QString::number(after.size()));
    EXPECT_EQ(upload->recordMismatches(), 0) << "a record named the old content";
    // The first pre-check asked about the old content, the second, at index 1, about the new.
    ASSERT_EQ(preChecks(), 2);
    const QJsonObject again =
        QJsonDocument::fromJson(service().requestsTo("/netdisk/upload_file").value(1).body).object();
    EXPECT_EQ(again.value("md5").toString(), md5Of(after));
    EXPECT_EQ(again.value("file_size").toInt(), after.size());
    // The row shows the file as it is now.
    EXPECT_EQ(item(0)->size(), after.size());
    EXPECT_EQ(item(0)->md5(), md5Of(after));
    const std::optional<CloudFileService::File> stored = cloud->file(10001, false, QStringLiteral("/课件/改过.pdf"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->md5, md5Of(after));
    EXPECT_EQ(stored->size, quint32(after.size()));
    EXPECT_EQ(spy->finished, QStringList({QStringLiteral("/课件/改过.pdf")}));
}

TEST_F(FileSystemUploadTableModelTest, AFileSavedAgainBeforeItsHandOverGoesWithTheDigestAndSizeOfItsNewContent) {
    // Saved again after the queue took its digest, while its pre-check is out: the library, which takes
    // the file after that, finds other content than the headers name. The new content is checked and
    // pre-checked and goes with its own values; the old ones never go.
    const QByteArray before = pattern(5000);
    // Shifted by 5 bytes, so that it differs from the old content from its first byte on and not
    // only in length.
    const QByteArray after = pattern(7000).mid(5);
    const QString local = makeFile(QStringLiteral("又存了.pdf"), before);
    std::promise<void> answer;
    holdPreChecks(answer.get_future().share());
    model->pushFront(QStringLiteral("/课件/"), local, false);
    ASSERT_TRUE(waitUntil([&] { return preChecks() == 1; }));
    // The row already has its digest while the pre-check is held, so the save below comes after
    // the queue has read the file.
    EXPECT_EQ(item(0)->md5(), md5Of(before));
    // Replaces the handler for later requests only. The held one still answers "send it", while
    // the second pre-check goes to the tree. This has to come before the answer is released.
    cloud->install(service());
    makeFile(QStringLiteral("又存了.pdf"), after);
    answer.set_value();
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
    const SkyvaneServers::UploadedFile done = upload->completed()[0];
    EXPECT_EQ(done.content, after);
    EXPECT_EQ(headerOf(done, "X-Dorva-Md5"), md5Of(after));
    EXPECT_EQ(headerOf(done, "X-Dorva-Filesize"), QString::number(after.size()));
    // The X-Local headers must not reach the service, whatever use is made of them on this side.
    EXPECT_EQ(headerOf(done, "X-Local-Md5"), QStringLiteral("<none>"));
    EXPECT_EQ(headerOf(done, "X-Local-Size"), QStringLiteral("<none>"));
    EXPECT_EQ(upload->recordMismatches(), 0) << "a record named the old content";
    EXPECT_EQ(service().requestsTo("/filesys/try_upload").size(), 1) << "an upload under the old values";
    ASSERT_EQ(preChecks(), 2);
    const QJsonObject again =
        QJsonDocument::fromJson(service().requestsTo("/netdisk/upload_file").value(1).body).object();
    EXPECT_EQ(again.value("md5").toString(), md5Of(after));
    EXPECT_EQ(again.value("file_size").toInt(), after.size());
    EXPECT_EQ(item(0)->size(), after.size());
    EXPECT_EQ(item(0)->md5(), md5Of(after));
    const std::optional<CloudFileService::File> stored = cloud->file(10001, false, QStringLiteral("/课件/又存了.pdf"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->md5, md5Of(after));
    EXPECT_EQ(stored->size, quint32(after.size()));
}

TEST_F(FileSystemUploadTableModelTest, TheSameNameIntoThePublicRootIsAnEntryOfItsOwnThatGoesThere) {
    // Both spaces have the root "/". The same local file pushed into the own root and then into the
    // public one is two entries, whether the first has finished (the own space then holds the same
    // content, which its pre-check would answer with "already stored") or still uploads.
    struct Case {
        const char* name;
        bool firstFinished;
    };
    const Case cases[] = {{"a.pdf", true}, {"b.pdf", false}};
    int size = 600 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString netPath = QStringLiteral("/") + QString::fromLatin1(c.name);
        // The size grows per case, to 614401 and then 614402 bytes, so the second case does not
        // repeat the content the first one stored.
        const QString local = makeFile(QString::fromLatin1(c.name), pattern(++size));
        // Rows and counts of the first case are still there in the second, so everything below is
        // compared with these starting values.
        const int rows = model->rowCount();
        const int finished = spy->finished.size();
        const int completed = upload->completed().size();
        std::promise<void> piece;
        // In the first case nothing waits for the promise. In the second it keeps the first upload
        // in its second piece until the public entry has been pushed.
        if (c.firstFinished) {
            piece.set_value();
        } else {
            upload->holdNext(UploadService::Endpoint::Piece, piece.get_future().share(), 1);
        }
        const int pieces = service().requestsTo("/upload").size();
        model->pushFront(QStringLiteral("/"), local, false);
        if (c.firstFinished) {
            ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == finished + 1; }, kUploadMs));
            ASSERT_TRUE(waitUntil([&] { return cloud->file(10001, false, netPath).has_value(); }));
        } else {
            // Two more pieces mean that the held one has arrived, so the first upload is certainly
            // still running.
            ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/upload").size() == pieces + 2; }, kUploadMs));
        }
        model->pushFront(QStringLiteral("/"), local, true);
        // A new entry goes to the top: row 0 is the public one and row 1 the own one. Path and
        // space together identify an entry.
        ASSERT_EQ(model->rowCount(), rows + 2);
        EXPECT_TRUE(item(0)->isPublic());
        EXPECT_FALSE(item(1)->isPublic());
        EXPECT_EQ(model->findItemByNetPath(netPath, true), item(0));
        EXPECT_EQ(model->findItemByNetPath(netPath, false), item(1));
        EXPECT_EQ(model->findItemByNetPath(netPath), item(1)) << "the own space unless told";
        if (!c.firstFinished) piece.set_value();
        // Both entries use the same local file, so two uploads have to fit into the wait.
        ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == finished + 2; }, 2 * kUploadMs));
        ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == completed + 2; }));
        if (c.firstFinished) {
            EXPECT_TRUE(cloud->file(10001, true, netPath).has_value()) << "the public space got nothing";
            // The public entry was pushed second, so the last pre-check is its own.
            const QJsonObject precheck =
                QJsonDocument::fromJson(service().requestsTo("/netdisk/upload_file").last().body).object();
            EXPECT_EQ(precheck.value("public").toInt(), 1);
        }
    }
}

TEST_F(FileSystemUploadTableModelTest, AtAnotherUsersSignInThePreviousUsersRowsGoAndTheSameFileGoesOnForTheNewUser) {
    // The teacher's rows: one finished, one the library sends (its second piece held at the service,
    // answered once the stop for the next user has begun).
    model->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("done.pdf"), pattern(3000)), false);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    std::promise<void> piece;
    upload->holdNext(UploadService::Endpoint::Piece, piece.get_future().share(), 1);
    const QByteArray content = pattern(600 * 1024 + 1);
    const QString local = makeFile(QStringLiteral("讲义.pdf"), content);
    // The finished file has sent pieces too, so the two pieces of this one are counted from here.
    const int pieces = service().requestsTo("/upload").size();
    model->pushFront(QStringLiteral("/课件/"), local, false);
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/upload").size() == pieces + 2; }, kUploadMs));
    ASSERT_EQ(model->rowCount(), 2);
    // Needs its own thread: following the new user stops the library, which waits for the held
    // piece on the calling thread. The deadline opens the gate even if the stop is not seen.
    auto opener = std::async(std::launch::async, [&piece] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SkyvaneTest::kWaitMs);
        while (g_uploader.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        piece.set_value();
    });

    signIn(10002, "13800000002", "student");
    // The previous user's rows are gone when the call returns, the finished one included, and the
    // count of 0 has been announced.
    model->followSignedInUser();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(spy->counts.last(), 0);
    // The student sends the same local file into a folder of the same name.
    model->pushFront(QStringLiteral("/课件/"), local, false);
    ASSERT_EQ(model->rowCount(), 1);
    // Two in total: the teacher's first file and the student's. The teacher's interrupted file
    // must not be reported as finished.
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 2; }, kUploadMs));
    EXPECT_TRUE(item(0)->isSucceed());
    opener.wait();
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 2; }));
    const SkyvaneServers::UploadedFile done = upload->completed().last();
    EXPECT_EQ(done.uid, QByteArray("10002"));
    EXPECT_EQ(headerOf(done, "X-Dorva-Uid"), QStringLiteral("10002"));
    EXPECT_EQ(headerOf(done, "X-Dorva-Filepath"), QStringLiteral("/课件/讲义.pdf"));
    EXPECT_EQ(done.content, content);
    EXPECT_TRUE(cloud->file(10002, false, QStringLiteral("/课件/讲义.pdf")).has_value());
    EXPECT_EQ(model->rowCount(), 1) << "a row of the teacher's came back";
}

TEST_F(FileSystemUploadTableModelTest, APreviousUsersFileInItsPreCheckAtTheSignInIsNeverHandedOverForTheNewUser) {
    std::promise<void> answer;
    holdPreChecks(answer.get_future().share());
    model->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("老师的.pdf"), pattern(4000)), false);
    ASSERT_TRUE(waitUntil([&] { return preChecks() == 1; }));
    // From here on pre-checks are answered by the tree; the one already held keeps its answer to
    // send the file.
    cloud->install(service());
    signIn(10002, "13800000002", "student");
    model->followSignedInUser();
    EXPECT_EQ(model->rowCount(), 0);
    SkyvaneNetTest::LogCapture log;
    // Released only after the change of user. The answer would have the file sent, but its row is
    // gone, so it must start no hand-over.
    answer.set_value();
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(log.contains(QStringLiteral("upload item not found")));
    EXPECT_EQ(model->pendingLibraryCalls(), 0);
    // The student's own file then goes; the library takes hand-overs in their order, so one of the
    // teacher's file would have gone first.
    model->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("学生的.pdf"), pattern(4100)), false);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
    EXPECT_EQ(headerOf(upload->completed()[0], "X-Dorva-Filepath"), QStringLiteral("/学生的.pdf"));
    EXPECT_EQ(upload->completed()[0].uid, QByteArray("10002"));
    EXPECT_EQ(service().requestsTo("/filesys/try_upload").size(), 1);
    EXPECT_FALSE(cloud->file(10002, false, QStringLiteral("/老师的.pdf")).has_value());
}

TEST_F(FileSystemUploadTableModelTest, AResumedPublicUploadThatFailsIsRetriedIntoThePublicSpace) {
    // A public upload the library holds when the program ends (its credential step keeps failing).
    UploadService::Fault down;
    down.httpStatus = 500;
    // The fault is set for 1000 requests, far more than are made here, so the upload stays with
    // the library unfinished.
    upload->failNext(UploadService::Endpoint::Credential, down, 1000);
    const QString local = makeFile(QStringLiteral("公开.pdf"), pattern(5000));
    model->pushFront(QStringLiteral("/公共资料/"), local, true);
    // The request for credentials shows that the library has taken the file over; before that, a
    // stop would leave nothing to resume.
    ASSERT_TRUE(waitUntil([&] { return !service().requestsTo("/filesys/ask_auth").isEmpty(); }, kUploadMs));
    FileSystemUploader::Destroy();
    tester.reset();
    spy.reset();
    model.reset();

    // The next run resumes it, and the storage service refuses it: its row fails, and a retry asks the
    // cloud file service again, for the public space.
    upload->reset();
    UploadService::Fault refused;
    refused.statusCode = -5;
    upload->failNext(UploadService::Endpoint::TryUpload, refused);
    model = std::make_unique<Model>();
    tester =
        std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    spy = std::make_unique<Signals>(*model);
    ASSERT_EQ(model->rowCount(), 1);
    // The space comes from what the library stored, as the new queue has not been told about this
    // file.
    EXPECT_TRUE(item(0)->isPublic());
    ASSERT_TRUE(waitUntil([&] { return settled(0); }, kUploadMs));
    ASSERT_EQ(item(0)->err(), UPLOAD_FAILED);
    // The pre-check of the first run is counted too, so the retry is measured from here.
    const int checksBefore = preChecks();
    model->retry(0);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    ASSERT_EQ(preChecks(), checksBefore + 1);
    const QJsonObject precheck =
        QJsonDocument::fromJson(service().requestsTo("/netdisk/upload_file").last().body).object();
    // A resumed entry that had lost its space would ask for the own one here, with 0.
    EXPECT_EQ(precheck.value("public").toInt(), 1);
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
    EXPECT_TRUE(cloud->file(10001, true, QStringLiteral("/公共资料/公开.pdf")).has_value());
    EXPECT_FALSE(cloud->file(10001, false, QStringLiteral("/公共资料/公开.pdf")).has_value());
}

TEST_F(FileSystemUploadTableModelTest, AnotherUsersResumedUploadsGetTheirRowsWhenTheLibraryFollowsThem) {
    // The student's upload is stored in their folder by an earlier run (the storage service refuses the
    // credential step, so it stays and backs off: no report of it comes for a long while).
    UploadService::Fault down;
    down.httpStatus = 500;
    upload->failNext(UploadService::Endpoint::Credential, down, 1000);
    // SetUp has built a queue for the teacher. It has to go first, because the student's upload
    // must be started by a queue of the student's.
    FileSystemUploader::Destroy();
    tester.reset();
    spy.reset();
    model.reset();
    signIn(10002, "13800000002", "student");
    // Serves only to leave an upload behind, so it gets neither tester nor recorder.
    model = std::make_unique<Model>();
    const QString local = makeFile(QStringLiteral("作业.pdf"), pattern(4000));
    model->pushFront(QStringLiteral("/作业/"), local, false);
    ASSERT_TRUE(waitUntil([&] { return !service().requestsTo("/filesys/ask_auth").isEmpty(); }, kUploadMs));
    FileSystemUploader::Destroy();
    model.reset();

    // Now the teacher's queue; then the student signs in again and the library follows them.
    signIn(10001, "13800000001", "teacher");
    model = std::make_unique<Model>();
    tester =
        std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    spy = std::make_unique<Signals>(*model);
    // The student's stored upload must not appear while the teacher is signed in.
    ASSERT_EQ(model->rowCount(), 0);
    signIn(10002, "13800000002", "student");
    // Called for its effect: it makes the library follow the user now signed in. The model is not
    // told directly, yet has to gain the stored row.
    ASSERT_NE(FileSystemUploader::getInstance(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1; }, kUploadMs));
    EXPECT_EQ(item(0)->netPath(), QStringLiteral("/作业/作业.pdf"));
    EXPECT_EQ(item(0)->localPath(), local);
    EXPECT_EQ(item(0)->ratio(), 0) << "no report brought it";
    EXPECT_EQ(spy->counts, QList<int>({1}));
}

TEST_F(FileSystemUploadTableModelTest, AnUploadedFileTurnsStoredInTheCloudListWhenTheServiceHasHandledIt) {
    // The service handles a completed upload a little later (the test says when) and pushes the stored
    // state to the uploader, as the local service does; its row in the cloud list turns stored.
    std::mutex mutex;
    std::vector<std::function<void()>> handled;
    // Keeps the callbacks instead of timing them, so the test decides when the service has handled
    // the file. They may come from a thread of the service, hence the mutex.
    cloud->setConversionTimer([&](int, std::function<void()> end) {
        std::lock_guard<std::mutex> lock(mutex);
        handled.push_back(std::move(end));
    });
    cloud->setStoreDelay(1000);
    cloud->setPushHook([](quint32 uid, int msgId, const QJsonObject& body) {
        if (uid != 10001) return;
        const QString json = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        // Passes the signal on through the dispatcher's event loop, so that it is emitted on the
        // dispatcher's own thread whichever thread runs the hook.
        QMetaObject::invokeMethod(WebSocketJobDispatcher::getInstance(), [msgId, json] {
            emit WebSocketJobDispatcher::getInstance()->fileSysNotify(msgId, json);
        });
    });
    model->pushFront(QStringLiteral("/课件/"), makeFile(QStringLiteral("新讲义.pdf"), pattern(3000)), false);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    // The queue can finish before the service has registered the upload, so the callback needs its
    // own wait.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return handled.size() == 1;
    }));
    // A cloud list of its own, not connected to the upload queue: it learns of the change through
    // the pushed notice.
    FileSystemTableModel list;
    QSignalSpy listed(&list, &FileSystemTableModel::pathChanged);
    ASSERT_TRUE(list.reset(QStringLiteral("/课件/"), false));
    ASSERT_TRUE(waitUntil([&] { return listed.count() == 1; }));
    ASSERT_EQ(list.rowCount(), 1);
    // The same index is read before and after the notice, so the row has to change in place.
    const QModelIndex status = list.index(0, FileSystemTableModel::StatusColumn);
    EXPECT_EQ(status.data(FileSystemTableModel::UploadStatusRole).toUInt(), 1u);
    EXPECT_EQ(status.data().toString(), QStringLiteral("文件处理中"));

    std::function<void()> end;
    {
        // Copied out under the lock and run after it is released: the timer hook takes the same
        // mutex, which must not be held when the callback runs.
        std::lock_guard<std::mutex> lock(mutex);
        end = handled.front();
    }
    end();
    ASSERT_TRUE(waitUntil([&] { return status.data(FileSystemTableModel::UploadStatusRole).toUInt() == 2; }));
    // Status 2 shows no text, whereas status 1 was worded as being processed.
    EXPECT_EQ(status.data().toString(), QString());
    EXPECT_EQ(cloud->file(10001, false, QStringLiteral("/课件/新讲义.pdf"))->uploadStatus, 2u);
}

TEST_F(FileSystemUploadTableModelTest, PreCheckAnswersOtherThanTheTransferCodeSendNothing) {
    struct Case {
        const char* name;
        // Prepares the service for this file; run just before the push, since the prepared reply
        // goes to the next request.
        std::function<void(CloudFileService&)> arm;
        UploadFileErr err;
        Model::Option option;
    };
    // A refused name can only be deleted; the other four offer a retry. An unreadable answer and
    // the codes 3 and 25 count as failed, and a dropped connection counts as a network error.
    const QList<Case> cases = {
        {"refused.pdf", [](CloudFileService& c) { c.refuseName(QStringLiteral("refused.pdf")); }, UPLOAD_NAME_REJECTED,
         Model::Delete},
        {"garbled.pdf", [](CloudFileService& c) { c.failNext("/netdisk/upload_file", ServedReply::malformedJson()); },
         UPLOAD_FAILED, Model::Retry},
        {"fatal.pdf",
         [](CloudFileService& c) {
             c.failNext("/netdisk/upload_file", ServedReply::envelope(3, QStringLiteral("token invalid")));
         },
         UPLOAD_FAILED, Model::Retry},
        {"service-error.pdf",
         [](CloudFileService& c) {
             c.failNext("/netdisk/upload_file",
                        ServedReply::envelope(25, QStringLiteral("failed"), {{"file_path", "/service-error.pdf"}}));
         },
         UPLOAD_FAILED, Model::Retry},
        {"dropped.pdf",
         [](CloudFileService& c) {
             ServedReply drop;
             drop.drop = true;
             c.failNext("/netdisk/upload_file", drop);
         },
         UPLOAD_NET_ERROR, Model::Retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arm(*cloud);
        model->pushFront(QStringLiteral("/"), makeFile(QString::fromLatin1(c.name), pattern(2000)), false);
        // Each push goes to the top, so row 0 is the file of this case.
        ASSERT_TRUE(waitUntil([&] { return settled(0); }, kUploadMs));
        EXPECT_EQ(item(0)->err(), c.err);
        EXPECT_EQ(cell(0, Model::StatusColumn).toString(), item(0)->errMsg());
        EXPECT_FALSE(cell(0, Model::StatusColumn).toString().isEmpty());
        EXPECT_EQ(cell(0, Model::StatusColumn, Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0x4F, 0x4F));
        EXPECT_EQ(cell(0, Model::ActionColumn, Model::kOptionRole).toInt(), c.option);
    }
    EXPECT_TRUE(service().requestsTo("/filesys/try_upload").isEmpty());
    EXPECT_TRUE(upload->completed().isEmpty());
    EXPECT_TRUE(spy->finished.isEmpty());
    EXPECT_EQ(spy->allFinished, 0);

    // A retry runs the checks and the pre-check again; this time the service wants the file.
    const int dropped = 0;
    ASSERT_EQ(item(dropped)->err(), UPLOAD_NET_ERROR);
    model->retry(dropped);
    // The retry clears the error at once, before any answer, and the row reads as waiting again.
    EXPECT_EQ(item(dropped)->err(), UPLOAD_NO_ERROR);
    EXPECT_EQ(cell(dropped, Model::StatusColumn).toString(), QStringLiteral("等待上传"));
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    EXPECT_EQ(spy->finished, QStringList({QStringLiteral("/dropped.pdf")}));
    // Other entries still carry errors.
    EXPECT_EQ(spy->allFinished, 0);
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 1; }));
}

TEST_F(FileSystemUploadTableModelTest, TheChecksStopAFileBeforeThePreCheckAtTheirLimits) {
    struct Case {
        QString name;
        qint64 size;
        UploadFileErr err;
    };
    // 96 letters and ".pdf" make exactly 100 characters, which still pass; with one more in front,
    // 101 are too long.
    const QString hundred = QString(96, QLatin1Char('n')) + QStringLiteral(".pdf");
    // The size limits are exclusive: a slides file of exactly kMaxSlidesBytes is stopped and one
    // byte less passes. The type is checked before the characters of the name, so "a|b.exe"
    // reports its type although it contains the same bar as "a|b.pdf".
    const QList<Case> cases = {
        {QStringLiteral("empty.pdf"), 0, UPLOAD_EMPTY},
        {hundred, 10, UPLOAD_NO_ERROR},
        {QStringLiteral("x") + hundred, 10, UPLOAD_NAME_TOO_LONG},
        {QStringLiteral("a|b.exe"), 10, UPLOAD_INVALID_TYPE},
        {QStringLiteral("a|b.pdf"), 10, UPLOAD_INVALID_NAME},
        {QStringLiteral("deck.pptx"), UploadFileInfoItem::kMaxSlidesBytes, UPLOAD_PPT_EXCEED_30M},
        {QStringLiteral("deck2.pptx"), UploadFileInfoItem::kMaxSlidesBytes - 1, UPLOAD_NO_ERROR},
        {QStringLiteral("big.pdf"), UploadFileInfoItem::kMaxFileBytes, UPLOAD_EXCEED_100M},
    };
    // The valid slides file is refused by name, so 30 MiB are not sent.
    cloud->refuseName(QStringLiteral("deck2.pptx"));
    int valid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Large files get their size without content. They are stopped by size or refused by name,
        // so their bytes are not sent.
        const QString local = c.size > 4096 ? makeSparse(c.name, c.size) : makeFile(c.name, pattern(int(c.size)));
        model->pushFront(QStringLiteral("/检查/"), local, false);
        // The result is read without waiting: these checks finish inside pushFront.
        EXPECT_EQ(item(0)->err(), c.err);
        if (c.err == UPLOAD_NO_ERROR) ++valid;
    }
    QDir().mkpath(files.filePath(QStringLiteral("folder.pdf")));
    // A folder gets a row with an error, even with an allowed extension. A path that does not
    // exist gets no row, just a line in the log.
    model->pushFront(QStringLiteral("/检查/"), files.filePath(QStringLiteral("folder.pdf")), false);
    EXPECT_EQ(item(0)->err(), UPLOAD_IS_DIR);
    {
        SkyvaneNetTest::LogCapture log;
        model->pushFront(QStringLiteral("/检查/"), files.filePath(QStringLiteral("missing.pdf")), false);
        EXPECT_TRUE(log.contains(QStringLiteral("item is null")));
    }
    // One row per case and one for the folder, and the same number of count signals: the missing
    // file adds to neither.
    EXPECT_EQ(model->rowCount(), cases.size() + 1);
    EXPECT_EQ(spy->counts.size(), cases.size() + 1);
    // Only the valid ones are asked about.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (int row = 0; row < model->rowCount(); ++row) {
                if (!settled(row)) return false;
            }
            return true;
        },
        60000));
    // Two of the cases are valid, the name of 100 characters and the smaller slides file, and the
    // second is then refused by the service.
    EXPECT_EQ(preChecks(), valid);
    EXPECT_EQ(spy->finished, QStringList({QStringLiteral("/检查/") + hundred}));
    EXPECT_EQ(model->findItemByNetPath(QStringLiteral("/检查/deck2.pptx"))->err(), UPLOAD_NAME_REJECTED);
}

TEST_F(FileSystemUploadTableModelTest, RemoveCancelsARunningUploadAndAnErrorRowAnnouncesItsRemoval) {
    // Pieces answer slowly: the upload is still running when the row goes.
    UploadService::Fault slow;
    slow.delayMs = 300;
    slow.keepPiece = true;
    upload->failNext(UploadService::Endpoint::Piece, slow, 1000);
    const QString local = makeFile(QStringLiteral("slow.pdf"), pattern(2 * 1024 * 1024));
    // Pushed first, so this error row ends up below the running upload and keeps the queue from
    // being empty after the first removal.
    model->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("bad.exe"), pattern(10)), false);
    model->pushFront(QStringLiteral("/"), local, false);
    ASSERT_TRUE(waitUntil([&] { return item(0)->ratio() > 0; }, kUploadMs));
    EXPECT_FALSE(item(0)->isSucceed());
    const int completedBefore = upload->completed().size();

    model->remove(0);
    // Removing a running upload involves a cancel in the library, so the test waits for the row to
    // go.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1; }, kUploadMs));
    EXPECT_EQ(spy->counts, QList<int>({1, 2, 1}));
    // Cancelling a running upload is not announced as a removed task; removing the error row
    // further down is.
    EXPECT_TRUE(spy->removed.isEmpty());
    EXPECT_EQ(spy->allFinished, 0);  // the error row is still there
    // The cancel has returned: the piece on its way then may still arrive. The library's worker sends
    // a piece and waits for its answer inside one pass; once it has made more passes than a held
    // record waits between attempts, a file it still held would have sent another.
    const int piecesAtRemoval = service().requestsTo("/upload").size();
    // Short passes let the worker get through the required number quickly. Counting passes instead
    // of time keeps the check independent of the machine's speed.
    g_uploader.set_pass_length(std::chrono::microseconds(1000));
    const uint64_t passes = g_uploader.pass_count();
    ASSERT_TRUE(waitUntil([&] { return g_uploader.pass_count() > passes + uploader::kProgressWait + 2; }));
    // One more piece is allowed: the one already on its way when the row was removed.
    EXPECT_LE(service().requestsTo("/upload").size(), piecesAtRemoval + 1);
    EXPECT_EQ(upload->completed().size(), completedBefore);
    EXPECT_TRUE(spy->finished.isEmpty());

    model->remove(0);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(spy->removed, QStringList({QStringLiteral("/bad.exe")}));
    EXPECT_EQ(spy->counts, QList<int>({1, 2, 1, 0}));
    // With the last error row gone nothing is unfinished, and the queue says so once.
    EXPECT_EQ(spy->allFinished, 1);
    // Rows that do not exist are ignored by remove and retry, and nothing is announced a second
    // time.
    model->remove(0);  // nothing there
    model->retry(3);
    EXPECT_EQ(spy->allFinished, 1);
}

TEST_F(FileSystemUploadTableModelTest, TheSameLocalFileIntoASecondFolderWaitsForTheFirst) {
    const QByteArray content = pattern(600 * 1024);
    const QString local = makeFile(QStringLiteral("同一个.pdf"), content);
    model->pushFront(QStringLiteral("/甲/"), local, false);
    // The second entry goes to another folder and to the public space, so the two rows share
    // nothing but the local file.
    model->pushFront(QStringLiteral("/乙/"), local, true);
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 2; }, 2 * kUploadMs));
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 2; }));
    QStringList paths;
    for (const auto& file : upload->completed()) {
        paths << headerOf(file, "X-Dorva-Filepath");
        EXPECT_EQ(file.content, content);
    }
    // Which of the two ends first is not checked, so the lists are sorted before they are
    // compared.
    QStringList finished = spy->finished;
    finished.sort();
    paths.sort();
    EXPECT_EQ(finished, paths);
    QStringList expected = {QStringLiteral("/甲/同一个.pdf"), QStringLiteral("/乙/同一个.pdf")};
    expected.sort();
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(cloud->file(10001, false, QStringLiteral("/甲/同一个.pdf")).has_value());
    EXPECT_TRUE(cloud->file(10001, true, QStringLiteral("/乙/同一个.pdf")).has_value());
    // Emitted once for the queue, not once per file.
    EXPECT_EQ(spy->allFinished, 1);
}

TEST_F(FileSystemUploadTableModelTest, AFileTheLibraryGivesUpOnShowsFailedAndARetrySendsIt) {
    // The storage service's credential step keeps failing until the library's retries reach their
    // longest wait (short passes make that quick).
    g_uploader.set_pass_length(std::chrono::microseconds(20));
    UploadService::Fault down;
    down.httpStatus = 500;
    upload->failNext(UploadService::Endpoint::Credential, down, 1000);
    const QString local = makeFile(QStringLiteral("refused.pdf"), pattern(3000));
    model->pushFront(QStringLiteral("/"), local, false);
    // The library tries many times before it gives up, so this wait is much longer than the usual
    // one.
    ASSERT_TRUE(waitUntil([&] { return settled(0); }, 120000));
    EXPECT_EQ(item(0)->err(), UPLOAD_FAILED);
    EXPECT_EQ(cell(0, Model::StatusColumn).toString(), QStringLiteral("上传失败"));
    EXPECT_EQ(cell(0, Model::ActionColumn, Model::kOptionRole).toInt(), Model::Retry);
    EXPECT_TRUE(spy->finished.isEmpty());

    // The library was told to drop it, so nothing goes on behind the failed row: the cancel has
    // returned, and the worker has made more passes than its longest wait between two attempts.
    upload->reset();
    ASSERT_TRUE(waitUntil([&] { return model->pendingLibraryCalls() == 0; }));
    // Cleared after the cancel has returned: a request for credentials seen from here on could
    // only come from a file the library still held. The service works again by now, so nothing
    // would stop such a file.
    service().clearRequests();
    const uint64_t passes = g_uploader.pass_count();
    ASSERT_TRUE(waitUntil([&] { return g_uploader.pass_count() > passes + 2 * uploader::kBackoffDoublingLimit + 2; }));
    EXPECT_TRUE(service().requestsTo("/filesys/ask_auth").isEmpty());

    model->retry(0);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    EXPECT_EQ(upload->completed().size(), 1);
}

TEST_F(FileSystemUploadTableModelTest, WithoutAnUploaderAFileThatNeedsSendingShowsFailed) {
    FileSystemUploader::Destroy();
    // The library cannot start without its settings.
    QFile::remove(QDir(ServerConfig::GetInstance().uploadConfigDir()).filePath(QStringLiteral("upload.json")));
    // The pre-check still works and asks for the file; it is the hand-over that finds no uploader.
    // The row must then fail instead of waiting forever, and it offers a retry.
    model->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("a.pdf"), pattern(100)), false);
    ASSERT_TRUE(waitUntil([&] { return settled(0); }, kUploadMs));
    EXPECT_EQ(item(0)->err(), UPLOAD_FAILED);
    EXPECT_EQ(cell(0, Model::ActionColumn, Model::kOptionRole).toInt(), Model::Retry);
}

TEST_F(FileSystemUploadTableModelTest, AnotherUsersLoginSendsTheNextFileAsThatUser) {
    model->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("first.pdf"), pattern(1000)), false);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 1; }, kUploadMs));
    signIn(10002, "13800000002", "student");
    // followSignedInUser is not called here: the push alone has to bring the library over to the
    // new user.
    model->pushFront(QStringLiteral("/"), makeFile(QStringLiteral("second.pdf"), pattern(1200)), false);
    ASSERT_TRUE(waitUntil([&] { return spy->finished.size() == 2; }, kUploadMs));
    ASSERT_TRUE(waitUntil([&] { return upload->completed().size() == 2; }));
    EXPECT_EQ(upload->completed()[1].uid, QByteArray("10002"));
    EXPECT_TRUE(cloud->file(10002, false, QStringLiteral("/second.pdf")).has_value());
}

TEST(FileSystemUploadTableModelTextTest, TheStatusTextShowsTheAmountSentOfTheSize) {
    // This suite has no fixture, so it loads the texts itself when it runs alone.
    if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    struct Case {
        qint64 size;
        int ratio;
        const char* text;
    };
    // Both amounts use the unit of the full size: half of 4.8 MB is 2.4. 3000 bytes are 2.93 KB
    // and show as 2.9. A ratio of 0 reads as waiting, and 101, beyond the range, gives an empty
    // text.
    const Case cases[] = {
        {qint64(4.8 * 1024 * 1024), 50, "2.4/4.8MB"},
        {qint64(4.8 * 1024 * 1024), 0, "等待上传"},
        {3000, 100, "2.9/2.9KB"},
        {3000, 101, ""},
        {0, 40, "0.0/"},  // "0KB" has no decimal point
    };
    for (const Case& c : cases) {
        // Built from plain values: the text depends on size and ratio, so no such file has to
        // exist.
        UploadFileInfoItem item(QStringLiteral("/tmp/a.pdf"), QStringLiteral("/a.pdf"), c.size);
        item.setRatio(c.ratio);
        EXPECT_EQ(Model::getRatioMsg(&item), QString::fromUtf8(c.text)) << c.size << " " << c.ratio;
    }
    // Null gives an empty text.
    EXPECT_EQ(Model::getRatioMsg(nullptr), QString());
}

}  // namespace
