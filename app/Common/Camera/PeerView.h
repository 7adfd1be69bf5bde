#pragma once

#include <QGraphicsOpacityEffect>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Common/ui/ScalableWidget.h"
#include "model/user/PUser.h"

class QFrame;

class QLabel;
class QMovie;
class QPropertyAnimation;

namespace Parlo {
struct VideoFrame;
}

namespace Lyn {

class CustomRoundedProgressBar;
class DelayClock;
class DelayTimer;
class PeerIconView;
class VideoDisplayOpenGLWidget;

// The video tile of one room member: the camera picture (or an avatar), a layer of state icons, the
// transient away / device-permission / raised-hand overlays and, for a local teacher or admin, the
// function bar. GUI thread, except OnVideoData and the frame sink.
class PeerView : public ScalableWidget {
    Q_OBJECT
public:
    enum Mode : int { CameraViewMode = 0, CanvasMode = 1 };
    enum UserInState : int { UserOut = 0, UserIn = 1 };

    // What the media thread touches of a tile. Shared with whoever hands the tile frames, so that a tile
    // being removed can cut the path under the lock while a frame is on its way.
    struct FrameSink {
        std::mutex lock;
        VideoDisplayOpenGLWidget* display = nullptr;  // null once the tile is detached
        PeerView* tile = nullptr;
        std::atomic<bool> onStage{false};
        std::atomic<bool> displayHidden{true};
        // What the tile was last handed: the count and the first luma sample (drivers and tests read them).
        std::atomic<uint64_t> frames{0};
        std::atomic<int> lastLuma{-1};
    };

    class PeerViewAnimation;

    // The canvas everyone's positions are exchanged in is this wide.
    static constexpr int kStandardCanvasWidth = 1487;
    static constexpr int kHandupShowMs = 5000;

    PeerView(QSharedPointer<PUser> user, int position, int direction, QWidget* parent);
    ~PeerView() override;

    // --- size rules
    // A tile on the canvas: canvas width x 320 / 1487, three quarters high; 320 by 240 with no class open.
    static QSize realPeerViewBigSizeForCanvas();
    // A tile in the strip: screen width x 180 / 1920 of widget's screen, three quarters high; 180 by 135
    // without a widget.
    static QSize realPeerViewNormalSize(QWidget* widget);
    static QSize peerViewMaxSize(QWidget* widget);
    // Canvas size <-> the standard-canvas size other clients are sent.
    static QSize transToStandardSize(const QSize& size);
    static QSize adjustPeerViewSizeForCanvas(const QSize& size);
    // The open class's canvas width; 0 when no class is open or it has no canvas yet.
    static int currentCanvasWidth();

    // --- member
    void setTeacherPUser(QSharedPointer<PUser> user);
    QSharedPointer<PUser> getPUser() const { return m_pUser; }
    Parlo::UserInfo GetUserState() const;
    int positionInCameraView() const { return m_positionInCameraView; }
    bool isTeacher() const { return m_isTeacher; }
    Mode GetMode() const { return mode_; }
    UserInState inRoomState() const { return m_inRoomState; }
    bool getMoveableState() const;

    void OnUserLeave();
    void OnUserHandup();
    void SetAudioLevel(int level);
    // Media thread. Draws the frame; the first one while on stage shows the picture.
    void OnVideoData(const Parlo::VideoFrame& frame);
    // The same through a sink kept by whoever hands out frames: safe after the tile is gone.
    static void deliverFrame(const std::shared_ptr<FrameSink>& sink, const Parlo::VideoFrame& frame);
    std::shared_ptr<FrameSink> frameSink() const { return m_frameSink; }
    void SetPraiseCount(int count);
    void setPKGroupIcon(int group);
    void setBigHeadIconVisible(bool visible);
    void CloseFunctionView();
    void prepareRemoved();
    void destroySelf();
    void startAppear();
    void startHide();

