#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "Common/network/PRangeData.h"

// The state of one resumable download of a target P: the server's size and "Last-Modified" value, the
// bytes written so far, the chunk size and the chunks still missing. It lives in the state file
// "P.cfg.ini" (INI, general section) so a later download resumes, and the data go into "P.temp",
// which becomes P when the last chunk is written.
//
// The state file is outside data: a file whose numbers do not read, whose ranges overlap or run past
// the file's chunks, whose sizes disagree with each other or with the data file makes the state not
// valid, and the next update() starts over.
class PDownloadSettings {
public:
    // Bytes per chunk of every new download (a smaller file is one chunk of its own size).
    static constexpr int kChunkSize = 1048576;

    // Keys of the state file.
    static constexpr const char* kChunkSizeKey = "chunkSize";
    static constexpr const char* kFileSizeKey = "fileSize";
    static constexpr const char* kDownloadSizeKey = "downloadSize";
    static constexpr const char* kTimestampKey = "timestamp";
    static constexpr const char* kRangeDataKey = "rangData";

    // Loads the state file of filePath when there is one.
    explicit PDownloadSettings(const QString& filePath);

    // Keeps the loaded state when it still describes this file on the server and the data file on disk,
    // otherwise starts over with a new data file of fileSize bytes.
    void update(const QString& filePath, quint64 fileSize, const QByteArray& timestamp);
    // Lays the outstanding ranges down for a new download.
    void updateRangeData();

    // 0 when either is 0; 1 when fileSize <= chunkSize; else fileSize / chunkSize rounded down (the
    // remainder belongs to the last chunk).
    static quint64 getChunkCount(quint64 fileSize, quint64 chunkSize);
    quint64 getIndexChunkSize(quint64 index) const;
    quint64 getIndexPos(quint64 index, bool& ok) const;
    quint64 getFreeIndex(bool& ok) { return m_rangeData.getFreeIndex(ok); }

    // Writes one chunk at its place, records it and saves the state; after the last chunk the data file
    // becomes the target. The bytes written, or -1 (the chunk stays outstanding).
    qint64 writeToFile(quint64 index, const QByteArray& data);
    // Replaces the target with the data file (an old target is removed first). False when the data file
    // could not be moved; it then stays where it is.
    bool moveToTarget();
    void saveSettings();

    bool isValid() const;
    bool isFinished() const;

    QString getSettingsFile() const { return getSettingsFile(m_filePath); }
    static QString getSettingsFile(const QString& filePath);
    QString getTempFile() const;
    static QString getTempFile(const QString& filePath);

    int getChunkSize() const { return m_chunkSize; }
    quint64 getMax() const { return m_rangeData.getMax(); }
    quint64 getFileSize() const { return m_fileSize; }
    quint64 getDownloadSize() const { return m_downloadSize; }
    QByteArray getTimestamp() const { return m_timestamp; }
    QString getFilePath() const { return m_filePath; }
    const PRangeData& rangeData() const { return m_rangeData; }

private:
    void load();
    // The last chunk index of the file, from the sizes.
    quint64 lastChunkIndex() const;
    // The bytes the outstanding chunks hold.
    quint64 outstandingBytes() const;

    quint64 m_fileSize = 0;
    quint64 m_downloadSize = 0;
    int m_chunkSize = 0;
    PRangeData m_rangeData{0, 0};
    QString m_filePath;
    QByteArray m_timestamp;
    // The numbers of the loaded state file read as numbers.
    bool m_numbersOk = true;
};
