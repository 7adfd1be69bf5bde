/*
 * Makes a small Debian package on request and announces it through the update check of the
 * loopback HTTPS server. offer() runs the whole chain: it checks the version, builds the package
 * with dpkg-deb, serves its bytes under a path of their own and fills the shared State last. The
 * handler that install() registers reads this State under the same mutex, so a check gets either
 * the "nothing new" answer or a complete offer.
 */
#include "UpdateService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <mutex>

#include "LoopbackHttpsServer.h"
#include "StaticFileEndpoint.h"

namespace SkyvaneServers {

namespace {

constexpr int kMaxVersionLength = 64;
// When this runs out waitForFinished() returns false and the build counts as failed; the QProcess
// destructor then kills a dpkg-deb that is still running.
constexpr int kDpkgDebTimeoutMs = 30000;
// Every build of one version is the same file (dpkg-deb clamps its timestamps to this), so a package
// left complete by an earlier run of the service still matches the digest offered now.
const char* const kSourceDateEpoch = "1767225600";

// True only when the full text was accepted and the mode set. The mode is set explicitly because
// the one a new file gets depends on the umask.
bool writeText(const QString& path, const QByteArray& text, QFileDevice::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) return false;
    file.close();
    return file.setPermissions(permissions);
}

// The C locale keeps day and month names English whatever the user's locale. 'GMT' is literal
// text, so the time has to be turned into UTC first: "Fri, 02 Jan 2026 03:04:05 GMT".
QByteArray httpDate(const QDateTime& time) {
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

}  // namespace

// What offer() writes and the handler reads. The fields change together under the mutex, so a
// version is not paired with the digest of another package; until offered is true the handler
// ignores the rest.
struct UpdateService::State {
    std::mutex mutex;
    bool offered = false;
    QString version;
    bool forced = false;
    QString url;
    QByteArray sha256;
};

UpdateService::UpdateService(LoopbackHttpsServer& server) : m_server(server), m_state(std::make_shared<State>()) {}

// Defined here because the unique_ptr member needs the complete StaticFileEndpoint, which the
// header only declares.
UpdateService::~UpdateService() = default;

QString UpdateService::releaseNotes() {
    return QStringLiteral(
        "新增课堂计时器的声音提醒\n"
        "白板支持更多的笔迹颜色\n"
        "\n"
        "修复了高分屏上课件显示模糊的问题\n"
        "优化了登录和进入课堂的速度");
}

// "2.0.1~rc1" passes; "v2.0" fails on its first character, "1.0-2" on the hyphen, and an empty
// string for want of a digit.
bool UpdateService::isPackageVersion(const QString& version) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9][A-Za-z0-9.+~]*$"));
    return version.size() <= kMaxVersionLength && pattern.match(version).hasMatch();
}

