// The login window and its flow against the loopback service's account module: password, SMS-code
// and automatic logins to the main-window hook, refusals and network errors with the remembered
// record they leave, the logout entry.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <atomic>
#include <memory>

#include "AccountTestSupport.h"
#include "Common/GlobalConfig.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Common/ui/LottieView.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/PasswordEncoder.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "LoginTestSupport.h"
#include "PLogin/MainWindowHooks.h"
#include "PLogin/PAccountLoginWidget.h"
#include "PLogin/PAutoLoginWidget.h"
#include "PLogin/PLoginDialog.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginManager.h"
#include "PLogin/PLoginTabWidget.h"
#include "PLogin/PLoginVerifyEditWidget.h"
#include "PLogin/PLoginWidget.h"
#include "PLogin/PResetPasswordWidget.h"
#include "PLogin/PVerifyLoginWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "TestWait.h"

using LoginTest::localeText;
using Lyn::GlobalConfig;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::LogCapture;
using SkyvaneServers::AccountService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// Both numbers appear in two forms: bare in requests, in the record and in getAccount, grouped in
// the edits, where 13800000001 shows as 138 0000 0001.
const QString kTeacher = QStringLiteral("13800000001");
const QString kStudent = QStringLiteral("13800000002");
const QString kPassword = QStringLiteral("skyvane123");
// The tests use these paths both to replace the service's handler and to look up the requests it
// received, so they must match the paths the client posts to.
const char* const kLoginPath = "/user/auth/login";
const char* const kCodeLoginPath = "/user/auth/code_login";

using SkyvaneTest::FakeZoneFrame;

// The switches a login handed to the facade, in order.
QList<bool> switches(const FakeZoneFrame* facade, const char* name) {
    // A call without arguments counts as false and still adds an entry, so comparing the list
    // checks the number of calls as well as their values.
    QList<bool> out;
    for (const FakeZoneFrame::Call& call : facade->callsNamed(name)) out << (!call.args.empty() && call.args[0] != 0);
    return out;
}

// What the settings store holds about the last login. mode stays at -1 until an answer fills it
// in.
struct Remembered {
    QString account;
    QByteArray bytes;
    int mode = -1;
};

// The settings, the main-window hook, the bridge and the fake facade's factory are shared by the
// whole process, so SetUp puts each into a known state and TearDown undoes what would reach into
// the next test.
class LoginFlowNetTest : public AccountNetTest {
protected:
    // This static function hides the one of the base class, so googletest calls this one alone;
    // the base setup has to be called by hand.
    static void SetUpTestSuite() {
        LoginTest::setUpLoginSkin();
        AccountNetTest::SetUpTestSuite();
    }

    void SetUp() override {
        AccountNetTest::SetUp();
        // The memory store goes in before the record is wiped, so the wipe already works on it,
        // and each test begins with a store of its own.
        credentials = std::make_shared<Lyn::MemoryCredentialStore>();
        GlobalConfig::GetInstance().SetCredentialStore(credentials);
        GlobalConfig::GetInstance().SetUserLoginInfo(QString(), QByteArray(), GlobalConfig::PasswordNone);
        GlobalConfig::GetInstance().setNickNameInfo(QString());
        // The hook hands out a plain window and keeps a guarded pointer to it. The flow marks the
        // window to delete itself on close, so a raw pointer could dangle in TearDown.
        Lyn::MainWindowHooks::MainWindow = [this]() -> QWidget* {
            auto* window = new QWidget;
            mainWindows << window;
            return window;
        };
        // Every test signs in to a bridge that has not made its facade yet.
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        // The old bridge goes before the factory is reset, so the fake's count of created facades
        // starts at zero with the test's own logins.
        Lyn::ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        // Built last, once the stores, the hook and the bridge are in place.
        dialog = new PLoginDialog(nullptr);
        dialog->show();
    }

    void TearDown() override {
        // After a successful login the dialog has usually deleted itself; the QPointer is null
        // then and the delete does nothing.
        delete dialog.data();
        for (const QPointer<QWidget>& window : mainWindows) delete window.data();
        // The hook captured this fixture object, which ends with the test, so it must not stay
        // installed.
        Lyn::MainWindowHooks::reset();
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        AccountNetTest::TearDown();
    }

    // These accessors go through the current dialog. Once dialogGone has returned true there is
    // nothing behind them until the test creates a new dialog.
    PLoginWidget* flow() const { return dialog->loginWidget(); }
    PVerifyLoginWidget* smsPage() const { return flow()->verifyLoginPage(); }
    PAccountLoginWidget* accountPage() const { return flow()->accountLoginPage(); }
    PAutoLoginWidget* autoPage() const { return flow()->autoLoginPage(); }
    QWidget* currentPage() const { return flow()->stackedWidget()->currentWidget(); }

