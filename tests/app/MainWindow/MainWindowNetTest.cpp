// The token keep-alive, the settings popup and the main window against the loopback service's account
// module, signed in as the demo teacher.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "MainWindow/FileSystem/FileSystemTransStateMsgBox.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include "AccountTestSupport.h"
#include "Base/ServerConfig.h"
#include "Base/ui/CustomMsgBox.h"
#include "Common/GlobalConfig.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/CustomInputDlg.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/PComboBox.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/AboutDlg.h"
#include "MainWindow/ContentWidget.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpperMask.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"
#include "MainWindow/Schedule/CourseMateWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Notifier/CourseNotifier.h"
#include "MainWindow/Schedule/CourseListBaseWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"
#include "MainWindow/Schedule/ScheduleViewV2.h"
#include "MainWindow/Schedule/View/Manager/ScheduleViewManager.h"
#include "CourseService.h"
#include "MainWindow/Nav/NavWidget.h"
#include "MainWindow/TokenKeeper/TokenKeeper.h"
#include "MainWindow/UserSetting/PChangeOrgDlg.h"
#include "MainWindow/UserSetting/PChangeOrgWidget.h"
#include "MainWindow/UserSetting/UserSettingWidget.h"
#include "PLogin/PLoginDialog.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "UiTestSupport.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::LogCapture;
using SkyvaneServers::AccountService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

// SetUp signs in with this account, so the uid, nickname, photo and organisations that the tests
// expect are those of this one user.
const QString kTeacher = QStringLiteral("13800000001");
const QByteArray kKeepAlive = QByteArrayLiteral("/user/auth/keepalive");

// The search runs through the whole widget tree and does not look at visibility. A text in the
// list therefore shows that a toast was made under the widget, not that it is on screen at this
// moment.
QStringList toastTexts(QWidget* widget) {
    QStringList out;
    for (Lyn::ToastWidget* toast : widget->findChildren<Lyn::ToastWidget*>()) out << toast->label()->text();
    return out;
}

// Top-level widgets include hidden ones, so the count covers login windows that exist but are not
// shown. The list is a snapshot of plain pointers, and the caller must not use an entry after that
// dialog is deleted.
QList<PLoginDialog*> loginDialogs() {
    QList<PLoginDialog*> out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<PLoginDialog*>(widget)) out << dialog;
    }
    return out;
}

// A one-colour PNG picture of that size.
QByteArray pngPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled. One colour also compresses very
    // well, which keeps even the 4096 x 4096 picture used later under the upload's byte limit.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture that loads, padded to exactly size bytes (the reader stops at the picture's end).
QByteArray pictureOfSize(qint64 size) {
    QByteArray bytes = pngPicture(32, 32);
    // The size asked for must not be smaller than the bare 32 x 32 picture, because the padding is
    // the difference between the two. If the picture took 100 bytes, a size of 1000 would append
    // 900 zero bytes.
    bytes.append(QByteArray(static_cast<int>(size - bytes.size()), '\0'));
    return bytes;
}

// A PNG file that declares width x height pixels (RGB) in its header and carries almost no picture data.
QByteArray pngDeclaring(quint32 width, quint32 height) {
    // This is the bitwise CRC-32 that PNG puts behind a chunk: it starts from all ones, shifts to
    // the right and inverts at the end. With a wrong checksum the reader would reject the header,
    // and the case would test a broken file instead of a large declared size.
    auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            // The cast goes through an unsigned byte because char may be signed. A byte such as
            // 0x89 would otherwise be sign-extended and disturb the upper 24 bits of the checksum.
            c ^= static_cast<quint8>(byte);
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    // PNG stores its integers with the most significant byte first, whatever the machine's own
    // order is. The width 4096 is 0x00001000 and becomes the bytes 00 00 10 00.
    auto be32 = [](quint32 v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (24 - 8 * i));
        return out;
    };
    // The length field counts the data alone, while the checksum covers the type and the data. A
    // header chunk with 13 data bytes thus takes 4 + 4 + 13 + 4 = 25 bytes, and the empty end
    // chunk takes 12.
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return be32(static_cast<quint32>(data.size())) + typed + be32(crc(typed));
    };
    QByteArray header = be32(width) + be32(height);
    // Two four-byte sizes and these five bytes make up the 13 bytes that a PNG header chunk must
    // have.
    header += QByteArray::fromHex("0802000000");  // 8 bits, RGB, deflate, no filter, no interlace
    // A zlib stream of one empty row (qCompress puts the length in front of it).
    const QByteArray rows = qCompress(QByteArray(1, '\0')).mid(4);
    // The eight signature bytes come first, then the chunks in the order the format demands. The
    // checksums hold whatever size is declared, so the header reads as valid and the declared size
    // is what the code under test has to judge.
    return QByteArray::fromHex("89504E470D0A1A0A") + chunk("IHDR", header) + chunk("IDAT", rows) + chunk("IEND", {});
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocation hook: the largest single allocation while recording.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
// Allocations can come from other threads as well, such as the thread pool, so the switch and the
// maximum are atomics.
std::atomic<bool> g_recordAllocations{false};
std::atomic<size_t> g_largestAllocation{0};
// This runs inside the allocator, so it must not allocate memory itself. That is why it does no
// more than read and update two atomics.
void onMalloc(const volatile void*, size_t size) {
    if (!g_recordAllocations.load(std::memory_order_relaxed)) return;
    size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
    // A failed exchange loads the current maximum into seen, and the loop then compares again.
    // With seen 100 and size 300, if another thread stores 500 first, the exchange fails, seen
    // becomes 500 and the loop ends without lowering the maximum.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
void onFree(const volatile void*) {}
bool allocationsObserved() {
    // The hooks apply to the whole process, so the local static installs them once, however often
    // this is called. A result of zero means that they could not be installed, and the caller then
    // skips its memory check.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
    return installed;
}
#else
// These definitions let the same test body build without the sanitizer. Nothing writes a size
// here, so the maximum stays zero and must not be taken for a measurement.
std::atomic<bool> g_recordAllocations{false};
std::atomic<size_t> g_largestAllocation{0};
bool allocationsObserved() { return false; }
#endif

// The credential store answers in the order it was asked: once an answer asked for now has come, every
// earlier one (a login window's remembered account among them) has been handled.
void waitForEarlierCredentialAnswers() {
    // The callback writes through a reference to this flag. It is declared before the context
    // object, so it is still alive while that object is destroyed.
    bool answered = false;
    QObject context;
    Lyn::GlobalConfig::GetInstance().GetUserLoginInfo(&context,
                                                      [&](const QString&, const QByteArray&, int) { answered = true; });
    // A fatal assertion leaves just the function it stands in. After a timeout the test is marked
    // as failed, but the calling test body carries on with its next line.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return answered; }));
}

// Each test starts signed in, with an in-memory credential store and with error toasts collected
// in a list instead of shown. Tests build what they need on top, and TearDown removes leftover
// windows before it resets the hooks and the login.
class ShellNetTest : public AccountNetTest {
protected:
    // This hides the base class's function of the same name, so the base version has to be called
    // by hand. The skin is set up first.
    static void SetUpTestSuite() {
        UiTest::setUpProgramSkin();
        AccountNetTest::SetUpTestSuite();
    }

    void SetUp() override {
        AccountNetTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        Lyn::GlobalConfig::GetInstance().SetCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());
        // The empty record must be written after the store has been replaced, so that it lands in
        // the memory store and the test starts with no remembered account.
        Lyn::GlobalConfig::GetInstance().SetUserLoginInfo(QString(), QByteArray(), Lyn::GlobalConfig::PasswordNone);
        ASSERT_TRUE(loginAs(kTeacher));
        // The hook captures the fixture, so it must not outlive it. TearDown clears it with the
        // reset of the HTTP hooks.
        Lyn::HttpUiHooks::toastDisplay = [this](QWidget*, const QString& text, int) { errorToasts << text; };
    }

    void TearDown() override {
        // The window may already have deleted itself during the test. The guarded pointer is null
        // in that case, and deleting null does nothing.
        delete window.data();
        for (PLoginDialog* dialog : loginDialogs()) delete dialog;
        // Objects given to deleteLater go away when their deferred delete event is handled.
        // Sending these events here destroys them before the hooks and the login information are
        // reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nothing of one test reaches the service during the next (a keep-alive still out, say).
        EXPECT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
        // The hooks are reset after the wait above, so an error reply that arrives during the wait
        // still goes to the fixture's toast list.
        Lyn::HttpUiHooks::reset();
        Lyn::MainWindowUiHooks::reset();
        PLoginManager::getInstance()->resetInfo();
        AccountNetTest::TearDown();
    }

    // The window deletes itself when it is closed, so tests must not keep a plain pointer across a
    // close or a logout. The member guards the latest window only; a second call without removing
    // the first would lose track of it.
    Lyn::MainWindow* openMainWindow() {
        window = new Lyn::MainWindow(nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    }

    // Opening for writing truncates the file, so one name can be used again in a loop. The QFile
    // is destroyed on return, which flushes and closes it before the caller uses the path. The
    // check is non-fatal because a fatal one needs a function that returns void.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    // This becomes null by itself when the window is destroyed. Several tests use that to see that
    // a logout has finished.
    QPointer<Lyn::MainWindow> window;
    QStringList errorToasts;
};

// --- token keep-alive

TEST_F(ShellNetTest, KeepAlivePostsTheUidAndTakesTheNewToken) {
    const QString before = PLoginManager::getInstance()->getInfo().token;
    LogCapture log;
    Lyn::TokenKeeper keeper(nullptr);
    EXPECT_EQ(keeper.interval(), Lyn::TokenKeeper::kKeepAliveIntervalMs);
    // The default interval is checked before this call replaces it. With the short intervals a
    // real timer tick, not a direct call of the slot, sends the request.
    keeper.setIntervals(200, 50);
    keeper.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return PLoginManager::getInstance()->getInfo().token != before; },
                                SkyvaneTest::kWaitMs));
    // The token has changed, so at least one request has been served and first() is valid. The
    // short interval may have sent more than one by now, which is why the number of requests is
    // not checked.
    const ServedRequest sent = service().requestsTo(kKeepAlive).first();
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(), (QJsonObject{{"uid", 10001}}));
    EXPECT_TRUE(sent.body.contains('\n'));  // the indented form
    // The token is read once more because another tick may have renewed it since the wait ended.
    // From here to the end of the test no event loop runs, so the value stays the one that the log
    // lines are searched for.
    const QString token = PLoginManager::getInstance()->getInfo().token;
    EXPECT_TRUE(accounts->isTokenIssued(AccountService::kDemoTeacherUid, token));
    // The reply is logged, the token in it is not.
    EXPECT_TRUE(log.contains(QStringLiteral("slotTokenKeepAlive")));
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(token)) << qPrintable(line);
}

