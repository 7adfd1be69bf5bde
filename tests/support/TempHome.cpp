#include "TempHome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace SkyvaneTest {

namespace {
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

// Homes that are removed when the process ends: a function static, so after main() has returned and the
// application, and the web engine with it, are gone.
class RemovedAtExit {
public:
    ~RemovedAtExit() {
        for (const QString& path : m_paths) QDir(path).removeRecursively();
    }
    void add(const QString& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paths << path;
    }

private:
    std::mutex m_mutex;
    QStringList m_paths;
};

RemovedAtExit& removedAtExit() {
    static RemovedAtExit homes;
    return homes;
}

// Whether the web engine keeps its default profile in the current home. The engine makes that profile once
// a process, under the home of the test that opens the first web view, and writes there until the
// application ends (its cache index, its network state, its preferences).
bool holdsTheWebProfile() {
    const QString engine = QStringLiteral("/QtWebEngine");
    return QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + engine) ||
           QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + engine);
}
}  // namespace

TempHome::TempHome() {
    for (const char* name : kVariables) {
        if (qEnvironmentVariableIsSet(name)) {
            m_saved[name] = qgetenv(name);
        } else {
            m_saved[name] = std::nullopt;
        }
    }
    const QString root = m_dir.path();
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/.cache").toUtf8());
}

TempHome::~TempHome() {
    // Qt ends the default web profile only with the application: a home that holds it goes when the process
    // ends, after the engine, or the engine would make it again in the temporary folder. (A home that outlives
    // the application outlives the engine too.)
    if (QCoreApplication::instance() && holdsTheWebProfile()) {
        m_dir.setAutoRemove(false);
        removedAtExit().add(m_dir.path());
    }
    for (const auto& [name, value] : m_saved) {
        if (value) {
            qputenv(name.constData(), *value);
        } else {
            qunsetenv(name.constData());
        }
    }
}

QProcessEnvironment TempHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = m_dir.path();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
    return env;
}

QString TempHome::appDataPath() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(content) == content.size();
}

bool writeSettingsFile(const QString& path, const QByteArray& content) {
    if (!writeFile(path, content)) return false;
    // Seconds past 2000-01-01, one more for each file: never a time the process wrote a file at, nor one
    // an earlier planted file had.
    static std::atomic<qint64> planted{0};
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(946684800 + ++planted, Qt::UTC);
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(stamp, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace SkyvaneTest
