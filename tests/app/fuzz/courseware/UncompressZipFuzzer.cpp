// Arbitrary bytes as a downloaded zip courseware: the unpacking must fail or succeed cleanly, and never
// write anything outside its destination directory.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "MainWindow/Schedule/Cache/UncompressZipTask.h"

namespace {

// Small caps keep a run fast; the caps themselves are part of what is exercised.
constexpr qint64 kFuzzMaxEntries = 64;
constexpr qint64 kFuzzMaxBytes = 1 << 20;

int entriesUnder(const QString& root) {
    int count = 0;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir root;
    if (!root.isValid()) return 0;
    // root/in.zip and root/work/dest: an escape would land in root or root/work.
    const QString zip = root.filePath(QStringLiteral("in.zip"));
    const QString work = root.filePath(QStringLiteral("work"));
    const QString dest = work + QStringLiteral("/dest");
    QDir().mkpath(dest);
    {
        QFile file(zip);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QString why;
    Lyn::UncompressZipTask::unpack(zip, dest, &why, kFuzzMaxEntries, kFuzzMaxBytes);
    if (entriesUnder(root.path()) != 2 || entriesUnder(work) != 1) {
        std::fprintf(stderr, "the unpacking wrote outside its destination\n");
        std::abort();
    }
    return 0;
}