TEST_F(ShellNetTest, KeepAliveWithoutATokenOrWithoutACodeChangesNothing) {
    const QString before = PLoginManager::getInstance()->getInfo().token;
    int replies = 0;
    // The first reply has the success code but no token, and the second has a token but no code.
    // Each lacks one half of what a renewal needs, so the old token must survive both.
    service().on("POST", kKeepAlive, [&replies](const ServedRequest&) {
        return ++replies == 1 ? ServedReply::envelope(0, QStringLiteral("ok"))
                              : ServedReply::json(QJsonObject{{"token", "x"}});
    });
    Lyn::TokenKeeper keeper(nullptr);
    keeper.slotTimeout();
    // The second tick has to wait for this, since a tick during a pending request is skipped and
    // the second kind of reply would not be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper.requestPending(); }, SkyvaneTest::kWaitMs));
    keeper.slotTimeout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper.requestPending(); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(service().requestsTo(kKeepAlive).size(), 2);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().token, before);
}

TEST_F(ShellNetTest, KeepAliveTickIsSkippedWhileTheLastRequestIsOut) {
    service().on("POST", kKeepAlive,
                 [](const ServedRequest&) { return ServedReply::envelope(0, QStringLiteral("ok")).withDelay(800); });
    Lyn::TokenKeeper keeper(nullptr);
    // The delay of 800 ms keeps the first request out while the next two ticks come in directly
    // after it. Just one request may reach the service, and a tick after the answer must post
    // again.
    keeper.slotTimeout();
    keeper.slotTimeout();
    keeper.slotTimeout();
    EXPECT_TRUE(keeper.requestPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper.requestPending(); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(service().requestsTo(kKeepAlive).size(), 1);
    keeper.slotTimeout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service().requestsTo(kKeepAlive).size() == 2; }, SkyvaneTest::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper.requestPending(); }, SkyvaneTest::kWaitMs));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
}