    // The settings store answers a moment later, on the event loop.
    static Remembered remembered() {
        // The answer arrives on the event loop, which the wait keeps running, so callers get a
        // plain value to compare. A timeout is reported as a failure and leaves mode at -1.
        Remembered out;
        bool answered = false;
        QObject receiver;
        GlobalConfig::GetInstance().GetUserLoginInfo(
            &receiver, [&](const QString& account, const QByteArray& bytes, int mode) {
                out = {account, bytes, mode};
                answered = true;
            });
        EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return answered; }));
        return out;
    }
    // The dialog asks the stores for the remembered login and picks its page when they answer; they
    // answer in order, so once a later question is answered the dialog has its page.
    static void settle() { remembered(); }
    // Reads the record the way the pages do, with the secret turned back into text, while
    // remembered returns the bytes as they are stored. A test that needs to know whether a secret
    // is stored encoded has to use remembered.
    static void rememberedNow(QString& account, QString& password, int& mode) {
        bool answered = false;
        QObject receiver;
        PLoginWidget::getRemebered(&receiver, [&](const QString& a, const QString& p, int m) {
            account = a;
            password = p;
            mode = m;
            answered = true;
        });
        EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return answered; }));
    }
    // Writes past any encoding, so the bytes must already have the form the mode names: for
    // PasswordEncoded the result of encrypt for the same account, for PasswordDigest the digest
    // text.
    static void remember(const QString& account, const QByteArray& bytes, int mode) {
        GlobalConfig::GetInstance().SetUserLoginInfo(account, bytes, mode);
    }

    // SMS page (whatever the record holds) -> account page -> typed number and password -> login.
    void passwordLogin(const QString& phone, const QString& password) {
        // This login is given its values and does not ask the stores, so its page is there at once
        // and no settle is needed.
        dialog->login(QString(), QString(), GlobalConfig::PasswordNone);
        QTest::mouseClick(smsPage()->tabWidget()->nextPageButton(), Qt::LeftButton);
        // A failed ASSERT returns from this helper and not from the test, which is why the helper
        // returns void.
        ASSERT_EQ(currentPage(), accountPage());
        LoginTest::typeKeys(accountPage()->accountRow()->getEdit(), phone);
        LoginTest::typeKeys(accountPage()->passwordRow()->getEdit(), password);
        ASSERT_TRUE(accountPage()->loginButton()->isEnabled());
        // Returns right after the click without waiting for the reply, so the caller can still
        // look at the busy pages.
        QTest::mouseClick(accountPage()->loginButton(), Qt::LeftButton);
    }

    // Asks for a login code on the SMS page and types it.
    void smsCodeTyped(const QString& phone) {
        // One step lasts a minute, so the countdown started by the fetch button does not move
        // while the test runs.
        smsPage()->codeRow()->setCountdown(60000, PLoginVerifyEditWidget::kCountdownSeconds);
        LoginTest::typeKeys(smsPage()->phoneRow()->getEdit(), phone);
        QTest::mouseClick(smsPage()->codeRow()->verifyButton(), Qt::LeftButton);
        // The code exists only after the service has handled the request; reading it earlier would
        // type an empty text.
        ASSERT_TRUE(waitUntil([&] { return !lastSms(phone).isEmpty(); }));
        LoginTest::typeKeys(smsPage()->codeRow()->getEdit(), lastSms(phone));
    }

    // count is the total since the test began. mainWindows only grows, and a closed window stays
    // in it as a null entry, so a second login waits for 2.
    bool waitForMainWindow(int count = 1) {
        return waitUntil([&] { return mainWindows.size() >= count; });
    }

    // The dialog deleted itself.
    bool dialogGone() {
        return waitUntil(
            [&] {
                // deleteLater posts a DeferredDelete event, which Qt may hold back while a nested
                // loop runs. Sending these events here lets the deletion happen inside the wait.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return dialog.isNull();
            });
    }

    // True once the flow and both login pages are released; a single one still disabled makes it
    // false, so waiting for it covers the whole window.
    bool pagesEnabled() const { return flow()->isEnabled() && smsPage()->isEnabled() && accountPage()->isEnabled(); }

    // The settings share this store. The fixture keeps its own pointer so a test can count the
    // secrets left in it.
    std::shared_ptr<Lyn::MemoryCredentialStore> credentials;
    QPointer<PLoginDialog> dialog;
    QList<QPointer<QWidget>> mainWindows;
    // The pen-log folders the bridge handed to the facade it made.
    static QStringList initPaths() {
        // Stays empty when no facade was made, so a caller can compare the list without checking
        // for one first.
        QStringList paths;
        if (const FakeZoneFrame* facade = FakeZoneFrame::current()) {
            for (const FakeZoneFrame::Call& call : facade->callsNamed("set_pen_log_dir")) {
                paths << QString::fromStdString(call.data);
            }
        }
        return paths;
    }
};

// Takes the digits behind "run_msec=", so "run_msec=42" gives 42; a line without them gives -1.
qint64 runMsec(const QString& line) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("run_msec=(\\d+)")).match(line);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

