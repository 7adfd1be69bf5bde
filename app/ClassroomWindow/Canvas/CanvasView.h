#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QVector>
#include <functional>
#include <memory>

#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/ClassMode.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASUser.h"
#include "Http/Course/CourseInfo.h"
#include "model/user/PUser.h"
#include "parlo/IRemoteVideoFilter.h"

class PBoardSaveDialog;
class PGiveLikesView;
class PUserListDialog;
class QImage;
class QPixmap;

namespace Lyn {

class AnswerCard;
class AnswerSheetView;
class BaseCmd;
class BoardView;
class ClassRoomUploadWidget;
class CoursewareBaseWidget;
class DownloadHelper;
class HandupView;
class MainBottombarView;
class MainTabbarView;
class MainToolbarView;
class PeerView;
class PKObject;
class PraiseRankingWidget;
class PublicChatView;
class ScreenShareSelectWnd;
class ScreenShareView;
class UserCameraStateCmd;
struct UserCameraStateItem;
class AnswerCardSyncCmd;
struct AnswerCardGadgetStatus;
class FileItem;
struct FSFileResponse;
struct PenData;

// The classroom canvas: hosts the courseware views (one per courseware record, exactly one displayed),
// applies the room's courseware records at join and live, and owns the bars and panels over it.
// Sources by section: CanvasView.cpp (composition and layout), CanvasViewCourseware.cpp (the courseware
// set), CanvasViewCommands.cpp (courseware commands), CanvasViewJoin.cpp (join), CanvasViewRoom.cpp (room,
// file and tool handlers).
class CanvasView : public QFrame, public Parlo::IRemoteVideoFilter {
    Q_OBJECT
public:
    CanvasView(ClassMode mode, QWidget* parent);
    ~CanvasView() override;

    static CoursewareType GetCWTypeByFileName(const QString& name);
    CoursewareInfo FillCWInfo(const std::shared_ptr<BaseCmd>& cmd) const;

    // --- Composition.
    CourseInfo getCourseInfo() const { return m_courseInfo; }
    void SetCourseInfo(const CourseInfo& info);
    void UpdateCourseInfo(const CourseInfo& info);
    PublicChatView* GetChatView() const { return m_chatView; }
    QRect GetToolbarViewGeometry() const;
    void EnterFullScreenMode() { m_fullScreenMode = 1; }
    void LeaveFullScreenMode() { m_fullScreenMode = 0; }
    int fullScreenMode() const { return m_fullScreenMode; }
    void AdjustChatView();
    void AdjustPeerView(const QSize& newSize, const QSize& oldSize);

    // --- The courseware set.
    CoursewareBaseWidget* CreateCWWidget(const CoursewareInfo& info);
    void SetCurrDisplayWidget(CoursewareBaseWidget* widget);
    CoursewareBaseWidget* GetTopCWWidget() const;
    CoursewareBaseWidget* currDisplayWidget() const { return m_currDisplayWidget; }
    CoursewareBaseWidget* cwWidget(quint16 id) const { return m_cwWidgetMap.value(id); }
    QList<quint16> cwIds() const { return m_cwWidgetMap.keys(); }
    void activateCurrentBoardView();
    BoardView* getCurrentBoardView();
    BoardView* getCurrentView();
    void undateUndoRedoState();
    void CloseCWWidget(unsigned short id, bool& wasGame);
    QObject* getCoursewareWidget();
    void CloseAllH5CW();
    void doQuit();
    void SetOperable(int state, bool teacher);
    bool isOperable() const { return m_operable; }
    bool isPenOperable() const { return m_penOperable; }
    bool initSyncDone() const { return m_initSyncDone; }
    void PrepareRebuild();
    void Rebuild();

    // --- Courseware commands.
    // A record for an id whose view shows another file (two members opened files under one id at once)
    // is settled the same way on every member: the record of the lower opener uid wins, one of the same
    // opener replaces. A member whose own write under the id lost writes the winner again, so that the
    // room, which keeps the last write, holds it too for every later joiner.
    void HandleCWCmd(const std::shared_ptr<BaseCmd>& cmd);
    void HandleCWTotalStateCmd(const std::shared_ptr<BaseCmd>& cmd);
    void HandleDeleteKey(unsigned int key);
    void HandlePPTTriggerCmd(const std::shared_ptr<BaseCmd>& cmd);
    bool HandleCWOpen(CoursewareInfo info);
    // False (with a toast) when no courseware id is left for the file.
    bool OpenTabbarCW(CoursewareInfo info);
    void OpenImageCW(const CoursewareInfo& info);
    void openMultimediaCourseware(CoursewareType type, const CoursewareInfo& info);
    // A record without an id takes the next id and the top z-order; false when no id is left.
    bool OpenAndSyncCW(const CoursewareInfo& info);
    void SyncCreateCWCmd(const CoursewareInfo& info);
    void SyncCWTotalStateData();

