/*
 * Plays the credential, upload and file services of a resumable upload, with all uploads held in
 * memory. A client gets a session from credential(), asks tryUpload(), sends ranges to piece()
 * until the total is held, and finds the finished file again through fetchMeta() and fileBytes().
 * Tests script it with queues of faults and holds per endpoint, from which each request takes at
 * most one entry. The state is behind m_mutex; waiting for a hold and calling the completion hook
 * happen outside it. The functions at the end write the table and configuration a client needs to
 * reach this server.
 */
#include "UploadService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "Base64.h"
#include "MD5.h"

namespace SkyvaneServers {

namespace {

// status is the HTTP status. The "status_code" inside the object is separate: a refusal in the
// JSON still travels with 200 by default.
ServedReply jsonReply(const QJsonObject& object, int status = 200) {
    return ServedReply::raw(status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json");
}

// The text is twice as long as the count: 8 bytes give 16 hex digits.
QByteArray randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    for (int i = 0; i < bytes; ++i) raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

// "bytes a-b/total"
bool parseRange(const QByteArray& header, qint64& first, qint64& last, qint64& total) {
    static const QRegularExpression re(QStringLiteral(R"(^bytes (\d+)-(\d+)/(\d+)$)"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(header));
    if (!m.hasMatch()) return false;
    first = m.captured(1).toLongLong();
    last = m.captured(2).toLongLong();
    total = m.captured(3).toLongLong();
    // Both ends are inclusive: "bytes 0-99/250" is 100 bytes of 250. A total of 0 can't pass, and
    // a number too large for qint64 is read as 0. The outputs may be set even when the result is
    // false.
    return first <= last && last < total;
}

// held is a count while the answer names the last byte, so 100 held of 250 gives "0-99/250".
QByteArray rangeBody(qint64 held, qint64 total) {
    return QByteArray::number(0) + '-' + QByteArray::number(held - 1) + '/' + QByteArray::number(total);
}

}  // namespace

UploadService::UploadService(LoopbackHttpsServer& server, const AuthTable::Bytes& table)
    : m_server(server), m_table(table) {}

// The handlers capture this, so the service must outlive the routes. Downloads are matched by
// prefix because the file key is the rest of the path.
void UploadService::install() {
    m_server.on("GET", "/filesys/ask_auth", [this](const ServedRequest& r) { return credential(r); });
    m_server.on("GET", "/filesys/try_upload", [this](const ServedRequest& r) { return tryUpload(r); });
    m_server.on("POST", "/upload", [this](const ServedRequest& r) { return piece(r); });
    m_server.on("POST", "/filesys/fetch_meta", [this](const ServedRequest& r) { return fetchMeta(r); });
    m_server.onPrefix("GET", "/files/", [this](const ServedRequest& r) { return fileBytes(r); });
}

// Calls add up in order: fault A twice, then fault B once, makes the next three requests meet A, A
// and B, and the fourth is served normally.
void UploadService::failNext(Endpoint endpoint, const Fault& fault, int times) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < times; ++i) m_faults[static_cast<int>(endpoint)].append(fault);
}

// Each skipped request takes an invalid future, which does not block: with skip 2 the first two
// pass and the third waits. Entries already queued are used up before these. Only piece() takes
// holds.
void UploadService::holdNext(Endpoint endpoint, std::shared_future<void> release, int skip) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<std::shared_future<void>>& holds = m_holds[static_cast<int>(endpoint)];
    for (int i = 0; i < skip; ++i) holds.append(std::shared_future<void>());
    holds.append(std::move(release));
}

void UploadService::waitIfHeld(Endpoint endpoint) {
    std::shared_future<void> release;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QList<std::shared_future<void>>& holds = m_holds[static_cast<int>(endpoint)];
        // With an empty queue release stays invalid, just like a skipped entry, and the request
        // goes straight on. A valid one is waited for without a time limit, so the test must
        // release it.
        if (!holds.isEmpty()) release = holds.takeFirst();
    }
    // Outside the lock: the test reads the service while the request waits.
    if (release.valid()) release.wait();
}

// The "status_code" of the answers from tryUpload() that no fault replaces; reset() puts it back
// to 1.
void UploadService::setTryUploadStatus(int statusCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tryUploadStatus = statusCode;
}

