#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QSettings;

namespace Lyn {

class CredentialStore;

// The settings of the person using this computer, kept in "userdata.ini" of the application-data
// folder (INI format, shared by every account of this system user). Every accessor opens its group,
// reads or writes its keys and closes the group again.
//
// The remembered password never goes to the file: it is kept in the credential store under
// kCredentialService and the account. A "pwd" left in the file by an earlier version is moved out on
// the first read. Without a working credential store only the account is remembered. The credential
// store is asked asynchronously: no settings call waits for the keyring or runs events inside it.
class GlobalConfig {
public:
    // Service name of the remembered password's credential-store item.
    static constexpr const char* kCredentialService = "Skyvane";
    static constexpr const char* kFileName = "userdata.ini";

    // Bits of the device-tested flag.
    static constexpr int kMicTested = 1;
    static constexpr int kSpeakerTested = 2;
    static constexpr int kCameraTested = 4;

    // How the remembered password bytes ("flag" of "user_info") are read.
    enum PasswordMode : int {
        PasswordNone = 0,     // nothing remembered
        PasswordEncoded = 1,  // the password, PasswordEncoder-encoded with the account as key
        PasswordDigest = 2,   // the digest an SMS-code login handed out, logged in with as it is
    };

    // The store of the program: "userdata.ini" of the application-data folder and the desktop keyring.
    static GlobalConfig& GetInstance();

    // A store over the given INI file and credential store (tests; the program uses GetInstance).
    GlobalConfig(const QString& iniPath, std::shared_ptr<CredentialStore> credentials);
    ~GlobalConfig();
    GlobalConfig(const GlobalConfig&) = delete;
    GlobalConfig& operator=(const GlobalConfig&) = delete;

    // Replaces the credential store (tests of other areas use an in-memory one).
    void SetCredentialStore(std::shared_ptr<CredentialStore> credentials);
    QString filePath() const;

    // The remembered login as the credential store answers it.
    using LoginInfoCallback = std::function<void(const QString& account, const QByteArray& pwd, int flag)>;

    // Account and flag are written (and flushed) at once; the password is handed to the credential store,
    // which keeps it a moment later (empty bytes delete it). Jobs run in order, so a later
    // GetUserLoginInfo sees it.
    void SetUserLoginInfo(const QString& account, const QByteArray& pwd, int flag);
    // Account and flag come from the file, the password from the credential store (empty when it has
    // none or fails). done runs later on the GUI thread, never inside this call, and not at all when
    // receiver (a GUI-thread object) is destroyed first.
    void GetUserLoginInfo(QObject* receiver, LoginInfoCallback done);

    void setNickNameInfo(const QString& nickName);
    QString getNickNameInfo() const;
    void setAvatarInfo(const QString& avatar);
    QString getAvatarInfo() const;

    void SetSelectMic(const QString& mic);
    QString GetSelectMic() const;
    void SetSelectSpeaker(const QString& speaker);
    QString GetSelectSpeaker() const;
    void SetSelectCamera(const QString& camera);
    QString GetSelectCamera() const;
    void SetDevsDetectedFlag(int flag);
    int GetDevsDetectedFlag() const;

    void SetUploadOpenHistory(const QString& dir);
    QString GetUploadOpenOpenHistory() const;

    void SetEnableFaceBeauty(bool enable);
    bool IsFaceBeautyEnabled() const;
    void SetEnableFaceMirror(bool enable);
    bool IsFaceMirrorEnabled() const;
    void SetAutoGLEnable(bool enable);
    bool IsAutoGLEnabled() const;
    void SetHighDpiScalingEnable(bool enable);
    bool IsHighDpiScalingEnabled() const;

    void SetHighestSuperSwine(int score);
    int GetHighestSuperSwine() const;

    void SetLocalRecordDir(const QString& dir);
    // The stored folder, or the default "<Videos>/<app name>/" (created when missing).
    QString GetLocalRecordDir() const;
    void SetLocalRecordFormat(int format);
    int GetLocalRecordFormat() const;
    void SetLocalRecordResolution(int resolution);
    int GetLocalRecordResolution() const;

    // Writes what is still pending to the file now (deferred writes go at the next event-loop pass, or when
    // the store ends).
    void sync();

    // True while a tablet pen is near the screen, as the application object reports it; false when the
    // running application object is not the program's own.
    static bool isTabletEntered();

private:
    enum class Flush { Now, Deferred };
    void setValue(const char* group, const char* key, const QVariant& value, Flush flush);
    QVariant value(const char* group, const char* key, const QVariant& fallback) const;

    std::unique_ptr<QSettings> m_settings;
    std::shared_ptr<CredentialStore> m_credentials;
    // The context of the credential jobs: answers that arrive after the store is gone go nowhere.
    std::unique_ptr<QObject> m_jobContext;
};

}  // namespace Lyn