TEST_F(LoginFlowNetTest, APasswordLoginFillsTheRecordRemembersThePasswordAndOpensTheMainWindow) {
    // Started before the login, because the lines compared below are written while it completes.
    LogCapture log;
    QSignalSpy succeeded(flow(), &PLoginWidget::sigLoginSucc);
    passwordLogin(kTeacher, kPassword);
    // Busy until the answer: nothing can start a second request.
    EXPECT_FALSE(pagesEnabled());
    EXPECT_EQ(accountPage()->loginButton()->text(), localeText("IDS_LOGINNING"));
    ASSERT_TRUE(waitForMainWindow());
    EXPECT_EQ(succeeded.count(), 1);
    EXPECT_TRUE(dialogGone());
    // A second answer would have opened a second window by now.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(mainWindows.size(), 1);
    EXPECT_TRUE(mainWindows[0]->isVisible());
    // The hook returned a plain QWidget, so this attribute and the visibility above were set by
    // the login flow.
    EXPECT_TRUE(mainWindows[0]->testAttribute(Qt::WA_DeleteOnClose));

    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    EXPECT_EQ(info.uid, AccountService::kDemoTeacherUid);
    EXPECT_EQ(info.phoneno, kTeacher);
    EXPECT_FALSE(info.token.isEmpty());
    const Remembered record = remembered();
    EXPECT_EQ(record.account, kTeacher);
    EXPECT_EQ(record.mode, GlobalConfig::PasswordEncoded);
    // Encrypting the same account and password gives the same bytes again, which allows this
    // comparison. The account goes into the encryption, so the bytes belong to this number.
    EXPECT_EQ(record.bytes, Lyn::PasswordEncoder::encrypt(kTeacher.toUtf8(), kPassword.toUtf8()));
    EXPECT_EQ(credentials->size(), 1);
    EXPECT_EQ(GlobalConfig::GetInstance().getNickNameInfo(), QStringLiteral("王老师"));
    EXPECT_EQ(PPathManager::getInstance()->userId(), kTeacher);

    // The completion in its order: pinyin table, session facade, settings, the user to the log.
    const QStringList lines = log.lines();
    int pinyin = -1, zone = -1, user = -1;
    // Each index keeps the last matching line and stays -1 when there is none.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("RUN TIME:PPinYinEngine Init:run_msec="))) pinyin = i;
        if (lines[i].contains(QStringLiteral("RUN TIME:ZoneFrameWrapper Init:run_msec="))) zone = i;
        if (lines[i].contains(QStringLiteral("uid=10001 ,user_account=13800000001 ,user_name=王老师 ,"))) user = i;
    }
    // The chain checks presence and order together: a missing line has index -1 and fails its
    // comparison, and the ASSERTs stop the test before lines is read at -1.
    ASSERT_GE(pinyin, 0);
    ASSERT_GT(zone, pinyin);
    ASSERT_GT(user, zone) << lines.filter("uid=").join("\n").toStdString();
    // The later line may show the same run_msec as the earlier one but not a smaller one.
    EXPECT_GE(runMsec(lines[zone]), runMsec(lines[pinyin]));
    EXPECT_EQ(initPaths(), QStringList{PPathManager::getInstance()->getAppDataRootPath()});
    const FakeZoneFrame* facade = FakeZoneFrame::current();
    ASSERT_TRUE(facade);
    EXPECT_TRUE(facade->initialised());
    // Comparing whole lists checks the value and also that the facade was told exactly once.
    EXPECT_EQ(switches(facade, "set_face_beauty_enabled"),
              QList<bool>{GlobalConfig::GetInstance().IsFaceBeautyEnabled()});
    EXPECT_EQ(switches(facade, "set_face_mirror_enabled"),
              QList<bool>{GlobalConfig::GetInstance().IsFaceMirrorEnabled()});
    // The password never reaches the log.
    for (const QString& line : lines) EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
}