// When off, pieces are counted but their bytes dropped, the checks against the content's MD5 are
// skipped and the finished file has no content or MD5. Set it before a session's first piece:
// bytes dropped earlier are not recovered by switching it on.
void UploadService::setKeepContent(bool keep) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keepContent = keep;
}

// Called on the thread that serves the last piece, once for each completed session.
void UploadService::setCompletionHook(std::function<void(const UploadedFile&)> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = std::move(hook);
}

// Sessions go too, so a client that goes on with an old one gets 401. The session counter, the
// keep-content setting and the hook stay, and a request already waiting for its hold keeps
// waiting.
void UploadService::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_holds.clear();
    m_tryUploadStatus = 1;
    m_sessions.clear();
    m_completed.clear();
    m_credentials = 0;
    m_md5Mismatches = 0;
    m_recordMismatches = 0;
}

int UploadService::credentialsIssued() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_credentials;
}

int UploadService::md5Mismatches() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_md5Mismatches;
}

int UploadService::recordMismatches() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recordMismatches;
}

QList<UploadedFile> UploadService::completed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_completed;
}

// -1 for an unknown session, as opposed to 0 for one that holds nothing yet.
qint64 UploadService::heldBytes(const QByteArray& sessionId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessions.constFind(sessionId);
    return it == m_sessions.constEnd() ? -1 : it->held;
}

// Two entries per session: its id, then its token.
QList<QByteArray> UploadService::issuedSecrets() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<QByteArray> out;
    for (auto it = m_sessions.constBegin(); it != m_sessions.constEnd(); ++it) out << it.key() << it->token;
    return out;
}

// Call with m_mutex held. Without a queued fault the argument keeps its defaults, so callers can
// use its delay either way.
bool UploadService::takeFault(Endpoint endpoint, Fault& fault) {
    QList<Fault>& queue = m_faults[static_cast<int>(endpoint)];
    if (queue.isEmpty()) return false;
    fault = queue.takeFirst();
    return true;
}

// Call with m_mutex held and drop the pointer before releasing it, as it points into m_sessions. A
// wrong token gives null just as an unknown id does.
UploadService::Session* UploadService::sessionOf(const ServedRequest& r) {
    const auto it = m_sessions.find(r.header("Session-Id"));
    if (it == m_sessions.end() || it->token != r.header("X-Token")) return nullptr;
    return &*it;
}

// Opens a session for a client that shows it has the same table. A queued fault is looked at
// first, and the first of drop, HTTP status, raw body and status code that is set decides the
// answer. A fault with none of them only delays the normal answer.
ServedReply UploadService::credential(const ServedRequest& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Fault fault;
    if (takeFault(Endpoint::Credential, fault)) {
        if (fault.drop) return ServedReply().dropped().withDelay(fault.delayMs);
        if (fault.httpStatus > 0)
            return ServedReply::raw(fault.httpStatus, "refused", "text/plain").withDelay(fault.delayMs);
        if (!fault.rawBody.isEmpty())
            return ServedReply::raw(200, fault.rawBody, "application/json").withDelay(fault.delayMs);
        // INT_MIN stands for "not set", which leaves 0 and ordinary negative codes free to be
        // scripted.
        if (fault.statusCode != INT_MIN) {
            return jsonReply({{"status_code", fault.statusCode}, {"msg", "credential refused"}})
                .withDelay(fault.delayMs);
        }
    }
    // The client proves it holds the table: X-Token is our transform of the nonce in X-Key.
    const std::string nonceText = Base64::decode(r.header("X-Key").toStdString());
    const QByteArray token = r.header("X-Token");
    // Base64 text of 44 characters can stand for 31 to 33 bytes, so the decoded size is compared
    // as well. This has to precede the copy into nonce, which checks no bounds.
    if (r.header("X-Key").size() != 44 || nonceText.size() != AuthTable::kSize || token.size() != 44) {
        return ServedReply::raw(403, "bad credential request", "text/plain").withDelay(fault.delayMs);
    }
    AuthTable::Bytes nonce{};
    std::copy(nonceText.begin(), nonceText.end(), nonce.begin());
    if (token.toStdString() != AuthTable::xToken(nonce, m_table)) {
        return ServedReply::raw(403, "bad credential request", "text/plain").withDelay(fault.delayMs);
    }
    // The counter keeps ids distinct whatever the random part is: "s1-" and 16 hex digits, then
    // "s2-" and so on.
    const QByteArray sessionId = "s" + QByteArray::number(++m_counter) + "-" + randomHex(8);
    Session session;
    session.token = randomHex(16);
    m_sessions.insert(sessionId, session);
    ++m_credentials;
    const QJsonObject credit{{"session_id", QString::fromLatin1(sessionId)},
                             {"token", QString::fromLatin1(session.token)}};
    // The credit travels as JSON text inside "msg", so the client parses twice. It sends the id
    // and token back as headers with its pieces and as a "credit" object to fetchMeta().
    return jsonReply(
               {{"status_code", 0}, {"msg", QString::fromUtf8(QJsonDocument(credit).toJson(QJsonDocument::Compact))}})
        .withDelay(fault.delayMs);
}