    // --- placement between the strip and the canvas
    bool SetMode(Mode mode);
    bool canBigHead();
    void fall();
    void fallInAreaPosition();
    void raiseToCameraView();
    void setRaiseEndRect(const QRect& rect);
    void moveToSyncGeometry(const QRect& rect);
    void setParentToTopLevel();
    void setParentToWidget(QWidget* widget);
    void Adjust();
    void onCanvasRectChanged(const QRect& rect);
    void adjustCanvasSize(const QSize& now, const QSize& before);
    void adjustCanvasPosition(const QSize& now, const QSize& before);
    void onDirectionChanged(int direction, int bound);
    QPoint getPosInBoundRect() const;
    void addPositon();
    void setLastMicState(uint32_t bits) { last_user_state_ = bits; }
    uint32_t getLastMicState() const { return last_user_state_; }
    void setMicStateToLast();
    void setStageMicState();
    void setFallForSharingDone(bool done) { m_fallForSharingDone = done; }
    bool isFallForSharingDone() const { return m_fallForSharingDone; }
    void setRaiseForSharing(bool raising) { m_raiseForSharing = raising; }
    void changeResolutionRatio(const QSize& size);
    // The canvas cell the tile lies in: the one it holds, else the top-left one (a full grid's place).
    PeerViewArea::PeerViewAreaPosition areaPosition() const {
        return m_areaPosition.value_or(PeerViewArea::PeerViewAreaPosition());
    }
    bool holdsAreaPosition() const { return m_areaPosition.has_value(); }
    // The capture size asked of the session for the local member's own tile (tests read it back).
    static QSize captureSizeFor(const QSize& tileSize);

    // The raised hand shows for kHandupShowMs; tests shorten it.
    void setHandupShowMs(int ms) { m_handupShowMs = ms; }
    // The raised hand's time and the function bar's hide delay run on this clock (null: Qt's timers).
    void setClock(DelayClock* clock);
    PeerViewAnimation* animation() const { return m_animation.data(); }
    QGraphicsOpacityEffect* opacityEffect() const { return m_opacityEffect; }
    int direction() const { return m_direction; }
    PeerFunctionView* functionView() const { return m_functionView; }
    PeerPraiseView* praiseView() const { return m_praiseView; }

signals:
    void signal_showVideo();
    void signal_dragged(PeerView* view);
    void signal_restorePos(PeerView* view);
    void signal_readyForRaise(PeerView* view);
    void signal_raiseDone(PeerView* view);
    void signal_fallDone(PeerView* view);
    void removed();
    void signal_directMove(PeerView* view, const QRect& rect);
    void signal_appearAnimationFinsihed();
    void signalPeerLeaved(PeerView* view);

public slots:
    void onRaiseAniFinished();
    void onFallAniFinished();
    void onHideAniFinished();
    void onScaled();
    void slotUserDataChanged(uint32_t uid, PUser::ChangeTypes types, QVariant value);
    void onReportEchoClicked();
    void onCrossUpBound();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void onMoveIn() override;
    void onMoveOut() override;
    void onMouseHoverMove(QMouseEvent* event) override;
    bool isShouldScale() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool isShouldShowSizeCursor() const override;

private:
    friend class PeerViewTestAccess;

    // layout
    void initControls();
    void initLayouts();
    void adjustControlsState();
    void resetControlsState();
    void adjustNameTextWidth(int width);
    QString boardName(const char* stem) const;
    void setInRoomState(UserInState state);
    void applyMovable();
    // binding and dispatch
    void initPUser(QSharedPointer<PUser> user);
    void connectUser();
    void OnUserStageStateChange(bool on);
    void OnUserMicStateChange(bool open);
    // overlays
    void OnUserAFKStateChanged();
    void OnUserDeviceAuthStateChanged();
    void centreInTile(QWidget* widget) const;
    // video
    void onShowVideo();
    void setDisplayVisible(bool visible);
    // actions
    void createFunctionView();
    void initFunctionView();
    // placement
    void raiseToCameraViewImp();
    bool askBigHead();
    bool animating() const;
    // The canvas mode's sizes and state, once the room was asked for the big head (or need not be).
    void enterCanvasMode();
    // Down onto the canvas into the next free cell; the big head was asked for already.
    void fallIntoNextCell();
    // Takes the next free cell (none when the grid is full); gives back the cell held, once.
    void takeAreaPosition();
    void returnAreaPosition();

