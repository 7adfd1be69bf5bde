#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMultiMap>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

#include "ClassroomWindow/ClassMode.h"
#include "Common/Device/BleItemData.h"
#include "Common/Device/IRobotPenEngineListener.h"
#include "Common/Device/ISPCDPenEngineListener.h"
#include "Common/ui/MovableFramelessDlg.h"
#include "Http/Course/CourseInfo.h"
#include "parlo/ConnectRoomInfo.h"
#include "parlo/UserInfo.h"
#include "parlo/ZoneFrameDefines.h"

class QComboBox;
class QLabel;
class QFrame;
class QVBoxLayout;
class QTimer;

namespace Parlo {
class IReplayer;
class IZoneFrame;
}

namespace Lyn {

class BaseCmd;
class BlePenView;
class CameraView;
class CanvasBGView;
class CanvasView;
class ClassroomWndTitlebar;
struct CourseBaseResponse;
class CourseHttpHelper;
struct CreatePlayRecordIdResponse;
class DeviceSeletionWidget;
class DownloadHelper;
class MMMaskLayer;
class ReplayDownloadFailPanel;
class ReplayDownloadPanel;
class ReplayRecord;
class GadgetHttpHelper;
class MovieLabel;
class QtHttpRoomService;
struct ConnectRoomResponse;
class PeerView;
class RobotPenMac;
class ZoneFrameWrapper;
struct CourseCountdownInfo;

// The one top-level window of a class, live or replayed. It builds itself once, enters the room (or
// starts the replay), is the single receiver of the session bridge's room notifications and hands
// each one on to the canvas, the boards, the room model and the class tools. Deleted on close; other
// parts of the program reach it only through GetCurrentClassroom and learn of its life from
// Lyn::ClassroomWindowNotifier. GUI thread only.
class ClassroomWindow : public MovableFramelessDlg, public ISPCDPenEngineListener, public IRobotPenEngineListener {
    Q_OBJECT
public:
    // Window modes.
    enum WindowMode : int { ModeNormal = 1, ModeMaximized = 2, ModeFullScreen = 3 };
    // Notices and their durations.
    static constexpr int kToastMs = 3000;
    static constexpr int kReconnectToastMs = 1000;
    static constexpr int kToastTopGap = 20;
    // The canvas keeps the standard 16:9 space; the first size leaves this much of the screen free.
    static constexpr int kStandardWidth = 19200;
    static constexpr int kStandardHeight = 10800;
    static constexpr int kScreenMargin = 20;
    // Camera capture sizes: a teacher or a big-head member, everyone else.
    static constexpr int kBigCaptureWidth = 320;
    static constexpr int kBigCaptureHeight = 240;
    static constexpr int kSmallCaptureWidth = 180;
    static constexpr int kSmallCaptureHeight = 136;
    // Room keys and grants this window reads or writes.
    static constexpr unsigned int kStageRotationKey = 0x06000000u;
    static constexpr unsigned int kBoardObjectKeyBase = 0x64000000u;
    static constexpr unsigned int kContestPackageKind = 0x0Au;

    ClassroomWindow(ClassMode mode, QWidget* parent = nullptr);
    ~ClassroomWindow() override;

    // --- lifecycle ---------------------------------------------------------------------------------
    // Builds the one class window (or re-enters the open one for the same course and mode) and enters
    // the room or starts the replay. False, with a warning, when a window for another course or class
    // mode is open, or the open one is closing: the open class is never switched under its user.
    static bool EnterRoom(const CourseInfo& course_info, const QString& conn_param, bool replay);
    static bool IsInRoom();
    static ClassroomWindow* GetCurrentClassroom();
    // Fills the room connect record from the logged-in user, the course record and the current course.
    static void ConstructConnectRoomInfo(const CourseInfo& course_info, const QString& conn_param,
                                         Parlo::ConnectRoomInfo& out);
    // The shell's, the launcher's and the tiles' calls on the open window, installed into their hooks.
    static void InstallHooks();

    ClassMode GetClassMode() const { return m_classMode; }
    CourseInfo GetCourseInfo() const { return m_courseInfo; }
    void UpdateCourseInfo(const CourseInfo& course_info);
    unsigned int GetCurrRoomId() const;
    int WindowMode() const { return m_windowMode; }
    bool IsClosingLatched() const { return m_closingLatched; }