// The fault is taken before the session is checked, so a scripted answer also reaches a caller
// without a valid session. The session itself is not changed here.
ServedReply UploadService::tryUpload(const ServedRequest& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Fault fault;
    if (takeFault(Endpoint::TryUpload, fault)) {
        if (fault.drop) return ServedReply().dropped().withDelay(fault.delayMs);
        if (fault.httpStatus > 0)
            return ServedReply::raw(fault.httpStatus, "refused", "text/plain").withDelay(fault.delayMs);
        if (!fault.rawBody.isEmpty())
            return ServedReply::raw(200, fault.rawBody, "application/json").withDelay(fault.delayMs);
        if (fault.statusCode != INT_MIN) {
            return jsonReply({{"status_code", fault.statusCode}, {"msg", "try upload answer"}})
                .withDelay(fault.delayMs);
        }
    }
    if (!sessionOf(r)) return ServedReply::raw(401, "unknown session", "text/plain").withDelay(fault.delayMs);
    return jsonReply({{"status_code", m_tryUploadStatus}, {"msg", "ok"}}).withDelay(fault.delayMs);
}

// Answers 201 with the range held while bytes are missing and 200 once the file is complete. The
// hold comes before the lock, so other requests are served while this one waits.
ServedReply UploadService::piece(const ServedRequest& r) {
    waitIfHeld(Endpoint::Piece);
    std::function<void(const UploadedFile&)> hook;
    UploadedFile done;
    ServedReply reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Fault fault;
        // Taken before the checks, so a request refused below for its session or range uses up the
        // fault as well.
        const bool faulted = takeFault(Endpoint::Piece, fault);
        Session* session = sessionOf(r);
        if (!session) return ServedReply::raw(401, "unknown session", "text/plain").withDelay(fault.delayMs);
        qint64 first = 0, last = 0, total = 0;
        // The body must be as long as its range says: "bytes 100-199/250" needs 100 bytes. The
        // session's total is negative until a piece sets it; later pieces must name the same one.
        if (!parseRange(r.header("X-Content-Range"), first, last, total) || r.body.size() != last - first + 1 ||
            (session->total >= 0 && session->total != total)) {
            return ServedReply::raw(400, "bad range", "text/plain").withDelay(fault.delayMs);
        }
        // A fault normally loses the piece, and the client has to send it again. With keepPiece
        // the bytes are stored although the answer reports trouble, as when only the answer gets
        // lost.
        if (!faulted || fault.keepPiece) {
            session->total = total;
            // Once something is held, a gap is no error: nothing is stored and the 201 below tells
            // the client where to go on.
            if (first > session->held) {
                // A piece past what is held would leave a hole: not taken.
                if (session->held == 0) return ServedReply::raw(400, "range not held", "text/plain");
            } else if (last + 1 > session->held) {
                // Skips what is already held: with 100 bytes held, a piece 50-149 loses its first
                // 50 bytes, adds the other 50 and brings held to 150. A piece that lies wholly
                // within what is held changes nothing.
                const QByteArray fresh = r.body.mid(static_cast<int>(session->held - first));
                if (m_keepContent) session->content += fresh;
                session->held = last + 1;
            }
        }
        if (faulted) {
            if (fault.drop) return ServedReply().dropped().withDelay(fault.delayMs);
            if (fault.httpStatus > 0) {
                return ServedReply::raw(fault.httpStatus, R"({"error":"scripted"})", "application/json")
                    .withDelay(fault.delayMs);
            }
            if (!fault.rawBody.isEmpty())
                return ServedReply::raw(201, fault.rawBody, "text/plain").withDelay(fault.delayMs);
            if (fault.badRange) return ServedReply::raw(201, "not a range", "text/plain").withDelay(fault.delayMs);
            if (fault.wrongTotal) {
                // The total is off by 7 so that it disagrees with the client's. At least 1 byte is
                // claimed, since 0 would put -1 at the end of the range.
                return ServedReply::raw(201, rangeBody(qMax<qint64>(session->held, 1), total + 7), "text/plain")
                    .withDelay(fault.delayMs);
            }
        }
        if (session->held < total || session->held == 0) {
            return ServedReply::raw(201, rangeBody(session->held, total), "text/plain").withDelay(fault.delayMs);
        }
        // The last piece sent again after completion gets the same 200, without a second record or
        // hook call.
        if (session->complete) return ServedReply::raw(200, "complete", "text/plain").withDelay(fault.delayMs);
        // As the real service does: the file is taken only when it is the content the client announced
        // ("X-File-Md5" is the MD5 of the content's hex digest followed by the file key).
        const QByteArray contentMd5 = QByteArray::fromStdString(
            MD5::md5(session->content.constData(), static_cast<size_t>(session->content.size())));
        // Skipped without kept content, as there is nothing to hash. After a mismatch the session
        // still holds all its bytes, so a resent piece only repeats the check; other content needs
        // a new session.
        if (m_keepContent && r.header("X-File-Md5") != QByteArray::fromStdString(MD5::md5(
                                                           (contentMd5 + r.header("X-Key-Filekey")).toStdString()))) {
            ++m_md5Mismatches;
            return ServedReply::raw(400, "file md5 mismatch", "text/plain").withDelay(fault.delayMs);
        }
        // The cloud file record forwarded with the file names its digest and size: the file service
        // would list the file with whatever they say.
        const QByteArray recordMd5 = r.header("X-Dorva-Md5");
        const QByteArray recordSize = r.header("X-Dorva-Filesize");
        // A header that is missing is not checked. The size is compared as decimal text and also
        // when the content is not kept, unlike the MD5.
        if ((m_keepContent && !recordMd5.isEmpty() && recordMd5 != contentMd5) ||
            (!recordSize.isEmpty() && recordSize != QByteArray::number(total))) {
            ++m_recordMismatches;
            return ServedReply::raw(400, "the file record does not describe the file", "text/plain")
                .withDelay(fault.delayMs);
        }
        reply = ServedReply::raw(200, "complete", "text/plain").withDelay(fault.delayMs);
        // Set under the same lock that adds the record, so two requests finishing at once can't
        // both record the file.
        session->complete = true;
        done.sessionId = r.header("Session-Id");
        done.business = r.header("X-Key-Biz");
        done.uid = r.header("X-Key-Uid");
        done.orderId = r.header("X-Key-Order-Id");
        done.fileKey = r.header("X-Key-Filekey");
        done.size = total;
        done.content = session->content;
        // Left empty without content, where contentMd5 would be the digest of no bytes.
        done.md5 = m_keepContent ? contentMd5 : QByteArray();
        done.headers = r.headers;
        m_completed.append(done);
        hook = m_hook;
    }
    // Called after the lock is released, so the hook may use this service's accessors, which lock
    // the same mutex. It has returned before the client gets its 200.
    if (hook) hook(done);
    return reply;
}

