/*
 * Plays the account backend for tests and local runs: sign-in by password or SMS code, session
 * tokens, profile, photos, course groups and organisations, all kept in memory. install()
 * registers one handler per endpoint on a loopback server, and each handler turns a request into
 * an envelope reply or, for pictures, a raw one. Handlers, settings and queries share the state
 * under m_mutex, and the private helpers expect the caller to hold it already. A sign-in issues a
 * token tied to a uid, and the user endpoints accept a request only when its headers carry such a
 * matching pair.
 */
#include "AccountService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <string>

#include "LoopbackHttpsServer.h"

// The service's pictures are compiled into its static library, which must register them itself.
static void initDemoPhotoResource() { Q_INIT_RESOURCE(accountservice); }

namespace SkyvaneServers {

namespace {

// MD5 of "skyvane123", the demo accounts' password (README).
const char* const kDemoPasswordDigest = "9b03b5ea0b54ee8baa770b34160b670e";

const QRegularExpression& phonePattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{11}$"));
    return pattern;
}

// Lower-case digits only, so resetPassword() refuses an MD5 written in upper case.
const QRegularExpression& digestPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern;
}

// The avatar key: "avatar_", the body's MD5, ".", a suffix of 0 to 8 letters or digits.
const QRegularExpression& avatarKeyPattern() {
    // Capture 1 is the MD5, which uploadPhoto() compares with the body it received.
    static const QRegularExpression pattern(QStringLiteral("^avatar_([0-9a-f]{32})\\.([A-Za-z0-9]{0,8})$"));
    return pattern;
}

// bytes must be a multiple of 4, because the buffer is filled in whole 32-bit words. 32 bytes are
// 8 words and give 64 hex digits; 16 bytes give 32 digits, the same shape as an MD5 digest.
QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

// A missing key and a value that is not a string both read as an empty string, so a number sent
// where text is expected counts as absent.
QString text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

ServedReply refuse(int code, const QString& msg) { return ServedReply::envelope(code, msg); }

// Also the answer when the token is good but its account is no longer in the list, as can happen
// after setAccounts().
ServedReply tokenRefused() { return refuse(AccountService::TokenInvalid, QStringLiteral("token invalid")); }

// A user id in a request: a whole JSON number within 32 unsigned bits.
std::optional<quint32> uidOf(const QJsonValue& value) {
    // JSON numbers arrive as doubles, so the range is checked before the cast, which is undefined
    // for values that do not fit. 4294967295 passes; -1, 1.5 and 4294967296 do not.
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d < 0 || d > 4294967295.0 || d != std::floor(d)) return std::nullopt;
    return static_cast<quint32>(d);
}

// Goes by the suffix alone, in any letter case, and never looks at the picture's bytes.
QByteArray contentTypeOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return QByteArrayLiteral("image/png");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return QByteArrayLiteral("image/jpeg");
    if (suffix == QLatin1String("gif")) return QByteArrayLiteral("image/gif");
    return QByteArrayLiteral("application/octet-stream");
}

}  // namespace

AccountService::AccountService()
    : m_accounts(demoAccounts()),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_smsSink([](const QString& phone, const QString& code) {
          // The SMS stand-in: whoever runs the local service reads the code here.
          std::printf("sms %s %s\n", qPrintable(phone), qPrintable(code));
          // Output to a pipe or file is buffered, so without the flush a reader waiting for the
          // code might not see it in time.
          std::fflush(stdout);
      }) {}

// The order matters: demoClassmateAccounts() takes its template from index 1, the first student.
QList<AccountService::Account> AccountService::demoAccounts() {
    const Org school{kDemoSchoolOrg, QStringLiteral("Skyvane 示范学校")};
    const Org training{kDemoTrainingOrg, QStringLiteral("Skyvane 培训中心")};
    Account teacher;
    teacher.uid = kDemoTeacherUid;
    teacher.phone = QStringLiteral("13800000001");
    teacher.passwordDigest = QString::fromLatin1(kDemoPasswordDigest);
    teacher.nickName = QStringLiteral("王老师");
    teacher.bizRole = kTeacherRole;
    teacher.monitor = 1;
    teacher.orgs = {school, training};
    teacher.currentOrg = kDemoSchoolOrg;
    Account student1;
    student1.uid = kDemoStudentUid1;
    student1.phone = QStringLiteral("13800000002");
    student1.passwordDigest = QString::fromLatin1(kDemoPasswordDigest);
    student1.nickName = QStringLiteral("李同学");
    student1.bizRole = kStudentRole;
    student1.orgs = {school};
    student1.currentOrg = kDemoSchoolOrg;
    // Copies password, role and organisations from the first student; only what must differ is set
    // below.
    Account student2 = student1;
    student2.uid = kDemoStudentUid2;
    student2.phone = QStringLiteral("13800000003");
    student2.nickName = QStringLiteral("张同学");
    return {teacher, student1, student2};
}

