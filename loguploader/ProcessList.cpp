#include "ProcessList.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>

namespace Lyn {

namespace {

// Enough of "status" to reach its "Uid:" line, and of "cmdline" to hold a program path.
constexpr ssize_t kStatusBytes = 4096;
constexpr ssize_t kCommandLineBytes = PATH_MAX + 1;
// What the kernel appends to the exe link of a program whose file was replaced or removed while it
// runs (an update installed under a running copy).
const QByteArray kDeletedSuffix = QByteArrayLiteral(" (deleted)");

bool isProcessId(const char* name) {
    if (!*name) return false;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

// Up to limit bytes of a procfs file (whose reported size is 0, so it is read until its end).
QByteArray readSmallFile(const QByteArray& path, ssize_t limit) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray data(static_cast<int>(limit), Qt::Uninitialized);
    ssize_t used = 0;
    while (used < limit) {
        const ssize_t n = ::read(fd, data.data() + used, static_cast<size_t>(limit - used));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += n;
    }
    ::close(fd);
    data.truncate(static_cast<int>(used));
    return data;
}

QString fileNameOf(const QByteArray& path) { return QFileInfo(QFile::decodeName(path)).fileName(); }

}  // namespace

bool ProcessList::ownerOf(const QString& processDir, uid_t* uid) {
    const QByteArray status = readSmallFile(QFile::encodeName(processDir + QStringLiteral("/status")), kStatusBytes);
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        // "Uid:\t<real>\t<effective>\t<saved>\t<filesystem>": the user who started it.
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const qulonglong value = fields.isEmpty() ? 0 : fields.first().toULongLong(&ok);
        if (!ok) return false;
        *uid = static_cast<uid_t>(value);
        return true;
    }
    return false;
}

QString ProcessList::executableName(const QString& processDir) {
    char target[PATH_MAX];
    const ssize_t length =
        ::readlink(QFile::encodeName(processDir + QStringLiteral("/exe")).constData(), target, sizeof target);
    if (length > 0 && length < static_cast<ssize_t>(sizeof target)) {
        QByteArray path(target, static_cast<int>(length));
        if (path.endsWith(kDeletedSuffix)) path.chop(kDeletedSuffix.size());
        const QString name = fileNameOf(path);
        if (!name.isEmpty()) return name;
    }
    // The link is closed to us (or gone): the program's own first word. Kernel threads have none.
    const QByteArray commandLine =
        readSmallFile(QFile::encodeName(processDir + QStringLiteral("/cmdline")), kCommandLineBytes);
    const int end = commandLine.indexOf('\0');
    return fileNameOf(end < 0 ? commandLine : commandLine.left(end));
}

bool ProcessList::isProgramRunning(const QString& programName, const QString& root, uid_t uid) {
    if (programName.isEmpty()) return false;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(root).constData()), &::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isProcessId(entry->d_name)) continue;
        const QString processDir = root + QLatin1Char('/') + QString::fromLatin1(entry->d_name);
        uid_t owner = 0;
        if (!ownerOf(processDir, &owner) || owner != uid) continue;
        if (executableName(processDir).compare(programName, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace Lyn