QString UpdateService::buildPackage(const QString& version, const QString& workDir, QString* error) {
    // error may be null. The empty string returned is what offer() takes as failure.
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    // Checked before the version becomes part of a path: the pattern admits no slash, so the
    // folder that is emptied next lies directly in workDir.
    if (!isPackageVersion(version)) return fail(QStringLiteral("not a package version: %1").arg(version));
    const QString name = QString::fromLatin1(kPackageName);
    const QString root = QDir(workDir).filePath(QStringLiteral("%1_%2").arg(name, version));
    // dpkg-deb packs whatever is in the tree, so files of an earlier build must go first.
    QDir(root).removeRecursively();
    const QString docDir = root + QStringLiteral("/usr/share/doc/") + name;
    if (!QDir().mkpath(root + QStringLiteral("/DEBIAN")) || !QDir().mkpath(docDir)) {
        return fail(QStringLiteral("cannot make %1").arg(root));
    }
    const QFileDevice::Permissions dirMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther;
    const QFileDevice::Permissions fileMode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // dpkg-deb wants the control folder and every folder of the tree readable by all, none writable.
    for (const QString& dir : {root, root + QStringLiteral("/DEBIAN"), root + QStringLiteral("/usr"),
                               root + QStringLiteral("/usr/share"), root + QStringLiteral("/usr/share/doc"), docDir}) {
        QFile::setPermissions(dir, dirMode);
    }
    // In a control file the continuation lines of a description start with a space, and the last
    // line needs its newline.
    const QByteArray control = QStringLiteral(
                                   "Package: %1\n"
                                   "Version: %2\n"
                                   "Architecture: all\n"
                                   "Maintainer: Skyvane developers <dev@skyvane.example>\n"
                                   "Section: misc\n"
                                   "Priority: optional\n"
                                   "Description: Skyvane demo update\n"
                                   " Made by skyvane-localservice to try the update dialog. It installs\n"
                                   " nothing but its README.\n")
                                   .arg(name, version)
                                   .toUtf8();
    // The arguments are in the other order here: %1 is the version and %2 the package name.
    const QByteArray readme = QStringLiteral(
                                  "Skyvane demo update %1\n\n"
                                  "skyvane-localservice made this package so the update dialog has something to\n"
                                  "download, check and hand to the desktop's installer. It installs this file\n"
                                  "only; remove it with: sudo apt remove %2\n")
                                  .arg(version, name)
                                  .toUtf8();
    if (!writeText(root + QStringLiteral("/DEBIAN/control"), control, fileMode) ||
        !writeText(docDir + QStringLiteral("/README"), readme, fileMode)) {
        return fail(QStringLiteral("cannot write the package files in %1").arg(root));
    }
    // For version 2.1 the tree is skyvane-demo-update_2.1 and the package
    // skyvane-demo-update_2.1_all.deb beside it.
    const QString deb = QDir(workDir).filePath(QStringLiteral("%1_%2_all.deb").arg(name, version));
    QFile::remove(deb);
    QProcess dpkg;
    // Starts from the inherited environment because setProcessEnvironment() replaces all of it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(kSourceDateEpoch));
    dpkg.setProcessEnvironment(env);
    // Puts the error output into readAll(), so the failure text below carries dpkg-deb's own
    // message.
    dpkg.setProcessChannelMode(QProcess::MergedChannels);
    // The option records root as owner of the packed files, so the service needs no root rights to
    // build.
    dpkg.start(QStringLiteral("dpkg-deb"),
               {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), root, deb});
    // Also false when dpkg-deb could not be started, which errorString() then tells. The exit code
    // means something only after a normal exit, hence the order.
    if (!dpkg.waitForFinished(kDpkgDebTimeoutMs) || dpkg.exitStatus() != QProcess::NormalExit || dpkg.exitCode() != 0) {
        return fail(
            QStringLiteral("dpkg-deb failed: %1 %2").arg(dpkg.errorString(), QString::fromLocal8Bit(dpkg.readAll())));
    }
    return deb;
}

void UpdateService::install() {
    // The handler keeps its own reference to the State and does not use this.
    std::shared_ptr<State> state = m_state;
    m_server.on("POST", kCheckPath, [state](const ServedRequest& request) {
        std::lock_guard<std::mutex> lock(state->mutex);
        QJsonObject reply;
        if (!state->offered) {
            // The version that asks is up to date.
            reply.insert(QStringLiteral("version"), QString::fromLatin1(request.header("lyn-version")));
            reply.insert(QStringLiteral("content"), QString());
            reply.insert(QStringLiteral("download_url"), QString());
            reply.insert(QStringLiteral("upgrade_type"), 0);
            return ServedReply::json(reply);
        }
        reply.insert(QStringLiteral("version"), state->version);
        reply.insert(QStringLiteral("content"), releaseNotes());
        reply.insert(QStringLiteral("download_url"), state->url);
        reply.insert(QStringLiteral("upgrade_type"), state->forced ? 1 : 0);
        reply.insert(QStringLiteral("sha256"), QString::fromLatin1(state->sha256));
        return ServedReply::json(reply);
    });
}

// Calls must not overlap, as m_file is replaced outside the mutex. A failed call returns before
// m_file or the State is touched.
bool UpdateService::offer(const QString& version, bool forced, const QString& workDir, QString* error) {
    const QString deb = buildPackage(version, workDir, error);
    if (deb.isEmpty()) return false;
    QFile file(deb);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1").arg(deb);
        return false;
    }
    // The same bytes are served and hashed, so the digest fits the download even if the file in
    // workDir changes later.
    const QByteArray bytes = file.readAll();
    const QByteArray path = QByteArray(kPackagePathPrefix) + QFileInfo(deb).fileName().toUtf8();
    m_file = std::make_unique<StaticFileEndpoint>(m_server, path);
    m_file->setContent(bytes);
    m_file->setLastModified(httpDate(QDateTime::currentDateTimeUtc()));

    // Locked only now, so update checks are not held up while dpkg-deb runs, and the URL is
    // announced after its content is in place.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->offered = true;
    m_state->version = version;
    m_state->forced = forced;
    m_state->url = m_file->url();
    m_state->sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return true;
}

// Empty until an offer has succeeded.
QString UpdateService::packageUrl() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->url;
}

QByteArray UpdateService::packageSha256() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->sha256;
}

}  // namespace SkyvaneServers