    bool m_isTeacher = false;
    Mode mode_ = CameraViewMode;
    UserInState m_inRoomState = UserOut;
    QPointer<VideoDisplayOpenGLWidget> m_videoDisplay;
    QPointer<QFrame> m_defaultAvatar;
    QPointer<QFrame> m_overlay;
    QPointer<QFrame> m_teacherLeave;
    QPointer<QLabel> m_nameLabel;
    QPointer<PeerIconView> m_handupIcon;
    QPointer<PeerIconView> m_authorizeIcon;
    QPointer<PeerIconView> m_penIcon;
    QPointer<PeerIconView> m_micOnIcon;
    QPointer<PeerIconView> m_micOffIcon;
    QPointer<PeerIconView> m_bigHeadIcon;
    QPointer<PeerIconView> m_pkGroupIcon;
    QPointer<CustomRoundedProgressBar> m_audioLevel;
    QPointer<PeerPraiseView> m_praiseView;
    QPointer<PeerFunctionView> m_functionView;
    QPointer<PeerIconView> m_groupIcon;
    QPointer<QLabel> m_titleLabel;
    QSharedPointer<PeerViewAnimation> m_animation;
    // The canvas cell this tile was handed and has not given back. None in the strip, and none on the canvas
    // when the grid had no free cell (the tile then lies on the top-left cell without holding it).
    std::optional<PeerViewArea::PeerViewAreaPosition> m_areaPosition;
    int m_positionInCameraView = 0;
    int m_direction = 0;
    uint32_t last_user_state_ = 0;
    QPointer<QGraphicsOpacityEffect> m_opacityEffect;
    QPointer<QLabel> m_afkLabel;
    QPointer<QLabel> m_devAuthLabel;
    QPointer<QLabel> m_bottomShade;
    QSharedPointer<PUser> m_pUser;
    QPointer<QLabel> m_handupGif;
    QPointer<QMovie> m_handupMovie;
    QPointer<DelayTimer> m_handupTimer;
    DelayClock* m_clock = nullptr;
    QPointer<QLabel> m_handupShade;
    bool m_fallForSharingDone = false;
    bool m_raiseForSharing = false;
    bool m_board = false;  // a dark board
    int m_handupShowMs = kHandupShowMs;
    std::shared_ptr<FrameSink> m_frameSink;
    QMetaObject::Connection m_userConnection;
    // A drag asks for the big head once, at its first move; the answer holds until the release.
    bool m_dragAsked = false;
    bool m_dragAllowed = false;
};

// The tile's animations: the geometry moves onto the canvas, back to the strip and to a place set by
// another client (one at a time), the fade-in in the strip and the fade-out and collapse on leaving it.
class PeerView::PeerViewAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr int kGeometryMs = 200;
    static constexpr int kAppearMs = 500;
    static constexpr int kHideOpacityMs = 200;
    static constexpr int kCollapseMs = 300;

    explicit PeerViewAnimation(PeerView* tile);

    void startFallAni(const QRect& end);
    void setFallAniEndRect(const QRect& end);
    void startRaiseAni();
    void setRaiseEndRect(const QRect& end);
    void startMoveAni(const QRect& end);
    bool aniStarted() const { return m_started; }
    void stopAll();
    void startAppearedAni();
    void startHideAni();
    void startHidingOpacityAni() { startHideAni(); }

    QPropertyAnimation* getFallAni();
    QPropertyAnimation* getRaiseAni();
    QPropertyAnimation* getMoveAni();
    QPropertyAnimation* getHorizontalAppearedAni();
    QPropertyAnimation* getHidingWidthAni();
    QPropertyAnimation* getHidingHeightAni();
    QPropertyAnimation* getHidingOpacityAni();

signals:
    void fallAniFinished();
    void raiseAniFinished();
    void moveAniFinished();
    void appearedAniFinished();
    void hideAniFinished();

private:
    QPropertyAnimation* geometryAni(QPointer<QPropertyAnimation>& slot, void (PeerViewAnimation::*finished)());
    void startCollapse();
    void endFade();

    QPointer<QPropertyAnimation> m_fall;
    QPointer<QPropertyAnimation> m_raise;
    QPointer<QPropertyAnimation> m_move;
    QPointer<QPropertyAnimation> m_appear;
    QPointer<QPropertyAnimation> m_hideWidth;
    QPointer<QPropertyAnimation> m_hideHeight;
    QPointer<QPropertyAnimation> m_hideOpacity;
    PeerView* m_tile;
    bool m_started = false;
    QRect m_raiseEnd;
};

}  // namespace Lyn
