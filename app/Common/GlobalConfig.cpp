#include "Common/GlobalConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

#include "Base/Locale.h"
#include "Common/CustomQApplication.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/CredentialStore.h"
#include "Common/credential/KeychainCredentialStore.h"

namespace Lyn {

namespace {

// Groups and keys of "userdata.ini".
const char* const kUserInfo = "user_info";
const char* const kAccount = "account";
const char* const kLegacyPwd = "pwd";
const char* const kFlag = "flag";
const char* const kNickName = "nick_name";
const char* const kAvatar = "avatar";
const char* const kDevice = "DEVICE";
const char* const kMic = "MIC";
const char* const kSpeaker = "SPEAKER";
const char* const kCamera = "CAMERA";
const char* const kDevsDetected = "DEVICE_DETECTED_FLAG";
const char* const kUploadOpenDir = "UPLOAD_OPEN_DIR";
const char* const kFaceBeauty = "FACE_BEAUTY";
const char* const kFaceBeautyEnable = "FACE_BEAUTY_ENABLE_V2";
const char* const kFaceMirror = "FACE_MIRROR";
const char* const kAutoOpenGl = "AUTO_OPENGL_V4";
const char* const kHighDpiScaling = "HIGH_DPI_SCALING";
const char* const kHighestSuperSwine = "HIGHEST_SUPER_SWINE";
const char* const kLocalRecord = "LOCAL_RECORD";
const char* const kLocalRecordDir = "LOCAL_RECORD_DIR";
const char* const kLocalRecordFormat = "LOCAL_RECORD_FORMAT";
const char* const kLocalRecordResolution = "LOCAL_RECORD_RESOLUTION";

QString groupKey(const char* key) { return QString::fromLatin1(key); }

// A stored integer that does not convert gives 0.
int toInt(const QVariant& value) {
    bool ok = false;
    const int result = value.toInt(&ok);
    return ok ? result : 0;
}

}  // namespace

GlobalConfig& GlobalConfig::GetInstance() {
    static GlobalConfig instance(PPathManager::getInstance()->joinAppDataPath(QString::fromLatin1(kFileName)),
                                 std::make_shared<KeychainCredentialStore>());
    return instance;
}

GlobalConfig::GlobalConfig(const QString& iniPath, std::shared_ptr<CredentialStore> credentials)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)),
      m_credentials(std::move(credentials)),
      m_jobContext(std::make_unique<QObject>()) {}

// Deleting the settings object writes what is still pending.
GlobalConfig::~GlobalConfig() = default;

void GlobalConfig::SetCredentialStore(std::shared_ptr<CredentialStore> credentials) {
    m_credentials = std::move(credentials);
}

QString GlobalConfig::filePath() const { return m_settings->fileName(); }

void GlobalConfig::setValue(const char* group, const char* key, const QVariant& value, Flush flush) {
    m_settings->beginGroup(groupKey(group));
    m_settings->setValue(groupKey(key), value);
    m_settings->endGroup();
    if (flush == Flush::Now) m_settings->sync();
}

void GlobalConfig::sync() { m_settings->sync(); }

QVariant GlobalConfig::value(const char* group, const char* key, const QVariant& fallback) const {
    m_settings->beginGroup(groupKey(group));
    const QVariant result = m_settings->value(groupKey(key), fallback);
    m_settings->endGroup();
    return result;
}

void GlobalConfig::SetUserLoginInfo(const QString& account, const QByteArray& pwd, int flag) {
    m_settings->beginGroup(groupKey(kUserInfo));
    m_settings->setValue(groupKey(kAccount), account);
    m_settings->setValue(groupKey(kFlag), flag);
    // A password never stays in the file, whatever wrote it there.
    m_settings->remove(groupKey(kLegacyPwd));
    m_settings->endGroup();
    m_settings->sync();

    if (account.isEmpty() || !m_credentials) return;
    const QString service = QString::fromLatin1(kCredentialService);
    const auto reportFailure = [](CredentialStore::Result result, const QByteArray&) {
        if (result != CredentialStore::Result::Ok) {
            RUV_LOG_WARNING(QStringLiteral("password not remembered") + QStringLiteral(":") +
                            QStringLiteral("result=%1").arg(RuvDebugString(static_cast<int>(result))));
        }
    };
    if (pwd.isEmpty()) {
        m_credentials->removeSecretAsync(service, account, m_jobContext.get(), reportFailure);
    } else {
        m_credentials->writeSecretAsync(service, account, pwd, m_jobContext.get(), reportFailure);
    }
}

