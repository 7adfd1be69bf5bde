#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "upload_sdk.h"

class QThreadPool;

namespace Lyn {

class CredentialStore;
class UploadFileInfoItem;

// The program's one way into the resumable upload library: starts it for the signed-in user, hands it
// one local file at a time with the headers the cloud file service wants, cancels uploads, and turns
// its reports from the library's worker thread into signals (queued to the GUI thread for receivers
// there). Create/Destroy and getInstance on the GUI thread; uploadFile, cancelUploadFile and a start for
// another user block until the library's worker took the request or stopped, so callers run them off
// the GUI thread, on libraryThread(): a stop waits up to a piece's time-out, which must not hold a
// thread of the global pool that hashing and unpacking share.
class FileSystemUploader : public QObject {
    Q_OBJECT

public:
    // What a start of the library needs of the signed-in user, read on the GUI thread.
    struct StartSettings {
        quint32 uid = 0;
        std::string dataDir;
        std::string configDir;
        std::string env;
        TrackInfo track;
    };

    // The instance. The first call starts the library for the signed-in user (null when it cannot
    // start). After another user signed in, the library starts again in that user's folder off the GUI
    // thread (stopping it waits for the piece under way); a hand-over waits for that start.
    static FileSystemUploader* getInstance();
    static bool Create();
    static void Destroy();
    // The store of upload session tokens from the next start on (default: the desktop keyring).
    static void setCredentialStore(std::shared_ptr<CredentialStore> store);

    ~FileSystemUploader() override;

    // True when the library took the file. uid: the signed-in user's id in decimal.
    bool uploadFile(const std::string& uid, const UploadFileInfoItem* item);
    // True when the library reported a failure (a non-zero result); false when the upload was dropped.
    bool cancelUploadFile(const QString& localPath);

    // The two halves of uploadFile, for callers that keep the GUI thread free: the headers read the
    // signed-in user (GUI thread); the hand-over blocks until the library's worker took the file and
    // may run on any thread (a library that is not running refuses it).
    static std::map<std::string, std::string> uploadHeaders(const std::string& uid, const UploadFileInfoItem& item);
    static bool queueUpload(const QString& localPath, const QString& netPath,
                            std::map<std::string, std::string> headers);
    // The signed-in user's settings (GUI thread), and the start for them on any thread: nothing when the
    // library already runs for that user, else a stop and a start in their folder. False when it cannot
    // start.
    static StartSettings currentSettings();
    static bool startFor(const StartSettings& settings);
    // The uploads the library resumed from its database at its last start and nobody took yet.
    static std::vector<resumed_upload> takeResumedUploads();
    // cancelUploadFile for any thread.
    static bool cancelUpload(const QString& localPath);

    void OnFileUploadProgress(const char* path, int percent, void* context);

    // The header that carries the phone number travels only over an encrypted link.
    static bool phoneHeaderAllowed();
    // The thread every blocking call into the library runs on (one, so they keep their order); the
    // restart for another user goes there too.
    static QThreadPool* libraryThread();

    // Kept with an upload by the library and never sent: "1" when it goes to the public space.
    static constexpr const char* kPublicHeader = "X-Local-Public";

signals:
    void signal_fileUploadProgress(QString file_path, int ration);
    // The service refused the file, its retries slowed to their longest wait, or it is gone or keeps
    // changing.
    void signal_fileUploadFailed(QString file_path);
    // The file changed while the library had it: the library dropped it, nothing of the new content
    // went under the old file's digest and size; hand it over again with its new ones.
    void signal_fileUploadChanged(QString file_path);
    // The library started (after another user signed in, in their folder): the uploads it resumed wait
    // in takeResumedUploads.
    void signal_libraryStarted();

private:
    FileSystemUploader() = default;
};

// The progress callback registered with the library (its worker thread).
void fileUploadProgressCallback(const char* path, int percent, void* context);

}  // namespace Lyn
