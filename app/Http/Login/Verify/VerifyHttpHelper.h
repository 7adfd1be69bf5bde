#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "Http/Login/CommonResponse.h"
#include "Http/Login/Verify/GetMsgCodeBizType.h"

namespace Lyn {

// Asks the login service to send an SMS verification code and turns the answer into one of four
// signals. Keeps nothing between requests; several may be in flight. GUI thread only.
class VerifyHttpHelper : public QObject {
    Q_OBJECT

public:
    // "cd_secs" when a reply asking to wait does not say how long.
    static constexpr int kDefaultWaitSecs = 60;
    // The service's code for "wait before asking again".
    static constexpr int kWaitCode = 43;

    explicit VerifyHttpHelper(QObject* parent = nullptr);

    void fetchMsgCode(const QString& phone, Lyn::GetMsgCodeBizType bizType);

    // The request-authenticity digest sent as "verify_code" with every SMS-code request: the
    // upper-case hex MD5 of the UTF-8 text phone + "|" + full version + "|70". It holds no secret
    // and proves nothing; the service recomputes it to see the request comes from this client
    // version.
    static QString getVerifyCode(const QString& phone);

    // Reads "code" (a whole number, else -1) and "msg" (a string, else empty); returns the code.
    static int parseFetchMsgCodeResult(const QByteArray& bytes, CommonResponse& response);
    // "cd_secs": a whole number, anything else 0; kDefaultWaitSecs when absent.
    static int getFetchMsgRemaingSecs(const QByteArray& bytes);

signals:
    void fetchMsgCodeSucceed();
    void fetchMsgCodeRejected(const QString& detail);
    void fetchMsgCodeWaitAmonment(const QString& detail);
    void fetchMsgCodeNetError(int code, QString msg);

public slots:
    void slotFetchMsgCodeResponse();
};

}  // namespace Lyn
