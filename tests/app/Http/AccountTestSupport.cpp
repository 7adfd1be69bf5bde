/*
 * Connects an AccountService to the test server of the NetTest base and offers helpers for signing
 * in, reading sent codes and comparing request headers. SetUp starts the base first, because the
 * account routes are installed on its service, and TearDown undoes this in reverse. Time comes
 * from nowMs, and sent codes collect in a list guarded by a mutex.
 */
#include "AccountTestSupport.h"

#include <QSignalSpy>

#include "Base/Locale.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Room/RoomModelHooks.h"
#include "TestWait.h"

namespace SkyvaneNetTest {

// Keeps only the lines with these prefixes, in the order they were sent; the match is
// case-sensitive.
QByteArrayList ownHeaderLines(const SkyvaneServers::ServedRequest& request) {
    QByteArrayList out;
    for (const QByteArray& line : request.headerLines()) {
        if (line.startsWith("lyn-") || line.startsWith("Content-Type:") || line.startsWith("Connection:") ||
            line.startsWith("X-Key-")) {
            out << line;
        }
    }
    return out;
}

QByteArrayList standardHeaderLines() {
    QByteArrayList out;
    for (const QString& line : Lyn::HttpRequest::standardHeaderLines()) out << line.toLatin1();
    return out;
}

QString localeText(const char* key) { return Lyn::Locale::GetInstance().GetStringFromID(QString::fromLatin1(key)); }

void AccountNetTest::SetUpTestSuite() {
    // The locale is a singleton shared by all suites in the process, so it is loaded only while
    // empty.
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
}

void AccountNetTest::SetUp() {
    NetTest::SetUp();
    Lyn::RoomModelHooks::reset();
    accounts = std::make_unique<SkyvaneServers::AccountService>();
    accounts->setClock([this] { return nowMs; });
    accounts->setSmsSink([this](const QString& phone, const QString& code) {
        // Pairs with the lock in lastSms, so that a code can be stored while another thread reads
        // the list.
        std::lock_guard<std::mutex> lock(smsMutex);
        sms.append({phone, code});
    });
    accounts->install(service());
}

void AccountNetTest::TearDown() {
    // The routes hold the module: they go before it does.
    service().clearHandlers();
    Lyn::RoomModelHooks::reset();
    NetTest::TearDown();
}

bool AccountNetTest::loginAs(const QString& phone, const QString& password) {
    Lyn::LoginHttpHelper helper;
    QSignalSpy response(&helper, &Lyn::LoginHttpHelper::signal_loginResponse);
    helper.Login(Lyn::LoginData::populate(phone, password, false));
    // A missing reply and a refused login both return false, so callers cannot tell them apart.
    if (!response.wait(SkyvaneTest::kWaitMs)) return false;
    return response.at(0).at(0).value<Lyn::LoginResponse>().code == 0;
}

QString AccountNetTest::lastSms(const QString& phone) const {
    std::lock_guard<std::mutex> lock(smsMutex);
    // Searches from the end, so the newest code for the number wins; a null string means none was
    // sent.
    for (int i = sms.size() - 1; i >= 0; --i) {
        if (sms[i].first == phone) return sms[i].second;
    }
    return QString();
}

}  // namespace SkyvaneNetTest