TEST_F(LoginFlowNetTest, TheRememberedAccountIsTheRepliedNumberWhenItIsOneToTwentyDigits) {
    struct Case {
        const char* name;
        QJsonValue phoneno;  // Undefined: the reply carries none
        QString remembered;
    };
    // A replied number that does not qualify falls back to the typed one, so the login still
    // leaves a usable account. The limit lies between 20 digits, accepted, and 21, refused. The
    // account also becomes the user id of PPathManager, so a text with path parts must not get
    // through.
    const Case cases[] = {
        {"another number", QStringLiteral("13800000009"), QStringLiteral("13800000009")},
        {"no phoneno", QJsonValue(QJsonValue::Undefined), kTeacher},
        {"a path", QStringLiteral("../13800000001"), kTeacher},
        {"twenty-one digits", QStringLiteral("123456789012345678901"), kTeacher},
        {"twenty digits", QStringLiteral("12345678901234567890"), QStringLiteral("12345678901234567890")},
        {"a number, not a text", 13800000009.0, kTeacher},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler is kept by the service and called later, so it gets its own copy of the
        // value.
        const QJsonValue phoneno = c.phoneno;
        // Registering the same path again replaces the handler of the round before. An undefined
        // phoneno is left out of the reply altogether instead of being sent as null.
        service().on("POST", kLoginPath, [phoneno](const ServedRequest&) {
            QJsonObject extra{{"uid", 10001}, {"token", "t"}, {"nick_name", "n"}};
            if (!phoneno.isUndefined()) extra.insert("phoneno", phoneno);
            return ServedReply::envelope(0, "ok", extra);
        });
        // Windows add up over the rounds, so each round waits for one more than it started with.
        const int before = mainWindows.size();
        passwordLogin(kTeacher, kPassword);
        ASSERT_TRUE(waitForMainWindow(before + 1));
        const Remembered record = remembered();
        EXPECT_EQ(record.account, c.remembered);
        EXPECT_EQ(record.mode, GlobalConfig::PasswordEncoded);
        // The pointer is reused below, so the old dialog has to be gone first; otherwise nobody
        // would delete it.
        ASSERT_TRUE(dialogGone());
        dialog = new PLoginDialog(nullptr);
        dialog->show();
        // Wiped so the next round cannot pass on the number that this one stored.
        remember(QString(), QByteArray(), GlobalConfig::PasswordNone);
    }
}

TEST_F(LoginFlowNetTest, AnSmsLoginWithTheIssuedCodeRemembersTheHandedOutDigest) {
    // login without arguments asks the stores for the record, and the page is chosen when they
    // answer, hence the settle. The record is empty here, which leads to the SMS page.
    dialog->login();
    settle();
    ASSERT_EQ(currentPage(), smsPage());
    smsCodeTyped(kStudent);
    QSignalSpy succeeded(flow(), &PLoginWidget::sigLoginSucc);
    QTest::mouseClick(smsPage()->loginButton(), Qt::LeftButton);
    EXPECT_FALSE(pagesEnabled());
    ASSERT_TRUE(waitForMainWindow());
    EXPECT_EQ(succeeded.count(), 1);
    EXPECT_TRUE(dialogGone());
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().uid, AccountService::kDemoStudentUid1);
    const Remembered record = remembered();
    // The page got the digest from the service's reply. The user typed no password, so this digest
    // is all the record can hold for a later automatic login.
    EXPECT_EQ(record.account, kStudent);
    EXPECT_EQ(record.mode, GlobalConfig::PasswordDigest);
    EXPECT_EQ(record.bytes.size(), 32);
    // The digest is the one the module handed out: it signs in.
    Lyn::LoginHttpHelper helper;
    QSignalSpy response(&helper, &Lyn::LoginHttpHelper::signal_loginResponse);
    helper.Login(Lyn::LoginData::populate(kStudent, QString::fromUtf8(record.bytes), true));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    // Code 0 shows that the service accepts the stored digest in place of a password.
    EXPECT_EQ(response.at(0).at(0).value<Lyn::LoginResponse>().code, 0);
}

TEST_F(LoginFlowNetTest, TheSmsLoginNeedsElevenDigitsBeforeItSends) {
    dialog->login();
    settle();
    // Ten digits here and twelve below, one too few and one too many. They are set from code, so
    // the test does not depend on what the edit accepts from the keyboard.
    smsPage()->phoneRow()->getEdit()->setText(QStringLiteral("1380000000"));
    smsPage()->codeRow()->getEdit()->setText(QStringLiteral("1234"));
    QTest::mouseClick(smsPage()->loginButton(), Qt::LeftButton);
    EXPECT_EQ(smsPage()->errorLabel()->text(), localeText("IDS_PLEASE_ENTER_TRUE_PHONE_NUMER"));
    // The check fails before a request exists, so the pages were not disabled and need no reply to
    // release them.
    EXPECT_TRUE(pagesEnabled());
    smsPage()->phoneRow()->getEdit()->setText(QStringLiteral("138000000012"));
    QTest::mouseClick(smsPage()->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(pagesEnabled());
    // Without this wait the list could be empty just because a wrongly sent request had not
    // reached the service yet.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requestsTo(kCodeLoginPath).isEmpty());
}

TEST_F(LoginFlowNetTest, RefusedLoginsShowTheServiceTextAndRememberOnlyTheTypedAccount) {
    // The old record belongs to another account, so the checks below can tell whether both the
    // number and the secret were replaced.
    remember(kStudent, "old bytes", GlobalConfig::PasswordEncoded);
    passwordLogin(kTeacher, QStringLiteral("wrong-password"));
    // The click disabled the pages before passwordLogin returned, so this wait cannot end before
    // the refusal has been handled.
    ASSERT_TRUE(waitUntil([&] { return pagesEnabled(); }));
    EXPECT_EQ(accountPage()->errorLabel()->text(),
              Lyn::HttpErrorCode::GetErrorCodeDetail(AccountService::WrongAccountOrPassword, QString()));
    EXPECT_FALSE(accountPage()->errorLabel()->isHidden());
    EXPECT_EQ(accountPage()->loginButton()->text(), localeText("IDS_LOGIN"));
    Remembered record = remembered();
    // The typed number replaces the old account, and the old secret goes with it: it belongs to
    // the other number and must not be paired with this one.
    EXPECT_EQ(record.account, kTeacher);
    EXPECT_EQ(record.mode, GlobalConfig::PasswordNone);
    EXPECT_TRUE(record.bytes.isEmpty());

    // A refused SMS login (its reply carries no number) keeps the typed one, it does not wipe it.
    QTest::mouseClick(accountPage()->tabWidget()->nextPageButton(), Qt::LeftButton);
    ASSERT_EQ(currentPage(), smsPage());
    // The page switch brought the teacher's number along, and a full phone row takes no further
    // digits, so it has to be emptied before typing.
    smsPage()->phoneRow()->getEdit()->clear();
    LoginTest::typeKeys(smsPage()->phoneRow()->getEdit(), kStudent);
    LoginTest::typeKeys(smsPage()->codeRow()->getEdit(), QStringLiteral("0000"));
    QTest::mouseClick(smsPage()->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pagesEnabled() && !smsPage()->errorLabel()->isHidden(); }));
    EXPECT_EQ(smsPage()->errorLabel()->text(),
              Lyn::HttpErrorCode::GetErrorCodeDetail(AccountService::WrongCode, QString()));
    // The row shows the number in groups, the request carries the bare digits. value(0) gives a
    // default object when no request arrived, so the comparison fails instead of reading past the
    // end.
    EXPECT_EQ(service().requestsTo(kCodeLoginPath).value(0).json().value("phone").toString(), kStudent);
    record = remembered();
    EXPECT_EQ(record.account, kStudent);
    EXPECT_EQ(record.mode, GlobalConfig::PasswordNone);
    // The number stays in the row after the refusal, so the user can correct the code alone.
    EXPECT_EQ(smsPage()->phoneRow()->getEdit()->text(), QStringLiteral("138 0000 0002"));
    EXPECT_TRUE(mainWindows.isEmpty());
    EXPECT_FALSE(dialog.isNull());
}