void GlobalConfig::GetUserLoginInfo(QObject* receiver, LoginInfoCallback done) {
    m_settings->beginGroup(groupKey(kUserInfo));
    const QString account = m_settings->value(groupKey(kAccount)).toString();
    const int flag = toInt(m_settings->value(groupKey(kFlag), 0));
    const bool hasLegacy = m_settings->contains(groupKey(kLegacyPwd));
    const QByteArray legacy = hasLegacy ? m_settings->value(groupKey(kLegacyPwd)).toByteArray() : QByteArray();
    m_settings->endGroup();

    const QString service = QString::fromLatin1(kCredentialService);
    const QPointer<QObject> target(receiver);
    // Runs with m_jobContext alive, so with this store alive.
    auto finish = [this, target, done = std::move(done), account, flag, hasLegacy, legacy, service](
                      CredentialStore::Result result, const QByteArray& stored) {
        QByteArray pwd = result == CredentialStore::Result::Ok ? stored : QByteArray();
        if (hasLegacy) {
            // A password an earlier version kept in the file: hand it out once, move it to the credential
            // store and take it off the disk (without a credential store it is simply not remembered).
            if (result != CredentialStore::Result::Ok) {
                pwd = legacy;
                if (m_credentials && !account.isEmpty() && !legacy.isEmpty()) {
                    m_credentials->writeSecretAsync(
                        service, account, legacy, m_jobContext.get(),
                        [](CredentialStore::Result moved, const QByteArray&) {
                            if (moved != CredentialStore::Result::Ok) {
                                RUV_LOG_WARNING(QStringLiteral("legacy password not moved to the credential store"));
                            }
                        });
                }
            }
            m_settings->beginGroup(groupKey(kUserInfo));
            m_settings->remove(groupKey(kLegacyPwd));
            m_settings->endGroup();
            m_settings->sync();
        }
        if (target && done) done(account, pwd, flag);
    };
    if (m_credentials && !account.isEmpty()) {
        m_credentials->readSecretAsync(service, account, m_jobContext.get(), std::move(finish));
    } else {
        // Nothing to ask; the answer still comes later, as it always does.
        QMetaObject::invokeMethod(
            m_jobContext.get(),
            [finish = std::move(finish)] { finish(CredentialStore::Result::NotFound, QByteArray()); },
            Qt::QueuedConnection);
    }
}

void GlobalConfig::setNickNameInfo(const QString& nickName) {
    setValue(kUserInfo, kNickName, nickName, Flush::Deferred);
}
QString GlobalConfig::getNickNameInfo() const { return value(kUserInfo, kNickName, QString()).toString(); }

void GlobalConfig::setAvatarInfo(const QString& avatar) { setValue(kUserInfo, kAvatar, avatar, Flush::Deferred); }
QString GlobalConfig::getAvatarInfo() const { return value(kUserInfo, kAvatar, QString()).toString(); }

void GlobalConfig::SetSelectMic(const QString& mic) { setValue(kDevice, kMic, mic, Flush::Deferred); }
QString GlobalConfig::GetSelectMic() const { return value(kDevice, kMic, QString()).toString(); }

void GlobalConfig::SetSelectSpeaker(const QString& speaker) { setValue(kDevice, kSpeaker, speaker, Flush::Deferred); }
QString GlobalConfig::GetSelectSpeaker() const { return value(kDevice, kSpeaker, QString()).toString(); }

void GlobalConfig::SetSelectCamera(const QString& camera) { setValue(kDevice, kCamera, camera, Flush::Deferred); }
QString GlobalConfig::GetSelectCamera() const { return value(kDevice, kCamera, QString()).toString(); }