TEST_F(ShellNetTest, AKeepAliveAnswerThatNeverComesIsGivenUpAfterAnIntervalAndTheKeeperPostsAgain) {
    // The first request is answered after no wait of the test; every later one at once.
    auto arrived = std::make_shared<std::atomic<int>>(0);
    // The handler shares ownership of the counter, so a call of it does not depend on the locals
    // of this test still being alive. The first answer carries the token "late", which would show
    // up in the login information if a given-up reply were still taken.
    service().on("POST", kKeepAlive, [arrived](const ServedRequest&) {
        if (++*arrived == 1) {
            return ServedReply::envelope(0, QStringLiteral("ok"), {{"token", "late"}})
                .withDelay(10 * SkyvaneTest::kWaitMs);
        }
        return ServedReply::envelope(0, QStringLiteral("ok"), {{"token", "renewed"}});
    });
    // The keep-alive timer ticks on a grid of whole seconds; the request goes out a little after its tick.
    const qint64 tick = 1000;
    const qint64 postedAt = tick + 3;
    qint64 now = postedAt;
    Lyn::TokenKeeper keeper(nullptr);
    // The keeper reads its time from the local variable, so the test moves through a whole
    // interval without waiting for it. Changing the variable has no effect until the next tick is
    // called by hand.
    keeper.setClock([&now] { return now; });
    keeper.slotTimeout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service().requestsTo(kKeepAlive).size() == 1; }, SkyvaneTest::kWaitMs));
    // Out for less than an interval (a retry tick, or the last moment before the bound): the tick is skipped,
    // nothing more is posted.
    for (const qint64 age : {qint64(Lyn::TokenKeeper::kRetryIntervalMs), Lyn::TokenKeeper::kGiveUpAfterMs - 1}) {
        now = postedAt + age;
        keeper.slotTimeout();
        EXPECT_TRUE(keeper.requestPending()) << age;
        // A count of exactly one shows both halves of the rule: the skipped tick has posted
        // nothing new, and the first request has not been dropped yet.
        EXPECT_EQ(Lyn::GlobalNetworkManager::GetInstance()->pendingReplies(), 1) << age;
    }
    // The next keep-alive tick, a whole interval after the one that posted: it reads the age a little short
    // of the interval. Given up, and the keeper posts again.
    now = tick + Lyn::TokenKeeper::kKeepAliveIntervalMs;
    // The request went out at 1003 and the clock now stands at 1000 plus the interval. With 300000
    // ms the age is 301000 - 1003 = 299997, three short of a full interval. A bound of the whole
    // interval would miss this tick and hold the keeper up for another one.
    keeper.slotTimeout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service().requestsTo(kKeepAlive).size() == 2; }, SkyvaneTest::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PLoginManager::getInstance()->getInfo().token == QStringLiteral("renewed"); }, SkyvaneTest::kWaitMs));
    EXPECT_FALSE(keeper.requestPending());
    // The given-up transfer was stopped, not left in the HTTP worker: nothing is out any more.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    // The check is repeated after the HTTP side has gone quiet, because a late answer to the first
    // request would have replaced the token by then.
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().token, QStringLiteral("renewed"));
    // The keeper goes on as before.
    keeper.slotTimeout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service().requestsTo(kKeepAlive).size() == 3; }, SkyvaneTest::kWaitMs));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
}

TEST_F(ShellNetTest, KeepAliveRetriesEveryTwoSecondsWhileTheNetworkIsDown) {
    Lyn::TokenKeeper keeper(nullptr);
    EXPECT_FALSE(keeper.isActive());
    Lyn::GlobalNetworkManager* manager = Lyn::GlobalNetworkManager::GetInstance();
    // The signal is emitted by hand, so no real connection is cut. Value 1 switches the keeper to
    // the short retry interval and value 0 takes it back to the normal one.
    emit manager->netWorkStateChanged(static_cast<Lyn::GlobalNetworkManager::HttpState>(1));
    EXPECT_TRUE(keeper.isActive());  // a state change also starts a stopped keeper
    EXPECT_EQ(keeper.interval(), 2000);
    emit manager->netWorkStateChanged(static_cast<Lyn::GlobalNetworkManager::HttpState>(0));
    EXPECT_EQ(keeper.interval(), 300000);
    keeper.stop();
    EXPECT_FALSE(keeper.isActive());
}

TEST_F(ShellNetTest, KeepAliveFatalCodeLogsOutOutsideAClassAndOnlyToastsInOne) {
    service().on("POST", kKeepAlive,
                 [](const ServedRequest&) { return ServedReply::envelope(3, QStringLiteral("token invalid")); });
    QWidget handler;
    // A plain widget takes the place of the main window as the one that handles fatal codes. The
    // logout hook below accepts this widget alone and returns false for others, so a logout sent
    // to the wrong window is not recorded.
    Lyn::HttpErrorHandler::registerHandlerWindow(&handler);
    QStringList logouts;
    Lyn::HttpUiHooks::mainWindowDoLogout = [&](QWidget* w, const QString& reason) {
        if (w != &handler) return false;
        logouts << reason;
        return true;
    };
    bool inRoom = true;
    Lyn::HttpUiHooks::classroomIsInRoom = [&] { return inRoom; };
    Lyn::TokenKeeper keeper(nullptr);
    keeper.slotTimeout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errorToasts.isEmpty(); }, SkyvaneTest::kWaitMs));
    // The toast has arrived, so the reply has been handled by now. An empty list here means that
    // no logout was asked for, not that it is still to come.
    EXPECT_TRUE(logouts.isEmpty());
    // The room hook holds a reference to this variable, so the same fatal reply is now judged as
    // outside a class.
    inRoom = false;
    keeper.slotTimeout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logouts.isEmpty(); }, SkyvaneTest::kWaitMs));
    EXPECT_FALSE(logouts.first().isEmpty());
    // The handler is a local widget, so its registration has to end before the widget is
    // destroyed.
    Lyn::HttpErrorHandler::unregister(&handler);
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
}

// --- settings popup

TEST_F(ShellNetTest, PopupSendsAPictureOfTwoMebibytesAndRefusesOneByteMore) {
    Lyn::UserSettingWidget popup(nullptr);
    QSignalSpy updated(&popup, &Lyn::UserSettingWidget::avatarUpdated);
    // Two mebibytes are 2 * 1024 * 1024 = 2097152 bytes. This is the largest size accepted, so the
    // limit itself still belongs to the allowed range.
    const QString exact = writeFile(QStringLiteral("exact.png"), pictureOfSize(2097152));
    popup.uploadAvatar(exact);
    ASSERT_TRUE(updated.wait(SkyvaneTest::kWaitMs));
    const QList<ServedRequest> uploads = service().requestsTo("/user/upload_photo");
    ASSERT_EQ(uploads.size(), 1);
    // The body is as long as the file, padding included. The picture is thus sent as its file
    // bytes and not encoded again.
    EXPECT_EQ(uploads.first().body.size(), 2097152);
    const QString url = updated.at(0).at(0).toString();
    EXPECT_TRUE(url.contains(QStringLiteral("/photo/10001/avatar_")));
    EXPECT_EQ(updated.at(0).at(1).toString(), exact);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().photo_url, url);
    EXPECT_EQ(popup.avatarPath(), exact);

    popup.uploadAvatar(writeFile(QStringLiteral("big.png"), pictureOfSize(2097153)));
    popup.uploadAvatar(writeFile(QStringLiteral("text.png"), QByteArrayLiteral("not a picture at all\n")));
    popup.uploadAvatar(dir.filePath(QStringLiteral("missing.png")));
    // The toasts are read without any wait, so the three refusals must show them before
    // uploadAvatar returns. The order is that of the calls: too large, not a picture, cannot be
    // opened.
    EXPECT_EQ(toastTexts(&popup), (QStringList{Lyn::Locale::Text("IDS_FILE_TOO_BIG"), Lyn::Locale::Text("IDS_INVALID_FORMAT"),
                                               Lyn::Locale::Text("IDS_OPEN_FILE_FAILED")}));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(service().requestsTo("/user/upload_photo").size(), 1);
}

