#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "Common/Camera/PeerView.h"
#include "parlo/ILocalVideoFilter.h"
#include "parlo/IRemoteVideoFilter.h"

class PUser;
class QPushButton;

namespace Lyn {

class CameraViewLayout;

// The camera strip: the band of participant tiles along the top of the class window (or down the
// screen-share window). Routes the session's camera frames to the tiles, builds a tile for every member
// the stage places (the teacher's seat at the head), pages through more tiles than fit, and keeps a seat
// in the row for every tile that is away on the canvas. GUI thread, except the two frame callbacks.
class CameraView : public QFrame, public Parlo::ILocalVideoFilter, public Parlo::IRemoteVideoFilter {
    Q_OBJECT
public:
    enum Direction : int { Horizontal = 0, Vertical = 1 };
    static constexpr int kHorizontalStageNum = 8;
    static constexpr int kVerticalStageNum = 6;

    explicit CameraView(QWidget* parent);
    ~CameraView() override;

    void setDirection(Direction direction);
    Direction direction() const { return m_direction; }
    void adjustSize();
    void ajustBtn();
    int GetViewWidth() const;
    int getMaxStageNum() const;
    bool isHideHolder(QPointer<PeerView> view) const;
    void showPeerView(int index);
    void hidePeerView(int index);
    void btnBackward();
    void btnForward();
    QPointer<PeerView> createPeerView(QSharedPointer<PUser> user);
    void addUser(QSharedPointer<PUser> user);

    // What tests and the drivers read.
    QList<QPointer<PeerView>> peerList() const { return m_peerList; }
    PeerView* teacherSeat() const { return m_teacherSeat; }
    CameraViewLayout* stripLayout() const { return m_layout; }
    QFrame* tileArea() const { return m_tileArea; }
    int firstVisibleIndex() const { return m_firstIndex; }
    int lastVisibleIndex() const { return m_lastIndex; }
    int maximumStripHeight() const { return m_maxHeight; }
    QPushButton* leftButton() const { return m_leftBtn; }
    QPushButton* rightButton() const { return m_rightBtn; }
    QPushButton* upButton() const { return m_upBtn; }
    QPushButton* downButton() const { return m_downBtn; }

    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override;
    void on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) override;

signals:
    void signal_peerViewForward(QPointer<Lyn::PeerView> view);
    void signal_peerViewDirectMove(QPointer<Lyn::PeerView> peerView, const QRect& geometry);
    void signal_userPraisedChanged(int uid, int count);

public slots:
    void onLeftBtnClicked() { btnBackward(); }
    void onRightBtnClicked() { btnForward(); }
    void onUpBtnClicked() { btnBackward(); }
    void onDownBtnClicked() { btnForward(); }
    void onUserAdded(QList<QSharedPointer<PUser>> userList);
    void onUserDeleted(uint32_t uid, bool visiable);
    void slotPeerLeaved(Lyn::PeerView* peerView);
    void onPeerViewDragged(QPointer<Lyn::PeerView> peer_view);
    void onRestorePeerView(QPointer<Lyn::PeerView> peer_view);
    void onPeerViewReadyToRaise(QPointer<Lyn::PeerView> peer_view);
    void onPeerViewRaiseDone(QPointer<Lyn::PeerView> peerView);
    void onPeerViewFallDone(QPointer<Lyn::PeerView> peerView);
    void onPeerViewDirectMove(QPointer<Lyn::PeerView> peerView, const QRect& geometry);
    void slotShowPlaceHolderBorder();
    void slotHidePlaceHolderBorder();

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onVideoData(uint32_t uid, const Parlo::VideoFrame& frame);
    // Rebuilds uid -> frame sink from the list (first entry of a uid wins) and the local uid.
    void updateFrameRoutes();
    int indexOf(const PeerView* view) const;
    bool showsUid(uint32_t uid) const;
    QPushButton* backwardButton() const;
    QPushButton* forwardButton() const;

    QPushButton* m_leftBtn = nullptr;
    QPushButton* m_rightBtn = nullptr;
    QPushButton* m_upBtn = nullptr;
    QPushButton* m_downBtn = nullptr;
    CameraViewLayout* m_layout = nullptr;
    QBoxLayout* m_boxLayout = nullptr;
    QFrame* m_tileArea = nullptr;
    Direction m_direction = Horizontal;
    QPointer<PeerView> m_teacherSeat;
    QList<QPointer<PeerView>> m_peerList;
    int m_firstIndex = 0;
    int m_lastIndex = kHorizontalStageNum - 1;
    int m_maxHeight = 0;
    QSharedPointer<PUser> m_defaultTeacher;
    int m_wheelAngle = 0;  // the part of a notch not paged yet

    // The media threads' view of the strip: taken under the lock, the sink called outside it.
    std::mutex m_routeLock;
    std::map<uint32_t, std::shared_ptr<PeerView::FrameSink>> m_routes;
    std::atomic<uint32_t> m_localUid{0};
    std::atomic<bool> m_haveLocal{false};
};

}  // namespace Lyn
