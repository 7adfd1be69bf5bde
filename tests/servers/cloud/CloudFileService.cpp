#include "CloudFileService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

namespace {

const QByteArray kPaths[] = {"/netdisk/cd_pc",     "/netdisk/file",        "/netdisk/dir/del",
                             "/netdisk/file/del",  "/netdisk/dir/create",  "/netdisk/upload_file",
                             "/netdisk/file/move", "/netdisk/search"};

bool isFolderPath(const QString& path) { return path.startsWith(QLatin1Char('/')) && path.endsWith(QLatin1Char('/')); }
bool isFilePath(const QString& path) {
    return path.startsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')) && !path.contains(QLatin1String("//"));
}
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

CloudFileService::CloudFileService() {
    m_authorizer = [](const ServedRequest& request) -> std::optional<quint32> {
        bool ok = false;
        const quint32 uid = request.header("lyn-uid").toUInt(&ok);
        if (!ok || uid == 0) return std::nullopt;
        return uid;
    };
    reset();
}

CloudFileService::~CloudFileService() {
    std::lock_guard<std::mutex> lock(m_life->mutex);
    m_life->alive = false;
}

void CloudFileService::setPushHook(PushHook hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_push = std::move(hook);
}

void CloudFileService::setConversionTimer(ConversionTimer timer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_conversionTimer = std::move(timer);
}

void CloudFileService::scriptConversion(quint32 uid, const QString& path, quint32 transStatus, qint32 resultCode,
                                        int delayMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.append(Script{uid, path, transStatus, resultCode, delayMs, false});
}

void CloudFileService::scriptConversionOnOpen(quint32 uid, bool isPublic, const QString& path, quint32 transStatus,
                                              qint32 resultCode, int delayMs, const QString& transUrl) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Script script{isPublic ? 0 : uid, path, transStatus, resultCode, delayMs, false};
    script.isPublic = isPublic;
    script.onFetch = true;
    script.transUrl = transUrl;
    m_scripts.append(script);
}

// Called with m_mutex held, on the server's thread (whose event loop runs the timers).
void CloudFileService::armScripts(quint32 uid) {
    for (Script& script : m_scripts) {
        if (script.uid == uid && !script.onFetch && !script.armed) arm(script);
    }
}

// Called with m_mutex held, on the server's thread.
void CloudFileService::armFetchScripts(quint32 uid, bool isPublic, const QString& path) {
    for (Script& script : m_scripts) {
        if (!script.onFetch || script.armed || script.isPublic != isPublic || script.path != path) continue;
        if (isPublic || script.uid == uid) arm(script);
    }
}

void CloudFileService::arm(Script& script) {
    script.armed = true;
    const Script copy = script;
    later(script.delayMs, [this, copy] { finishConversion(copy); });
}

void CloudFileService::later(int delayMs, std::function<void()> work) {
    const std::shared_ptr<Life> life = m_life;
    std::function<void()> end = [life, work = std::move(work)] {
        std::lock_guard<std::mutex> lifeLock(life->mutex);
        if (life->alive) work();
    };
    if (m_conversionTimer)
        m_conversionTimer(delayMs, std::move(end));
    else
        QTimer::singleShot(delayMs, std::move(end));
}

QJsonObject CloudFileService::statusPush(const File& file, const QString& resultMessage) {
    return QJsonObject{{"filepath", file.path},
                       {"trans_status", qint64(file.transStatus)},
                       {"upload_status", qint64(file.uploadStatus)},
                       {"trans_result_code", file.transResultCode},
                       {"trans_url", file.transUrl},
                       {"trans_result_msg", resultMessage},
                       {"trans_zip_url", file.transZipUrl}};
}

void CloudFileService::finishStoring(quint32 uid, bool isPublic, const QString& path) {
    PushHook push;
    QJsonObject body;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Space& space = spaceOf(uid, isPublic);
        const auto it = space.files.find(path);
        // Gone, or stored by a record fetch meanwhile.
        if (it == space.files.end() || it->uploadStatus == 2) return;
        it->uploadStatus = 2;
        it->fetchesUntilStored = 0;
        body = statusPush(*it, QString());
        push = m_push;
    }
    // To whoever uploaded it, whichever space it went to: that client waits for the stored state.
    if (push) push(uid, kFileStatusPush, body);
}

