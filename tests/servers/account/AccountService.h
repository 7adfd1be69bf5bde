#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

#include "LoopbackHttpTypes.h"

namespace SkyvaneServers {

class LoopbackHttpsServer;

// The account part of the loopback service: password and SMS-code login, SMS codes, password reset,
// avatar, nick name, profiles, course groups and organisations, over a small set of accounts (the demo
// accounts of the README unless the test replaces them). The room connect is the course module's.
//
// It keeps the MD5 digests passwords travel in, never passwords. Every login issues a fresh random
// token; every endpoint but the four sign-in ones (login, msg_code, code_login, reset_password) wants
// the lyn-uid/lyn-token headers of an issued token and answers code 3 otherwise. An SMS code is four
// digits, valid kCodeValidMs and handed to the SMS sink (stdout: "sms <phone> <code>"); a number gets
// a new one at most every kCodeCooldownMs.
//
// Handlers run on the HTTPS server's thread and the queries below may come from any other loopback
// server's thread: all state is behind one mutex. The service must outlive the routes it installs.
class AccountService {
public:
    struct Org {
        qint32 org_id = 0;
        QString org_name;
    };
    struct Group {
        qint32 group_id = 0;
        QString group_name;
    };
    struct Account {
        quint32 uid = 0;
        QString phone;
        QString passwordDigest;  // lower-case hex MD5 of the password's Latin-1 bytes
        QString nickName;
        QString photoUrl;
        qint32 bizRole = 0;
        qint32 monitor = 0;
        QList<Org> orgs;
        qint32 currentOrg = -1;
    };

    // The demo data (README).
    static constexpr quint32 kDemoTeacherUid = 10001;
    static constexpr quint32 kDemoStudentUid1 = 10002;
    static constexpr quint32 kDemoStudentUid2 = 10003;
    static constexpr qint32 kDemoSchoolOrg = 1001;
    static constexpr qint32 kDemoTrainingOrg = 1002;
    // Roles as the login reply reports them.
    static constexpr qint32 kTeacherRole = 1;
    static constexpr qint32 kStudentRole = 2;
    // New accounts (a first SMS-code login of an unknown number) get ids from here.
    static constexpr quint32 kFirstNewUid = 20001;

    static constexpr qint64 kCodeValidMs = 5 * 60 * 1000;
    static constexpr qint64 kCodeCooldownMs = 60 * 1000;
    static constexpr int kMaxAvatarBytes = 2 * 1024 * 1024;
    static constexpr int kMaxNickNameLength = 16;
    static constexpr int kTerminalType = 70;

    // Service codes it answers with (the client's error table gives their texts).
    enum Code : int {
        Ok = 0,
        TokenInvalid = 3,
        EmptyAccountOrPassword = 8,
        VerifyFailed = 9,
        WrongAccountOrPassword = 11,
        UnknownAccount = 12,
        InvalidParam = 16,
        UploadFailed = 25,
        PermissionDenied = 27,
        InvalidName = 31,
        WaitBeforeNextCode = 43,
        WrongCode = 44,
        CodeExpired = 51,
    };

    // With the demo accounts.
    AccountService();
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // Registers every endpoint on the server (a later registration of the same path replaces it).
    void install(LoopbackHttpsServer& server);

    // The token was issued by a login of this service for that uid.
    bool isTokenIssued(quint32 uid, const QString& token) const;
    // Some login has issued a token.
    bool hasIssuedTokens() const;
    // The uid of the request's lyn-uid/lyn-token headers when they are an issued pair.
    std::optional<quint32> authorizedUid(const ServedRequest& request) const;

    // The course groups the groups endpoint reports.
    void setCourseGroup(const QString& courseId, quint32 uid, qint32 groupId, const QString& groupName);

    // Tests: the clock (milliseconds), the SMS sink, the accounts.
    void setClock(std::function<qint64()> nowMs);
    void setSmsSink(std::function<void(const QString& phone, const QString& code)> sink);
    void setAccounts(const QList<Account>& accounts);
    std::optional<Account> account(const QString& phone) const;
    std::optional<Account> accountOf(quint32 uid) const;
    QList<Account> accounts() const;

    // Handlers, by endpoint (public for the tests that call them straight).
    ServedReply login(const ServedRequest& request);
    ServedReply msgCode(const ServedRequest& request);
    ServedReply codeLogin(const ServedRequest& request);
    ServedReply resetPassword(const ServedRequest& request);
    ServedReply uploadPhoto(const ServedRequest& request, const QString& baseUrl);
    ServedReply photo(const ServedRequest& request);
    ServedReply nickName(const ServedRequest& request);
    ServedReply userInfo(const ServedRequest& request);
    ServedReply groupInfo(const ServedRequest& request);
    ServedReply orgList(const ServedRequest& request);
    ServedReply orgUpdate(const ServedRequest& request);
    ServedReply keepAlive(const ServedRequest& request);
    // A photo URL kept as a path of this service gets the service's address.
    QString photoUrlOf(const Account& account) const;

    // The authenticity digest the client sends as "verify_code": upper-case hex MD5 of
    // phone + "|" + version + "|" + terminal type.
    static QString verifyDigest(const QString& phone, const QString& version, const QString& terminal);
    static QList<Account> demoAccounts();
    // The hosts of the local service's running demo classes (README), teachers without the monitor right.
    static QList<Account> demoHostAccounts();
    // The local service's third demo student and the demo lecture's administrator (README), members of the
    // demo lecture only; kept apart from demoAccounts so the tests built on those see the same rooms.
    static QList<Account> demoClassmateAccounts();
    static constexpr quint32 kDemoStudentUid3 = 10004;
    static constexpr quint32 kDemoAdminUid = 10005;
    static constexpr quint32 kDemoHostUid1 = 10011;
    static constexpr quint32 kDemoHostUid2 = 10012;
    // The host of the training centre's running class (10013 is a seeded peek speaker of the local service).
    static constexpr quint32 kDemoHostUid3 = 10014;

private:
    struct PendingCode {
        QString code;
        int bizType = 0;
        qint64 issuedMs = 0;
    };

    // All below with m_mutex held.
    Account* findByPhone(const QString& phone);
    Account* findByUid(quint32 uid);
    std::optional<quint32> authorizedLocked(const ServedRequest& request) const;
    QString issueToken(quint32 uid);
    QJsonObject loginFields(const Account& account) const;
    // 0 when the code fits, else WrongCode or CodeExpired; a fitting code is used up.
    int takeCode(const QString& phone, const QString& code, int bizType);
    qint64 now() const;

    mutable std::mutex m_mutex;
    QList<Account> m_accounts;
    QHash<QString, quint32> m_tokens;               // token -> uid
    QHash<QString, QSet<QString>> m_handedDigests;  // phone -> digests code logins handed out
    QHash<QString, PendingCode> m_codes;            // phone -> the last code sent
    QHash<QString, QByteArray> m_photos;            // path -> picture
    QHash<quint32, QString> m_photoPaths;           // uid -> path of the current picture
    const LoopbackHttpsServer* m_server = nullptr;  // the one install put the routes on
    QMap<QString, QMap<quint32, Group>> m_groups;   // course -> uid -> group
    quint32 m_nextUid = kFirstNewUid;
    std::function<qint64()> m_clock;
    std::function<void(const QString&, const QString&)> m_smsSink;
};

}  // namespace SkyvaneServers