TEST_F(LoginFlowNetTest, NetworkErrorsKeepTheRecordAndReleaseThePages) {
    // Any bytes do here, because they are compared and not decoded.
    remember(kStudent, "kept", GlobalConfig::PasswordEncoded);
    // The service keeps the handler and may run it on another thread, so the counter is atomic and
    // shared with it.
    auto attempts = std::make_shared<std::atomic<int>>(0);
    service().on("POST", kLoginPath, [attempts](const ServedRequest&) {
        ++*attempts;
        return ServedReply().dropped();
    });
    service().on("POST", kCodeLoginPath, [](const ServedRequest&) { return ServedReply().dropped(); });
    passwordLogin(kTeacher, kPassword);
    ASSERT_TRUE(waitUntil([&] { return pagesEnabled(); }));
    EXPECT_EQ(accountPage()->errorLabel()->text(), localeText("IDS_NET_ERROR"));
    EXPECT_EQ(accountPage()->loginButton()->text(), localeText("IDS_LOGIN"));
    // The client's one silent resend.
    EXPECT_EQ(attempts->load(), 2);

    QTest::mouseClick(accountPage()->tabWidget()->nextPageButton(), Qt::LeftButton);
    // The phone row needs no typing, since the page switch carried the number over. The code was
    // not issued by the service, which does not matter because the request is dropped unanswered.
    LoginTest::typeKeys(smsPage()->codeRow()->getEdit(), QStringLiteral("1234"));
    QTest::mouseClick(smsPage()->loginButton(), Qt::LeftButton);
    // Shows that the request is under way; the wait below could otherwise succeed before anything
    // was sent.
    EXPECT_FALSE(pagesEnabled());
    ASSERT_TRUE(waitUntil([&] { return pagesEnabled(); }));
    EXPECT_EQ(smsPage()->errorLabel()->text(), localeText("IDS_MSG_CODE_LOGIN_NET_ERROR"));
    EXPECT_EQ(smsPage()->loginButton()->text(), localeText("IDS_LOGIN"));
    const Remembered record = remembered();
    // Unlike a refusal, a network error says nothing about the typed account, so the record keeps
    // the student although the teacher's number was typed.
    EXPECT_EQ(record.account, kStudent);
    EXPECT_EQ(record.bytes, QByteArray("kept"));
    EXPECT_EQ(record.mode, GlobalConfig::PasswordEncoded);
}

