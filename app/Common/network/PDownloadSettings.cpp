#include "Common/network/PDownloadSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <limits>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace {

const QString kSettingsSuffix = QStringLiteral(".cfg.ini");
const QString kTempSuffix = QStringLiteral(".temp");

QString key(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// The data file at its full size. QFile::resize makes it sparse: no buffer of the file's size, and
// files of 2 GiB and more work.
static bool createTempile(const QString& filePath, quint64 size) {
    QFile file(filePath);
    qint64 writeSize = -1;
    if (size <= static_cast<quint64>(std::numeric_limits<qint64>::max()) && file.open(QIODevice::WriteOnly)) {
        if (file.resize(static_cast<qint64>(size))) writeSize = file.size();
        file.close();
    }
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(RuvDebugString(filePath)) + QStringLiteral(",") +
                 QStringLiteral("size=%1").arg(RuvDebugString(size)) + QStringLiteral(",") +
                 QStringLiteral("writeSize=%1").arg(RuvDebugString(writeSize)));
    return writeSize >= 0 && static_cast<quint64>(writeSize) == size;
}

PDownloadSettings::PDownloadSettings(const QString& filePath) : m_filePath(filePath) {
    // Without a target there is no state file to look for (a relative ".cfg.ini" would be read).
    if (!m_filePath.isEmpty()) load();
}

void PDownloadSettings::load() {
    QSettings settings(getSettingsFile(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) m_numbersOk = false;
    bool ok = true;
    if (settings.contains(key(kChunkSizeKey))) {
        m_chunkSize = settings.value(key(kChunkSizeKey)).toInt(&ok);
        m_numbersOk = m_numbersOk && ok;
    }
    if (settings.contains(key(kFileSizeKey))) {
        m_fileSize = settings.value(key(kFileSizeKey)).toULongLong(&ok);
        m_numbersOk = m_numbersOk && ok;
    }
    if (settings.contains(key(kDownloadSizeKey))) {
        m_downloadSize = settings.value(key(kDownloadSizeKey)).toULongLong(&ok);
        m_numbersOk = m_numbersOk && ok;
    }
    m_timestamp = settings.value(key(kTimestampKey)).toByteArray();
    m_rangeData = PRangeData(settings.value(key(kRangeDataKey), QString()).toString());
}

void PDownloadSettings::update(const QString& filePath, quint64 fileSize, const QByteArray& timestamp) {
    RUV_LOG_INFO(QStringLiteral("fileSize=%1").arg(RuvDebugString(fileSize)) + QStringLiteral(",") +
                 QStringLiteral("m_fileSize=%1").arg(RuvDebugString(m_fileSize)) + QStringLiteral(",") +
                 QStringLiteral("m_filePath=%1").arg(RuvDebugString(m_filePath)) + QStringLiteral(",") +
                 QStringLiteral("filePath=%1").arg(RuvDebugString(filePath)) + QStringLiteral(",") +
                 QStringLiteral("m_timestamp=%1").arg(RuvDebugString(m_timestamp)) + QStringLiteral(",") +
                 QStringLiteral("timestamp=%1").arg(RuvDebugString(timestamp)));
    const QFileInfo data(getTempFile());
    if (data.exists() && static_cast<quint64>(data.size()) == m_fileSize && m_fileSize == fileSize &&
        m_timestamp == timestamp && m_filePath == filePath && isValid()) {
        return;
    }
    m_filePath = filePath;
    m_fileSize = fileSize;
    m_downloadSize = 0;
    m_chunkSize = kChunkSize;
    m_timestamp = timestamp;
    m_numbersOk = true;
    updateRangeData();
    // The new state goes to disk before the data file is made: an old state file beside a new data file
    // of the same size would otherwise pass for a resumable state after a stop, and its "written"
    // chunks would be zeros. (The old file goes first: a damaged one would not take the new keys.)
    QFile::remove(getSettingsFile());
    saveSettings();
    const bool createOk = createTempile(getTempFile(), m_fileSize);
    RUV_LOG_INFO(QStringLiteral("createOk=%1").arg(RuvDebugString(createOk)));
}

void PDownloadSettings::updateRangeData() {
    if (m_fileSize < static_cast<quint64>(m_chunkSize)) m_chunkSize = static_cast<int>(m_fileSize);
    if (m_fileSize == 0) {
        m_rangeData = PRangeData(0, 0);
        return;
    }
    m_rangeData = PRangeData(0, getChunkCount(m_fileSize, static_cast<quint64>(m_chunkSize)) - 1);
}

quint64 PDownloadSettings::getChunkCount(quint64 fileSize, quint64 chunkSize) {
    if (fileSize == 0 || chunkSize == 0) return 0;
    if (fileSize <= chunkSize) return 1;
    return fileSize / chunkSize;
}

quint64 PDownloadSettings::lastChunkIndex() const {
    const quint64 count = getChunkCount(m_fileSize, m_chunkSize > 0 ? static_cast<quint64>(m_chunkSize) : 0);
    return count == 0 ? 0 : count - 1;
}

quint64 PDownloadSettings::getIndexChunkSize(quint64 index) const {
    if (m_chunkSize <= 0 || index > getMax()) return 0;
    const quint64 chunk = static_cast<quint64>(m_chunkSize);
    if (index == lastChunkIndex()) return chunk + m_fileSize % chunk;
    return chunk;
}

quint64 PDownloadSettings::getIndexPos(quint64 index, bool& ok) const {
    ok = false;
    if (m_chunkSize <= 0 || index > getMax()) return 0;
    ok = true;
    return index * static_cast<quint64>(m_chunkSize);
}

quint64 PDownloadSettings::outstandingBytes() const {
    if (m_chunkSize <= 0) return 0;
    const quint64 chunk = static_cast<quint64>(m_chunkSize);
    const quint64 last = lastChunkIndex();
    quint64 bytes = 0;
    for (const PRangeData::Range& range : m_rangeData.ranges()) {
        bytes += (range.second - range.first + 1) * chunk;
        if (range.second == last) bytes += m_fileSize % chunk;
    }
    return bytes;
}

qint64 PDownloadSettings::writeToFile(quint64 index, const QByteArray& data) {
    // Only a whole outstanding chunk counts: anything else would leave the sizes disagreeing.
    if (!m_rangeData.contains(index) || static_cast<quint64>(data.size()) != getIndexChunkSize(index)) {
        RUV_LOG_WARNING(QStringLiteral("chunk refused,index=%1").arg(RuvDebugString(index)) + QStringLiteral(",") +
                        QStringLiteral("size=%1").arg(RuvDebugString(data.size())));
        return -1;
    }
    bool posOk = false;
    const quint64 pos = getIndexPos(index, posOk);
    // The data file must be the one prepared for this state, never a new empty one.
    QFile file(getTempFile());
    if (!posOk || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        RUV_LOG_WARNING(QStringLiteral("cannot open the data file,path=%1").arg(RuvDebugString(getTempFile())) +
                        QStringLiteral(",") + QStringLiteral("error=%1").arg(RuvDebugString(file.errorString())));
        return -1;
    }
    qint64 written = -1;
    if (file.seek(static_cast<qint64>(pos))) written = file.write(data);
    file.close();
    if (written != data.size() || file.error() != QFileDevice::NoError) {
        RUV_LOG_WARNING(QStringLiteral("cannot write the chunk,index=%1").arg(RuvDebugString(index)) +
                        QStringLiteral(",") + QStringLiteral("error=%1").arg(RuvDebugString(file.errorString())));
        return -1;
    }
    m_rangeData.remove(index);
    m_downloadSize += static_cast<quint64>(written);
    saveSettings();
    RUV_LOG_INFO(QStringLiteral("index=%1").arg(RuvDebugString(index)) + QStringLiteral(",") +
                 QStringLiteral("size=%1").arg(RuvDebugString(written)));
    if (isFinished()) moveToTarget();
    return written;
}

bool PDownloadSettings::moveToTarget() {
    // QFile::rename never replaces a file; an old target (a previous package) goes first.
    if (QFileInfo::exists(m_filePath) || QFileInfo(m_filePath).isSymLink()) QFile::remove(m_filePath);
    const bool renameOk = QFile::rename(getTempFile(), m_filePath);
    RUV_LOG_INFO(QStringLiteral("renameOk=%1").arg(RuvDebugString(renameOk)));
    return renameOk;
}

void PDownloadSettings::saveSettings() {
    QSettings settings(getSettingsFile(), QSettings::IniFormat);
    settings.setValue(key(kChunkSizeKey), m_chunkSize);
    settings.setValue(key(kFileSizeKey), static_cast<qulonglong>(m_fileSize));
    settings.setValue(key(kDownloadSizeKey), static_cast<qulonglong>(m_downloadSize));
    settings.setValue(key(kTimestampKey), m_timestamp);
    settings.setValue(key(kRangeDataKey), m_rangeData.toFormatString());
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // The chunk is on disk; only a later resume loses it.
        RUV_LOG_WARNING(QStringLiteral("cannot write the state file,path=%1").arg(RuvDebugString(getSettingsFile())));
    }
}

