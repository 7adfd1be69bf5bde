#pragma once

#include <QString>

#include "Common/network/PRequesAction.h"

// The request actions of the resumable downloader: a HEAD for the file's size and date, and a ranged
// GET for one part. Bodies are binary: the log shows their size only.
class PDownloadRequestAction : public PRequesAction {
    Q_OBJECT

public:
    enum Type : int {
        TYPE_HEAD = 0,
        TYPE_PART = 1,
    };

    PDownloadRequestAction(PDownloadRequestAction::Type type, QObject* parent = nullptr);

    static PDownloadRequestAction* createHeadAction(const QString& url);
    // The inclusive byte range from..to.
    static PDownloadRequestAction* createPartAction(const QString& url, quint64 from, quint64 to);

    QString getActionName() const override;
    int getHttpType() const override;
    QNetworkRequest getRequest() const override;
    bool isByteStream() const override;

    Type type() const { return m_type; }
    quint64 rangeStart() const { return m_rangeStart; }
    quint64 rangeEnd() const { return m_rangeEnd; }

private:
    Type m_type;
    quint64 m_rangeStart = 0;
    quint64 m_rangeEnd = 0;
    QString m_url;
};