void CloudFileService::finishConversion(const Script& script) {
    PushHook push;
    QJsonObject body;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Space& space = spaceOf(script.uid, script.isPublic);
        const auto it = space.files.find(script.path);
        if (it == space.files.end()) return;
        it->transStatus = script.transStatus;
        it->transResultCode = script.resultCode;
        if (script.transStatus == 2 && !script.transUrl.isEmpty()) it->transUrl = script.transUrl;
        if (script.transStatus == 2 && it->transUrl.isEmpty()) it->transUrl = QStringLiteral("/converted") + script.path;
        body = statusPush(*it, script.transStatus == 3 ? QStringLiteral("转换失败") : QString());
        if (!script.isPublic) push = m_push;
    }
    if (push) push(script.uid, kFileStatusPush, body);
}

void CloudFileService::install(LoopbackHttpsServer& server) {
    for (const QByteArray& path : kPaths) {
        server.on("POST", path, [this, path](const ServedRequest& request) { return handle(path, request); });
    }
}

void CloudFileService::setAuthorizer(Authorizer authorizer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_authorizer = std::move(authorizer);
}

void CloudFileService::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_spaces.clear();
    m_public = Space{};
    m_public.dirs.insert(QStringLiteral("/"), 1700000000);
    m_pending.clear();
    m_refused.clear();
    m_faults.clear();
    m_scripts.clear();
    m_gzip = false;
    m_storeDelayMs = -1;
}

CloudFileService::Space& CloudFileService::spaceOf(quint32 uid, bool isPublic) {
    if (isPublic) return m_public;
    auto it = m_spaces.find(uid);
    if (it == m_spaces.end()) {
        it = m_spaces.insert(uid, Space{});
        it->dirs.insert(QStringLiteral("/"), 1700000000);
    }
    return *it;
}

QString CloudFileService::parentOf(const QString& path) {
    QString trimmed = path;
    if (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    const int slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("/") : trimmed.left(slash + 1);
}

void CloudFileService::ensureParents(Space& space, const QString& dir) {
    QString current = dir;
    while (!current.isEmpty() && !space.dirs.contains(current)) {
        space.dirs.insert(current, quint32(QDateTime::currentSecsSinceEpoch()));
        if (current == QLatin1String("/")) break;
        current = parentOf(current);
    }
}

void CloudFileService::addDir(quint32 uid, bool isPublic, const QString& dir, quint32 createTime) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Space& space = spaceOf(uid, isPublic);
    ensureParents(space, parentOf(dir));
    space.dirs.insert(dir, createTime);
}

void CloudFileService::addFile(quint32 uid, bool isPublic, const File& file) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Space& space = spaceOf(uid, isPublic);
    ensureParents(space, parentOf(file.path));
    space.files.insert(file.path, file);
}

std::optional<CloudFileService::File> CloudFileService::file(quint32 uid, bool isPublic, const QString& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Space* space = isPublic ? &m_public : nullptr;
    if (!isPublic) {
        const auto it = m_spaces.constFind(uid);
        if (it == m_spaces.constEnd()) return std::nullopt;
        space = &*it;
    }
    const auto it = space->files.constFind(path);
    if (it == space->files.constEnd()) return std::nullopt;
    return *it;
}

QStringList CloudFileService::dirs(quint32 uid, bool isPublic) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (isPublic) return m_public.dirs.keys();
    const auto it = m_spaces.constFind(uid);
    return it == m_spaces.constEnd() ? QStringList{} : it->dirs.keys();
}