// A picture is decoded to be checked; a small file may declare a size whose decoding takes gigabytes. The
// size in its header decides first.
TEST_F(ShellNetTest, PopupRefusesAPictureDeclaringTooManyPixelsBeforeDecodingIt) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool sent;
    };
    const QByteArray atTheCap = pngPicture(4096, 4096);
    // The accepted picture must stay within the byte limit as well. Otherwise it could be refused
    // for its file size, and the case would say nothing about the pixel limit.
    ASSERT_LE(atTheCap.size(), Lyn::UserSettingWidget::kMaxAvatarBytes);
    // The cap lies at 4096 * 4096 = 16777216 pixels. One more row gives 16781312 and is refused,
    // while 23000 * 23000 pixels at four bytes each would need 2116000000 bytes.
    const Case cases[] = {
        // 23000 x 23000: about 2 GB once decoded.
        {"two gigabytes declared", pngDeclaring(23000, 23000), false},
        {"one row over the cap", pngDeclaring(4096, 4097), false},
        {"at the cap", atTheCap, true},
    };
    const bool observed = allocationsObserved();
    int uploads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lyn::UserSettingWidget popup(nullptr);
        QSignalSpy updated(&popup, &Lyn::UserSettingWidget::avatarUpdated);
        const QString path = writeFile(QStringLiteral("picture.png"), c.bytes);
        // The maximum is cleared before recording starts, and recording spans just the upload
        // call. The allocations for building and writing the test picture are therefore not
        // counted.
        g_largestAllocation = 0;
        g_recordAllocations = true;
        popup.uploadAvatar(path);
        g_recordAllocations = false;
        if (c.sent) {
            // The service keeps its requests across the cases, so the expected number is a running
            // total: 0, 0 and then 1.
            ++uploads;
            ASSERT_TRUE(SkyvaneTest::waitForSignal(updated));
            EXPECT_TRUE(toastTexts(&popup).isEmpty());
        } else {
            EXPECT_EQ(toastTexts(&popup), QStringList{Lyn::Locale::Text("IDS_FILE_TOO_BIG")});
            // The limit is 67108864 bytes, exactly 4096 * 4096 * 4. A 32-bit decode of either
            // refused picture would need at least one block larger than that, so the check would
            // catch a decode that comes before the size test.
            if (observed) EXPECT_LT(g_largestAllocation.load(), size_t(64) << 20);
        }
        ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
        EXPECT_EQ(service().requestsTo("/user/upload_photo").size(), uploads);
        // The accepted picture is scaled for the popup on the thread pool: done before the popup goes.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(SkyvaneTest::kWaitMs));
        // The event loop runs once more while the popup still exists, so results that the pool has
        // queued for this thread are delivered before the popup is destroyed.
        QCoreApplication::processEvents();
    }
}

TEST_F(ShellNetTest, PopupUploadsNothingWhenTwoFilesAreChosen) {
    openMainWindow();
    auto* popup = new Lyn::UserSettingWidget(nullptr);
    popup->onChangeAvatarClicked();
    // The file dialog is looked up below the main window, not below the popup. This is why the
    // main window has to be open before the avatar click.
    QFileDialog* dialog = window->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    QSignalSpy many(dialog, &QFileDialog::filesSelected);
    // Both files must really exist, because the dialog does not accept missing names in its
    // existing-files mode.
    const QString a = writeFile(QStringLiteral("a.png"), pictureOfSize(1000));
    const QString b = writeFile(QStringLiteral("b.png"), pictureOfSize(1000));
    dialog->setDirectory(dir.path());
    // QFileDialog reads quoted names separated by blanks as several files. The two names are
    // resolved against the directory set just above.
    dialog->selectFile(QStringLiteral("\"a.png\" \"b.png\""));
    // QFileDialog makes accept protected, so it is called by its slot name through the meta-object
    // system.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_EQ(many.count(), 1);
    EXPECT_EQ(many.at(0).at(0).toStringList().size(), 2);
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    // The dialog did report two files, so the empty list means that the popup ignored the choice
    // and not that the dialog failed to deliver it.
    EXPECT_TRUE(service().requestsTo("/user/upload_photo").isEmpty());
    delete popup;
}

TEST_F(ShellNetTest, PopupNickChangeIsShownAtOnceAndARefusalChangesNothing) {
    Lyn::UserSettingWidget popup(nullptr);
    QSignalSpy updated(&popup, &Lyn::UserSettingWidget::nickNameUpdated);
    popup.commitNick(QStringLiteral("李老师"));
    ASSERT_TRUE(updated.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(popup.nickLabel()->text(), QStringLiteral("李老师"));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().nick_name, QStringLiteral("李老师"));
    // The service refuses a name of blanks: a toast with its message, nothing applied.
    QSignalSpy failed(&popup, &Lyn::UserSettingWidget::updateNickNameFailed);
    popup.commitNick(QStringLiteral("   "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toastTexts(&popup).isEmpty(); }, SkyvaneTest::kWaitMs));
    EXPECT_TRUE(toastTexts(&popup).first().startsWith(Lyn::Locale::Text("IDS_UPDATE_NAME_FAILED") + ", "));
    // The count is still the one from the accepted name. A refusal by the service is told by the
    // toast alone and emits neither the success nor the failure signal.
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().nick_name, QStringLiteral("李老师"));
}

TEST_F(ShellNetTest, PopupOrganisationSwitchIsShownAtOnce) {
    openMainWindow();
    Lyn::UserSettingWidget popup(nullptr);
    // The popup is not shown in this test, so isVisible would be false for its children in any
    // case. isHidden tells whether the button itself has been hidden.
    ASSERT_FALSE(popup.changeButton()->isHidden());
    EXPECT_EQ(popup.backgroundFrame()->size(), QSize(260, 200));
    EXPECT_TRUE(popup.orgLabel()->text().contains(QStringLiteral("Skyvane 示范学校")));
    popup.changeButton()->click();
    PChangeOrgDlg* dialog = nullptr;
    // The condition also stores the dialog it finds, so the pointer is set once the wait succeeds.
    // The dialog belongs to the main window, which therefore has to be open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window->findChild<PChangeOrgDlg*>()) != nullptr; },
                                SkyvaneTest::kWaitMs));
    EXPECT_EQ(dialog->form()->orgBox()->count(), 2);
    // The user belongs to two organisations, and index 1 picks the one that is not current. The
    // label and the login information must both follow.
    dialog->form()->orgBox()->setCurrentIndex(1);
    dialog->form()->okButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return popup.orgLabel()->text().contains(QStringLiteral("Skyvane 培训中心")); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().org_id, AccountService::kDemoTrainingOrg);
}

// --- main window

