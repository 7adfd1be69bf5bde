// libFuzzer target: the downloader's outside data. The first byte picks what the rest is: the ranges
// text of a state file (read, checked, written back, chunks handed out and removed), or a whole state
// file beside a target (loaded, checked, and when valid and small resumed to the end with chunks
// written into its data file). Nothing may crash or read out of bounds, a set read as valid must keep
// its order, and a state that counts as valid must agree with itself and finish as it says.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <limits>

#include "Common/Log/RuvLog.h"
#include "Common/network/PDownloadSettings.h"
#include "Common/network/PRangeData.h"

namespace {

// State files that announce more than this are checked but not resumed (the chunks are written out).
constexpr quint64 kMaxResumedBytes = 3 * 1048576;
// Chunks handed out per input at most.
constexpr int kMaxSteps = 16;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// A valid set is ascending, without overlaps, every range in order.
void checkOrder(const PRangeData& data) {
    if (!data.isValid()) return;
    for (int i = 0; i < data.ranges().size(); ++i) {
        const PRangeData::Range& r = data.ranges().at(i);
        check(r.first <= r.second);
        if (i > 0) check(r.first > data.ranges().at(i - 1).second);
    }
}

void fuzzRanges(const QString& text) {
    PRangeData data(text);
    checkOrder(data);
    if (data.isValid() && !data.isFinished()) {
        const PRangeData again(data.toFormatString());
        check(again.isValid());
        check(again.ranges() == data.ranges());
        check(data.getMax() == data.ranges().last().second);
    }
    QSet<quint64> handed;
    for (int i = 0; i < kMaxSteps; ++i) {
        bool ok = false;
        const quint64 index = data.getFreeIndex(ok);
        if (!ok) break;
        check(data.contains(index));
        check(!handed.contains(index));
        handed.insert(index);
        if (i % 3 == 0) {
            data.remove(index);
            check(!data.contains(index));
            checkOrder(data);
        }
    }
    // A chunk that is not there changes nothing but the fetched list.
    const int before = data.ranges().size();
    data.remove(std::numeric_limits<quint64>::max());
    check(data.ranges().size() == before);
}

void fuzzStateFile(const QString& dir, const QByteArray& bytes) {
    static quint64 counter = 0;
    // A new name per input: Qt's settings cache must never hand back an earlier file.
    const QString target = dir + QStringLiteral("/t%1.pkg").arg(++counter);
    const QString stateFile = PDownloadSettings::getSettingsFile(target);
    {
        QFile file(stateFile);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(bytes);
    }
    PDownloadSettings settings(target);
    // Without the data file only a finished state can be valid.
    check(!settings.isValid() || settings.rangeData().isFinished());
    const quint64 fileSize = settings.getFileSize();
    if (fileSize > 0 && fileSize <= kMaxResumedBytes) {
        {
            QFile data(settings.getTempFile());
            if (data.open(QIODevice::WriteOnly)) data.resize(static_cast<qint64>(fileSize));
        }
        if (settings.isValid()) {
            check(settings.getDownloadSize() <= fileSize);
            check(settings.getChunkSize() > 0);
            // Resume to the end: every handed-out chunk lies in the file and fills it exactly.
            quint64 sum = settings.getDownloadSize();
            bool wrote = false;
            for (int i = 0; i < kMaxSteps && !settings.isFinished(); ++i) {
                bool ok = false;
                const quint64 index = settings.getFreeIndex(ok);
                check(ok);
                bool posOk = false;
                const quint64 pos = settings.getIndexPos(index, posOk);
                const quint64 length = settings.getIndexChunkSize(index);
                check(posOk && length > 0 && pos + length <= fileSize);
                check(settings.writeToFile(index, QByteArray(static_cast<int>(length), 'x')) ==
                      static_cast<qint64>(length));
                sum += length;
                wrote = true;
                check(settings.getDownloadSize() == sum);
            }
            if (wrote && settings.isFinished()) {
                check(settings.getDownloadSize() == fileSize);
                check(QFileInfo(target).size() == static_cast<qint64>(fileSize));
            }
        }
    }
    // Whatever was loaded, an update on a fresh size makes a state that is valid.
    settings.update(target, 4096, QByteArrayLiteral("Sun, 20 Dec 2026 10:00:00 GMT"));
    check(settings.isValid());
    check(settings.getDownloadSize() == 0);
    QFile::remove(stateFile);
    QFile::remove(settings.getTempFile());
    QFile::remove(target);
}

QTemporaryDir* workDir() {
    // In memory where the system has it: the state file is synced to disk on every save.
    static QTemporaryDir dir(
        (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/download-state-fuzz-XXXXXX"));
    return &dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Info lines of every input would drown the fuzzer's output.
    Ruv::setLogLevel(Ruv::LOG_LEVEL_FATAL + 1);
    return workDir()->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    if (data[0] % 2 == 0) {
        fuzzRanges(QString::fromLatin1(rest));
    } else {
        fuzzStateFile(workDir()->path(), rest);
    }
    return 0;
}