    // --- Join.
    void HandleInitCWCmd(const QVector<std::shared_ptr<BaseCmd>>& metas, const QVector<std::shared_ptr<BaseCmd>>& states,
                         const std::shared_ptr<BaseCmd>& total);
    void HandleInitCWMetaCmds(const QVector<std::shared_ptr<BaseCmd>>& metas);
    void HandleInitCWStateCmds(const QVector<std::shared_ptr<BaseCmd>>& states);
    void AdjustZOrder();
    void HandleInitCWTotalStateCmd(const std::shared_ptr<BaseCmd>& total);
    void InitMainBoardAndCW(const QVector<std::shared_ptr<BaseCmd>>& metas);
    void CreateMainBoard();
    void CreateMainCW();
    void UpdateMainCW();
    QVector<std::shared_ptr<BaseCmd>> answerSheetBoardEvents() const { return m_answerSheetBoardEvents; }

    // --- Replay controls.
    void Pause();
    void Resume();
    void SetSpeed(float speed);
    void DoReplayPause(bool pause);

    // --- Peer views, screen sharing, tools, files (their handlers come with the canvas room issue).
    void HandlePeerViewSyncCmd(std::shared_ptr<UserCameraStateCmd> cmd);
    void HandlePKUserInfoPackageData(int group, const QByteArray& data);
    void HandlePKMetaData(const std::shared_ptr<BaseCmd>& cmd);
    void HandlePraiseRankingState();
    void handleAnswerSheetCommand(const std::shared_ptr<BaseCmd>& cmd);
    void raiseAllPeerView();
    void setPKButtonState(bool running);
    void updateForAnswerSheet();
    ScreenShareSelectWnd* getCurrScreenShareWnd() const;
    void doUploadImage(const QString& path);
    // The capture opens this long after the request, so the class window has left the screen.
    static constexpr int kScreenShotDelayMs = 300;
    // The region capture of the tool bar's screenshot actions; keep_window leaves the class window shown.
    void StartScreenShot(bool keep_window);
    // A confirmed capture (device pixels of the primary screen) goes onto the current board.
    void onScreenShotTaken(const QPixmap& picture);
    Q_INVOKABLE void uploadSnapshot(int id, int cwId, const QString& icon);
    void addGameEventData(int gameType, bool open);

    // --- Class tools: the contest, the answer sheet and card, the praise ranking window.
    void createUserListView();
    PUserListDialog* userListView() const { return user_list_view_; }
    void StartupPK();
    void ClosePK();
    void createPKObject();
    PKObject* pkObject() const { return m_pkObject; }
    void handleAnswerSheetInitCommand(const QVector<std::shared_ptr<BaseCmd>>& users, const std::shared_ptr<BaseCmd>& board,
                                      const std::shared_ptr<BaseCmd>& action);
    AnswerSheetView* createAnswerSheetView();
    AnswerSheetView* answerSheetView() const { return m_answerSheetView; }
    const QList<ASUser>& answerSheetUsers() const { return m_answerSheetUsers; }
    void initAnswerCard(const AnswerCardGadgetStatus& status);
    AnswerCard* answerCard() const { return m_answerCard; }
    void showPraiseRankingWidget();
    PraiseRankingWidget* praiseRankingWidget() const { return m_praiseRankingWidget; }

    // --- Room events.
    void ShowUserInOutMsg(const QString& text);
    // Smart-pen input from the class window's pen listeners, posted to the canvas as pen events.
    void OnPenData(const Lyn::PenData& sample);
    void OnPenDown();
    void OnPenUp();

    // A picture waiting for its upload: the placeholder's item id and the board (tab) holding it.
    struct InsertPicInfo {
        int id = -1;
        int tabId = -1;
    };
    // --- File input. One drag or drop brings at most this many files.
    static constexpr int kMaxDroppedFiles = 10;
    int pendingPictureCount() const { return m_insertPicInfos.size(); }
    // The placeholder item id and board (tab) id waiting for the upload of a file name; -1, -1 when none.
    QPair<int, int> pendingPicture(const QString& fileName) const {
        const InsertPicInfo info = m_insertPicInfos.value(fileName);
        return {info.id, info.tabId};
    }

    // --- Board data files. The open dialog asks the provider (parent, caption, folder, filter) for a
    // file; the program's is Qt's file dialog.
    using OpenFileProvider = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    void setOpenFileProvider(OpenFileProvider provider) { m_openFileProvider = std::move(provider); }
    void doLoadDataRequested();
    void doLoadDataFromFile(const QString& path);
    void doUndoRequested(bool undo);
    QString dataLocalDefaultPath() const { return m_dataLocalDefalutPath; }
    PBoardSaveDialog* boardSaveDialog() const { return m_boardSaveDialog; }