TEST_F(ShellNetTest, MainWindowShowsTheUserAndStartsTheServicesOfTheLogin) {
    openMainWindow();
    EXPECT_EQ(Lyn::MainWindow::GetMainWindow(), window.data());
    EXPECT_EQ(window->size(), QSize(1060, 680));
    EXPECT_EQ(window->windowTitle(), Lyn::Locale::Text("IDS_APP_NAME"));
    ASSERT_NE(Lyn::CourseMateWidget::GetInstance(), nullptr);
    EXPECT_EQ(Lyn::CourseMateWidget::GetInstance()->parentWidget(), window.data());
    EXPECT_TRUE(Lyn::CourseMateWidget::GetInstance()->isHidden());
    // The shared cloud listing starts at the user's own root.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service().requestsTo("/netdisk/cd_pc").isEmpty(); },
                                SkyvaneTest::kWaitMs));
    EXPECT_EQ(QJsonDocument::fromJson(service().requestsTo("/netdisk/cd_pc").first().body).object().value("cd_dir"),
              QStringLiteral("/"));
    EXPECT_TRUE(window->tokenKeeper()->isActive());
    EXPECT_EQ(Lyn::HttpErrorHandler::handlerWindow(), window.data());
    EXPECT_EQ(window->navWidget()->nameLabel()->text(), QStringLiteral("王老师"));
    // The demo teacher's photo lands in the user cache.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->navWidget()->avatarLocalPath().isEmpty(); },
                                SkyvaneTest::kWaitMs));
    EXPECT_TRUE(QFile::exists(window->navWidget()->avatarLocalPath()));
    // The clock calibration goes out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service().requestsTo(kKeepAlive).isEmpty(); }, SkyvaneTest::kWaitMs));
    delete window.data();
    // Deleting the window must also clear the global pointers to it. The error handler would
    // otherwise direct the next fatal code to a destroyed window, and the course mate widget,
    // being a child, goes along with its parent.
    EXPECT_EQ(Lyn::MainWindow::GetMainWindow(), nullptr);
    EXPECT_EQ(Lyn::HttpErrorHandler::handlerWindow(), nullptr);
    EXPECT_EQ(Lyn::CourseMateWidget::GetInstance(), nullptr);
}

// A logout case pairs a trigger with the text that the login window should show. The text is a
// function, so it is looked up when the case runs and not while the table is built.
struct LogoutCase {
    const char* label;
    std::function<void(Lyn::MainWindow*)> trigger;
    std::function<QString()> reason;
};

TEST_F(ShellNetTest, EveryLogoutPathOpensALoginWindowWithItsReason) {
    // An empty reason has two meanings, and the loop below tells them apart by label. For the
    // fatal code some toast must appear with any text, while for the menu logout no toast may
    // appear.
    const std::vector<LogoutCase> cases = {
        {"push 150", [](Lyn::MainWindow*) { emit Lyn::WebSocketJobDispatcher::getInstance()->forceLogoutNotify(); },
         [] { return Lyn::Locale::Text("IDS_FORCE_LOGOUT_CLASSROOM"); }},
        {"fatal code", [](Lyn::MainWindow*) { Lyn::HttpErrorHandler::handleError(3, nullptr, QString()); },
         [] { return QString(); }},
        {"menu", [](Lyn::MainWindow* w) { emit w->navWidget()->menuLogoutBtnClicked(); }, [] { return QString(); }},
    };
    for (const LogoutCase& c : cases) {
        openMainWindow();
        // The triggers do not delete the window in a way the test could await directly. This
        // guarded pointer turning null is the sign that the old window is gone.
        QPointer<Lyn::MainWindow> open = window;
        c.trigger(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, SkyvaneTest::kWaitMs)) << c.label;
        ASSERT_EQ(loginDialogs().size(), 1) << c.label;
        PLoginDialog* login = loginDialogs().first();
        EXPECT_TRUE(login->isVisible()) << c.label;
        const QString reason = c.reason();
        if (!reason.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return toastTexts(login).contains(reason); },
                                        SkyvaneTest::kWaitMs)) << c.label;
        } else if (std::string(c.label) == "menu") {
            // The login window puts its page and any toast up on the credential store's answer.
            waitForEarlierCredentialAnswers();
            EXPECT_TRUE(toastTexts(login).isEmpty()) << c.label;
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !toastTexts(login).isEmpty(); }, SkyvaneTest::kWaitMs)) << c.label;
        }
        // The login window has to go before the next case, because each case expects to find
        // exactly one.
        delete login;
    }
}

// Requests of the main window that were out together all fail once the session token dies, and a push 150
// may come as well: every trigger before the window is deleted is the same logout.
TEST_F(ShellNetTest, SeveralLogoutTriggersInOneTurnOpenOneLoginWindow) {
    // Every case fires at least two triggers without returning to the event loop between them, so
    // the later ones meet a window that is already logging out. The expected text is that of the
    // first: codes 3 and then 56 must show the detail of 3.
    const std::vector<LogoutCase> cases = {
        {"two fatal codes",
         [](Lyn::MainWindow*) {
             Lyn::HttpErrorHandler::handleError(3, nullptr, QString());
             Lyn::HttpErrorHandler::handleError(56, nullptr, QString());
         },
         [] { return Lyn::HttpErrorCode::GetErrorCodeDetail(3, QString()); }},
        {"every fatal code",
         [](Lyn::MainWindow*) {
             for (int code : {7, 2, 3, 4, 56}) Lyn::HttpErrorHandler::handleError(code, nullptr, QString());
         },
         [] { return Lyn::HttpErrorCode::GetErrorCodeDetail(7, QString()); }},
        {"push 150, then a fatal code",
         [](Lyn::MainWindow*) {
             emit Lyn::WebSocketJobDispatcher::getInstance()->forceLogoutNotify();
             Lyn::HttpErrorHandler::handleError(2, nullptr, QString());
         },
         [] { return Lyn::Locale::Text("IDS_FORCE_LOGOUT_CLASSROOM"); }},
        {"a fatal code, then the menu",
         [](Lyn::MainWindow* w) {
             Lyn::HttpErrorHandler::handleError(4, nullptr, QString());
             emit w->navWidget()->menuLogoutBtnClicked();
         },
         [] { return Lyn::HttpErrorCode::GetErrorCodeDetail(4, QString()); }},
    };
    for (const LogoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        openMainWindow();
        QPointer<Lyn::MainWindow> open = window;
        c.trigger(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, SkyvaneTest::kWaitMs));
        // Deleted now: nothing of this window can open another one.
        ASSERT_EQ(loginDialogs().size(), 1);
        PLoginDialog* login = loginDialogs().first();
        EXPECT_TRUE(login->isVisible());
        // The first trigger's reason is the one shown.
        const QString reason = c.reason();
        // An empty reason would make the comparison below meaningless, so the case stops here if
        // no text is found.
        ASSERT_FALSE(reason.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return toastTexts(login).contains(reason); }, SkyvaneTest::kWaitMs));
        // The later triggers must not add toasts of their own. One toast with the first reason is
        // the complete result.
        EXPECT_EQ(toastTexts(login).size(), 1);
        delete login;
    }
}

