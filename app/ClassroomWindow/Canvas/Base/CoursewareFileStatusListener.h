#pragma once

#include <QObject>
#include <QSharedPointer>

#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"

class QTimer;

namespace Lyn {

class CoursewareBaseWidget;
class FileSystemHttpHelper;
class FileSystemNotifier;
struct FSGetFileResponse;

// Waits for the file service to finish converting the file of one courseware view and tells its owner
// the outcome: the converted addresses, or that the conversion failed. The teacher asks the service once
// (then polls public files, or listens to pushes); everybody else listens to the file-status pushes.
// The file is read from the owner's record each time, so a later meta record is seen. GUI thread.
class CoursewareFileStatusListener : public QObject {
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 3000;

    explicit CoursewareFileStatusListener(CoursewareBaseWidget* owner);
    ~CoursewareFileStatusListener() override;

    void startListen(bool pushOnly);
    void attemptListenFileStatus();
    bool matchPublicDirNameHeader() const;
    FileSystemHttpHelper* fileHttpHelper();
    void pollForFetchPublicFileStatus();
    FileStatusInfo fillFileTransInfo(const QSharedPointer<FSGetFileResponse>& resp) const;

    // For tests: the poll interval (the real one stays the default) and what is running.
    void setPollInterval(int ms);
    bool isListeningToPushes() const { return notifier_ != nullptr; }
    bool isPolling() const;

public slots:
    void createFileSystemNotifier();
    void onFileStatusUpdated(const Lyn::FileStatusInfo& info);
    void onAttemptFetchFileStatusFinished(QSharedPointer<Lyn::FSGetFileResponse> resp);
    void onPollFetchPublicFileStatusSucceed(QSharedPointer<Lyn::FSGetFileResponse> resp);
    void onPollFetchPublicFileStatusNetError();

signals:
    void fileTransSucceed(const Lyn::FileStatusInfo& info);
    void fileTransFailed();

private:
    // The one rule every path shares: only this view's file, and only a final state, is reported.
    void dispatch(const FileStatusInfo& info);

    FileSystemHttpHelper* attempt_client_ = nullptr;
    FileSystemNotifier* notifier_ = nullptr;
    CoursewareBaseWidget* owner_ = nullptr;
    FileSystemHttpHelper* poll_client_ = nullptr;
    QTimer* poll_timer_ = nullptr;
    bool poll_in_flight_ = false;
};

}  // namespace Lyn