    // --- composition and layout --------------------------------------------------------------------
    CameraView* TakeCameraView();
    void ReturnCameraView(CameraView* view);
    QPoint getCanvasViewPos() const;
    QSize getCanvasViewSize() const;
    QSize getCameraViewSize() const;
    QSize getTitleBarSize() const;
    ClassroomWndTitlebar* titleBar() const { return m_titleBar; }
    CameraView* cameraView() const { return m_cameraView; }
    QWidget* waterMark() const { return m_waterMark; }
    CanvasBGView* canvasHost() const { return m_canvasHost; }
    CanvasView* canvasView() const { return m_canvasView; }
    DeviceSeletionWidget* deviceSelection() const { return m_deviceSelection; }
    QComboBox* aiTestComboBox() const { return m_aiTestComboBox; }
    QLabel* networkStateLabel() const { return m_networkStateLabel; }
    QVBoxLayout* mainLayout() const { return m_innerLayout; }
    // The size and place the window takes on a screen whose available area is available.
    static QRect ComputeInitialGeometry(const QRect& available, int title_height, int camera_height);

    // --- window modes and notices ------------------------------------------------------------------
    void Restore();
    void Maximize();
    void EnterFullScreen();
    void LeaveFullScreen();
    void showToastWidget(const QString& text, int display_time);
    void ReportEcho();
    // Opens the relax game over the window, one at a time (the chat's trigger, PublicChatView::relaxRequested).
    void haveARelax();

    // --- replay ---
    // The clock of the play-record reports (the wall clock unless a test sets one; null restores it).
    static void SetReplayClock(std::function<QDateTime()> clock);
    MMMaskLayer* replayMaskLayer() const { return mask_layer_; }
    ReplayRecord* replayRecord() const { return replay_record_; }
    ReplayDownloadPanel* replayDownloadPanel() const { return download_panel_; }
    ReplayDownloadFailPanel* replayDownloadFailPanel() const { return download_fail_panel_; }
    bool isReplaySeeking() const { return is_seeking_; }
    bool isReplayFinished() const { return is_replay_finished_; }
    int replayPos() const { return replay_pos_; }
    int playRecordId() const { return m_playRecordId; }
    // --- room rebuild after a lost connection ---
    // Delays between connect attempts after network errors: the first, doubling up to the last.
    static constexpr int kRebuildRetryFirstMs = 1000;
    static constexpr int kRebuildRetryMaxMs = 30000;
    static constexpr int kRebuildFadeMs = 250;
    static constexpr int kRebuildMovieSize = 48;
    void SetRebuildRetryDelays(int first_ms, int max_ms);
    // The length of the overlay's fades (kRebuildFadeMs), for the fades that begin after the call.
    void SetRebuildFadeMs(int ms) { m_rebuildFadeMs = ms > 0 ? ms : 0; }
    QWidget* rebuildMask() const { return m_rebuildMask; }
    // Replaces the camera strip with a new one (also after a replay seek).
    void ProcessCameraViewRebuild();
    // --- smart pens ---
    // The pen search's lengths: the automatic one on the first show, and a search the user asks for.
    static constexpr int kAutoPenSearchMs = 2000;
    static constexpr int kPenSearchMs = 10000;
    // The running search's single-shot end (null when none runs); tests end a search through its interval.
    QTimer* penSearchTimer() const;
    BlePenView* blePenView() const { return m_blePenView; }
    const QVector<BleItemData>& blePenList() const { return m_blePenList; }
    int selectedBlePen() const { return m_selectedBlePen; }
    // The engine's reports: on any thread; state changes reach the GUI thread as the window's signals.
    void OnSPCDPenConnected(const std::string& name, int type, unsigned long long id, const std::string& address,
                            unsigned short version) override;
    void OnSPCDPenDisconnected(const std::string& name, int type, unsigned long long id) override;
    void OnSPCDPenData(const PenData& data) override;
    void OnSPCDPenUp() override;
    void OnSPCDPenDown() override;
    void OnRobotPenFound(const std::string& name) override;
    void OnRobotPenConnected(const std::string& name) override;
    void OnRobotPenConnectFailed() override;
    void OnRobotPenDisConnected() override;
    void OnRobotPenUpdateProgress(int progress) override;
    void OnRobotPenDown(int x, int y) override;
    void OnRobotPenUp(int x, int y) override;
    void OnRobotPenData(const PenData& data) override;
    void OnRobotPenChanged(DeviceStatus status) override;

signals:
    void signal_close();
    void signal_endClass();
    void signal_forceLogout_close();
    void signal_spcdPenConnected();
    void signal_spcdPenDisconnected();
    void signal_robotPenFound(QString dev_name);
    void signal_robotPenConnected();
    void signal_robotPenConnectFailed();
    void signal_robotPenDisconnected();
    void signal_robotPenChanged(int status);
    void signal_userPraiseCountChanged(int uid, int praiseCount);
    void signal_enterFullScreen();
    void signal_leaveFullScreen();
    void signal_restoreNormalWindow();

public slots:
    // --- lifecycle ---
    void doPublicSignal(int id, QVariant value);
    void OnCreatePlayRecordIdResponse(const QSharedPointer<Lyn::CreatePlayRecordIdResponse>& response);
    void OnCreatePlayRecordIdNetError(int code, const QString& msg);
    void OnReportEchoResponse(const QSharedPointer<Lyn::CourseBaseResponse>& response);
    void OnReportEchoNetError(int code, const QString& msg);