bool CloudFileService::addUploadedFile(const QString& netPath, const QString& md5, quint32 size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_pending.find(netPath);
    if (it == m_pending.end() || it->md5 != md5) return false;
    Space& space = spaceOf(it->uid, it->isPublic);
    File file;
    file.path = netPath;
    file.md5 = md5;
    file.size = size;
    file.createTime = quint32(QDateTime::currentSecsSinceEpoch());
    file.uploadStatus = 1;
    file.fetchesUntilStored = 1;
    ensureParents(space, parentOf(netPath));
    space.files.insert(netPath, file);
    const Pending transfer = *it;
    m_pending.erase(it);
    if (m_storeDelayMs >= 0) {
        later(m_storeDelayMs, [this, transfer, netPath] { finishStoring(transfer.uid, transfer.isPublic, netPath); });
    }
    return true;
}

void CloudFileService::setStoreDelay(int delayMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storeDelayMs = delayMs;
}

void CloudFileService::setGzip(bool gzip) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gzip = gzip;
}

void CloudFileService::refuseName(const QString& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refused << name;
}

void CloudFileService::failNext(const QByteArray& path, const ServedReply& reply, int times) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < times; ++i) m_faults[path].append(reply);
}

QJsonObject CloudFileService::fileJson(const File& file, bool isPublic) {
    return QJsonObject{{"fileurl", file.fileUrl},
                       {"filepath", file.path},
                       {"transurl", file.transUrl},
                       {"trans_status", qint64(file.transStatus)},
                       {"create_time", qint64(file.createTime)},
                       {"file_size", qint64(file.size)},
                       {"upload_status", qint64(file.uploadStatus)},
                       {"trans_result_code", file.transResultCode},
                       {"trans_zip_url", file.transZipUrl},
                       {"public", isPublic ? 1 : 0}};
}

ServedReply CloudFileService::handle(const QByteArray& path, const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto fault = m_faults.find(path);
    if (fault != m_faults.end() && !fault->isEmpty()) return fault->takeFirst();
    const std::optional<quint32> uid = m_authorizer(request);
    if (!uid) return ServedReply::envelope(kCodeUnauthorized, QStringLiteral("not signed in"));
    armScripts(*uid);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (!doc.isObject()) return ServedReply::envelope(kCodeBadRequest, QStringLiteral("body is not a JSON object"));
    const QJsonObject body = doc.object();
    const bool isPublic = body.value("public").toInt() != 0;
    ServedReply reply;
    if (path == "/netdisk/cd_pc") {
        reply = cd(spaceOf(*uid, isPublic), isPublic, body);
        if (m_gzip) reply = ServedReply::raw(200, gzipBytes(reply.body), "application/json");
    } else if (path == "/netdisk/file") {
        reply = fetch(spaceOf(*uid, isPublic), isPublic, body);
        armFetchScripts(*uid, isPublic, body.value("filepath").toString());
    } else if (path == "/netdisk/dir/del") {
        reply = delDir(spaceOf(*uid, isPublic), body);
    } else if (path == "/netdisk/file/del") {
        reply = delFile(spaceOf(*uid, isPublic), body);
    } else if (path == "/netdisk/dir/create") {
        reply = createDir(spaceOf(*uid, isPublic), body);
    } else if (path == "/netdisk/upload_file") {
        reply = precheck(*uid, spaceOf(*uid, isPublic), isPublic, body);
    } else if (path == "/netdisk/file/move") {
        reply = move(*uid, body);
    } else {
        reply = search(*uid, body);
        if (m_gzip) reply = ServedReply::raw(200, gzipBytes(reply.body), "application/json");
    }
    return reply;
}

ServedReply CloudFileService::cd(Space& space, bool isPublic, const QJsonObject& body) {
    const QString dir = body.value("cd_dir").toString();
    if (!space.dirs.contains(dir)) return ServedReply::envelope(kCodeNotFound, QStringLiteral("no such folder"));
    QJsonArray files;
    for (const File& file : qAsConst(space.files)) {
        if (parentOf(file.path) == dir) files.append(fileJson(file, isPublic));
    }
    QJsonArray dirs;
    for (auto it = space.dirs.constBegin(); it != space.dirs.constEnd(); ++it) {
        if (it.key() != dir && parentOf(it.key()) == dir) {
            dirs.append(QJsonObject{{"dir", it.key()}, {"create_time", qint64(it.value())}, {"public", isPublic ? 1 : 0}});
        }
    }
    return ServedReply::envelope(0, QStringLiteral("ok"),
                                 {{"cd_dir", dir}, {"files", files}, {"dirs", dirs}, {"public", isPublic ? 1 : 0}});
}