// Extra accounts that the constructor does not add; a caller who wants them has to pass them to
// setAccounts().
QList<AccountService::Account> AccountService::demoClassmateAccounts() {
    Account student3 = demoAccounts().at(1);
    student3.uid = kDemoStudentUid3;
    student3.phone = QStringLiteral("13800000004");
    student3.nickName = QStringLiteral("陈同学");
    // The demo lecture's room administrator, who watches its answer cards.
    Account admin = demoAccounts().at(1);
    admin.uid = kDemoAdminUid;
    admin.phone = QStringLiteral("13800000005");
    admin.nickName = QStringLiteral("周管理");
    return {student3, admin};
}

QList<AccountService::Account> AccountService::demoHostAccounts() {
    Account host1;
    host1.uid = kDemoHostUid1;
    host1.phone = QStringLiteral("13800000011");
    host1.passwordDigest = QString::fromLatin1(kDemoPasswordDigest);
    host1.nickName = QStringLiteral("赵老师");
    host1.bizRole = kTeacherRole;
    host1.orgs = {Org{kDemoSchoolOrg, QStringLiteral("Skyvane 示范学校")}};
    host1.currentOrg = kDemoSchoolOrg;
    // Copied from the first host, so a change to host1's password, role or organisation carries
    // over to host2, and the password and role to host3.
    Account host2 = host1;
    host2.uid = kDemoHostUid2;
    host2.phone = QStringLiteral("13800000012");
    host2.nickName = QStringLiteral("钱老师");
    Account host3 = host1;
    host3.uid = kDemoHostUid3;
    host3.phone = QStringLiteral("13800000014");
    host3.nickName = QStringLiteral("孙老师");
    host3.orgs = {Org{kDemoTrainingOrg, QStringLiteral("Skyvane 培训中心")}};
    host3.currentOrg = kDemoTrainingOrg;
    return {host1, host2, host3};
}

namespace {
// The demo teacher's and the demo students' photos, served at paths of this service.
const struct {
    quint32 uid;
    const char* resource;
} kDemoPhotos[] = {
    {AccountService::kDemoTeacherUid, ":/accountservice/DemoTeacherPhoto.png"},
    {AccountService::kDemoStudentUid1, ":/accountservice/DemoStudentPhoto1.png"},
    {AccountService::kDemoStudentUid2, ":/accountservice/DemoStudentPhoto2.png"},
};
}  // namespace


// Gives the demo accounts their pictures and registers the endpoints. The handlers capture this,
// and photoUrlOf() uses the server pointer kept here, so the service must outlive the handlers'
// use and the server must outlive the service's.
void AccountService::install(LoopbackHttpsServer& server) {
    LoopbackHttpsServer* const srv = &server;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_server = srv;
        initDemoPhotoResource();
        for (const auto& demo : kDemoPhotos) {
            QFile photoFile(QString::fromLatin1(demo.resource));
            Account* account = findByUid(demo.uid);
            // Accounts that are not in the list or already have a photo are left alone, so a
            // second install() does not replace an uploaded picture.
            if (!account || !account->photoUrl.isEmpty() || !photoFile.open(QIODevice::ReadOnly)) continue;
            const QByteArray picture = photoFile.readAll();
            const QString md5 =
                QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Md5).toHex());
            // Has the same form as an uploaded picture's path, so photo() serves both from one
            // map. It is stored without the host, and photoUrlOf() adds the base URL when it is
            // asked for.
            const QString path = QStringLiteral("/photo/%1/avatar_%2.png").arg(demo.uid).arg(md5);
            m_photos.insert(path, picture);
            m_photoPaths.insert(demo.uid, path);
            account->photoUrl = path;
        }
    }
    server.on("POST", "/user/auth/keepalive", [this](const ServedRequest& r) { return keepAlive(r); });
    server.on("POST", "/user/auth/login", [this](const ServedRequest& r) { return login(r); });
    server.on("POST", "/user/auth/msg_code", [this](const ServedRequest& r) { return msgCode(r); });
    server.on("POST", "/user/auth/code_login", [this](const ServedRequest& r) { return codeLogin(r); });
    server.on("POST", "/user/auth/reset_password", [this](const ServedRequest& r) { return resetPassword(r); });
    server.on("POST", "/user/upload_photo",
              [this, srv](const ServedRequest& r) { return uploadPhoto(r, srv->baseUrl()); });
    // Registered by prefix because the rest of the path, uid and file name, differs for each
    // picture.
    server.onPrefix("GET", "/photo/", [this](const ServedRequest& r) { return photo(r); });
    server.on("POST", "/user/nickname", [this](const ServedRequest& r) { return nickName(r); });
    server.on("POST", "/user/user_info", [this](const ServedRequest& r) { return userInfo(r); });
    server.on("POST", "/course/group_info", [this](const ServedRequest& r) { return groupInfo(r); });
    server.on("POST", "/user/org/list", [this](const ServedRequest& r) { return orgList(r); });
    server.on("POST", "/user/org/update", [this](const ServedRequest& r) { return orgUpdate(r); });
}