    // --- composition and layout ---
    void onPeerViewForward(QPointer<Lyn::PeerView> view);
    void onPeerViewDirectMove(QPointer<Lyn::PeerView> view, const QRect& rect);
    void OnTitleBarMinimizeClicked();
    void OnTitleBarMaximizeClicked();
    void OnDevSelectClicked(const QPoint& btn_pos, const QSize& size);

    // --- window modes and notices ---
    void OnFullScreenModeChange();
    void OnVideoHideClicked(bool is_hide);
    void onRotateErrorHappend(int type);

    // --- control messages ---
    void OnCtrlMessage(uint sender_id, uint reciver_id, uchar pri, const QByteArray& data);

    // --- key-value store, atomic ids, graph data ---
    void OnKVOpNotify(uint op, uint key, const QByteArray& value);
    void OnKVSyncNotify(const QMap<unsigned int, QByteArray>& kv_data);
    void OnGraphData(uint uid, const QByteArray& data);
    void OnGraphSyncData(const QMultiMap<qint32, QByteArray>& data);
    void OnAtomicIdNotify(uint kind, uint base, uint limit);

    // --- connection, members, devices, video channel ---
    void OnConnectNotify(uint result);
    void OnDisconnectNotify();
    void OnReconnectNotify(qulonglong notify_code);
    void OnKickoutNotify(uint code);
    void OnLockNotify();
    void OnError(uint code);
    void OnAddLocalUser(const Parlo::UserInfo& user_info);
    void OnAddRemoteUser(const Parlo::UserInfo& user_info);
    void OnDelUser(const Parlo::UserInfo& user_info);
    void OnMicQueueNotify(const QVector<uint>& ids_vec);
    void OnRoomStateInitNotify(uint room_id, ushort room_mode, ushort room_state);
    void OnRoomStateChangeNotify(uint room_id, ushort room_mode, ushort room_state);
    void OnUserAuthStateChange(uint uid, bool set);
    void OnUserHeadStateChange(uint uid, bool set);
    void OnUserMicStateChange(uint uid, bool set);
    void OnUserStageStateChange(uint uid, bool set);
    void OnUserChatStateChange(uint uid, bool set);
    void OnUserKickStateChange(uint uid, bool set);
    void OnOpenLocalMicNotify();
    void OnCloseLocalMicNotify();
    void OnOpenRemoteMicNotify(uint uid);
    void OnCloseRemoteMicNotify(uint uid);
    void OnDevStateChanged(const QString& dev_name, uint new_state);
    void OnDevAdded(const QString& dev_name);
    void OnDevRemoved(const QString& dev_name);
    void OnDefaultDeviceChanged(const QString& dev_name, uint flow, uint role);
    void OnOpenMicFailed();
    void OnOpenSpeakerFailed();
    void OnRecordingError();
    void OnPlayingError();
    void onCurrentAudioDeviceChanged(QString name, Parlo::EndpointDevFlow flow, int index);
    void OnVchConnectNotify(int res);
    void OnVchErrorNotify(int res);
    void OnVchDisconnectNotify();
    void OnVchStartRecord(uchar pic_id);
    void OnVchStopRecord(uchar pic_id);
    void OnVchStartPlay(uint uid, uchar pic_id);
    void OnVchStopPlay(uint uid, uchar pic_id);
    void OnVchState(uint recv_bandwidth, uint send_bandwidth);
    void OnVchAdjust(uchar pic_id, uint rate, int flag);
    void OnChatMessage(uint sender_id, uint reciver_id, uchar pri, const QByteArray& data, uint sender_gid);
    void OnBlobData(uint sender_id, uint receiver_id, ushort token, const QByteArray& data);
    void OnBlobDataProgress(int type, uint id, ushort token, int progress, int estimate_len);
    void OnPublishNotify(uchar key, const QByteArray& value);
    void OnCanvasPosChanged(QRect rect);

    // --- title bar network state ---
    void OnStateInfo(const QString& info);

