// skyvane-localservice: the loopback service a local run of Skyvane talks to.
//
//   skyvane-localservice [--port N] [--room-port N] [--vch-port N] [--push-port N] [--state-dir DIR]
//                        [--write-config [PATH]] [--peek-port N] [--peek-access TEXT]
//                        [--record-dir DIR] [--sensi-words serve|404|drop]
//
// Makes a throwaway CA and certificate in DIR (a temporary folder by default), serves HTTPS on
// 127.0.0.1:N (a free port when 0 or absent) and, with --write-config, writes the program's "config"
// file (default: Skyvane's application-data folder) so the program sends its requests here and trusts
// the CA. Also runs the room server on UDP 127.0.0.1:<room port> and the video-channel server on UDP
// 127.0.0.1:<vch port> (free ports when 0 or absent).
// The demo accounts sign in by password or by the SMS code it prints as "sms <phone> <code>".
// It serves the demo courses of the README and their room connect (tests/servers/course).
// It keeps the class tools (dice, race, timer) of every course (tests/servers/classtool).
// Also runs the push server on TCP 127.0.0.1:<push port> (a free port when 0 or absent; the config
// names it as PUSH_SERVER); POST /local/push {"uid","msgid","channel","data"} sends a push message to
// a connected user.
// Prints "listening <url>", "ca <file>", "room udp://127.0.0.1:<port>", "vch udp://127.0.0.1:<port>" and
// "push tcp://127.0.0.1:<port>" on stdout, then serves until killed.
// Also runs the peek server on TCP 127.0.0.1:<peek port> with thumbnails of a few running classes and
// prints "peek tcp://127.0.0.1:<port>"; it wants the program's PEEK_ACCESS text (--peek-access, which
// --write-config writes into "config"; the program's default otherwise). The supervision endpoints name it
// and admit a viewer once it fetched its address as a monitor.
//
// It also serves demo media (tests/servers/media) under /media/demo/ and prints "media <url>" for each file.
// It also serves the upload side of the file service (tests/servers/upload) on the same port; with
// --write-config it writes "upload.json" and the credential table beside "config" (in "upload/")
// and names that folder in "config" as UPLOAD_CONFIG_DIR.
//
// POST /client/upgrade/check answers the program's own version (nothing to update). With
// --offer-update VERSION it offers that version (--forced-update: as a forced update) with release
// notes and a small Debian package made with dpkg-deb in DIR; prints "update <version> <url> <sha256>".
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "AccountService.h"
#include "ClassToolService.h"
#include "CloudFileService.h"
#include "CourseService.h"
#include "CoursewareDemoFiles.h"
#include "DemoRecording.h"
#include "CoursewareFiles.h"
#include "LocalServiceEndpoints.h"
#include "LiveThumbnails.h"
#include "LoopbackHttpsServer.h"
#include "MediaDemoService.h"
#include "PeekServer.h"
#include "PushServer.h"
#include "PushServiceEndpoints.h"
#include "ClassRecorder.h"
#include "RoomServer.h"
#include "SensitiveWordsEndpoint.h"
#include "SupervisionService.h"
#include "TestCertificates.h"
#include "UpdateService.h"
#include "UploadService.h"
#include "VchServer.h"