    // The bars and panels (tests and the drivers look at them).
    MainTabbarView* tabbarView() const { return m_tabbarView; }
    MainToolbarView* toolbarView() const { return m_toolbarView; }
    MainBottombarView* bottombarView() const { return m_bottombarView; }
    HandupView* handupView() const { return m_handupView; }
    PGiveLikesView* giveLikesView() const;
    ClassRoomUploadWidget* uploadWidget() const { return m_uploadWidget; }
    QWidget* cwLayer() const { return m_cwLayer; }

    // Parlo::IRemoteVideoFilter: shared-screen pictures of another member (library thread).
    void on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) override;

    // --- Peer views (tiles lying on the canvas) and screen sharing.
    static constexpr unsigned int kCameraSyncKey = 0x05000000;
    // The praise ranking the teacher shows to the class (a room record the teacher alone writes).
    static constexpr unsigned int kPraiseRankingKey = 0x07000000;
    static unsigned int getRealCamreSyncKey() { return kCameraSyncKey; }
    void reservePeerView(Lyn::PeerView* view, bool bSync);
    void removePeerView(Lyn::PeerView* view);
    void sendPeerViewKeySet(bool withMicState);
    UserCameraStateCmd makeCamreStateCmd(bool withMicState) const;
    void raisePeerViews();
    void ensurePeerViewSyncDependCanvas(Lyn::PeerView* view);
    QList<quint32> peerViewUids() const { return m_peerViewSet.keys(); }
    PeerView* peerViewOnCanvas(quint32 uid) const { return m_peerViewSet.value(uid); }
    std::shared_ptr<UserCameraStateCmd> lastCameraStateCmd() const { return m_lastCameraStateCmd; }
    void StartScreenShare();
    void OnStartScreenShare();
    void OnStopScreenShare();
    void MovePeerFromCanvasToCamera();
    void MovePeerFromCameraToCanvas();
    void MoveChatViewToScreenShare();
    void MoveChatViewBack();
    void MoveUserListViewToScreenShare();
    void MoveUserListViewBack();
    void MoveCameraViewToScreenShare();
    void MoveCameraViewBack();
    void MoveHandUpViewToScreenShare();
    void MoveHandUpViewViewBack();
    void MoveGiveLikesViewToScreenShare();
    void MoveGiveLikesViewViewBack();
    ScreenShareView* screenShareView() const { return m_screenShareView; }
    ScreenShareSelectWnd* screenShareSelectWnd() const { return m_screenShareSelectWnd; }
    // The member whose shared screen the view shows (0: none).
    quint32 screenShareUid() const { return m_screenShareUid; }

public slots:
    void CloseCW(short id);
    void onTabbarTabClicked(short id);
    void onTabbarAdded();
    void onCoursewareShouldClose(short id);
    void OpenH5CW(const QString& url, const QString& courseName, int gameType);
    void slotCanUndoChanged(bool canUndo);
    void slotCanRedoChanged(bool canRedo);
    void UpdateToolbarStateByState();
    void onToolbarButtonClicked(int id);
    void onBottombarButtonClicked(int id);
    void onChatProhibitButtonClicked(bool prohibit);
    void setPKWidgetUnderTabbar();
    void setTabbarUnderPKWidget();
    void onPKButtonClicked();
    void onPraiseRankingWidgetClosed();
    void onPraiseRankingWidgetDestroyed();
    void onSaveFinished(int id, bool ok);
    void doSaveDataRequested();
    void OnUploadSuccess(const Lyn::FSFileResponse& response);
    void OnOpenFileSysFile(const Lyn::FileItem* item);
    void onDownloadFileSucceed(const QString& file_path);
    void slotFileStatusUpdated(const QVariant& status);
    void OnAddLocalUser(const Parlo::UserInfo& info);
    void OnAddRemoteUser(const Parlo::UserInfo& info);
    void OnRemoveRemoteUser(const Parlo::UserInfo& info);
    void OnUserMicStateChange(uint uid, bool on);
    void OnUserStageStateChange(uint uid, bool on);
    void OnUserAuthStateChange(uint uid, bool on);
    void OnUserPenStateChange(uint uid, bool on);
    void OnVchStartRecord(uchar pic_id);
    void OnVchStartPlay(uint uid, uchar pic_id);
    void OnVchStopPlay(uint uid, uchar pic_id);
    void OnUserChatStateChange(uint uid, bool on);
    void OnChatMessage(uint sender_id, uint receiver_id, uchar pri, const QByteArray& text, uint sender_gid);
    void OnUserHandup(uint uid);
    void OnSyncAnswerCard(const Lyn::AnswerCardSyncCmd& cmd);
    void onAnswerSheetAuthorizationError();
    void onRealTeacherAdded(uint32_t uid);
    void onNewPeerViewAdded(uint32_t uid, Lyn::PeerView* view);
    void onUserDataChanged(uint32_t uid, PUser::ChangeTypes type, const QVariant& value);
    // Peer views and screen sharing.
    void onPeerViewDirectMove(Lyn::PeerView* view, const QRect& rect);
    void onPeerViewRemoved();
    void OnPeerViewRaiseDone(Lyn::PeerView* view);
    void OnPeerViewRestorePos(Lyn::PeerView* view);
    void onPeerViewMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void connectSignals();
    void postStatistic(int id, const QString& param1) const;
    void showToast(const QString& text) const;
    // A picture placed on a board from the cloud was taken back (its file is one the board does not decode).
    void onBoardPictureRefused();
    // A copied picture file pasted: onto the current board (and up to the cloud) when the board takes it,
    // else the user is told; a file that is no picture does nothing.
    void pastePictureFile(const QString& file);
    // A pasted picture in memory, saved into the cache as PNG, then as doUploadImage.
    void savePastedPicture(const QImage& image);
    // A result toast 20 pixels below the canvas's top edge.
    void showTopToast(const QString& text) const;
    // The sharer's window while this client shares its screen (null until screen sharing lands).
    QWidget* sharingWindow() const;
    void StopScreenShare();
    // The screen recorder on the shared region (device pixels, kept for a start again); false, the share
    // ended with a toast, when it does not start.
    bool startScreenRecorder(const QRect& region);
    CoursewareBaseWidget* mainBoardWidget() const;
    void connectFileInput();
    // Toolbar 105: a new answer sheet for the room's students, within its bounds.
    void startAnswerSheet();
    // Shows the ranking window, creating it once.
    void openPraiseRankingWindow();
    // The record of a file to open, still without id and z-order: those are taken once a view is made
    // for it (pictures, media and files already open take none).
    CoursewareInfo createCoursewareInfo(const QString& fileName, const FSFileResponse& resp) const;
    CoursewareInfo createCoursewareInfo(const FileItem* item) const;