// --- queries

bool AccountService::isTokenIssued(quint32 uid, const QString& token) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_tokens.constFind(token);
    return it != m_tokens.constEnd() && it.value() == uid;
}

bool AccountService::hasIssuedTokens() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_tokens.isEmpty();
}

// The locking form of authorizedLocked(), for callers outside this class's own handlers.
std::optional<quint32> AccountService::authorizedUid(const ServedRequest& request) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return authorizedLocked(request);
}

// The caller must hold m_mutex; it is not recursive, so calling authorizedUid() from a handler
// that has locked it would deadlock. The result says that the token belongs to the uid, not that
// the account still exists, which is why handlers also check findByUid().
std::optional<quint32> AccountService::authorizedLocked(const ServedRequest& request) const {
    bool ok = false;
    const quint32 uid = request.header("lyn-uid").toUInt(&ok);
    if (!ok || uid == 0) return std::nullopt;
    const auto it = m_tokens.constFind(QString::fromLatin1(request.header("lyn-token")));
    // The token alone is not enough: one issued to uid 7 and sent with "lyn-uid: 8" is refused.
    if (it == m_tokens.constEnd() || it.value() != uid) return std::nullopt;
    return uid;
}

// --- settings

void AccountService::setCourseGroup(const QString& courseId, quint32 uid, qint32 groupId, const QString& groupName) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates the course on first use; a second call for the same course and user replaces the
    // group.
    m_groups[courseId][uid] = Group{groupId, groupName};
}

// Governs the age of SMS codes, both the cooldown and the expiry. The timestamp in the keep-alive
// answer is read from the system clock instead.
void AccountService::setClock(std::function<qint64()> nowMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(nowMs);
}

void AccountService::setSmsSink(std::function<void(const QString&, const QString&)> sink) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_smsSink = std::move(sink);
}

// Replaces the accounts only: issued tokens, pending codes, handed-out digests and stored pictures
// stay as they are.
void AccountService::setAccounts(const QList<Account>& accounts) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accounts = accounts;
}

QList<AccountService::Account> AccountService::accounts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts;
}

// Returns a copy, so the caller can keep it after the lock is gone; later changes do not show in
// it.
std::optional<AccountService::Account> AccountService::accountOf(quint32 uid) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Account& a : m_accounts) {
        if (a.uid == uid) return a;
    }
    return std::nullopt;
}

std::optional<AccountService::Account> AccountService::account(const QString& phone) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Account& a : m_accounts) {
        if (a.phone == phone) return a;
    }
    return std::nullopt;
}

// --- helpers

AccountService::Account* AccountService::findByPhone(const QString& phone) {
    // The pointer leads into m_accounts, so it is good only while the caller holds m_mutex and the
    // list is not appended to or replaced. The same goes for findByUid().
    for (Account& a : m_accounts) {
        if (a.phone == phone) return &a;
    }
    return nullptr;
}

AccountService::Account* AccountService::findByUid(quint32 uid) {
    for (Account& a : m_accounts) {
        if (a.uid == uid) return &a;
    }
    return nullptr;
}