TEST_F(LoginFlowNetTest, AnAutoLoginSendsTheHashOfModeOneAndTheDigestOfModeTwoAsItIs) {
    // Mode 1: the decoded password, hashed.
    remember(kTeacher, Lyn::PasswordEncoder::encrypt(kTeacher.toUtf8(), kPassword.toUtf8()),
             GlobalConfig::PasswordEncoded);
    // The spy keeps the recorded arguments even after the page is deleted, so they can be read
    // below whatever happens to the dialog.
    QSignalSpy succeeded(autoPage(), &PAutoLoginWidget::sigAutoLoginSucc);
    // Guarded, because the dialog takes the page with it at a moment the test does not control.
    const QPointer<PAutoLoginWidget> page = autoPage();
    dialog->login();
    settle();
    EXPECT_EQ(currentPage(), autoPage());
    EXPECT_EQ(autoPage()->state(), PAutoLoginWidget::Logining);
    EXPECT_FALSE(autoPage()->animation()->isHidden());
    EXPECT_TRUE(autoPage()->retryButton()->isHidden());
    ASSERT_TRUE(waitForMainWindow());
    EXPECT_EQ(succeeded.count(), 1);
    EXPECT_EQ(succeeded.at(0).at(0).value<Lyn::LoginResponse>().uid, AccountService::kDemoTeacherUid);
    // The dialog deletes itself once the main window is up, the page with it: a page still there is done.
    if (page) {
        EXPECT_EQ(page->state(), PAutoLoginWidget::Done);
    }
    // The record holds encrypted bytes while the service compares digests. A match therefore shows
    // that the password was decoded first and hashed after that.
    EXPECT_EQ(service().requestsTo(kLoginPath).value(0).json().value("pwd").toString(),
              Lyn::LoginData::passwordDigest(kPassword));
    ASSERT_TRUE(dialogGone());
    // An auto login leaves the record as it was.
    EXPECT_EQ(remembered().mode, GlobalConfig::PasswordEncoded);

    // Mode 2: a digest an SMS login handed out, sent unhashed.
    Lyn::VerifyHttpHelper verify;
    // The helpers run an SMS login without a dialog, just to obtain a valid digest: request a
    // code, sign in with it and take pwd from the reply.
    QSignalSpy sent(&verify, &Lyn::VerifyHttpHelper::fetchMsgCodeSucceed);
    verify.fetchMsgCode(kStudent, Lyn::LoginBizType);
    ASSERT_TRUE(sent.wait(SkyvaneTest::kWaitMs));
    Lyn::LoginHttpHelper helper;
    QSignalSpy codeLogin(&helper, &Lyn::LoginHttpHelper::signal_verifyCodeLoginResponse);
    helper.LoginWithVerifyCode(Lyn::LoginVerifyData::populate(kStudent, lastSms(kStudent)));
    ASSERT_TRUE(codeLogin.wait(SkyvaneTest::kWaitMs));
    const QString digest = codeLogin.at(0).at(0).value<Lyn::VerifyCodeLoginResponse>().pwd;
    ASSERT_EQ(digest.size(), 32);
    remember(kStudent, digest.toUtf8(), GlobalConfig::PasswordDigest);
    // The first half also posted to the login path. Without clearing, value(0) below would return
    // that older request.
    service().clearRequests();
    dialog = new PLoginDialog(nullptr);
    dialog->show();
    dialog->login();
    settle();
    // Two, because the window of the first half is still counted.
    ASSERT_TRUE(waitForMainWindow(2));
    EXPECT_EQ(service().requestsTo(kLoginPath).value(0).json().value("pwd").toString(), digest);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().uid, AccountService::kDemoStudentUid1);
}

TEST_F(LoginFlowNetTest, AnAutoLoginNetworkErrorOffersARetryThatSucceeds) {
    remember(kTeacher, Lyn::PasswordEncoder::encrypt(kTeacher.toUtf8(), kPassword.toUtf8()),
             GlobalConfig::PasswordEncoded);
    // Dropped for as long as this handler is installed, so the client's own resend fails too and
    // the page reaches its error state.
    service().on("POST", kLoginPath, [](const ServedRequest&) { return ServedReply().dropped(); });
    dialog->login();
    settle();
    ASSERT_TRUE(waitUntil([&] { return autoPage()->state() == PAutoLoginWidget::NetError; }));
    EXPECT_FALSE(autoPage()->retryButton()->isHidden());
    EXPECT_EQ(autoPage()->retryButton()->text(), localeText("IDS_RETRY"));
    EXPECT_EQ(autoPage()->stateLabel()->text(), localeText("IDS_NET_ERROR_V2"));
    // The label is resized along with its text: 84 wide for the error, 42 for the busy text
    // checked further down.
    EXPECT_EQ(autoPage()->stateLabel()->size(), QSize(84, 20));
    EXPECT_TRUE(autoPage()->animation()->isHidden());
    EXPECT_EQ(currentPage(), autoPage());

    // Puts the account module's handlers back in place of the dropping one, so the retry meets a
    // working service.
    accounts->install(service());
    QTest::mouseClick(autoPage()->retryButton(), Qt::LeftButton);
    // The page changes its state within the click, before any reply can arrive, which also hides
    // the retry button at once.
    EXPECT_EQ(autoPage()->state(), PAutoLoginWidget::Logining);
    EXPECT_EQ(autoPage()->stateLabel()->text(), localeText("IDS_LOGINNING_V2"));
    EXPECT_EQ(autoPage()->stateLabel()->size(), QSize(42, 20));
    EXPECT_TRUE(autoPage()->retryButton()->isHidden());
    ASSERT_TRUE(waitForMainWindow());
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().uid, AccountService::kDemoTeacherUid);
}

