#pragma once

#include <QFrame>
#include <QPointer>
#include <QVector>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/ClassMode.h"
#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"

class QTimer;
class QVBoxLayout;

namespace Lyn {

class BaseCmd;
class BoardView;
class ConvertingPanel;
class CoursewareCacheSolver;
class CoursewareFileStatusListener;
class CWMetaSyncCmd;
class DownloadHelper;
class DownloadStatusView;
class PenEvent;

// The frame under every courseware view on the canvas: the view's copy of the courseware record, the
// content layout with an optional bottom bar that hides itself and comes back near the bottom edge, an
// optional board overlay, the courseware's local file (cache or direct download, with the download
// panel), and the virtual interface through which the canvas drives every kind.
class CoursewareBaseWidget : public QFrame {
    Q_OBJECT
public:
    CoursewareBaseWidget(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~CoursewareBaseWidget() override;

    // The canvas's interface to every kind.
    virtual void SetOperable(bool operable);
    virtual void SetPenOperable(bool operable);
    virtual void SetSlideOperable(bool operable);
    virtual void HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd);
    virtual void HandleInitBoardSyncCmd(const QVector<std::shared_ptr<BaseCmd>>& events);
    virtual void HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd);
    virtual void HandleBoardSyncCmd(const std::shared_ptr<BaseCmd>& cmd);
    virtual void Sync();
    virtual void OnCWConverted(const QString& url);
    virtual void Pause();
    virtual void Resume();
    virtual void SetSpeed(float speed);
    virtual void OnBringToFront();
    virtual void OnBringToBackground();
    virtual void CloseContext();
    virtual bool toolBarShouldFaded() const;
    virtual void OnDownloadSucceed(const QString& path);
    virtual void OnCacheMiss();
    virtual void OpenFileOnDownloadSucceed(const QString& path);
    virtual std::shared_ptr<CWMetaSyncCmd> CWMetaData() const;
    virtual void tryOpenCacheFile();
    virtual void fetchCache();

    CoursewareType GetType() const { return cw_info_.type; }
    quint16 GetId() const { return cw_info_.id; }
    quint16 GetZOrder() const { return cw_info_.zorder; }
    QString GetTitle() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    CoursewareInfo GetCoursewareInfo() const { return cw_info_; }
    ClassMode GetClassMode() const { return mode_; }
    BoardView* GetBoardView() const { return board_view_; }
    void SetContentWidget(QWidget* widget);
    void SetBottomBar(QWidget* bar);
    void SetTopWidget();
    void adjust(const QSize& size);
    // The room's newer record of this view's file; the local-only fields (public, game, sync type) stay.
    void UpdateMetaData(const CoursewareInfo& info);
    void SyncMetaDataToServer();
    void ClearKey();
    void HandleDeleteBoardKey(unsigned key);
    void DoReplayPause(bool pause);
    void HandlePenEvent(const PenEvent* event);
    void AddCloudPicture(const QString& url);
    int AddLocalPicture(const QString& path);
    void UpdateLocalPicture(int id, const QString& path);
    bool canAddPicture() const;
    void addMultimedia(BoardMultimedia kind, const QString& path, const QString& name);
    bool isSyncSlide();
    void setSyncSlideByTeacher(int state);
    void DownloadFile(const QString& url);
    void showDownloadView();
    static QString GetUrlEncodePath(const QString& url);
    void CreateConvertPanel();

    // Where a direct download of url is kept: named like a courseware cache entry (the URL's file name,
    // "_", the MD5 of the fully encoded URL); empty when the URL's file name is not a safe entry name.
    static QString directDownloadPath(const QString& url);
    // Board commands waiting for the overlay.
    int pendingBoardCommandCount() const { return pending_board_cmds_.size(); }
    QWidget* bottomBar() const { return bottom_bar_; }
    // Null until a download first shows it.
    DownloadStatusView* downloadView() const { return download_view_; }
    ConvertingPanel* convertPanel() const { return convert_panel_; }
    CoursewareFileStatusListener* fileStatusListener() const { return file_status_listener_; }
    // Shorter bottom-bar timers for tests; the real ones are 300 ms and 3000 ms.
    void setBottomBarIntervals(int detectMs, int hideMs);
    // The pointer check's timer: each of its ticks shows or hides the bar by where the pointer is.
    const QTimer* mouseDetectTimer() const { return mouse_detect_timer_; }

signals:
    void shouldClose(short id);
    void changeToolBarFaded(bool faded);
    void sigSyncSlideChangedTip(QString tip);
    void sigCWReady();

public slots:
    void OnMouseDetectTimer();
    void OnBottombarHideTimer();
    void OnRetryDownloadClicked();
    void OnDownloadProgress(const QString& file_path, qint64 bytes_sent, qint64 bytes_total);
    void OnDownloadNetError(const QString& file_path, int code, const QString& msg);
    void processPendingBoardCommands();
    void onBoardViewSnapshotToBeUploaded(int id, const QString& icon);
    void onFileTransSucceed(const Lyn::FileStatusInfo& status);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void HandleSyncCmdImp(const std::shared_ptr<BaseCmd>& cmd, bool init);
    bool HandleInitBoardSyncEventImpl(const QVector<std::shared_ptr<BaseCmd>>& events);
    // Takes a new z-order when this view is below the highest one, and publishes its state.
    void raiseZOrder();
    DownloadStatusView* ensureDownloadView();
    DownloadHelper* ensureDownloadHelper();

    ClassMode mode_;
    CoursewareInfo cw_info_;
    QString title_;
    QString download_url_;
    QVBoxLayout* main_layout_ = nullptr;
    QWidget* content_widget_ = nullptr;
    QWidget* bottom_bar_ = nullptr;
    BoardView* board_view_ = nullptr;
    DownloadStatusView* download_view_ = nullptr;
    DownloadHelper* download_helper_ = nullptr;
    QTimer* mouse_detect_timer_ = nullptr;
    QTimer* bottombar_hide_timer_ = nullptr;
    ConvertingPanel* convert_panel_ = nullptr;
    CoursewareFileStatusListener* file_status_listener_ = nullptr;
    CoursewareCacheSolver* cache_solver_ = nullptr;
    QVector<std::shared_ptr<BaseCmd>> pending_board_cmds_;
};

}  // namespace Lyn