ServedReply CloudFileService::fetch(Space& space, bool isPublic, const QJsonObject& body) {
    const QString path = body.value("filepath").toString();
    const auto it = space.files.find(path);
    if (it == space.files.end()) return ServedReply::envelope(kCodeNotFound, QStringLiteral("no such file"));
    const QJsonObject record = fileJson(*it, isPublic);
    // A fresh upload is still being handled for a few fetches, then stored.
    if (it->fetchesUntilStored > 0 && --it->fetchesUntilStored == 0) it->uploadStatus = 2;
    return ServedReply::envelope(0, QStringLiteral("ok"), {{"file", record}});
}

ServedReply CloudFileService::delDir(Space& space, const QJsonObject& body) {
    const QString dir = body.value("del_dir").toString();
    if (!isFolderPath(dir) || dir == QLatin1String("/") || !space.dirs.contains(dir)) {
        return ServedReply::envelope(kCodeNotFound, QStringLiteral("no such folder"));
    }
    for (auto it = space.dirs.begin(); it != space.dirs.end();) {
        it = it.key().startsWith(dir) ? space.dirs.erase(it) : std::next(it);
    }
    for (auto it = space.files.begin(); it != space.files.end();) {
        it = it.key().startsWith(dir) ? space.files.erase(it) : std::next(it);
    }
    return ServedReply::envelope(0, QStringLiteral("ok"));
}

ServedReply CloudFileService::delFile(Space& space, const QJsonObject& body) {
    if (space.files.remove(body.value("file_path").toString()) == 0) {
        return ServedReply::envelope(kCodeNotFound, QStringLiteral("no such file"));
    }
    return ServedReply::envelope(0, QStringLiteral("ok"));
}

ServedReply CloudFileService::createDir(Space& space, const QJsonObject& body) {
    QString dir = body.value("create_dir").toString();
    // The client names the new folder as its parent's path and the name, without the closing "/".
    if (dir.startsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    if (!isFolderPath(dir) || dir.contains(QLatin1String("//"))) {
        return ServedReply::envelope(kCodeBadRequest, QStringLiteral("not a folder path"));
    }
    if (space.dirs.contains(dir)) return ServedReply::envelope(kCodeExists, QStringLiteral("folder exists"));
    if (!space.dirs.contains(parentOf(dir))) return ServedReply::envelope(kCodeNotFound, QStringLiteral("no parent"));
    space.dirs.insert(dir, quint32(QDateTime::currentSecsSinceEpoch()));
    return ServedReply::envelope(0, QStringLiteral("ok"));
}

ServedReply CloudFileService::precheck(quint32 uid, Space& space, bool isPublic, const QJsonObject& body) {
    QString dir = body.value("upload_dir").toString();
    const QString name = body.value("filename").toString();
    const QString md5 = body.value("md5").toString();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    const QString netPath = dir + name;
    const QJsonObject about{{"file_path", netPath}, {"public", isPublic ? 1 : 0}};
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !isFilePath(netPath)) {
        return ServedReply::envelope(kCodeBadRequest, QStringLiteral("bad name"), about);
    }
    if (m_refused.contains(name)) return ServedReply::envelope(kCodeRefused, QStringLiteral("refused"), about);
    for (const File& file : qAsConst(space.files)) {
        if (parentOf(file.path) == dir && file.md5 == md5) {
            return ServedReply::envelope(0, QStringLiteral("ok"), {{"file_path", file.path}, {"public", isPublic ? 1 : 0}});
        }
    }
    if (body.value("auto_create_dir").toBool()) ensureParents(space, dir);
    m_pending.insert(netPath, Pending{uid, isPublic, md5});
    return ServedReply::envelope(kCodeNeedsTransfer, QStringLiteral("upload needed"), about);
}