// Runs with m_mutex held, so a clock given to setClock() must not call a method of this service
// that locks.
qint64 AccountService::now() const { return m_clock(); }

// Adds to the tokens already issued and revokes none, so a user can be signed in several times at
// once.
QString AccountService::issueToken(quint32 uid) {
    const QString token = randomHex(32);
    m_tokens.insert(token, uid);
    return token;
}

// The fields that password and code sign-in have in common; each caller adds its own token.
// org_name stays empty when currentOrg is not among the account's organisations.
QJsonObject AccountService::loginFields(const Account& account) const {
    QString orgName;
    for (const Org& org : account.orgs) {
        if (org.org_id == account.currentOrg) orgName = org.org_name;
    }
    return {{QStringLiteral("uid"), static_cast<qint64>(account.uid)},
            {QStringLiteral("phoneno"), account.phone},
            {QStringLiteral("photo_url"), photoUrlOf(account)},
            {QStringLiteral("nick_name"), account.nickName},
            {QStringLiteral("biz_role"), account.bizRole},
            // The business type is the organisation the user works in.
            {QStringLiteral("biz_type"), account.currentOrg},
            {QStringLiteral("monitor"), account.monitor},
            {QStringLiteral("org_id"), account.currentOrg},
            {QStringLiteral("org_name"), orgName}};
}

// Checks a pending code and uses it up when it fits. The code must have been requested for the
// same purpose, 0 for sign-in or 1 for a password reset, otherwise it counts as wrong. Neither a
// wrong nor an expired attempt removes the entry. The caller must hold m_mutex.
int AccountService::takeCode(const QString& phone, const QString& code, int bizType) {
    const auto it = m_codes.find(phone);
    if (it == m_codes.end() || code.isEmpty() || it->code != code || it->bizType != bizType) return WrongCode;
    // A code whose age is exactly kCodeValidMs still passes; one millisecond more and it is
    // expired.
    if (now() - it->issuedMs > kCodeValidMs) return CodeExpired;
    m_codes.erase(it);
    return Ok;
}

