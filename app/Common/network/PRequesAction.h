#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QUuid>
#include <QVariant>

class QTimer;

// One request of the Qt request engine (the update check and the resumable downloader): a subclass
// knows its HTTP type, request and body. An attempt that fails with a network error is retried after a
// short delay; each attempt has its own time-out from its start; the action reports one finished
// record and deletes itself. Everything runs on the GUI thread.
class PRequesAction : public QObject {
    Q_OBJECT

public:
    // Defaults of every action; a subclass or a test may change them before the action starts.
    static constexpr int kTimeoutMs = 30000;
    static constexpr int kMaxRetryTime = 3;
    static constexpr int kRetryDelayMs = 100;

    // HTTP type codes.
    static constexpr int kHttpPost = 1;
    static constexpr int kHttpGet = 2;
    static constexpr int kHttpHead = 3;

    struct Timing {
        int timeoutMs = kTimeoutMs;
        int maxRetryTime = kMaxRetryTime;
        int retryDelayMs = kRetryDelayMs;
    };

    // The identity of a request across its retries; two ids are the same request when their uuids are.
    struct RequestId {
        RequestId();
        explicit RequestId(int funType);
        int funType = -1;
        QUuid uuid;

        bool operator==(const RequestId& other) const { return uuid == other.uuid; }
        bool operator!=(const RequestId& other) const { return uuid != other.uuid; }
        QString toLogString() const;
    };

    // What was sent.
    struct RequestInfo {
        int httpType = 0;
        QString url;
        QByteArray postArray;
        RequestId id;
        QHash<QByteArray, QByteArray> rawHeaderMap;

        QString getHttpTypeString() const;
        // Secret header values, URL parameters and body values are masked.
        QString toLogString() const;
    };

    // The finished record an action reports.
    struct Data {
        Data();
        int netCode = 0;  // QNetworkReply::NetworkError of the last reply
        int statusCode = 0;
        bool isByteStream = false;
        QDateTime startTime;
        QDateTime endTime;
        RequestInfo requestInfo;
        QString actionName;
        QByteArray replyArray;
        QVariant value;
        QVariant errorValue;
        QVariant customValue;
        // Response headers by their names exactly as the server sent them.
        QHash<QByteArray, QByteArray> rawHeaderMap;

        // Secrets masked as in RequestInfo; a byte stream's body by its size only.
        QString toLogString() const;
    };

    explicit PRequesAction(int funType, QObject* parent = nullptr);
    ~PRequesAction() override;

    void startRequestAction();
    void cancel();
    RequestId getRequestId() const;
    int getFunType() const;
    void initTimeoutTimer();

    // Actions that exist now (started or not), for leak checks and tests.
    static int liveCount();
    static QList<PRequesAction*> liveActions();

    void setTiming(const Timing& timing);
    Timing timing() const;
    int curRetryTime() const { return m_curRetryTime; }

    virtual QString getActionName() const;
    virtual int getHttpType() const = 0;
    virtual QNetworkRequest getRequest() const = 0;
    virtual QByteArray getByteArray() const;
    virtual bool doPreviousReplyFinished();
    virtual bool isByteStream() const;

signals:
    void sigCancel();
    void sigRequestFinished(const PRequesAction::Data& data);

public slots:
    void onReplyFinished();
    void onReplyError(QNetworkReply::NetworkError error);
    void onIgnoreSSlErrors(const QList<QSslError>& errors);
    void onHttpTimeout();
    void onCancel(const QUuid& uuid);

protected:
    Data m_replayStatusData;
    QTimer* m_timeoutTimer = nullptr;  // child of the action
    int m_timeout = kTimeoutMs;
    int m_maxRetryTime = kMaxRetryTime;
    int m_curRetryTime = 0;
    int m_retryDelayMs = kRetryDelayMs;

private:
    // The manager refused the attempt: no reply will ever finish it, so it reports a failure itself.
    void reportRefused(int netCode);
    void fillRequestInfo(const QNetworkRequest& request, const QString& url);
    void finish();
};

Q_DECLARE_METATYPE(PRequesAction::Data)
Q_DECLARE_METATYPE(PRequesAction::RequestId)

QDebug operator<<(QDebug stream, const PRequesAction::RequestId& id);
QDebug operator<<(QDebug stream, const PRequesAction::RequestInfo& info);
QDebug operator<<(QDebug stream, const PRequesAction::Data& data);
