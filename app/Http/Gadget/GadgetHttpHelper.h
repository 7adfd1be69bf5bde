#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "Http/Gadget/AnswerCardGadgetStatus.h"
#include "Http/Gadget/DiceGadgetPlayRequest.h"
#include "Http/Gadget/GadgetType.h"
#include "Http/Gadget/GadgetsInitialState.h"
#include "Http/Gadget/RaceGadgetFinishRequest.h"
#include "Http/Gadget/RaceGadgetStartRequest.h"
#include "Http/Gadget/StudentKey.h"
#include "Http/Gadget/TimerGadgetStartRequest.h"

class QTimer;

namespace Lyn {

class HttpReply;
class HttpRequest;

// The class-tool service's client for one course: the state of every class tool in one fetch (retried
// until a valid reply arrives), the gadget operations and the destroy call, and the student key.
// GUI thread only. Replies a destroyed client never saw are dropped.
class GadgetHttpHelper : public QObject {
    Q_OBJECT
public:
    // A failed state fetch is sent again after this long.
    static constexpr int kRetryIntervalMs = 2000;

    explicit GadgetHttpHelper(const QString& courseId, QObject* parent = nullptr);

    void setCourseId(const QString& courseId) { m_courseId = courseId; }
    QString courseId() const { return m_courseId; }
    // Tests: a shorter retry interval (the default above otherwise).
    void setRetryIntervalMs(int ms);

    static void makeHeader(HttpRequest& request);

    // Posts the state fetch; nothing while one is still unanswered.
    void fetchAllGadgetStatus();
    bool isFetching() const { return !m_stateReply.isNull(); }
    void destroyGadget(Lyn::GadgetType type);
    void destroyAnswerCard();
    void sendDiceGadgetPlayRequest(const Lyn::DiceGadgetPlayRequest& request);
    void sendRaceGadgetStartRequest(const Lyn::RaceGadgetStartRequest& request);
    void sendRaceGadgetFinishRequest(const Lyn::RaceGadgetFinishRequest& request);
    void sendTimerGadgetStartRequest(const Lyn::TimerGadgetStartRequest& request);
    // A POST of {"course_id", ...fill's keys} to url whose reply goes to onGadgetOperationResponse.
    void sendGadgetRequest(const QString& url, const std::function<void(QJsonObject&)>& fill);

    // The local member's key: "<uid>/<nick name>" for a student, else empty.
    static QString getStringKey();
    // "<uid>/<name>", split at the first slash (a nick name may hold one); no slash: uid 0, no name.
    static Lyn::StudentKey parseKey(const QString& key);
    // "code" is 0 (a missing or non-numeric code counts as -1).
    bool isVaildStatus(const QJsonObject& reply) const;
    void parseGadgetsState(const QJsonObject& reply);
    void parseAnswerCardStatus(const QJsonObject& answerCard);
    // The records alone, as the two parse functions above emit them.
    static Lyn::GadgetsInitialState readGadgetsState(const QJsonObject& reply);
    static Lyn::AnswerCardGadgetStatus readAnswerCardStatus(const QJsonObject& answerCard);

    void startRetry();
    void pauseRetry();
    bool isRetrying() const;

public slots:
    void fetchAllGadgetStatusReply();
    void destroyGadgetStatusReply();
    void onGadgetOperationResponse();

signals:
    void gadgetsStatePrepared(const Lyn::GadgetsInitialState& state);
    void answercardStatusUpdated(const Lyn::AnswerCardGadgetStatus& status);
    void gadgetOperationOk();
    void gadgetOperationError();
    void destroyGadgetSucceed();
    void destroyGadgetFailed();

private:
    HttpReply* post(const QString& url, const QJsonObject& body);
    // "<bytes> bytes, code <code>": what a reply's log line says of it (never the answers it carries).
    static QString replySummary(const QByteArray& body, const QJsonObject& reply);

    QString m_courseId;
    QTimer* m_retryTimer = nullptr;
    int m_retryIntervalMs = kRetryIntervalMs;
    QPointer<HttpReply> m_stateReply;  // the state fetch in flight
};

}  // namespace Lyn