bool PDownloadSettings::isValid() const {
    if (!m_rangeData.isFinished()) {
        const QFileInfo data(getTempFile());
        if (!data.exists() || static_cast<quint64>(data.size()) != m_fileSize) return false;
    }
    if (m_chunkSize <= 0 || m_fileSize == 0 || m_downloadSize > m_fileSize) return false;
    if (!m_rangeData.isValid()) return false;
    // What a state file written by this downloader always holds.
    if (!m_numbersOk) return false;
    if (static_cast<quint64>(m_chunkSize) != qMin<quint64>(kChunkSize, m_fileSize)) return false;
    if (!m_rangeData.isFinished() && m_rangeData.getMax() > lastChunkIndex()) return false;
    return m_downloadSize == m_fileSize - outstandingBytes();
}

bool PDownloadSettings::isFinished() const {
    const bool valid = isValid();
    RUV_LOG_INFO(QStringLiteral("isValid()=%1").arg(RuvDebugString(valid)) + QStringLiteral(",") +
                 QStringLiteral("m_rangeData.isFinished()=%1").arg(RuvDebugString(m_rangeData.isFinished())));
    return valid && m_rangeData.isFinished();
}

QString PDownloadSettings::getSettingsFile(const QString& filePath) { return filePath + kSettingsSuffix; }

QString PDownloadSettings::getTempFile() const { return getTempFile(m_filePath); }

QString PDownloadSettings::getTempFile(const QString& filePath) { return filePath + kTempSuffix; }