TEST_F(LoginFlowNetTest, AnAutoLoginRefusalShowsTheSmsPageAndAToast) {
    // The bytes decode without trouble for this account but hold a password the service does not
    // accept. The request is therefore sent and refused by the service, not stopped before it.
    remember(kTeacher, Lyn::PasswordEncoder::encrypt(kTeacher.toUtf8(), QByteArray("changed-elsewhere")),
             GlobalConfig::PasswordEncoded);
    QSignalSpy failed(autoPage(), &PAutoLoginWidget::sigAutoLoginFailed);
    dialog->login();
    settle();
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    const QString text = Lyn::HttpErrorCode::GetErrorCodeDetail(AccountService::WrongAccountOrPassword, QString());
    EXPECT_EQ(failed.at(0).at(0).toString(), text);
    EXPECT_TRUE(autoPage()->retryButton()->isHidden());
    EXPECT_EQ(currentPage(), smsPage());
    EXPECT_EQ(smsPage()->phoneRow()->getEdit()->text(), QStringLiteral("138 0000 0001"));
    EXPECT_EQ(LoginTest::toastTexts(flow()), QStringList{text});
    // An automatic login leaves the record alone even when it is refused, while a refused typed
    // login drops the secret.
    EXPECT_EQ(remembered().mode, GlobalConfig::PasswordEncoded);
    EXPECT_TRUE(mainWindows.isEmpty());
}

TEST_F(LoginFlowNetTest, WithoutAFacadeTheLoginCompletesAndTheNextSignInTriesAgain) {
    // Set before the login, since the facade is made while the login completes.
    FakeZoneFrame::setCreateFails(true);
    LogCapture log;
    passwordLogin(kTeacher, kPassword);
    ASSERT_TRUE(waitForMainWindow());
    EXPECT_TRUE(log.contains(QStringLiteral("no session facade")));
    EXPECT_FALSE(FakeZoneFrame::current());
    // The missing facade costs one log line, and the same login does not ask the factory again.
    EXPECT_EQ(FakeZoneFrame::createCalls(), 1);
    ASSERT_TRUE(dialogGone());
    FakeZoneFrame::setCreateFails(false);
    // Typed again, not automatically.
    remember(QString(), QByteArray(), GlobalConfig::PasswordNone);
    dialog = new PLoginDialog(nullptr);
    dialog->show();
    passwordLogin(kTeacher, kPassword);
    ASSERT_TRUE(waitForMainWindow(2));
    // The second login calls the factory once more, so an earlier failure is not remembered.
    EXPECT_EQ(FakeZoneFrame::createCalls(), 2);
    EXPECT_EQ(initPaths().size(), 1);
    ASSERT_TRUE(FakeZoneFrame::current());
    // One entry: the settings went to the facade the second login made, and the failed attempt
    // left nothing to be repeated.
    EXPECT_EQ(switches(FakeZoneFrame::current(), "set_face_beauty_enabled").size(), 1);
}

TEST_F(LoginFlowNetTest, StartingWithANumberButNoSecretShowsTheSmsPageAndSendsNothing) {
    // A number alone is not enough for an automatic login, but it still fills the phone row.
    remember(kTeacher, QByteArray(), GlobalConfig::PasswordNone);
    dialog->login();
    settle();
    EXPECT_EQ(currentPage(), smsPage());
    EXPECT_EQ(smsPage()->phoneRow()->getEdit()->text(), QStringLiteral("138 0000 0001"));
    // Gives a wrongly sent request time to arrive; the check for none would pass too early without
    // it.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requestsTo(kLoginPath).isEmpty());
}

TEST_F(LoginFlowNetTest, SetOnLogoutShowsTheSmsPageForgetsThePasswordAndToastsTheReason) {
    remember(kTeacher, Lyn::PasswordEncoder::encrypt(kTeacher.toUtf8(), kPassword.toUtf8()),
             GlobalConfig::PasswordEncoded);
    dialog->setOnLogout(QStringLiteral("验证信息过期，请重新登录"));
    settle();
    EXPECT_EQ(currentPage(), smsPage());
    EXPECT_EQ(smsPage()->phoneRow()->getEdit()->text(), QStringLiteral("138 0000 0001"));
    // Both login pages get the number, so the user can go on with a code or with a password
    // without typing it again.
    EXPECT_EQ(accountPage()->accountRow()->getEdit()->text(), QStringLiteral("138 0000 0001"));
    EXPECT_TRUE(flow()->backButton()->isHidden());
    EXPECT_EQ(LoginTest::toastTexts(flow()), QStringList{QStringLiteral("验证信息过期，请重新登录")});
    const Remembered record = remembered();
    EXPECT_EQ(record.account, kTeacher);
    EXPECT_EQ(record.mode, GlobalConfig::PasswordNone);
    EXPECT_TRUE(record.bytes.isEmpty());
    // The secret is removed from the credential store itself; resetting the mode alone would leave
    // it behind.
    EXPECT_EQ(credentials->size(), 0);

    // No account and no reason: still a login page, and no toast.
    remember(QString(), QByteArray(), GlobalConfig::PasswordNone);
    // A new dialog is needed because toastTexts would still find the toast of the first half on
    // the old one.
    delete dialog.data();
    dialog = new PLoginDialog(nullptr);
    dialog->show();
    dialog->setOnLogout(QString());
    settle();
    EXPECT_EQ(currentPage(), smsPage());
    EXPECT_TRUE(LoginTest::toastTexts(flow()).isEmpty());
}