TEST_F(ShellNetTest, AFailedReloginAfterA401OpensALoginWindowWithTheExpiry) {
    service().on("POST", "/test/unauthorized",
                 [](const ServedRequest&) { return ServedReply::raw(401, QByteArrayLiteral("{}"), "application/json"); });
    openMainWindow();
    QPointer<Lyn::MainWindow> open = window;
    Lyn::HttpRequest request;
    request.setUrl(service().url(QStringLiteral("/test/unauthorized")));
    request.setJsonRequestHeader();
    request.setData(QByteArrayLiteral("{}"));
    // The request goes through the shared network manager and is not tied to any window. The 401
    // is thus handled centrally, and the main window must go although it did not send the request.
    Lyn::HttpReply* reply = Lyn::GlobalNetworkManager::GetInstance()->post(request);
    QObject::connect(reply, &Lyn::HttpReply::finished, reply, &QObject::deleteLater);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, SkyvaneTest::kWaitMs));
    ASSERT_EQ(loginDialogs().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return toastTexts(loginDialogs().first()).contains(Lyn::Locale::Text("IDS_LOGIN_TOKEN_EXPIRED")); },
        SkyvaneTest::kWaitMs));
}

TEST_F(ShellNetTest, CloseIsRefusedDuringAClassAndTheLogoutWaitsForItsEnd) {
    bool inRoom = true;
    Lyn::HttpUiHooks::classroomIsInRoom = [&] { return inRoom; };
    openMainWindow();
    window->close();
    // The window deletes itself on close, so it could not still be visible had the close been
    // accepted. The toast tells the user to leave the class first.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(toastTexts(window).contains(Lyn::Locale::Text("IDS_LEAVE_CLASS_TIP")));
    // During a class the forced logout is just noted: the window stays, the flag is set and no
    // login window opens. The same call has to be made again after the class to complete it.
    window->slotForceLogout();
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(window->logoutRequested());
    EXPECT_TRUE(loginDialogs().isEmpty());
    inRoom = false;
    QPointer<Lyn::MainWindow> open = window;
    window->slotForceLogout();  // the classroom closed for the forced logout
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(loginDialogs().size(), 1);
}

// The room connect answers, but the class window refuses the entry (the one open is still closing): the main
// window says so, as it does for the other launches that end without a class.
TEST_F(ShellNetTest, AnEntryTheClassWindowRefusesShowsItsToast) {
    service().on("POST", "/rtc/room/connect",
                 [](const ServedRequest&) { return ServedReply::envelope(0, "ok", {{"data", "conn-params"}}); });
    QStringList entered;
    // Returning false is how the class window refuses an entry. The recorded id shows that the
    // launch got as far as this hook, so the toast comes from the refusal and not from an earlier
    // step.
    Lyn::HttpUiHooks::classroomEnterRoom = [&](const Lyn::CourseInfo& info, const QString&, bool) {
        entered << info.course_id;
        return false;
    };
    openMainWindow();
    Lyn::CourseInfo course;
    course.course_id = QStringLiteral("900001");
    course.room_id = 800001;
    window->EnterRoom(course);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entered.isEmpty(); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(entered, QStringList{QStringLiteral("900001")});
    EXPECT_TRUE(toastTexts(window).contains(QStringLiteral("未能打开会议窗口，请稍后重试")));
}

TEST_F(ShellNetTest, AboutDialogIsBuiltOnceAndMasksTheWindowInset) {
    openMainWindow();
    emit window->navWidget()->menuAboutBtnClicked();
    EXPECT_EQ(window->aboutDlg(), nullptr);  // queued: at the next turn of the loop
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->aboutDlg() != nullptr; }, SkyvaneTest::kWaitMs));
    QPointer<Lyn::AboutDlg> first = window->aboutDlg();
    EXPECT_TRUE(first->isVisible());
    // Hiding the dialog does not destroy it. The next request must show the same object again,
    // which the comparison with the first pointer confirms.
    first->hide();
    window->showAboutDlg();
    EXPECT_EQ(window->aboutDlg(), first.data());
    EXPECT_TRUE(first->isVisible());
}

TEST_F(ShellNetTest, OnlyATranscodingFailureOpensTheResultBox) {
    openMainWindow();
    auto boxes = [&] { return window->findChildren<Lyn::FileSystemTransStateMsgBox*>(); };
    // Of the states 0 to 4, just 3 counts as a failed transcoding. The other four are sent first
    // and must leave no box behind.
    for (int status : {0, 1, 2, 4}) window->slotFileTransFailed(QStringLiteral("/a/b.pdf"), status, 7, "x");
    EXPECT_TRUE(boxes().isEmpty());
    window->slotFileTransFailed(QStringLiteral("/课件/第一课.pptx"), 3, 1201, QStringLiteral("bad"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first()->isVisible());
    // The headline names just the last part of the path, without its folder. The detail line takes
    // the message as it was passed in.
    EXPECT_EQ(boxes().first()->headlineLabel()->text(), QStringLiteral("\"第一课.pptx\" 转码失败"));
    EXPECT_EQ(boxes().first()->detailLabel()->text(), QStringLiteral("bad"));
    boxes().first()->close();
    // A closed box is removed by a deferred delete, so that event has to be sent before the list
    // can be empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes().isEmpty());
}

// The window's own notifier: a pushed failure opens the box whatever folder the file lies in.
TEST_F(ShellNetTest, APushedTranscodingFailureOpensTheResultBox) {
    openMainWindow();
    auto boxes = [&] { return window->findChildren<Lyn::FileSystemTransStateMsgBox*>(); };
    auto* dispatcher = Lyn::WebSocketJobDispatcher::getInstance();
    // Neither of these two pushes reports a failure: the first has state 2, and the second is of
    // another kind and has no state. Direct signals are handled within the emit, so the list can
    // be checked at once.
    emit dispatcher->fileSysNotify(119, QStringLiteral(R"({"filepath":"/课件/第二课.pptx","trans_status":2})"));
    emit dispatcher->fileSysNotify(118, QStringLiteral(R"({"file":{"filepath":"/课件/第二课.pptx"}})"));
    EXPECT_TRUE(boxes().isEmpty());
    emit dispatcher->fileSysNotify(
        119, QStringLiteral(R"({"filepath":"/课件/第二课.pptx","trans_status":3,"trans_result_code":1005,"trans_result_msg":""})"));
    ASSERT_EQ(boxes().size(), 1);
    // The pushed message is empty, so the text is made from the result code: 1005 gives a sentence
    // that names page 5. In the test above, a message that was not empty was shown unchanged.
    EXPECT_EQ(boxes().first()->detailLabel()->text(), QStringLiteral("在转码PPT文件第5页内容时导致转码失败!"));
}

TEST_F(ShellNetTest, AReplayWithoutSpaceStartsOnlyAfterConfirming) {
    // The probe reports zero free bytes for any path, so the result does not depend on the disk of
    // the machine that runs the test.
    PPathManager::getInstance()->setFreeSpaceProbe([](const QString&) { return qint64(0); });
    openMainWindow();
    Lyn::CourseInfo course;
    course.course_id = QStringLiteral("nospace");
    window->EnterRoomReplay(course);
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    // The wait above lets any request arrive first. The empty list then shows that the replay is
    // held back by the question and not merely slow.
    EXPECT_TRUE(service().requestsTo("/course/record_info").isEmpty());
    Lyn::CustomMsgBox* box = window->findChild<Lyn::CustomMsgBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    box->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service().requestsTo("/course/record_info").isEmpty(); },
                                SkyvaneTest::kWaitMs));
    // The path manager is a singleton and outlives this test, so the probe has to be taken out
    // again for the tests that follow.
    PPathManager::getInstance()->setFreeSpaceProbe(nullptr);
}

