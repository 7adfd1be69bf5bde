/*
 * Checks how a server code becomes a text and what the error handler does with it. A fatal code
 * goes to the logout hook of the main window, or becomes a toast while a class is running; other
 * codes become toasts over the given page. The hooks and the registered window are global, so the
 * fixture puts recorders in place before each test and clears both afterwards.
 */
#include <QWidget>

#include <gtest/gtest.h>

#include "Base/Locale.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpRoomServiceErrorCode.h"
#include "Http/Global/HttpUiHooks.h"

using Lyn::HttpErrorCode;
using Lyn::HttpErrorHandler;
using Lyn::HttpRoomServiceErrorCode;
using Lyn::HttpUiHooks;

namespace {

// Reads the same locale table as the code under test, so a test fixes which id a code maps to and
// not the wording.
QString text(const char* key) { return Lyn::Locale::GetInstance().GetStringFromID(QString::fromLatin1(key)); }

class ErrorCodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The locale is one object for the whole process, so it is loaded only while it is still
        // empty.
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }
};

// Stands in for the main window and the classroom: records what the handler asked of them.
class HandlerTest : public ErrorCodeTest {
protected:
    void SetUp() override {
        HttpUiHooks::reset();
        // The hooks capture this, so they must not outlive the fixture; the reset in TearDown()
        // drops them before the members are destroyed.
        HttpUiHooks::toastDisplay = [this](QWidget* parent, const QString& t, int ms) {
            toasts.push_back({parent, t, ms});
        };
        HttpUiHooks::classroomIsInRoom = [this] { return inRoom; };
        HttpUiHooks::mainWindowDoLogout = [this](QWidget* window, const QString& reason) {
            // Any other window is refused, which lets a test see that a fatal code without the
            // main window has no effect.
            if (window != &mainWindow) return false;
            logouts << reason;
            return true;
        };
    }
    void TearDown() override {
        HttpErrorHandler::unregister(&mainWindow);
        HttpUiHooks::reset();
    }

    struct Toast {
        QWidget* parent;
        QString text;
        int ms;
    };
    std::vector<Toast> toasts;
    QStringList logouts;
    bool inRoom = false;
    QWidget mainWindow;
    // Declared after its parent and so destroyed before it; in the reverse order the parent would
    // try to delete a member.
    QWidget page{&mainWindow};
};

}  // namespace

TEST_F(ErrorCodeTest, ServiceCodesTable) {
    // A literal text is compared once, because with an unloaded table the other checks could agree
    // on the same wrong result.
    EXPECT_EQ(text("IDS_ACCOUNT_OR_PWD_ERROR"), QStringLiteral("手机号码或密码错误"));
    const QString unknown = QStringLiteral("未知错误");
    struct Case {
        int code;
        const char* server;
        QString expected;
    };
    // Up to 54 the client's own text wins over the server's, and 37 and 38 have none. Above 54 the
    // server's text is used if there is one: 60 gives "server", or "未知错误:60" when it is empty. 0
    // and -5 ignore the server's text.
    const Case cases[] = {
        {11, "server", text("IDS_ACCOUNT_OR_PWD_ERROR")},
        {4, "", text("IDS_LOGIN_TOKEN_EXPIRED")},
        {5, "x", text("IDS_LOGIN_INTERNAL_ERROR")},
        {54, "x", text("IDS_CHANGE_NAME_FREQUENT")},
        {37, "server", unknown + QStringLiteral(":37")},
        {38, "server", unknown + QStringLiteral(":38")},
        {0, "server", unknown + QStringLiteral(":0")},
        {-5, "server", unknown + QStringLiteral(":-5")},
        {60, "server", QStringLiteral("server")},
        {60, "", unknown + QStringLiteral(":60")},
        {55, "server", QStringLiteral("server")},
        {56, "", unknown + QStringLiteral(":56")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpErrorCode::GetErrorCodeDetail(c.code, QString::fromUtf8(c.server)), c.expected) << c.code;
    }
    for (int code = 1; code <= 54; ++code) {
        const QString t = HttpErrorCode::GetErrorCodeDetail(code, QString());
        EXPECT_FALSE(t.isEmpty()) << code;
        EXPECT_EQ(t.startsWith(unknown + QLatin1Char(':')), code == 37 || code == 38) << code;
    }
}