void GlobalConfig::SetDevsDetectedFlag(int flag) { setValue(kDevice, kDevsDetected, flag, Flush::Deferred); }
int GlobalConfig::GetDevsDetectedFlag() const { return toInt(value(kDevice, kDevsDetected, 0)); }

void GlobalConfig::SetUploadOpenHistory(const QString& dir) {
    setValue(kUploadOpenDir, kUploadOpenDir, dir, Flush::Deferred);
}
QString GlobalConfig::GetUploadOpenOpenHistory() const {
    return value(kUploadOpenDir, kUploadOpenDir, QString()).toString();
}

void GlobalConfig::SetEnableFaceBeauty(bool enable) {
    setValue(kFaceBeauty, kFaceBeautyEnable, enable, Flush::Deferred);
}
bool GlobalConfig::IsFaceBeautyEnabled() const { return value(kFaceBeauty, kFaceBeautyEnable, false).toBool(); }

void GlobalConfig::SetEnableFaceMirror(bool enable) { setValue(kFaceMirror, kFaceMirror, enable, Flush::Now); }
bool GlobalConfig::IsFaceMirrorEnabled() const { return value(kFaceMirror, kFaceMirror, true).toBool(); }

void GlobalConfig::SetAutoGLEnable(bool enable) { setValue(kAutoOpenGl, kAutoOpenGl, enable, Flush::Now); }
bool GlobalConfig::IsAutoGLEnabled() const { return value(kAutoOpenGl, kAutoOpenGl, false).toBool(); }

void GlobalConfig::SetHighDpiScalingEnable(bool enable) {
    setValue(kHighDpiScaling, kHighDpiScaling, enable, Flush::Now);
}
bool GlobalConfig::IsHighDpiScalingEnabled() const { return value(kHighDpiScaling, kHighDpiScaling, false).toBool(); }

void GlobalConfig::SetHighestSuperSwine(int score) {
    setValue(kHighestSuperSwine, kHighestSuperSwine, score, Flush::Deferred);
}
int GlobalConfig::GetHighestSuperSwine() const { return toInt(value(kHighestSuperSwine, kHighestSuperSwine, 0)); }

void GlobalConfig::SetLocalRecordDir(const QString& dir) {
    setValue(kLocalRecord, kLocalRecordDir, dir, Flush::Deferred);
}

QString GlobalConfig::GetLocalRecordDir() const {
    // The XDG videos folder; a fresh account may not have it yet, so it is made along with ours.
    const QString movies = PPathManager::getInstance()->getLocation(QStandardPaths::MoviesLocation);
    QString defaultPath = movies + QLatin1Char('/') +
                          Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_APP_NAME")) + QLatin1Char('/');
    if (!QDir(defaultPath).exists() && !QDir().mkpath(defaultPath)) {
        RUV_LOG_INFO(QStringLiteral("loacal record mkdir error:") + QStringLiteral(":") +
                     QStringLiteral("defaultPath=%1").arg(RuvDebugString(defaultPath)));
        defaultPath = movies;
    }
    const QString stored = value(kLocalRecord, kLocalRecordDir, defaultPath).toString();
    return stored.isEmpty() ? defaultPath : stored;
}

void GlobalConfig::SetLocalRecordFormat(int format) {
    setValue(kLocalRecord, kLocalRecordFormat, format, Flush::Deferred);
}
int GlobalConfig::GetLocalRecordFormat() const { return toInt(value(kLocalRecord, kLocalRecordFormat, 0)); }

void GlobalConfig::SetLocalRecordResolution(int resolution) {
    setValue(kLocalRecord, kLocalRecordResolution, resolution, Flush::Deferred);
}
int GlobalConfig::GetLocalRecordResolution() const { return toInt(value(kLocalRecord, kLocalRecordResolution, 0)); }

bool GlobalConfig::isTabletEntered() {
    const auto* app = qobject_cast<const CustomQApplication*>(QCoreApplication::instance());
    return app != nullptr && app->isTabletEntered();
}

}  // namespace Lyn