    // --- class ending and forced logout ---
    void slotForceLogout();
    void onFinishClassResponse(const QSharedPointer<Lyn::CourseBaseResponse>& response);
    void onFinishClassNetError(int code, const QString& msg);
    void OnFinishClass();
    void OnClassOver();
    void onCourseCountDown(const Lyn::CourseCountdownInfo& info);

    // --- replay ---
    void OnReplayReadNotify(int replay_times, qlonglong replay_start_ts);
    void OnReplayReading(uint process);
    void OnReplayPlaying(uint curr_time);
    void OnReplaySeeking(uint process);
    void OnReplaySeekNotify(uint result);
    void OnReplayFinishedNotify();
    void OnReplayMaskPlayClicked();
    void OnReplayMaskPauseClicked();
    void OnReplayMaskPosChanged(int pos);
    void onReplayStageChanged(int status);
    void onReplaySpeedChanged(float speed);
    void OnDownloadReplayFileProgress(QString file_path, qint64 bytes_sents, qint64 bytes_total);
    void OnDownloadReplayFileSucceed(QString file_path);
    void OnDownloadReplayFileNetError(QString file_path, int code, QString msg);
    void OnReDownloadReplayFile();

    // --- smart pens ---
    void OnBlePenClicked(const QPoint& btn_pos, const QSize& size);
    void OnBlePenSelected(int index);
    void OnBleViewSearchClick();
    void slotOnSPCDPenConnected();
    void slotOnSPCDPenDisconnected();
    void slotOnRobotPenFound(const QString& dev_name);
    void slotOnRobotPenConnected();
    void slotOnRobotPenConnectFailed();
    void slotOnRobotPenDisconnected();
    void slotOnRobotPenChanged(int status);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // --- lifecycle ---
    void EnterRoomImpl(const CourseInfo& course_info, const QString& conn_param);
    // A condition that ends the class for this user: the first one latches closing, optionally leaves
    // the room and clears the members, and shows the one closing box ("IDS_TIP", text; confirming closes
    // the window). It returns false, doing nothing, once closing is latched. The session bridge is
    // disconnected from the window on latching; handlers of room traffic also return at once while
    // IsClosingLatched() (calls queued before the latch are still delivered).
    bool LatchClosing(const QString& text, bool leave_room);
    void ShowClosingBox(const QString& title, const QString& text);
    void SetTitleBarTitle(const QString& title);
    // A course id becomes a file name in the replays folder: only letters, digits, '-' and '_' pass, at
    // most kMaxCourseIdLength of them.
    static constexpr int kMaxCourseIdLength = 64;
    static bool IsSafeCourseId(const QString& course_id);

    // --- composition and layout ---
    void InitUI();
    void CreateTitleBar();
    QWidget* TitleBarWidget() const;
    void SetTitleBarState(int state);
    void ConnectTitleBar();
    void showNetworkStateLabel();
    // The visible screen-share window while the local user shares the screen, else null.
    QWidget* ScreenShareToastHost() const;
    void createCameraView();
    void InitAITestComboBox();
    void InitSize();
    void ReturnToNormal();
    void StretchRebuildOverlay();

    // --- signal wiring ---
    void InitConnects();

    // --- key-value store, atomic ids, graph data ---
    void HandleCameraStateSyncCmd(const std::shared_ptr<BaseCmd>& cmd);
    void InitGadgetsView();

    // --- room rebuild after a lost connection ---
    void PrepareRebuild();
    void ShowRebuildMask();
    void HideRebuildMask();
    void ProcessRebuild();
    void PostRebuildConnect();
    void OnRebuildConnectResponse(const QSharedPointer<Lyn::ConnectRoomResponse>& response);
    void OnRebuildConnectNetError(int code, const QString& msg);

    // --- class ending ---
    // Makes (once) and re-synchronises the class-over notice for secs seconds left.
    void ShowClassOverNotice(int secs);
    // The countdown that came while the strip was lent out, once the strip is back.
    void ResumePendingCountdown();

    // --- replay ---
    void InitReplay();
    void EnterRoomReplay(const QString& path);
    void StartDownloadReplayFile(const QString& url);
    void UpdateReplayRecord();
    void updatePlayRecordRime(bool playing);
    void AdjustReplayPanelsPos();
    void ResumeOrPauseReplay();
    void StartReplay();
    // A read report below 0: the replayer could not read the recording. The replay is left and the file
    // dropped, so the fail panel's Reload and a later entry fetch it again.
    void OnReplayUnreadable(int result);
    // The fail panel in place of the download panel; its Reload fetches the recording again.
    void ShowReplayFailPanel();
    // One seek at a time: the replayer's answer (0 asked), or kSeekDropped while one is outstanding.
    static constexpr int kSeekDropped = -1000;
    int ReplaySeek(int seconds);
    // The recording's place in the replays folder, empty when the course id cannot name a file there.
    QString ReplayFilePath() const;
    // A file on disk is the recording only when its size is the one the course record gives (if any).
    bool IsReplayFileComplete(const QString& path) const;
    static QDateTime ReplayNow();

