#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "LynKey.h"
#include "LynPdfDefines.h"

class LynPdfReader;
class LynPdfReaderThread;

// All state and scheduling of one LynPdfReader, on the reader's thread. Pending pages wait in a
// short priority list (the last key goes next); one request at a time is on the read thread; a
// page that could not be produced is tried again at a smaller scale on a slow timer; the last
// few images stay in memory. A page on screen that is only on disk is read at once; a page read
// ahead is read on the read thread. While open (not closed) the reader has the read thread keep
// its document loaded.
class LynPdfReaderPrivate : public QObject {
    Q_OBJECT

public:
    // Pending pages per reader; the lowest in priority fall out first.
    static constexpr int kMaxPendingKeys = 6;
    // Page images kept in memory per reader.
    static constexpr int kMaxCachedImages = 3;
    // Pace of the retries of failed pages.
    static constexpr int kRereadIntervalMs = 2000;
    // Each retry renders at this share (in tenths) of the previous scale: 100, 70, 49, 34.
    static constexpr int kRereadScaleTenths = 7;
    // Look-ahead pages go in front of this many of the newest pending keys.
    static constexpr int kLookAheadBehind = 2;
    // Disk budget of one document's page-image cache, and how many finished pages pass between
    // two trims of it.
    static constexpr qint64 kCacheDirLimitBytes = 256LL * 1024 * 1024;
    static constexpr int kTrimEveryFinished = 64;

    explicit LynPdfReaderPrivate(LynPdfReader* reader);
    ~LynPdfReaderPrivate() override;

    // The private part behind a public reader (tests look at the schedule through it).
    static LynPdfReaderPrivate* get(LynPdfReader* reader);

    bool open(const QString& filePath);
    void close();
    QImage getPagePixmap(int page, const QSize& size, bool isFocus);
    QString getFilePath() const;
    int getPageCount() const;
    QSizeF getDefaultPageSize() const;
    QSizeF getPageSize(int page) const;
    QString getVersion() const;
    bool isOpen() const;

    void doReaderPage(const LynKey& key, bool isFocus);
    void doReadRequestOne();
    void pushCacheList(const QImage& image, const LynKey& key);

    // What the schedule holds right now.
    const QList<LynKey>& runningKeys() const { return m_runningReaderHList; }
    const QList<LynKey>& rereadKeys() const { return m_rereadList; }
    QList<LynKey> cachedKeys() const;
    const QMap<LynKey, int>& scaleMap() const { return m_scaleMap; }
    bool isReading() const { return m_isReading; }
    bool isPaused() const { return m_isPause; }
    // The retry timer, so that tests can check its pace and fire it.
    QTimer& rereadTimer() { return m_rereadTimer; }

public slots:
    void onRereadTimeout();
    void onReadFinished(const LynKey& key, const QImage& image, bool fromFinishedFile);

private:
    // Connects to the read thread of the current manager; a request sent to a manager that has
    // since been torn down will never be answered, so it no longer counts as in flight.
    void attachReadThread();
    bool isSameDocument(const QString& filePath) const;
    // Has the read thread keep the document loaded while the reader is open, and lets it go.
    void holdDocument();
    void releaseDocument();

    QPointer<LynPdfReader> m_reader;
    LynPdfDefines::FileInfo m_fileInfo;
    bool m_isOpen = false;
    QList<LynKey> m_runningReaderHList;
    bool m_isReading = false;
    bool m_isPause = false;
    QTimer m_rereadTimer;
    QList<LynKey> m_rereadList;
    QMap<LynKey, int> m_scaleMap;
    QList<QPair<LynKey, QImage>> m_cacheList;

    // The key this reader has on the read thread; another reader's page of the same document
    // finishing does not free this reader's slot.
    std::optional<LynKey> m_inFlight;
    QPointer<LynPdfReaderThread> m_readThread;
    // The read thread that keeps this reader's document loaded, and the path it keeps.
    QPointer<LynPdfReaderThread> m_holdingThread;
    QString m_heldPath;
    int m_finishedSinceTrim = 0;
};
