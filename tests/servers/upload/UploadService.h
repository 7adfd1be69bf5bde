#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <climits>
#include <functional>
#include <future>
#include <mutex>

#include "AuthTable.h"
#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

// A file the upload service holds completely.
struct UploadedFile {
    QByteArray sessionId;
    QByteArray business;  // "X-Key-Biz"
    QByteArray uid;       // "X-Key-Uid"
    QByteArray orderId;   // "X-Key-Order-Id"
    QByteArray fileKey;   // "X-Key-Filekey"
    qint64 size = 0;
    QByteArray md5;      // hex MD5 of the bytes received
    QByteArray content;  // empty unless content is kept
    HeaderList headers;  // of the piece that completed it
};

// The file service's upload side on a loopback HTTPS server: the credential service
// ("/filesys/ask_auth": checks X-Key and X-Token by the shared table and hands out sessions),
// "/filesys/try_upload" (a scriptable status_code, 1 by default), pieces to "/upload" (kept per
// session; 201 with the contiguous range held, 200 once the file is complete and its content matches
// "X-File-Md5" and the cloud file record's "X-Dorva-Md5" and "X-Dorva-Filesize" when given, 400 when
// it does not), "/filesys/fetch_meta"
// (the completed files by business and file key) and "/files/<file key>" (their bytes). The
// service's primary and fall-back paths are the same ones, as in the program's URL table. Faults
// on demand per endpoint; the server records every request with its headers.
class UploadService {
public:
    enum class Endpoint { Credential, TryUpload, Piece, FetchMeta };

    // One scripted answer. The first matching field decides.
    struct Fault {
        bool drop = false;         // close the connection without an answer
        int delayMs = 0;           // answer this much later (with any other fault, or normally)
        int httpStatus = 0;        // > 0: this HTTP status with a short body
        int statusCode = INT_MIN;  // credential, try-upload, fetch: this "status_code" in a 200 reply
        QByteArray rawBody;        // not empty: a 200 (201 for pieces) with this body
        bool badRange = false;     // pieces: 201 whose body is not a range
        bool wrongTotal = false;   // pieces: 201 with another total
        bool keepPiece = true;     // pieces: keep the bytes even though the answer is scripted
    };

    UploadService(LoopbackHttpsServer& server, const AuthTable::Bytes& table);
    // Registers the endpoints on the server.
    void install();

    // The next `times` requests to the endpoint get this answer.
    void failNext(Endpoint endpoint, const Fault& fault, int times = 1);
    // The request to the endpoint after the next `skip` ones waits on the server's thread until `release`
    // is ready, then is answered as it would have been (faults included). The test must make it ready:
    // the server cannot stop while a request waits.
    void holdNext(Endpoint endpoint, std::shared_future<void> release, int skip = 0);
    void setTryUploadStatus(int statusCode);
    // Keep the bytes of every file (true by default; the benchmark switches it off).
    void setKeepContent(bool keep);
    // Called on the server's thread for every file that becomes complete (the cloud files tree
    // adds it there).
    void setCompletionHook(std::function<void(const UploadedFile&)> hook);
    void reset();

    int credentialsIssued() const;
    // Files whose assembled content did not match the "X-File-Md5" they were sent with.
    int md5Mismatches() const;
    // Files whose cloud file record ("X-Dorva-Md5", "X-Dorva-Filesize") did not describe the assembled
    // content.
    int recordMismatches() const;
    QList<UploadedFile> completed() const;
    // Contiguous bytes held for a session; -1 for an unknown session.
    qint64 heldBytes(const QByteArray& sessionId) const;
    // Every session id and token handed out (tests look for them where they must not be).
    QList<QByteArray> issuedSecrets() const;

    // A fresh random table.
    static AuthTable::Bytes randomTable();
    // Writes the table file (64 hex characters, owner-only).
    static bool writeTableFile(const QString& path, const AuthTable::Bytes& table);
    // An "upload.json" object whose environment env points at the server.
    static QJsonObject configObject(const LoopbackHttpsServer& server, const QString& caFile, const QString& tableFile,
                                    const QString& env = QStringLiteral("rd"));
    // Writes "upload.json" (of configObject) and the table file "upload_auth_table" into dir.
    static bool writeConfig(const QString& dir, const LoopbackHttpsServer& server, const QString& caFile,
                            const AuthTable::Bytes& table);

private:
    struct Session {
        QByteArray token;
        qint64 total = -1;
        qint64 held = 0;
        QByteArray content;
        bool complete = false;
    };

    ServedReply credential(const ServedRequest& r);
    ServedReply tryUpload(const ServedRequest& r);
    ServedReply piece(const ServedRequest& r);
    ServedReply fetchMeta(const ServedRequest& r);
    ServedReply fileBytes(const ServedRequest& r);
    bool takeFault(Endpoint endpoint, Fault& fault);
    // Waits for the release of a request held by holdNext.
    void waitIfHeld(Endpoint endpoint);
    // The session named by the request's Session-Id and X-Token; null when unknown or wrong.
    Session* sessionOf(const ServedRequest& r);

    LoopbackHttpsServer& m_server;
    const AuthTable::Bytes m_table;
    mutable std::mutex m_mutex;
    QMap<int, QList<Fault>> m_faults;
    // Per endpoint, one entry per coming request: a release to wait for, or none.
    QMap<int, QList<std::shared_future<void>>> m_holds;
    int m_tryUploadStatus = 1;
    bool m_keepContent = true;
    std::function<void(const UploadedFile&)> m_hook;
    QMap<QByteArray, Session> m_sessions;
    QList<UploadedFile> m_completed;
    int m_credentials = 0;
    int m_md5Mismatches = 0;
    int m_recordMismatches = 0;
    quint64 m_counter = 0;
};

}  // namespace SkyvaneServers
