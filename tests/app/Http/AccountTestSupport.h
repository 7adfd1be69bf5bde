#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <memory>
#include <mutex>

#include "AccountService.h"
#include "LoopbackHttpTypes.h"
#include "NetTestEnvironment.h"

namespace SkyvaneNetTest {

// The header lines a client set itself (lyn-*, Content-Type, Connection, X-Key-*), in wire order.
QByteArrayList ownHeaderLines(const SkyvaneServers::ServedRequest& request);
// The standard header set as it goes out now (the logged-in user's uid and token).
QByteArrayList standardHeaderLines();
// A string-table text.
QString localeText(const char* key);

// Network tests of the account clients: the string table loaded, the account module of the loopback
// service installed (demo accounts; SMS codes caught, not printed; a clock the test moves).
class AccountNetTest : public NetTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Signs in by password through the login client; false when it did not succeed.
    bool loginAs(const QString& phone, const QString& password = QStringLiteral("skyvane123"));
    // The last code the module "sent" to phone (empty when none).
    QString lastSms(const QString& phone) const;

    std::unique_ptr<SkyvaneServers::AccountService> accounts;
    qint64 nowMs = 1700000000000;
    mutable std::mutex smsMutex;
    QList<QPair<QString, QString>> sms;  // written on the server's thread
};

}  // namespace SkyvaneNetTest