ServedReply CloudFileService::move(quint32 uid, const QJsonObject& body) {
    Space& from = spaceOf(uid, body.value("src_public").toInt() != 0);
    Space& to = spaceOf(uid, body.value("dest_public").toInt() != 0);
    const QString src = body.value("src_path").toString();
    QString dest = body.value("dest_path").toString();
    const auto it = from.files.find(src);
    if (it == from.files.end()) return ServedReply::envelope(kCodeNotFound, QStringLiteral("no such file"));
    // A folder as target keeps the file's name.
    if (dest.endsWith(QLatin1Char('/'))) dest += nameOf(src);
    if (!isFilePath(dest) || !to.dirs.contains(parentOf(dest))) {
        return ServedReply::envelope(kCodeNotFound, QStringLiteral("no such folder"));
    }
    if (to.files.contains(dest)) return ServedReply::envelope(kCodeExists, QStringLiteral("file exists"));
    File moved = *it;
    from.files.erase(it);
    moved.path = dest;
    to.files.insert(dest, moved);
    return ServedReply::envelope(0, QStringLiteral("ok"));
}

ServedReply CloudFileService::search(quint32 uid, const QJsonObject& body) {
    const QString key = body.value("key").toString();
    Space& space = spaceOf(uid, false);
    QJsonArray files;
    for (const File& file : qAsConst(space.files)) {
        if (!key.isEmpty() && nameOf(file.path).contains(key, Qt::CaseInsensitive)) files.append(fileJson(file, false));
    }
    QJsonArray dirs;
    for (auto it = space.dirs.constBegin(); it != space.dirs.constEnd(); ++it) {
        QString trimmed = it.key();
        trimmed.chop(1);
        if (!key.isEmpty() && nameOf(trimmed).contains(key, Qt::CaseInsensitive)) {
            dirs.append(QJsonObject{{"dir", it.key()}, {"create_time", qint64(it.value())}, {"public", 0}});
        }
    }
    return ServedReply::envelope(0, QStringLiteral("ok"), {{"key", key}, {"files", files}, {"dirs", dirs}});
}

void CloudFileService::seedDemo(quint32 uid) {
    const quint32 t = 1735660800;  // 2025-01-01 00:00 +08:00
    addDir(uid, false, QStringLiteral("/课件/"), t);
    addDir(uid, false, QStringLiteral("/课件/数学/"), t + 60);
    addDir(uid, false, QStringLiteral("/截图/"), t + 120);
    File pdf;
    pdf.path = QStringLiteral("/课件/数学/函数讲义.pdf");
    pdf.md5 = QStringLiteral("0f343b0931126a20f133d67c2b018a3b");
    pdf.size = 245760;
    pdf.createTime = t + 300;
    addFile(uid, false, pdf);
    // A board data file, opened in a class as a board of its own.
    File board;
    board.path = QStringLiteral("/课件/数学/函数与图像 板书.bs");
    board.md5 = QStringLiteral("9b74c9897bac770ffc029102a200c5de");
    board.size = 20480;
    board.createTime = t + 420;
    addFile(uid, false, board);
    File deck;
    deck.path = QStringLiteral("/课件/第一课.pptx");
    deck.md5 = QStringLiteral("5d41402abc4b2a76b9719d911017c592");
    deck.size = 3145728;
    deck.createTime = t + 600;
    deck.transStatus = 1;
    addFile(uid, false, deck);
    File deck2 = deck;
    deck2.path = QStringLiteral("/课件/第二课.pptx");
    deck2.md5 = QStringLiteral("7d793037a0760186574b0282f2f435e7");
    deck2.createTime = t + 900;
    addFile(uid, false, deck2);
    // Soon after the user's first listing one deck finishes converting and the other fails on page 5.
    scriptConversion(uid, deck.path, 2, 0, kDemoConversionMs);
    scriptConversion(uid, deck2.path, 3, 1005, kDemoConversionMs + 1000);
    addDir(0, true, QStringLiteral("/公共资料/"), t);
    File shared;
    shared.path = QStringLiteral("/公共资料/校历.pdf");
    shared.md5 = QStringLiteral("e4d909c290d0fb1ca068ffaddf22cbd0");
    shared.size = 102400;
    shared.createTime = t + 30;
    addFile(0, true, shared);
}

}  // namespace SkyvaneServers