// MD5 over "phone|version|terminal" in upper-case hex. The comparison in the handlers is
// case-sensitive, so a client has to send upper case as well.
QString AccountService::verifyDigest(const QString& phone, const QString& version, const QString& terminal) {
    const QString input = phone + QLatin1Char('|') + version + QLatin1Char('|') + terminal;
    return QString::fromLatin1(QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// --- sign-in endpoints

ServedReply AccountService::login(const ServedRequest& request) {
    const QJsonObject body = request.json();
    const QString phone = text(body, "phone");
    const QString pwd = text(body, "pwd");
    // Missing fields have an answer of their own, given before any account is looked up.
    if (phone.isEmpty() || pwd.isEmpty()) return refuse(EmptyAccountOrPassword, QStringLiteral("empty account or pwd"));
    std::lock_guard<std::mutex> lock(m_mutex);
    Account* account = findByPhone(phone);
    // Two kinds of digest open an account: that of its own password, and those codeLogin() handed
    // out for the phone. The second kind lets a client that signed in by code use the password
    // endpoint afterwards.
    const bool digestOk = account && (pwd == account->passwordDigest || m_handedDigests.value(phone).contains(pwd));
    // An unknown phone and a wrong password get the same answer.
    if (!digestOk) return refuse(WrongAccountOrPassword, QStringLiteral("wrong account or password"));
    QJsonObject reply = loginFields(*account);
    reply.insert(QStringLiteral("token"), issueToken(account->uid));
    return ServedReply::envelope(Ok, QStringLiteral("ok"), reply);
}

// Checks run in a fixed order, and the first that fails decides the answer: digest, phone and
// purpose, account (for a reset only), cooldown. Only after all of them is a new code made, stored
// and handed to the sink.
ServedReply AccountService::msgCode(const ServedRequest& request) {
    const QJsonObject body = request.json();
    const QString phone = text(body, "phone");
    if (text(body, "verify_code") != verifyDigest(phone, text(body, "ver"), text(body, "ctype"))) {
        return refuse(VerifyFailed, QStringLiteral("verify failed"));
    }
    const QString bizText = text(body, "biz_type");
    // biz_type is expected as text, "0" or "1"; a JSON number reads as empty and is refused.
    if (!phonePattern().match(phone).hasMatch() || (bizText != QLatin1String("0") && bizText != QLatin1String("1"))) {
        return refuse(InvalidParam, QStringLiteral("invalid param"));
    }
    const int bizType = bizText.toInt();
    std::function<void(const QString&, const QString&)> sink;
    QString code;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A reset needs an existing account. A sign-in code does not, because codeLogin() creates
        // the account when the number is new.
        if (bizType == 1 && !findByPhone(phone)) return refuse(UnknownAccount, QStringLiteral("invalid account"));
        const auto it = m_codes.constFind(phone);
        const qint64 t = now();
        // The cooldown belongs to the phone and not to the purpose: a sign-in code just sent also
        // holds back a reset code.
        if (it != m_codes.constEnd() && t - it->issuedMs < kCodeCooldownMs) {
            const qint64 leftMs = kCodeCooldownMs - (t - it->issuedMs);
            // Rounds up, so the client never waits too short a time: 1 ms left gives 1 second,
            // 1000 ms gives 1 and 1001 ms gives 2.
            const qint64 leftSecs = (leftMs + 999) / 1000;
            return ServedReply::envelope(WaitBeforeNextCode, QStringLiteral("wait a moment"),
                                         {{QStringLiteral("cd_secs"), leftSecs}});
        }
        // Padded to four digits, so 7 becomes "0007"; the code is compared as text, and the
        // leading zeros count.
        code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
        // Replaces the phone's earlier code whatever it was for, so only the latest one works.
        m_codes.insert(phone, PendingCode{code, bizType, t});
        // Copied here and called after the lock is released, so a sink may call back into the
        // service, for example to read the accounts. An empty sink is skipped.
        sink = m_smsSink;
    }
    if (sink) sink(phone, code);
    return ServedReply::envelope(Ok, QStringLiteral("ok"));
}

// Signs in with a code requested for purpose 0 and creates the account when the phone is new. The
// answer has the fields of a password sign-in plus "pwd", a digest the client can give to login()
// later.
ServedReply AccountService::codeLogin(const ServedRequest& request) {
    const QJsonObject body = request.json();
    const QString phone = text(body, "phone");
    if (text(body, "verify_code") != verifyDigest(phone, text(body, "ver"), text(body, "ctype"))) {
        return refuse(VerifyFailed, QStringLiteral("verify failed"));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A matching code is gone after this line, so repeating the same request answers with a wrong
    // code.
    const int codeResult = takeCode(phone, text(body, "code"), 0);
    if (codeResult == CodeExpired) return refuse(CodeExpired, QStringLiteral("code expired"));
    if (codeResult != Ok) return refuse(WrongCode, QStringLiteral("wrong code"));
    Account* account = findByPhone(phone);
    if (!account) {
        // A first sign-in by SMS code makes the number a student of the first demo organisation.
        Account fresh;
        // A new account gets no password digest, so until a reset it can be opened through login()
        // only with a digest handed out below.
        fresh.uid = m_nextUid++;
        fresh.phone = phone;
        fresh.nickName = QStringLiteral("学生%1").arg(phone.right(4));
        fresh.bizRole = kStudentRole;
        fresh.orgs = {Org{kDemoSchoolOrg, QStringLiteral("Skyvane 示范学校")}};
        fresh.currentOrg = kDemoSchoolOrg;
        m_accounts.append(fresh);
        // Taken after the append, which may move the list's elements and would leave an earlier
        // pointer dangling.
        account = &m_accounts.last();
    }
    // Random and not derived from any password. It is added to the phone's set, so digests from
    // earlier code sign-ins go on working until resetPassword() clears them.
    const QString digest = randomHex(16);
    m_handedDigests[phone].insert(digest);
    QJsonObject reply = loginFields(*account);
    reply.insert(QStringLiteral("token"), issueToken(account->uid));
    reply.insert(QStringLiteral("pwd"), digest);
    return ServedReply::envelope(Ok, QStringLiteral("ok"), reply);
}

ServedReply AccountService::resetPassword(const ServedRequest& request) {
    const QJsonObject body = request.json();
    const QString phone = text(body, "phoneno");
    const QString password = text(body, "password");
    std::lock_guard<std::mutex> lock(m_mutex);
    Account* account = findByPhone(phone);
    if (!account) return refuse(UnknownAccount, QStringLiteral("invalid account"));
    // Checked before takeCode(), so a malformed password does not use up the code and the client
    // can try again with it.
    if (!digestPattern().match(password).hasMatch()) return refuse(InvalidParam, QStringLiteral("invalid param"));
    // Purpose 1: a code requested for signing in does not reset a password.
    const int codeResult = takeCode(phone, text(body, "code"), 1);
    if (codeResult == CodeExpired) return refuse(CodeExpired, QStringLiteral("code expired"));
    if (codeResult != Ok) return refuse(WrongCode, QStringLiteral("wrong code"));
    account->passwordDigest = password;
    // The digests code logins handed out stand for the old password: they stop working with it.
    m_handedDigests.remove(phone);
    return ServedReply::envelope(Ok, QStringLiteral("ok"));
}

// --- user endpoints

ServedReply AccountService::uploadPhoto(const ServedRequest& request, const QString& baseUrl) {
    // Held for the whole upload, so the picture, its path and the account's URL change together as
    // seen by other calls.
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = authorizedLocked(request);
    if (!uid) return tokenRefused();
    if (request.body.isEmpty() || request.body.size() > kMaxAvatarBytes) {
        return refuse(UploadFailed, QStringLiteral("picture empty or too big"));
    }
    const QString key = QString::fromLatin1(request.header("X-Key-Filekey"));
    const QRegularExpressionMatch match = avatarKeyPattern().match(key);
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex());
    // The MD5 in the key must be that of the body received, which catches a damaged upload or a
    // key made for another picture.
    if (!match.hasMatch() || match.captured(1) != md5) return refuse(InvalidParam, QStringLiteral("bad file key"));
    Account* account = findByUid(*uid);
    if (!account) return tokenRefused();
    // One picture per user: the previous one goes.
    m_photos.remove(m_photoPaths.value(*uid));
    // The name contains the content's MD5, so a different picture gets a different URL and a
    // cached copy of the old one is not mistaken for it.
    const QString path = QStringLiteral("/photo/%1/%2").arg(*uid).arg(key);
    m_photos.insert(path, request.body);
    m_photoPaths.insert(*uid, path);
    // Stored with the base URL in front, unlike the demo photos, so photoUrlOf() returns it
    // unchanged.
    account->photoUrl = baseUrl + path;
    return ServedReply::envelope(Ok, QStringLiteral("ok"), {{QStringLiteral("url"), account->photoUrl}});
}

ServedReply AccountService::photo(const ServedRequest& request) {
    const QString path = QString::fromUtf8(request.path);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_photos.constFind(path);
    // A plain HTTP status and not an envelope, since whoever loads a picture expects a file
    // server's answer. The URL of a replaced picture ends here too.
    if (it == m_photos.constEnd()) return ServedReply::raw(404, QByteArrayLiteral("not found"), "text/plain");
    return ServedReply::raw(200, it.value(), contentTypeOf(path));
}

ServedReply AccountService::nickName(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = authorizedLocked(request);
    if (!uid) return tokenRefused();
    const QString name = text(request.json(), "nick_name").trimmed();
    // Measured after trimming, so a name of spaces alone is refused as empty. The size counts
    // UTF-16 units: an emoji outside the basic plane counts as 2.
    if (name.isEmpty() || name.size() > kMaxNickNameLength) return refuse(InvalidName, QStringLiteral("invalid name"));
    Account* account = findByUid(*uid);
    if (!account) return tokenRefused();
    account->nickName = name;
    return ServedReply::envelope(Ok, QStringLiteral("ok"));
}

// Any signed-in user may ask about any uids. The answer follows the order of the request, and a
// uid listed twice appears twice.
ServedReply AccountService::userInfo(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!authorizedLocked(request)) return tokenRefused();
    const QJsonValue uids = request.json().value(QStringLiteral("uids"));
    if (!uids.isArray()) return refuse(InvalidParam, QStringLiteral("invalid param"));
    QJsonArray infos;
    for (const QJsonValue v : uids.toArray()) {
        const std::optional<quint32> id = uidOf(v);
        const Account* account = id ? findByUid(*id) : nullptr;
        // Entries that are no valid uid or have no account are left out without an error, so the
        // answer can be shorter than the request.
        if (!account) continue;
        infos.append(QJsonObject{{QStringLiteral("uid"), static_cast<qint64>(account->uid)},
                                 {QStringLiteral("photo_url"), photoUrlOf(*account)},
                                 {QStringLiteral("nick_name"), account->nickName}});
    }
    return ServedReply::envelope(Ok, QStringLiteral("ok"), {{QStringLiteral("infos"), infos}});
}