TEST_F(ShellNetTest, ClearCacheShowsTheLoadingViewAndTheFinishedToast) {
    openMainWindow();
    window->showLoadingView();
    ASSERT_NE(window->loadingLabel(), nullptr);
    EXPECT_EQ(window->loadingLabel()->size(), QSize(90, 90));
    // The label is centred in the window: half of 1060 less half of 90 is 485, and half of 680
    // less 45 is 295.
    EXPECT_EQ(window->loadingLabel()->pos(), QPoint(1060 / 2 - 45, 680 / 2 - 45));
    EXPECT_TRUE(window->loadingLabel()->isVisible());
    QLabel* label = window->loadingLabel();
    window->onClearCacheFinished();
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(toastTexts(window).contains(Lyn::Locale::Text("IDS_CLEAR_CACHE_FINISHED")));
    window->showLoadingView();
    EXPECT_EQ(window->loadingLabel(), label);  // reused
}

TEST_F(ShellNetTest, ANickNameThatFailsTheCheckAtShowAsksForOneAndEntersNoClass) {
    // The name is set before the window opens because it is checked when the window is shown. The
    // blank and the digit in it both break the rule.
    PLoginManager::getInstance()->setNickName(QStringLiteral("Teacher 1"));
    openMainWindow();
    Lyn::CustomInputDlg* prompt = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (prompt = window->findChild<Lyn::CustomInputDlg*>()) != nullptr; },
                                SkyvaneTest::kWaitMs));
    EXPECT_EQ(prompt->findChild<Lyn::CommonTitleBar*>()->titleLabel()->text(), Lyn::Locale::Text("IDS_SET_NAME_TIP"));
    EXPECT_EQ(prompt->tipLabel()->text(), Lyn::Locale::Text("IDS_SET_NAME_CONSTRAINT"));
    // The rule sits on the input line: the digit and the blank never get in.
    QTest::keyClicks(prompt->lineEdit(), QStringLiteral("Zhao 9"));
    EXPECT_EQ(prompt->lineEdit()->text(), QStringLiteral("Zhao"));
    emit prompt->ok(prompt->lineEdit()->text());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->navWidget()->nameLabel()->text() == QStringLiteral("Zhao"); },
                                SkyvaneTest::kWaitMs));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().nick_name, QStringLiteral("Zhao"));
    EXPECT_EQ(Lyn::GlobalConfig::GetInstance().getNickNameInfo(), QStringLiteral("Zhao"));
    EXPECT_TRUE(toastTexts(window).contains(Lyn::Locale::Text("IDS_SET_NAME_SUCCEED")));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    // This prompt came from showing the window and not from a class entry, so an accepted name
    // must not lead to a room connect.
    EXPECT_TRUE(service().requestsTo("/rtc/room/connect").isEmpty());
}

TEST_F(ShellNetTest, ARefusedNickNameKeepsTheOldOne) {
    service().on("POST", "/user/nickname",
                 [](const ServedRequest&) { return ServedReply::envelope(10, QStringLiteral("name taken")); });
    openMainWindow();
    // An empty course stands for a name change that no class entry is waiting for. The prompt is
    // there as soon as the call returns.
    window->showNickNameSetting(Lyn::CourseInfo());
    Lyn::CustomInputDlg* prompt = window->findChild<Lyn::CustomInputDlg*>();
    ASSERT_NE(prompt, nullptr);
    emit prompt->ok(QStringLiteral("Zhao"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return toastTexts(window).contains(Lyn::Locale::Text("IDS_UPDATE_NAME_FAILED") + ", name taken"); },
        SkyvaneTest::kWaitMs));
    // The new name may be applied only after the service accepts it. After the refusal, the login
    // information and the label must still agree on the old one.
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().nick_name, QStringLiteral("王老师"));
    EXPECT_EQ(window->navWidget()->nameLabel()->text(), QStringLiteral("王老师"));
}

TEST_F(ShellNetTest, EnteringAClassWhileOneIsOpenOrLaunching) {
    openMainWindow();
    Lyn::CourseInfo course;
    course.course_id = QStringLiteral("c-1");
    course.room_id = 42;
    QWidget classroom;
    // Any widget returned by this hook counts as an open class window. The entry is then refused
    // with a toast, before a request is made.
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [&] { return &classroom; };
    window->EnterRoom(course);
    EXPECT_TRUE(toastTexts(window).contains(Lyn::Locale::Text("IDS_PLEASE_LEAVE_CLASS")));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requestsTo("/rtc/room/connect").isEmpty());
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = nullptr;
    window->EnterRoom(course);
    // The second entry follows before the event loop runs, so the first launch is still under way.
    // It must end in the launching toast and not in another room connect.
    window->EnterRoom(course);
    EXPECT_TRUE(toastTexts(window).contains(Lyn::Locale::Text("IDS_CLASSROOM_LAUNCHING")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return service().requestsTo("/rtc/room/connect").size() == 1; },
                                SkyvaneTest::kWaitMs));
}

TEST_F(ShellNetTest, ANickNameRefusedAtClassEntryIsAskedForAndTheClassFollows) {
    PLoginManager::getInstance()->setNickName(QStringLiteral("Teacher 1"));
    openMainWindow();
    // The prompt of the show comes first; it is dismissed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<Lyn::CustomInputDlg*>() != nullptr; },
                                SkyvaneTest::kWaitMs));
    // The first prompt is deleted so that the search below cannot return it in place of the one
    // opened by the class entry.
    delete window->findChild<Lyn::CustomInputDlg*>();
    Lyn::CourseInfo course;
    course.course_id = QStringLiteral("c-7");
    course.room_id = 77;
    window->EnterRoom(course);
    Lyn::CustomInputDlg* prompt = window->findChild<Lyn::CustomInputDlg*>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->findChild<Lyn::CommonTitleBar*>()->titleLabel()->text(),
              Lyn::Locale::Text("IDS_ENTER_ROOM_SET_NAME_TIP"));
    // The entry is held until the name is settled, so no room connect may have gone out yet. The
    // course is remembered and used once the new name has been accepted.
    EXPECT_TRUE(service().requestsTo("/rtc/room/connect").isEmpty());
    emit prompt->ok(QStringLiteral("Zhao"));
    // Once the service took the name, the class is entered without a second click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service().requestsTo("/rtc/room/connect").size() == 1; },
                                SkyvaneTest::kWaitMs));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().nick_name, QStringLiteral("Zhao"));
}

}  // namespace