    // --- smart pens ---
    void InitPen();
    void SearchBlePen(bool search);
    void OnPenSearchEnd(QTimer* timer, bool auto_connect);
    // Drops every pen but the one at index and connects it (the engine's entry of the same name).
    void ConnectBlePen(int index);
    void SetPenRowState(int index, BlePenState state);

    // Process-wide: the open window, set by EnterRoom, cleared by the notifier on signal_close.
    static ClassroomWindow* s_current;

    bool m_firstShow = true;
    bool m_forceLogout = false;
    // Set by the first fatal condition; room traffic is ignored from then on.
    bool m_closingLatched = false;
    ClassMode m_classMode;
    CourseInfo m_courseInfo;
    int m_windowMode = ModeNormal;

    QVBoxLayout* m_outerLayout = nullptr;
    QFrame* m_backFrame = nullptr;
    QVBoxLayout* m_innerLayout = nullptr;
    ClassroomWndTitlebar* m_titleBar = nullptr;
    CameraView* m_cameraView = nullptr;
    CanvasBGView* m_canvasHost = nullptr;
    CanvasView* m_canvasView = nullptr;
    DeviceSeletionWidget* m_deviceSelection = nullptr;
    QComboBox* m_aiTestComboBox = nullptr;
    // The poor-network banner under the title bar's network icon, made on first need.
    QLabel* m_networkStateLabel = nullptr;

    ZoneFrameWrapper* m_zoneFrameWrapper = nullptr;
    Parlo::IZoneFrame* m_zoneFrame = nullptr;
    CourseHttpHelper* m_courseHttpHelper = nullptr;
    GadgetHttpHelper* m_gadgetHttpHelper = nullptr;
    std::shared_ptr<RobotPenMac> m_robotPen;
    // The pens of the current search, one per name, in the order found; the selected one was chosen last.
    QVector<BleItemData> m_blePenList;
    int m_selectedBlePen = -1;
    BlePenView* m_blePenView = nullptr;
    // The running search's end; a new search replaces it.
    QPointer<QTimer> m_penSearchTimer;
    // After the engine lost its pen: the first pen found by the new search is connected.
    bool m_connectFirstFoundPen = false;

    int m_playRecordId = -1;
    QDateTime m_lastPlayRecordReportTime;

    QPointer<QWidget> m_classOverNotice;
    QPointer<QWidget> m_waterMark;
    // The reconnecting mask while the room connection is rebuilt.
    QPointer<QWidget> m_rebuildMask;

    // --- replay ---
    Parlo::IReplayer* replayer_ = nullptr;
    MMMaskLayer* mask_layer_ = nullptr;
    ReplayRecord* replay_record_ = nullptr;
    DownloadHelper* download_helper_ = nullptr;
    ReplayDownloadPanel* download_panel_ = nullptr;
    ReplayDownloadFailPanel* download_fail_panel_ = nullptr;
    bool is_seeking_ = false;
    bool is_replay_finished_ = false;
    int replay_pos_ = 0;
    // What the overlay showed before a seek, given back when the replayer refuses it.
    int seek_prev_state_ = 0;
    bool seek_prev_controllable_ = true;
    // A resume seek the replayer refused while still reading: asked again at the first playing report.
    int pending_resume_seek_ = -1;
    QPointer<QLabel> m_rebuildText;
    QPointer<MovieLabel> m_rebuildMovie;
    // The fade-out under way, stopped when the connection is lost again meanwhile.
    QPointer<QObject> m_rebuildFadeOut;
    // The connect request of a rebuild, alive while it is in flight or waiting for its retry.
    QPointer<QtHttpRoomService> m_rebuildService;
    int m_rebuildRetryFirstMs = kRebuildRetryFirstMs;
    int m_rebuildRetryMaxMs = kRebuildRetryMaxMs;
    int m_rebuildRetryMs = kRebuildRetryFirstMs;
    int m_rebuildFadeMs = kRebuildFadeMs;
    // The closing box shown, replaced by a forced logout's warning.
    QPointer<QWidget> m_closingBox;
    // The end (Unix seconds) of a countdown that came while the camera strip was lent out; 0: none.
    qint64 m_pendingCountdownEnd = 0;
};

}  // namespace Lyn