ServedReply AccountService::groupInfo(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!authorizedLocked(request)) return tokenRefused();
    const QJsonObject body = request.json();
    const QJsonValue uids = body.value(QStringLiteral("uids"));
    if (!uids.isArray()) return refuse(InvalidParam, QStringLiteral("invalid param"));
    // An unknown course gives an empty map, and so a successful answer with no entries.
    const QMap<quint32, Group> groups = m_groups.value(text(body, "courseid"));
    QJsonArray infos;
    for (const QJsonValue v : uids.toArray()) {
        const std::optional<quint32> id = uidOf(v);
        if (!id) continue;
        const auto it = groups.constFind(*id);
        // Looks only at the groups set with setCourseGroup(); whether the uid has an account plays
        // no part.
        if (it == groups.constEnd()) continue;
        infos.append(QJsonObject{{QStringLiteral("uid"), static_cast<qint64>(it.key())},
                                 {QStringLiteral("group_id"), it->group_id},
                                 {QStringLiteral("group_name"), it->group_name}});
    }
    return ServedReply::envelope(Ok, QStringLiteral("ok"), {{QStringLiteral("infos"), infos}});
}

ServedReply AccountService::orgList(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = authorizedLocked(request);
    if (!uid) return tokenRefused();
    const Account* account = findByUid(*uid);
    if (!account) return tokenRefused();
    QJsonArray list;
    for (const Org& org : account->orgs) {
        list.append(QJsonObject{{QStringLiteral("org_id"), org.org_id}, {QStringLiteral("org_name"), org.org_name}});
    }
    return ServedReply::envelope(Ok, QStringLiteral("ok"), {{QStringLiteral("org_list"), list}});
}