namespace {

void quitOnSignal(int) { QCoreApplication::quit(); }

// How often the running demo classes are looked up in the room server.
constexpr int kPresenceIntervalMs = 500;
// How long the cloud file service takes to handle a completed upload before the file is stored.
constexpr int kUploadHandlingMs = 1000;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback HTTPS service for Skyvane"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption stateOption(QStringLiteral("state-dir"),
                                         QStringLiteral("Folder for the certificates (default: temporary)."),
                                         QStringLiteral("dir"));
    const QCommandLineOption configOption(QStringLiteral("write-config"),
                                          QStringLiteral("Write the program's config file (path optional)."));
    const QCommandLineOption roomPortOption(QStringLiteral("room-port"),
                                            QStringLiteral("UDP port of the room server (0: any free port)."),
                                            QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption pushPortOption(QStringLiteral("push-port"),
                                            QStringLiteral("TCP port of the push server (0: any free port)."),
                                            QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.addOption(roomPortOption);
    parser.addOption(pushPortOption);
    const QCommandLineOption vchPortOption(QStringLiteral("vch-port"),
                                           QStringLiteral("UDP port of the video-channel server (0: any free port)."),
                                           QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(vchPortOption);
    parser.addOption(stateOption);
    parser.addOption(configOption);
    const QCommandLineOption offerUpdateOption(QStringLiteral("offer-update"),
                                               QStringLiteral("Offer this version as an update."),
                                               QStringLiteral("version"));
    const QCommandLineOption forcedUpdateOption(QStringLiteral("forced-update"),
                                                QStringLiteral("Offer the update as a forced one."));
    parser.addOption(offerUpdateOption);
    parser.addOption(forcedUpdateOption);
    const QCommandLineOption peekPortOption(QStringLiteral("peek-port"),
                                            QStringLiteral("TCP port of the peek server (0: any free port)."),
                                            QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption peekAccessOption(QStringLiteral("peek-access"),
                                              QStringLiteral("Access text the peek server wants (written into "
                                                             "config as PEEK_ACCESS)."),
                                              QStringLiteral("text"));
    parser.addOption(peekPortOption);
    parser.addOption(peekAccessOption);
    const QCommandLineOption recordDirOption(QStringLiteral("record-dir"),
                                             QStringLiteral("Record every class held on the room and video-channel "
                                                            "servers into this folder and serve the recordings."),
                                             QStringLiteral("dir"));
    parser.addOption(recordDirOption);
    const QCommandLineOption sensiWordsOption(QStringLiteral("sensi-words"),
                                              QStringLiteral("How the chat's word list is answered: serve, 404 "
                                                             "or drop."),
                                              QStringLiteral("mode"), QStringLiteral("serve"));
    parser.addOption(sensiWordsOption);
    parser.process(app);

    std::unique_ptr<QTemporaryDir> temp;
    QString stateDir = parser.value(stateOption);
    if (stateDir.isEmpty()) {
        temp = std::make_unique<QTemporaryDir>();
        stateDir = temp->path();
    }
    const SkyvaneServers::TlsIdentity identity =
        SkyvaneServers::TestCertificates::create(stateDir, QStringLiteral("localservice"));
    if (!identity.isValid()) {
        std::fprintf(stderr, "skyvane-localservice: cannot make certificates in %s\n", qPrintable(stateDir));
        return 1;
    }
    // The demo accounts (README); SMS codes go to stdout as "sms <phone> <code>". Made before the
    // server, so it outlives the routes that use it.
    SkyvaneServers::AccountService accounts;
    // With the hosts of the running demo classes and the third demo student.
    accounts.setAccounts(SkyvaneServers::AccountService::demoAccounts() +
                         SkyvaneServers::AccountService::demoHostAccounts() +
                         SkyvaneServers::AccountService::demoClassmateAccounts());
    // The demo courses of the demo accounts, and their room connect.
    SkyvaneServers::CourseService courses(accounts);
    const qint64 startSec = QDateTime::currentSecsSinceEpoch();
    // The demo lecture with the third demo student; the demo teacher's older past courses (his history in
    // three pages) and the open lecture anybody joins by its code, as the README lists them.
    courses.setCourses(
        SkyvaneServers::CourseService::withDemoClassmates(SkyvaneServers::CourseService::demoCourses(startSec)) +
        SkyvaneServers::CourseService::demoHostedCourses(startSec) +
        SkyvaneServers::CourseService::demoScheduleCourses(startSec) +
        SkyvaneServers::CourseService::demoVideoCourses(startSec) +
        SkyvaneServers::CourseService::demoHistoryCourses(startSec) +
        SkyvaneServers::CourseService::demoOpenCourses(startSec));
    // The class tools' state per course (dice, race, timer) and their faults (POST /local/classtool), made
    // before the server so it outlives the routes that use it.
    SkyvaneServers::ClassToolService classTools(accounts, courses);
    // The cloud file endpoints, made before the server so it outlives the routes that use it.
    SkyvaneServers::CloudFileService cloud;
    SkyvaneServers::LoopbackHttpsServer server(identity);
    SkyvaneServers::LocalServiceEndpoints::install(server);
    // The chat's word list; --sensi-words 404 or drop makes the client fall back to its built-in copy.
    SkyvaneServers::SensitiveWordsEndpoint sensitiveWords(server);
    if (parser.value(sensiWordsOption) == QLatin1String("404"))
        sensitiveWords.setMode(SkyvaneServers::SensitiveWordsEndpoint::Mode::NotFound);
    else if (parser.value(sensiWordsOption) == QLatin1String("drop"))
        sensitiveWords.setMode(SkyvaneServers::SensitiveWordsEndpoint::Mode::Drop);
    accounts.install(server);
    courses.install(server);
    classTools.install(server);
    // The demo courses' courseware and the courseware source configuration.
    SkyvaneServers::CoursewareFiles::install(server);
    // A table made for this run: the service and the program share it through the files below.
    const AuthTable::Bytes uploadTable = SkyvaneServers::UploadService::randomTable();
    SkyvaneServers::UploadService upload(server, uploadTable);
    upload.install();
    // The cloud file tree of the demo accounts (README); a finished upload joins it at the net path its
    // pre-check named (header X-Dorva-Filepath).
    cloud.setAuthorizer([&accounts](const SkyvaneServers::ServedRequest& r) { return accounts.authorizedUid(r); });
    cloud.seedDemo(SkyvaneServers::AccountService::kDemoTeacherUid);
    // As the real service: an upload is handled shortly after it completes, and the uploader is told.
    cloud.setStoreDelay(kUploadHandlingMs);
    cloud.install(server);
    upload.setCompletionHook([&cloud](const SkyvaneServers::UploadedFile& file) {
        std::printf("uploaded %s %lld bytes\n", file.fileKey.constData(), static_cast<long long>(file.size));
        QByteArray netPath;
        for (const auto& header : file.headers) {
            if (header.first.compare("X-Dorva-Filepath", Qt::CaseInsensitive) == 0) netPath = header.second;
        }
        if (!netPath.isEmpty() &&
            cloud.addUploadedFile(QUrl::fromPercentEncoding(netPath), QString::fromLatin1(file.md5), quint32(file.size))) {
            std::printf("cloud file %s\n", netPath.constData());
        }
        std::fflush(stdout);
    });
    // The update check; an offered version comes with its package.
    SkyvaneServers::UpdateService update(server);
    update.install();
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !server.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "skyvane-localservice: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(portOption)));
        return 1;
    }

    // A converted slide deck with its package in the teacher's cloud files; its addresses name the port.
    {
        SkyvaneServers::CloudFileService::File slides;
        slides.path = SkyvaneServers::CoursewareFiles::kSlidesPptx;
        slides.md5 = SkyvaneServers::CoursewareFiles::md5Of(slides.path);
        slides.size = quint32(SkyvaneServers::CoursewareFiles::content(slides.path).size());
        slides.createTime = quint32(startSec);
        slides.transStatus = 2;
        slides.fileUrl = server.url(QStringLiteral("/local/files") + slides.path);
        slides.transUrl = server.url(QStringLiteral("/local/web/deck/index.html"));
        slides.transZipUrl =
            server.url(QStringLiteral("/local/files") + SkyvaneServers::CoursewareFiles::kSlidesPackage);
        cloud.addFile(SkyvaneServers::AccountService::kDemoTeacherUid, false, slides);
    }

    // The package's address names the port, so it is offered once the server listens.
    if (parser.isSet(offerUpdateOption)) {
        QString why;
        if (!update.offer(parser.value(offerUpdateOption), parser.isSet(forcedUpdateOption), stateDir, &why)) {
            std::fprintf(stderr, "skyvane-localservice: cannot offer the update: %s\n", qPrintable(why));
            return 1;
        }
    }

    room_test::RoomServer room;
    bool roomPortOk = false;
    const uint roomPort = parser.value(roomPortOption).toUInt(&roomPortOk);
    if (!roomPortOk || roomPort > 65535 || !room.start(static_cast<uint16_t>(roomPort))) {
        std::fprintf(stderr, "skyvane-localservice: cannot start the room server on udp 127.0.0.1:%s\n",
                     qPrintable(parser.value(roomPortOption)));
        return 1;
    }
    courses.setRoomServer(QStringLiteral("127.0.0.1"), room.port());
    // A member is online while the room server has them in the course's room.
    courses.setPresence([&room](quint32 roomId) {
        QList<quint32> uids;
        for (const uint32_t uid : room.members(roomId)) uids << uid;
        return uids;
    });
    // The room connect's tokens are the room server's, so the host enters as the teacher.
    courses.setTokenIssuer([&room](quint32 roomId, quint32 uid, qint32 identity) {
        return QByteArray::fromStdString(room.issueToken(roomId, uid, static_cast<uint8_t>(identity)));
    });

    push_test::PushServer push;
    push.setLogger([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    // A push login needs a token the account endpoints issued for that uid (any token while none has
    // been issued, so a client can be tried without signing in first).
    push.setTokenValidator([&accounts](uint32_t uid, const std::string& token) {
        return !accounts.hasIssuedTokens() || accounts.isTokenIssued(uid, QString::fromStdString(token));
    });
    bool pushPortOk = false;
    const uint pushPort = parser.value(pushPortOption).toUInt(&pushPortOk);
    if (!pushPortOk || pushPort > 65535 || !push.start(static_cast<uint16_t>(pushPort))) {
        std::fprintf(stderr, "skyvane-localservice: cannot start the push server on tcp 127.0.0.1:%s\n",
                     qPrintable(parser.value(pushPortOption)));
        return 1;
    }
    SkyvaneServers::PushServiceEndpoints::install(server, push);
    // The cloud file tree's status changes (the demo decks' conversions) reach the user as push 119.
    cloud.setPushHook([&push](quint32 uid, int msgId, const QJsonObject& body) {
        push.push(uid, static_cast<uint16_t>(msgId), 1, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
    });

    vch_test::VchServer vch;
    bool vchPortOk = false;
    const uint vchPort = parser.value(vchPortOption).toUInt(&vchPortOk);
    if (!vchPortOk || vchPort > 65535 || !vch.start(static_cast<uint16_t>(vchPort))) {
        std::fprintf(stderr, "skyvane-localservice: cannot start the video-channel server on udp 127.0.0.1:%s\n",
                     qPrintable(parser.value(vchPortOption)));
        return 1;
    }
    courses.setVideoServer(QStringLiteral("127.0.0.1"), vch.port());

    // The recording tap: each class held here becomes "<room>-<start ms>.rec" in the folder, served at
    // /recordings/<file name> (names only: nothing outside the folder is reachable).
    std::shared_ptr<ClassRecorder> recorder;  // the taps hold it until the servers stop
    if (parser.isSet(recordDirOption)) {
        const QString recordDir = parser.value(recordDirOption);
        if (!QDir().mkpath(recordDir)) {
            std::fprintf(stderr, "skyvane-localservice: cannot make the record folder %s\n", qPrintable(recordDir));
            return 1;
        }
        recorder = std::make_shared<ClassRecorder>(recordDir.toStdString());
        room.setTap([recorder](uint32_t zid, const uint8_t* d, size_t n) { recorder->onZone(zid, d, n); });
        vch.setTap([recorder](uint32_t rid, const uint8_t* d, size_t n) { recorder->onVch(rid, d, n); });
        // The demo courses' "recordurl" names "/local/records/<room>.rec": a recording of that name in the
        // folder is served there too.
        for (const QByteArray prefix : {QByteArrayLiteral("/recordings/"), QByteArrayLiteral("/local/records/")}) {
            server.onPrefix("GET", prefix, [recordDir, prefix](const SkyvaneServers::ServedRequest& r) {
                const QByteArray name = r.path.mid(prefix.size());
                if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.startsWith('.') ||
                    !name.endsWith(".rec"))
                    return SkyvaneServers::ServedReply::raw(404, "not found", "text/plain");
                QFile file(recordDir + QLatin1Char('/') + QString::fromUtf8(name));
                if (!file.open(QIODevice::ReadOnly)) return SkyvaneServers::ServedReply::raw(404, "not found", "text/plain");
                return SkyvaneServers::ServedReply::raw(200, file.readAll());
            });
        }
        // A course's class ends with its recording: closed there, served under /recordings/, and after a
        // moment of converting announced to the course's members as its replay.
        courses.setRecorder([recorder](quint32 roomId) -> std::optional<SkyvaneServers::CourseService::Recording> {
            const std::optional<ClassRecorder::Recording> done = recorder->closeRoom(roomId);
            if (!done) return std::nullopt;
            const QString file = QString::fromStdString(done->path);
            return SkyvaneServers::CourseService::recordingOf(
                file, QStringLiteral("/recordings/") + QFileInfo(file).fileName(), done->duration_ms);
        });
        std::printf("recordings %s\n", qPrintable(server.url(QStringLiteral("/recordings/"))));
        std::fflush(stdout);
    }

    // The demo replay course's recording, written at start with the tap's writer: into the record folder
    // when there is one (served there), else into a folder of its own served at the course's "recordurl".
    // It starts ten seconds before the course's time, so the replay's key-time mark shows.
    QTemporaryDir demoReplayDir;
    {
        const bool inRecordDir = parser.isSet(recordDirOption);
        const QString file = (inRecordDir ? parser.value(recordDirOption) : demoReplayDir.path()) +
                             QStringLiteral("/900003.rec");
        const qint64 startMs = (QDateTime::currentSecsSinceEpoch() - 24 * 3600 - 10) * 1000;
        if (!QFileInfo::exists(file) && !writeDemoRecording(QFile::encodeName(file).toStdString(), 800003, startMs, 90000))
            std::fprintf(stderr, "skyvane-localservice: cannot write the demo replay %s\n", qPrintable(file));
        if (!inRecordDir) {
            server.on("GET", "/local/records/900003.rec", [file](const SkyvaneServers::ServedRequest&) {
                QFile recording(file);
                if (!recording.open(QIODevice::ReadOnly)) return SkyvaneServers::ServedReply::raw(404, "not found", "text/plain");
                return SkyvaneServers::ServedReply::raw(200, recording.readAll());
            });
        }
    }
    // A class its host finishes is over in its room as well; POST /local/room makes the room server
    // refuse connects with a result ({"op":"refuse","result":N}, 0 ends it) or go silent for a while, so
    // its members lose the connection ({"op":"drop","seconds":N}, default 35).
    courses.setRoomClassOver([&room](quint32 roomId) { room.sendClassOver(roomId, 0); });
    server.on("POST", "/local/room", [&room](const SkyvaneServers::ServedRequest& r) {
        const QJsonObject body = r.json();
        const QString op = body.value(QStringLiteral("op")).toString();
        if (op == QLatin1String("refuse")) {
            room.setRefuse(static_cast<uint32_t>(body.value(QStringLiteral("result")).toInt()));
        } else if (op == QLatin1String("drop")) {
            const int seconds = qBound(1, body.value(QStringLiteral("seconds")).toInt(35), 600);
            room.setSilent(true);
            QMetaObject::invokeMethod(qApp, [&room, seconds] {
                QTimer::singleShot(seconds * 1000, qApp, [&room] { room.setSilent(false); });
            }, Qt::QueuedConnection);
        } else {
            return SkyvaneServers::ServedReply::envelope(16, QStringLiteral("unknown op"));
        }
        return SkyvaneServers::ServedReply::envelope(0, QStringLiteral("ok"));
    });

    // Thumbnails of a few running classes for the supervision window: their hosts and rooms.
    peek_test::PeekServer::Config peekConfig;
    // Two seeded ones (the peek protocol can be tried without a class); the demo hosts' are live.
    peekConfig.speakers = {{10001, 60001}, {10013, 60004}};
    if (parser.isSet(peekAccessOption)) peekConfig.access = parser.value(peekAccessOption).toStdString();
    // The supervision endpoints: running classes, the peek server's address, the organisations' configuration.
    // A viewer is admitted to the peek server once it fetched the address as a monitor (any viewer with the
    // access text while nobody has signed in, so the peek protocol can be tried without an account).
    SkyvaneServers::SupervisionService supervision(accounts);
    supervision.install(server);
    supervision.setPusher([&push](quint32 uid, quint16 msgid, const QByteArray& data) {
        push.push(uid, msgid, SkyvaneServers::SupervisionService::kPushChannel, data.toStdString());
    });
    // Each supervision request in the order it arrived, as "supervision <endpoint> biz <biz_type or -> uid <uid>".
    supervision.setRequestHook([](const QString& endpoint, quint32 uid, const QString& bizType) {
        std::printf("supervision %s biz %s uid %u\n", qPrintable(endpoint),
                    bizType.isEmpty() ? "-" : qPrintable(bizType), uid);
        std::fflush(stdout);
    });
    peekConfig.admit = [&accounts, &supervision](uint32_t viewer) {
        return !accounts.hasIssuedTokens() || supervision.isViewerAdmitted(viewer);
    };
    peek_test::PeekServer peek(peekConfig);
    bool peekPortOk = false;
    const uint peekPort = parser.value(peekPortOption).toUInt(&peekPortOk);
    if (!peekPortOk || peekPort > 65535 || !peek.start(static_cast<uint16_t>(peekPort))) {
        std::fprintf(stderr, "skyvane-localservice: cannot start the peek server on tcp 127.0.0.1:%s\n",
                     qPrintable(parser.value(peekPortOption)));
        return 1;
    }

    supervision.setPeekAddress(QStringLiteral("127.0.0.1:%1").arg(peek.port()));
    // The demo hosts' classes run while their host is in the room: each host's camera, taken from the
    // video-channel server, becomes its thumbnail (one 320 x 180 key frame a second).
    peek_test::LiveThumbnails::Config liveConfig;
    liveConfig.vch_port = vch.port();
    peek_test::LiveThumbnails live(peek, liveConfig);
    supervision.setHostedCourses(SkyvaneServers::SupervisionService::demoHostedCourses(static_cast<quint32>(startSec)));
    supervision.setPresenceHooks(
        [&live](const SkyvaneServers::SupervisionService::RunningCourse& c) {
            live.watch(c.hostUid, c.roomId);
            std::printf("class started %s host %u\n", qPrintable(c.courseId), c.hostUid);
            std::fflush(stdout);
        },
        [&live](const SkyvaneServers::SupervisionService::RunningCourse& c) {
            live.unwatch(c.hostUid);
            std::printf("class ended %s host %u\n", qPrintable(c.courseId), c.hostUid);
            std::fflush(stdout);
        });
    // Course changes reach the members as course pushes; courseware must lie in the caller's or the public
    // space; the timed pushes (almost started, started, countdown, over) are checked every second.
    courses.setPusher([&push](quint32 uid, quint16 msgid, const QByteArray& data) {
        push.push(uid, msgid, SkyvaneServers::CourseService::kPushChannel, data.toStdString());
    });
    courses.setCloudLookup([&cloud](quint32 uid, bool isPublic, const QString& path) {
        return cloud.file(uid, isPublic, path).has_value();
    });
    QTimer courseClock;
    QObject::connect(&courseClock, &QTimer::timeout, [&courses] { courses.tick(); });
    courseClock.start(1000);
    QTimer presence;
    QObject::connect(&presence, &QTimer::timeout, [&supervision, &room] {
        supervision.updatePresence([&room](quint32 roomId, quint32 uid) {
            for (const uint32_t member : room.members(roomId)) {
                if (member == uid) return true;
            }
            return false;
        });
    });
    presence.start(kPresenceIntervalMs);

    // Demo media for the board's audio and video objects (README): made here, served as static files.
    SkyvaneServers::MediaDemoService media(server);
    QString mediaError;
    if (!media.install(QDir(stateDir).filePath(QStringLiteral("media")), &mediaError)) {
        std::fprintf(stderr, "skyvane-localservice: no demo media: %s\n", qPrintable(mediaError));
    }
    for (const QString& url : media.urls()) std::printf("media %s\n", qPrintable(url));

    if (parser.isSet(configOption)) {
        QString path = parser.positionalArguments().value(0);
        if (path.isEmpty()) {
            path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/config");
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "skyvane-localservice: cannot write %s\n", qPrintable(path));
            return 1;
        }
        file.write(QStringLiteral("// written by skyvane-localservice\nENV=rd\nHOST_OVERRIDE=127.0.0.1:%1\nCA_CERT_FILE=%2\n")
                       .arg(server.port())
                       .arg(identity.caFile)
                       .toUtf8());
        file.write(QStringLiteral("PUSH_SERVER=127.0.0.1:%1\n").arg(push.port()).toUtf8());
        const QString uploadDir = QFileInfo(path).absolutePath() + QStringLiteral("/upload");
        if (!SkyvaneServers::UploadService::writeConfig(uploadDir, server, identity.caFile, uploadTable)) {
            std::fprintf(stderr, "skyvane-localservice: cannot write the upload configuration in %s\n",
                         qPrintable(uploadDir));
            return 1;
        }
        file.write(QStringLiteral("UPLOAD_CONFIG_DIR=%1\n").arg(uploadDir).toUtf8());
        // Only a text of the command line: the default needs no line, the program has the same one.
        if (parser.isSet(peekAccessOption))
            file.write(QStringLiteral("PEEK_ACCESS=%1\n").arg(parser.value(peekAccessOption)).toUtf8());
        std::printf("config %s\n", qPrintable(path));
    }
    // The demo teacher's converting documents, video and sound (README), and the video course's courseware:
    // made on a thread of their own (encoding the video takes seconds), served and listed once made; each
    // printed as "courseware <cloud path> <url>".
    SkyvaneServers::CoursewareDemoFiles coursewareDemo(server);
    std::thread coursewareMaker([&coursewareDemo, &cloud, &app, folder = QDir(stateDir).filePath(QStringLiteral("courseware"))] {
        QString why;
        const bool made = coursewareDemo.install(folder, cloud, SkyvaneServers::AccountService::kDemoTeacherUid, &why);
        QMetaObject::invokeMethod(&app, [&coursewareDemo, made, why] {
            if (!made) std::fprintf(stderr, "skyvane-localservice: no demo courseware: %s\n", qPrintable(why));
            for (const QString& path : coursewareDemo.cloudPaths())
                std::printf("courseware %s %s\n", qPrintable(path), qPrintable(coursewareDemo.urlOf(path)));
            std::fflush(stdout);
        }, Qt::QueuedConnection);
    });
    std::printf("listening %s\nca %s\nroom udp://127.0.0.1:%u\n", qPrintable(server.baseUrl()),
                qPrintable(identity.caFile), static_cast<unsigned>(room.port()));
    std::printf("push tcp://127.0.0.1:%u\n", static_cast<unsigned>(push.port()));
    std::printf("vch udp://127.0.0.1:%u\n", static_cast<unsigned>(vch.port()));
    std::printf("peek tcp://127.0.0.1:%u\n", static_cast<unsigned>(peek.port()));
    if (parser.isSet(offerUpdateOption)) {
        std::printf("update %s %s %s\n", qPrintable(parser.value(offerUpdateOption)), qPrintable(update.packageUrl()),
                    update.packageSha256().constData());
    }
    std::fflush(stdout);

    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    const int rc = app.exec();
    coursewareMaker.join();
    server.stop();
    room.stop();
    push.stop();
    vch.stop();
    presence.stop();
    peek.stop();
    return rc;
}
