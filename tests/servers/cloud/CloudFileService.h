#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "LoopbackHttpTypes.h"

namespace SkyvaneServers {

class LoopbackHttpsServer;

// The cloud file part of the loopback service: the eight "/netdisk/..." endpoints over an in-memory
// tree per caller (by the request's identity) plus one public space. Folder paths end with "/", file
// paths are a folder path and a name.
//
// The upload pre-check answers 0 when a file with the same MD5 is already in the target folder,
// kCodeRefused for a name set with refuseName, else kCodeNeedsTransfer and remembers the transfer, so a
// file the upload service completes (addUploadedFile) joins the tree. Faults on demand per path.
// Handlers run on the HTTPS server's thread; all state is behind one mutex.
class CloudFileService {
public:
    static constexpr int kCodeNeedsTransfer = 30;  // ours: the file is to be sent to the upload service
    static constexpr int kCodeRefused = 35;
    static constexpr int kCodeUnauthorized = 3;
    static constexpr int kCodeBadRequest = 1;
    static constexpr int kCodeNotFound = 1004;
    static constexpr int kCodeExists = 1006;
    // How long after the first listing the demo decks' conversions end.
    static constexpr int kDemoConversionMs = 3000;

    struct File {
        QString path;
        QString md5;
        quint32 size = 0;
        quint32 createTime = 0;
        quint32 transStatus = 0;
        quint32 uploadStatus = 2;
        qint32 transResultCode = 0;
        QString fileUrl;
        QString transUrl;
        QString transZipUrl;
        int fetchesUntilStored = 0;  // record fetches that still answer upload_status 1
    };

    // The caller's uid, or none (code 3). Default: the "lyn-uid" header as it is.
    using Authorizer = std::function<std::optional<quint32>(const ServedRequest&)>;

    // Sends a push message (id, JSON body) to a signed-in user; runs on the server's thread.
    using PushHook = std::function<void(quint32 uid, int msgId, const QJsonObject& body)>;
    static constexpr int kFileStatusPush = 119;

    CloudFileService();
    ~CloudFileService();
    CloudFileService(const CloudFileService&) = delete;
    CloudFileService& operator=(const CloudFileService&) = delete;
    void setPushHook(PushHook hook);
    // After the user's first request, delayMs later: the file's conversion ends with transStatus
    // (2 converted, 3 failed) and resultCode, and a 119 push tells the user.
    void scriptConversion(quint32 uid, const QString& path, quint32 transStatus, qint32 resultCode, int delayMs);
    // The same from the first record fetch of the file (a client opening it) instead, with transUrl as its
    // converted address when it succeeds. A file of the public space (uid ignored) starts on anybody's fetch
    // and pushes nothing: its clients poll.
    void scriptConversionOnOpen(quint32 uid, bool isPublic, const QString& path, quint32 transStatus,
                                qint32 resultCode, int delayMs, const QString& transUrl);
    // What a started conversion (and the handling of an upload) waits on: end() is to be called once
    // delayMs have passed (from any thread).
    // Empty (the default): a timer on the server's thread. A test keeps the ends and calls them when it
    // chooses. Called on the server's thread with the service's lock held: it must not call the service.
    using ConversionTimer = std::function<void(int delayMs, std::function<void()> end)>;
    void setConversionTimer(ConversionTimer timer);
    void install(LoopbackHttpsServer& server);
    void setAuthorizer(Authorizer authorizer);

    // Tree set-up (public: the shared space; uid ignored then).
    void addDir(quint32 uid, bool isPublic, const QString& dir, quint32 createTime = 1700000000);
    void addFile(quint32 uid, bool isPublic, const File& file);
    std::optional<File> file(quint32 uid, bool isPublic, const QString& path) const;
    QStringList dirs(quint32 uid, bool isPublic) const;
    // A file the upload service completed: joins the tree if its pre-check asked for the transfer, still
    // being handled (upload_status 1). It is stored (2) at its second record fetch, or with a store delay
    // set, that long after it joined, when a 119 push tells the uploader.
    bool addUploadedFile(const QString& netPath, const QString& md5, quint32 size);
    // How long after an upload joined the tree the service has handled it, as the real service does;
    // -1 (the default): only record fetches move it on. The wait goes through the conversion timer.
    void setStoreDelay(int delayMs);

    void setGzip(bool gzip);
    void refuseName(const QString& name);
    // The next `times` requests to path get reply instead of an answer.
    void failNext(const QByteArray& path, const ServedReply& reply, int times = 1);
    void reset();

    // The demo account's tree (README).
    void seedDemo(quint32 uid);

private:
    struct Space {
        QMap<QString, quint32> dirs;  // folder path -> creation time
        QMap<QString, File> files;
    };
    struct Script {
        quint32 uid = 0;
        QString path;
        quint32 transStatus = 0;
        qint32 resultCode = 0;
        int delayMs = 0;
        bool armed = false;
        bool isPublic = false;
        bool onFetch = false;
        QString transUrl;
    };
    // Shared with pending timers, which must not touch a service that is gone.
    struct Life {
        std::mutex mutex;
        bool alive = true;
    };
    struct Pending {
        quint32 uid = 0;
        bool isPublic = false;
        QString md5;
    };

    ServedReply handle(const QByteArray& path, const ServedRequest& request);
    ServedReply cd(Space& space, bool isPublic, const QJsonObject& body);
    ServedReply fetch(Space& space, bool isPublic, const QJsonObject& body);
    ServedReply delDir(Space& space, const QJsonObject& body);
    ServedReply delFile(Space& space, const QJsonObject& body);
    ServedReply createDir(Space& space, const QJsonObject& body);
    ServedReply precheck(quint32 uid, Space& space, bool isPublic, const QJsonObject& body);
    ServedReply move(quint32 uid, const QJsonObject& body);
    ServedReply search(quint32 uid, const QJsonObject& body);
    Space& spaceOf(quint32 uid, bool isPublic);
    static QJsonObject fileJson(const File& file, bool isPublic);
    static void ensureParents(Space& space, const QString& dir);
    static QString parentOf(const QString& path);

    mutable std::mutex m_mutex;
    Authorizer m_authorizer;
    QHash<quint32, Space> m_spaces;
    Space m_public;
    QHash<QString, Pending> m_pending;  // net path -> the transfer its pre-check asked for
    QStringList m_refused;
    QHash<QByteArray, QList<ServedReply>> m_faults;
    bool m_gzip = false;
    PushHook m_push;
    ConversionTimer m_conversionTimer;
    QList<Script> m_scripts;
    std::shared_ptr<Life> m_life = std::make_shared<Life>();

    int m_storeDelayMs = -1;

    void armScripts(quint32 uid);
    void armFetchScripts(quint32 uid, bool isPublic, const QString& path);
    void arm(Script& script);
    void finishConversion(const Script& script);
    // Runs work delayMs later on the conversion timer, unless the service is gone by then. Called with
    // m_mutex held.
    void later(int delayMs, std::function<void()> work);
    void finishStoring(quint32 uid, bool isPublic, const QString& path);
    static QJsonObject statusPush(const File& file, const QString& resultMessage);
};

}  // namespace SkyvaneServers