TEST_F(ErrorCodeTest, RoomServiceCodesTable) {
    // -4 passes the server's text on, while -10 has its own text and ignores it. Code 0 gives an
    // empty text, unlike in the table above.
    EXPECT_EQ(HttpRoomServiceErrorCode::GetErrorCodeDetail(-4, QStringLiteral("server")), QStringLiteral("server"));
    EXPECT_EQ(HttpRoomServiceErrorCode::GetErrorCodeDetail(-10, QStringLiteral("server")),
              QStringLiteral("请于开始前10分钟之内进入会议"));
    EXPECT_EQ(HttpRoomServiceErrorCode::GetErrorCodeDetail(-3, QString()), text("IDS_ROOM_NOT_EXIST"));
    EXPECT_EQ(HttpRoomServiceErrorCode::GetErrorCodeDetail(-1, QString()), text("IDS_LOGIN_TOKEN_EXPIRED"));
    EXPECT_TRUE(HttpRoomServiceErrorCode::GetErrorCodeDetail(0, QString()).isEmpty());
}

TEST_F(HandlerTest, FatalCodes) {
    for (int code = -2; code < 70; ++code) {
        // 56 lies above the codes with their own text and is fatal nevertheless.
        EXPECT_EQ(HttpErrorHandler::isFatal(code), code == 2 || code == 3 || code == 4 || code == 7 || code == 56)
            << code;
    }
}

TEST_F(HandlerTest, FatalCodeLogsOutThroughTheRegisteredWindow) {
    HttpErrorHandler::registerHandlerWindow(&mainWindow);
    HttpErrorHandler::handleError(4, nullptr, QString());
    EXPECT_EQ(logouts, QStringList{text("IDS_LOGIN_TOKEN_EXPIRED")});
    HttpErrorHandler::handleError(56, &page, QStringLiteral("server says"));
    // The logout reason leaves the server's text out, so 56 falls back to the unknown text.
    EXPECT_EQ(logouts.last(), QStringLiteral("未知错误:56"));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(HandlerTest, InsideAClassAFatalCodeIsOnlyAToast) {
    HttpErrorHandler::registerHandlerWindow(&mainWindow);
    // The hook reads this flag when it is called, so it can be set after SetUp().
    inRoom = true;
    HttpErrorHandler::handleError(4, &page, QString());
    EXPECT_TRUE(logouts.isEmpty());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].parent, &page);
    EXPECT_EQ(toasts[0].text, text("IDS_LOGIN_TOKEN_EXPIRED"));
    EXPECT_EQ(toasts[0].ms, 3000);
}

TEST_F(HandlerTest, OtherCodesToastOverThePage) {
    HttpErrorHandler::handleError(16, &page, QStringLiteral("server text"));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, text("IDS_SERVER_INVALID_PARAM"));
    // No parent and no handler window: dropped.
    HttpErrorHandler::handleError(16, nullptr, QString());
    EXPECT_EQ(toasts.size(), 1u);
    // A fatal code without the main window's handler: the page's window is asked, and it is not the
    // main window, so nothing happens.
    QWidget otherWindow;
    QWidget otherPage(&otherWindow);
    HttpErrorHandler::handleError(3, &otherPage, QString());
    EXPECT_TRUE(logouts.isEmpty());
    EXPECT_EQ(toasts.size(), 1u);
    // Without a registered window the page's own top-level window is taken.
    HttpErrorHandler::handleError(3, &page, QString());
    EXPECT_EQ(logouts, QStringList{text("IDS_LOGIN_TOKEN_INVALID")});
}

TEST_F(HandlerTest, RegistrationRules) {
    QWidget stranger;
    HttpErrorHandler::registerHandlerWindow(&mainWindow);
    // Null is ignored and does not clear the registration. Unregistering works only for the window
    // that is registered, so another window cannot remove it.
    HttpErrorHandler::registerHandlerWindow(nullptr);
    EXPECT_EQ(HttpErrorHandler::handlerWindow(), &mainWindow);
    HttpErrorHandler::unregister(&stranger);
    EXPECT_EQ(HttpErrorHandler::handlerWindow(), &mainWindow);
    HttpErrorHandler::unregister(&mainWindow);
    EXPECT_EQ(HttpErrorHandler::handlerWindow(), nullptr);
    {
        QWidget shortLived;
        HttpErrorHandler::registerHandlerWindow(&shortLived);
    }
    // The window was destroyed without being unregistered; the handler must then return null and
    // not a dangling pointer.
    EXPECT_EQ(HttpErrorHandler::handlerWindow(), nullptr);
}
