#pragma once

#include <QJsonObject>
#include <QString>

#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerCardCommitAnswerRequest.h"
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerCardPrepareRequest.h"
#include "Http/Gadget/AnswerCardGadgetStatus.h"
#include "Http/Global/HttpHelperBase.h"

class QTimer;

namespace Lyn {

class GadgetHttpHelper;

// The answer card's client of the class-tool service: prepare, commit and end go out itself; the
// status fetch and the card's close through the class-tool client it owns. Fetches asked for with
// immediately = false are batched: at most one per tick of the request timer. GUI thread only.
class AnswerHttpProxy : public HttpHelperBase {
    Q_OBJECT
public:
    static constexpr int kRequestIntervalMs = 1000;

    AnswerHttpProxy(const QString& courseId, QObject* parent);

    void setCourseId(const QString& courseId);
    QString courseId() const;
    GadgetHttpHelper* gadgetClient() const { return m_client; }

    // Fills course_id and the room's students, then posts. A member list that cannot be read posts
    // nothing and reports prepareCardNetError.
    void prepareCard(AnswerCardPrepareRequest& request);
    // Fills course_id and the local student's key, then posts.
    void commitAnswer(AnswerCardCommitAnswerRequest& request);
    void endAnswer();
    void destroyAnswerCard();
    void fetchAnswerCardStatus(bool immediately);
    void stopRequestTiemr();
    QTimer* requestTimer();
    bool isPending() const { return m_pending; }
    // Tests: the batching interval (the default above otherwise).
    void setRequestIntervalMs(int ms);

    // The "code" of a reply body; -1 when it is no JSON object or has no number there.
    static int replyCode(const QByteArray& body);

signals:
    void answercardStatusUpdated(const Lyn::AnswerCardGadgetStatus& status);
    void prepareCardResp(int code);
    void prepareCardNetError();
    void commitAnswerResp(int code);
    void commitAnswerNetError();
    void endAnswerResp(int code);
    void endAnswerNetError();
    void destroyGadgetSucceed();
    void destroyGadgetFailed();

public slots:
    void onTimeout();

protected:
    void processReply(HttpReply* reply) override;
    void processNetError(HttpReply* reply) override;
    // An HTTP status other than 200 is a failed exchange too: the window waiting on it must learn it.
    void processHttpError(HttpReply* reply) override;

private:
    void post(int serverConfigId, const QJsonObject& body);

    GadgetHttpHelper* m_client = nullptr;
    QTimer* m_requestTimer = nullptr;
    int m_intervalMs = kRequestIntervalMs;
    bool m_pending = false;
};

}  // namespace Lyn