// Switches the organisation the user works in. Later sign-in answers then carry it as org_id and
// biz_type; tokens already issued are unaffected.
ServedReply AccountService::orgUpdate(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = authorizedLocked(request);
    if (!uid) return tokenRefused();
    Account* account = findByUid(*uid);
    if (!account) return tokenRefused();
    const QJsonValue id = request.json().value(QStringLiteral("org_id"));
    for (const Org& org : account->orgs) {
        // Only the user's own organisations are compared, so a foreign id never matches. The id
        // has to be a JSON number; sent as text it is refused like an unknown one.
        if (id.isDouble() && id.toDouble() == org.org_id) {
            account->currentOrg = org.org_id;
            return ServedReply::envelope(
                Ok, QStringLiteral("ok"),
                {{QStringLiteral("org_id"), org.org_id}, {QStringLiteral("org_name"), org.org_name}});
        }
    }
    return refuse(PermissionDenied, QStringLiteral("not your organisation"));
}


QString AccountService::photoUrlOf(const Account& account) const {
    // A stored value that starts with "/" is a path on this server: "/photo/5/a.png" becomes the
    // base URL followed by that path. Putting it together on each call keeps it right for the port
    // the server has at that moment. Full URLs, and paths before install() has run, come back as
    // stored.
    if (account.photoUrl.startsWith(QLatin1Char('/')) && m_server) return m_server->baseUrl() + account.photoUrl;
    return account.photoUrl;
}

// --- session keep-alive

ServedReply AccountService::keepAlive(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = authorizedLocked(request);
    if (!uid) return tokenRefused();
    const QJsonValue asked = request.json().value(QStringLiteral("uid"));
    // The uid in the body has to repeat the one in the headers. Comparing as doubles is exact
    // here, since a double holds every 32-bit integer.
    if (!asked.isDouble() || asked.toDouble() != static_cast<double>(*uid)) {
        return refuse(InvalidParam, QStringLiteral("uid does not match the token"));
    }
    // A fresh token; the old one stays valid, so requests already on their way still pass.
    return ServedReply::envelope(Ok, QStringLiteral("ok"),
                                 {{QStringLiteral("token"), issueToken(*uid)},
                                  {QStringLiteral("server_now_ts"), QDateTime::currentSecsSinceEpoch()}});
}

}  // namespace SkyvaneServers