ServedReply UploadService::fetchMeta(const ServedRequest& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Fault fault;
    if (takeFault(Endpoint::FetchMeta, fault)) {
        if (fault.drop) return ServedReply().dropped().withDelay(fault.delayMs);
        if (fault.httpStatus > 0)
            return ServedReply::raw(fault.httpStatus, "refused", "text/plain").withDelay(fault.delayMs);
        if (!fault.rawBody.isEmpty())
            return ServedReply::raw(200, fault.rawBody, "application/json").withDelay(fault.delayMs);
        if (fault.statusCode != INT_MIN) {
            return jsonReply({{"status_code", fault.statusCode}, {"msg", "fetch refused"}}).withDelay(fault.delayMs);
        }
    }
    const QJsonObject body = r.json();
    const QJsonObject credit = body.value("credit").toObject();
    const auto session = m_sessions.constFind(credit.value("session_id").toString().toLatin1());
    // Refused inside the JSON with -1, not by an HTTP status.
    if (session == m_sessions.constEnd() || session->token != credit.value("token").toString().toLatin1()) {
        return jsonReply({{"status_code", -1}, {"msg", "bad credit"}});
    }
    QJsonArray metas;
    // Business and key must both match. Every match is listed in order of completion, so a key
    // uploaded twice gives two entries; no match gives an empty list with status 0.
    for (const UploadedFile& file : m_completed) {
        if (file.business != body.value("business").toString().toUtf8() ||
            file.fileKey != body.value("file_key").toString().toUtf8()) {
            continue;
        }
        const QJsonObject detail{{"size", file.size}, {"md5", QString::fromLatin1(file.md5)}};
        // The key is encoded so that it fits one path segment: "a b/c" becomes "a%20b%2Fc", which
        // fileBytes() decodes again. The detail is JSON text inside the JSON, like the credit.
        metas.append(QJsonObject{
            {"fileurl", m_server.url(QStringLiteral("/files/") + QString::fromUtf8(file.fileKey.toPercentEncoding()))},
            {"detail", QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact))}});
    }
    return jsonReply({{"status_code", 0}, {"msg", "ok"}, {"filemetas", metas}});
}

