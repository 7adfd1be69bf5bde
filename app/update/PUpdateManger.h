#pragma once

#include <QDebug>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "Common/network/PRequester.h"
#include "Http/Global/JSONValueConverter.h"
#include "public/PSingleton.h"
#include "update/PVersionInfo.h"

// Asks the update service whether a newer version exists, once per run before the login window. The
// check waits 3000 ms at most and is not retried; sigRequestUpdateInfoFinished comes exactly once for
// the latest check, after its reply, its error or its time-out. GUI thread only.
class PUpdateManger : public PRequester, public PSingleton<PUpdateManger> {
    Q_OBJECT
    friend class PSingleton<PUpdateManger>;

public:
    // What an update ended with (sigUpdateFinished); nothing in the program needs it yet.
    enum ResultType : int {
        RESULT_NO_UPDATE = 0,       // nothing newer was offered
        RESULT_UPDATE_LATER = 1,    // the user chose not to update now
        RESULT_UPDATE_FAILED = 2,   // the package could not be fetched, checked or handed over
        RESULT_UPDATE_STARTED = 3,  // the package went to the desktop's installer
    };

    // The service's answer, read from the top level of the reply.
    struct UpdateInfo {
        QString version;          // the offered version text
        QString content;          // release notes, lines separated by "\n"
        qint32 upgrade_type = 0;  // 1: forced
        QString download_url;     // where the package is
        // The package's SHA-256 as lower-case hex: the downloaded file must match it before it is
        // opened. Optional; a reply without it leaves it empty.
        QString sha256;

        // The offered version is newer than the program's own.
        bool needUpdate() const;
        bool isForcedType() const { return upgrade_type == 1; }
        PVersionInfo versionInfo() const { return PVersionInfo(version); }
        QString toLogString() const;

        static void RegisterJSONConverter(Lyn::JSONValueConverter<UpdateInfo>* converter);
    };

    void requestUpdateInfo();
    UpdateInfo getUpdateInfo() const;
    void doResult(ResultType type);

    void uninitialize() override {}

    // Time-out, retries and address of the checks started from now on (tests; the defaults are the
    // check's own 3000 ms without retry and the URL table's address).
    void setActionTiming(const PRequesAction::Timing& timing) { m_actionTiming = timing; }
    void setRequestUrl(const QString& url) { m_requestUrl = url; }

signals:
    void sigRequestUpdateInfoFinished();
    void sigUpdateFinished(int result);

protected:
    void doRequestFinished(bool ok, const PRequesAction::Data& data) override;

private:
    PUpdateManger();
    void readReply(const QByteArray& body);

    PRequesAction::RequestId m_requestId;
    UpdateInfo m_info;
    PRequesAction::Timing m_actionTiming;
    QString m_requestUrl;
};

Q_DECLARE_METATYPE(PUpdateManger::UpdateInfo)

QDebug operator<<(QDebug stream, const PUpdateManger::UpdateInfo& info);