TEST_F(LoginFlowNetTest, PagesSwitchWithTheirNumberAndAFinishedResetReturnsWithAToast) {
    dialog->login();
    settle();
    LoginTest::typeKeys(smsPage()->phoneRow()->getEdit(), kTeacher);
    QTest::mouseClick(smsPage()->tabWidget()->nextPageButton(), Qt::LeftButton);
    EXPECT_EQ(currentPage(), accountPage());
    // The number travels between the pages as bare digits, whatever blanks the rows show.
    EXPECT_EQ(accountPage()->getAccount(), kTeacher);
    QTest::mouseClick(accountPage()->resetPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(currentPage(), flow()->resetPasswordPage());
    EXPECT_FALSE(flow()->backButton()->isHidden());
    EXPECT_EQ(flow()->resetPasswordPage()->getAccount(), kTeacher);
    // Back: the reset page's number, no toast.
    flow()->resetPasswordPage()->setAccount(kStudent);
    QTest::mouseClick(flow()->backButton(), Qt::LeftButton);
    EXPECT_EQ(currentPage(), accountPage());
    EXPECT_TRUE(flow()->backButton()->isHidden());
    // The reset page held a different number from the account page, so this shows that going back
    // carries the number along and does not just restore the old one.
    EXPECT_EQ(accountPage()->getAccount(), kStudent);
    EXPECT_TRUE(LoginTest::toastTexts(flow()).isEmpty());
    // A finished reset: the same, with a toast.
    QTest::mouseClick(accountPage()->resetPasswordButton(), Qt::LeftButton);
    // Emitted by hand to play a finished reset without a code or a request; true is what tells
    // this return from the back button and brings the toast.
    emit flow()->resetPasswordPage()->sigBack2Login(kStudent, true);
    EXPECT_EQ(currentPage(), accountPage());
    EXPECT_EQ(LoginTest::toastTexts(flow()), QStringList{localeText("IDS_RESET_PASSWORD_SUCC")});
}

TEST_F(LoginFlowNetTest, TheRememberedRecordReadsBackAsItWasWritten) {
    PLoginWidget* widget = flow();
    QString account;
    QString password;
    int mode = -1;
    // Mode 1: the typed password, blanks and all.
    widget->rememberPwd(kTeacher, QStringLiteral(" sky vane 123 "));
    rememberedNow(account, password, mode);
    EXPECT_EQ(account, kTeacher);
    EXPECT_EQ(password, QStringLiteral(" sky vane 123 "));
    EXPECT_EQ(mode, GlobalConfig::PasswordEncoded);
    // Reading gave the plain password, the stored bytes must differ from it: the encoding happens
    // on the way into the store.
    EXPECT_NE(remembered().bytes, QByteArray(" sky vane 123 "));
    // An empty account or password writes nothing.
    widget->rememberPwd(kTeacher, QString());
    // Either part missing makes the call do nothing, so the earlier record has to survive both
    // calls.
    widget->rememberPwd(QString(), QStringLiteral("x"));
    rememberedNow(account, password, mode);
    EXPECT_EQ(password, QStringLiteral(" sky vane 123 "));
    // Mode 2: the digest as text; bytes are read up to a zero byte.
    remember(kStudent, "0123456789abcdef0123456789abcdef", GlobalConfig::PasswordDigest);
    rememberedNow(account, password, mode);
    EXPECT_EQ(account, kStudent);
    EXPECT_EQ(password, QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(mode, GlobalConfig::PasswordDigest);
    // The explicit length is needed: without it QByteArray would stop at the zero byte by itself
    // and the test would store just "abc".
    remember(kStudent, QByteArray("abc\0def", 7), GlobalConfig::PasswordDigest);
    rememberedNow(account, password, mode);
    EXPECT_EQ(password, QStringLiteral("abc"));
    // The account alone.
    PLoginDialog::remeberAccount(kTeacher);
    // Storing the account alone also drops the digest written before, so the mode goes back to
    // PasswordNone and no automatic login can follow from this record.
    rememberedNow(account, password, mode);
    EXPECT_EQ(account, kTeacher);
    EXPECT_TRUE(password.isEmpty());
    EXPECT_EQ(mode, GlobalConfig::PasswordNone);
}