ServedReply UploadService::fileBytes(const ServedRequest& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const QByteArray key = QByteArray::fromPercentEncoding(r.path.mid(static_cast<int>(qstrlen("/files/"))));
    // Looks at the key alone, not the business, and the first completed file with it wins. The
    // body is empty for a file whose content was not kept.
    for (const UploadedFile& file : m_completed) {
        if (file.fileKey == key) return ServedReply::raw(200, file.content);
    }
    return ServedReply::raw(404, "no such file", "text/plain");
}

// The service and the client's table file must get the same table, or credential() answers 403.
AuthTable::Bytes UploadService::randomTable() {
    AuthTable::Bytes table{};
    for (auto& b : table) b = static_cast<unsigned char>(QRandomGenerator::system()->bounded(256));
    return table;
}

bool UploadService::writeTableFile(const QString& path, const AuthTable::Bytes& table) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Restricted to the owner before the table is written, so its bytes are not in the file under
    // a wider mode.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
    const QByteArray text =
        QByteArray(reinterpret_cast<const char*>(table.data()), static_cast<int>(table.size())).toHex();
    // One line of hex and a newline, hence the extra 1 in the count.
    return file.write(text + '\n') == text.size() + 1;
}

QJsonObject UploadService::configObject(const LoopbackHttpsServer& server, const QString& caFile,
                                        const QString& tableFile, const QString& env) {
    QJsonObject object{{"in_use", env},
                       {"write_log", 1},
                       {"upload_back_host", QStringLiteral("127.0.0.1:%1").arg(server.port())},
                       {"ca_file", caFile},
                       {"auth_table_file", tableFile}};
    // "in_use" names the block to read, so the block's key must be the same env. It must differ
    // from the fixed keys above, as insert() would replace one of them.
    object.insert(env, QJsonObject{{"caproxy_url", server.url(QStringLiteral("/filesys/ask_auth"))},
                                   {"uploader_url", server.url(QStringLiteral("/upload"))},
                                   {"fileservice_url", server.url(QStringLiteral("/filesys"))}});
    return object;
}

bool UploadService::writeConfig(const QString& dir, const LoopbackHttpsServer& server, const QString& caFile,
                                const AuthTable::Bytes& table) {
    if (!QDir().mkpath(dir)) return false;
    const QString tablePath = QDir(dir).filePath(QStringLiteral("upload_auth_table"));
    // Written before the configuration that names it, so a failure here does not leave a new
    // upload.json pointing to a missing table.
    if (!writeTableFile(tablePath, table)) return false;
    QFile file(QDir(dir).filePath(QStringLiteral("upload.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray json = QJsonDocument(configObject(server, caFile, tablePath)).toJson(QJsonDocument::Indented);
    return file.write(json) == json.size();
}

}  // namespace SkyvaneServers
