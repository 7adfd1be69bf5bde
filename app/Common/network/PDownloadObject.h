#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

#include <memory>

#include "Common/network/PRequester.h"

class PDownloadSettings;

// Downloads one file from a URL to a local path and resumes an earlier attempt: a HEAD for the size
// and "Last-Modified", then ranged GETs of 1 MiB chunks, at most 4 in flight, each written at its
// place in a preallocated data file; the state file records after every chunk what is still missing.
// The update dialog reads the status numbers: they are its interface and keep their values.
//
// Listeners may delete the object in reaction to its signals only with deleteLater().
class PDownloadObject : public PRequester {
    Q_OBJECT

public:
    enum Status : int {
        STATUS_NONE = 0,          // constructed, not started
        STATUS_REQUEST_HEAD = 3,  // asking for the size
        STATUS_DOWNLOADING = 4,   // fetching chunks
        STATUS_CANCELED = 6,      // canceled; also the end of every failed request (lastError() says why)
        STATUS_ERROR = 7,         // failed with an error text
        STATUS_FINISHED = 8,      // the complete file is at the target path
    };

    // Ranged requests in flight at most.
    static constexpr int kMaxPartsInFlight = 4;

    PDownloadObject(const QString& filePath, const QString& url, QObject* parent);
    ~PDownloadObject() override;

    void start();
    void cancel();
    void doError(const QString& text);
    void setStatus(PDownloadObject::Status status);
    void requestHead();
    void requestPartial();
    static void touchFile(const QString& path);

    int status() const { return m_status; }
    // Why the download ended in status 6 or 7; empty after a plain cancel.
    QString lastError() const { return m_lastError; }
    // Time-out, retries and retry delay of every request this object makes from now on.
    void setActionTiming(const PRequesAction::Timing& timing) { m_actionTiming = timing; }

signals:
    void sigProcessUpdated(quint64 complete, quint64 fileSize);
    void sigStateUpdated(int status);

protected:
    void doRequestFinished(bool ok, const PRequesAction::Data& data) override;

private:
    void handleHead(const PRequesAction::Data& data);
    void handlePart(const PRequesAction::Data& data);
    // The state has no chunk left: the data file becomes the target and the status 8.
    void finishDownload();
    // Every request still running is stopped, and records that come back from now on are ignored.
    void stopRequests();

    std::unique_ptr<PDownloadSettings> m_settings;
    bool m_canceled = false;
    Status m_status = STATUS_NONE;
    QString m_url;
    QString m_filePath;
    QString m_lastError;
    QUuid m_headUuid;
    QHash<QUuid, int> m_partsInFlight;
    PRequesAction::Timing m_actionTiming;
};