// --- the course badge

TEST_F(ShellNetTest, TheCourseBadgeCountsTheHostedCoursesWithoutCoursewareAfterSignIn) {
    // The course service is local to this test, while the handlers it installs live in the shared
    // service. They are cleared at the end of the body, before this object is destroyed.
    SkyvaneServers::CourseService courses(*accounts);
    const qint64 now = nowMs / 1000;
    courses.setClock([this] { return nowMs; });
    courses.setCourses(SkyvaneServers::CourseService::demoCourses(now) +
                       SkyvaneServers::CourseService::demoScheduleCourses(now));
    courses.install(service());
    // The window opens after the course handlers are installed, because it loads the courses as
    // soon as it starts.
    openMainWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->navWidget()->courseMark() && window->navWidget()->courseMark()->isVisible(); },
        SkyvaneTest::kWaitMs));
    // The group class and two of the schedule's courses.
    EXPECT_EQ(window->navWidget()->courseMark()->text(), QStringLiteral("3"));
    EXPECT_EQ(Lyn::CourseDataHolder::getInstance()->courseMap().size(), 5);  // today, tomorrow (+hidden), 2 more days
    // A courseware given to one of them takes the badge down (the store re-tests the course).
    auto top = Lyn::CourseDataHolder::getInstance()->getIncompeleteCourseTop();
    ASSERT_NE(top, nullptr);
    Lyn::MateInfo mate;
    mate.net_path = QStringLiteral("/课件/数学/函数讲义.pdf");
    // The course object is fetched by its id from the notifier and passed on with the new
    // courseware. The badge is then read without a wait, so the count must drop from 3 to 2 within
    // this call.
    Lyn::CourseDataHolder::getInstance()->slotCourseMateUpdated(
        Lyn::CourseDataHolder::getInstance()->notifier()->knownCourses().value(top->data().course_id), mate);
    EXPECT_EQ(window->navWidget()->courseMark()->text(), QStringLiteral("2"));
    // The order matters: the window goes first so that it sends nothing more, then the handlers,
    // and last the course service they belong to.
    delete window.data();
    service().clearHandlers();
}

TEST_F(ShellNetTest, ACardEntersItsClassThroughTheMainWindow) {
    SkyvaneServers::CourseService courses(*accounts);
    const qint64 now = nowMs / 1000;
    courses.setClock([this] { return nowMs; });
    courses.setCourses(SkyvaneServers::CourseService::demoCourses(now) +
                       SkyvaneServers::CourseService::demoScheduleCourses(now));
    courses.install(service());
    openMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Lyn::CourseDataHolder::getInstance()->courseMap().isEmpty(); },
                                SkyvaneTest::kWaitMs));
    const auto soon = Lyn::CourseDataHolder::getInstance()->notifier()->knownCourses().value(
        SkyvaneServers::CourseService::kDemoSoonId);
    ASSERT_NE(soon, nullptr);
    auto* card = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(soon, 0, window.data());
    card->show();
    // The mask appears when the mouse enters the card. The test has no real pointer, so it sends
    // the enter event itself and returns the mask that is there afterwards.
    const auto hover = [&] {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(card->upper(), &enter);
        return card->upperMask();
    };

    // While a class window is open the main window refuses, and the mask goes.
    QWidget classroom;
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [&] { return &classroom; };
    ASSERT_NE(hover(), nullptr);
    emit card->upperMask()->startBtnClicked(false);
    EXPECT_TRUE(card->upperMask()->isHidden());
    EXPECT_TRUE(toastTexts(window).contains(Lyn::Locale::Text("IDS_PLEASE_LEAVE_CLASS")));
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = nullptr;

    // Otherwise the launcher asks the room connect for the card's course.
    service().clearRequests();
    hover();
    card->upperMask()->startButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service().requestsTo("/rtc/room/connect").isEmpty(); },
                                SkyvaneTest::kWaitMs));
    EXPECT_EQ(QJsonDocument::fromJson(service().requestsTo("/rtc/room/connect").first().body)
                  .object()
                  .value("courseid")
                  .toString(),
              QString::fromLatin1(SkyvaneServers::CourseService::kDemoSoonId));
    delete window.data();
    service().clearHandlers();
}

TEST_F(ShellNetTest, TheBadgeJumpsToTheFirstCourseWithoutCoursewareAndASignInAgainReloads) {
    SkyvaneServers::CourseService courses(*accounts);
    const qint64 now = nowMs / 1000;
    courses.setClock([this] { return nowMs; });
    courses.setCourses(SkyvaneServers::CourseService::demoCourses(now) +
                       SkyvaneServers::CourseService::demoScheduleCourses(now));
    courses.install(service());
    // The schedule view has to be registered before the window is built. Otherwise the upcoming
    // page would not be the view that the cast below expects.
    Lyn::ScheduleViewManager::plugIntoContentArea();
    openMainWindow();
    auto* upcoming = qobject_cast<Lyn::ScheduleViewV2*>(window->contentWidget()->page(Lyn::ContentWidget::Upcoming));
    ASSERT_NE(upcoming, nullptr);
    Lyn::CourseListBaseWidget* list = upcoming->listPage();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->courseTree() && list->stack()->currentWidget() == list->courseTree(); },
        SkyvaneTest::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->navWidget()->courseMark() && window->navWidget()->courseMark()->isVisible(); },
        SkyvaneTest::kWaitMs));
    const auto top = Lyn::CourseDataHolder::getInstance()->getIncompeleteCourseTop();
    ASSERT_NE(top, nullptr);
    Lyn::CourseTreeWidget* tree = list->courseTree();
    // The whole tree is built now so that there is something to scroll and the wanted day has an
    // item. Events are processed after it, and again after the scroll, to bring the layout up to
    // date before positions are read.
    tree->buildAll();
    QApplication::processEvents();
    tree->scrollToBottom();
    QApplication::processEvents();
    const QString day = Lyn::CourseInfoObject::dayKeyOf(top->data(), 1).text;
    ASSERT_NE(tree->dayItem(day), nullptr);
    // The point lies close to the upper left corner of the list, so the item found there is the
    // topmost one on view. If the day were there already, the jump tested below would prove
    // nothing.
    ASSERT_NE(tree->itemAt(QPoint(20, 2)), tree->dayItem(day));  // scrolled away from it

    emit window->navWidget()->courseMarkClicked();
    QApplication::processEvents();
    EXPECT_EQ(list->stack()->currentWidget(), tree);
    // The day of the first course without courseware is now at the top of the list. The click on
    // the badge has moved the view and not just selected the page.
    EXPECT_EQ(tree->itemAt(QPoint(20, 2)), tree->dayItem(day));

    // Signed in again after an expiry: the upcoming page asks for its courses once more.
    const int asked = service().requestsTo("/course/user_courses").size();
    emit window->reloginSucceed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service().requestsTo("/course/user_courses").size() == asked + 1; },
                                SkyvaneTest::kWaitMs));
    delete window.data();
    service().clearHandlers();
}