    ClassMode m_classMode;
    CourseInfo m_courseInfo;
    int m_fullScreenMode = 0;
    bool m_initSyncDone = false;
    bool m_operable = false;
    bool m_penOperable = false;
    CoursewareBaseWidget* m_currDisplayWidget = nullptr;
    QMap<quint16, CoursewareBaseWidget*> m_cwWidgetMap;
    // The ids of open views whose record this member wrote to the room (its open, or a settled record).
    QSet<quint16> m_metaWrittenIds;
    QWidget* m_cwLayer = nullptr;
    QMutex m_screenShareMutex;
    PUserListDialog* user_list_view_ = nullptr;
    PBoardSaveDialog* m_boardSaveDialog = nullptr;
    HandupView* m_handupView = nullptr;
    PublicChatView* m_chatView = nullptr;
    QPointer<QObject> m_coursewareSourceWidget;
    ClassRoomUploadWidget* m_uploadWidget = nullptr;
    ScreenShareView* m_screenShareView = nullptr;
    ScreenShareSelectWnd* m_screenShareSelectWnd = nullptr;
    QRect m_shareRegion;  // what the screen recorder records while this client shares, in device pixels
    MainTabbarView* m_tabbarView = nullptr;
    MainToolbarView* m_toolbarView = nullptr;
    MainBottombarView* m_bottombarView = nullptr;
    QMap<quint32, PeerView*> m_peerViewSet;
    std::shared_ptr<UserCameraStateCmd> m_lastCameraStateCmd;
    QSize m_lastCanvasSize = QSize(-1, -1);
    PraiseRankingWidget* m_praiseRankingWidget = nullptr;
    AnswerCard* m_answerCard = nullptr;
    AnswerSheetView* m_answerSheetView = nullptr;
    PKObject* m_pkObject = nullptr;
    QList<ASUser> m_answerSheetUsers;
    bool m_applyingCameraSync = false;
    QString m_dataLocalDefalutPath;
    QString m_currentDownloadWBDataPath;
    QVector<std::shared_ptr<BaseCmd>> m_answerSheetBoardEvents;
    QPointer<PGiveLikesView> m_giveLikesView;
    QHash<QString, InsertPicInfo> m_insertPicInfos;  // by local file name
    DownloadHelper* m_downloadHelper = nullptr;
    OpenFileProvider m_openFileProvider;

    // Peer views and screen sharing.
    QRect syncRectFor(const UserCameraStateItem& item) const;
    void applyPendingCameraStateCmd();
    void onShareRegionChosen(int x, int y, int width, int height);
    void onShareWindowClosed();
    void closeScreenShareForRebuild();
    std::shared_ptr<UserCameraStateCmd> m_pendingCameraStateCmd;  // received while a screen was shared
    quint32 m_screenShareUid = 0;                                 // guarded by m_screenShareMutex
};

}  // namespace Lyn
