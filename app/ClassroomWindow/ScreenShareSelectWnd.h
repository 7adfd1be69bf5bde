#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QtGlobal>

class PGiveLikesView;
class PUserListDialog;
class QLabel;
class QPushButton;
class QTimer;

namespace Lyn {

class CameraView;
class CustomChatBtn;
class HandupView;
class PublicChatView;
class VideoHideBtn;

// The sharer's window over the whole primary screen. Before the start it dims the screen around the
// region to share (the whole screen at first; eight handles drag it); from the start on it is the
// sharing bar: elapsed time, user list, chat, stop, the camera strip, and the panels the canvas moves in
// while the class window is hidden. While sharing, the mouse reaches the applications beneath except
// over the window's own controls. It has no parent; the canvas owns it, and it deletes itself on close.
class ScreenShareSelectWnd : public QDialog {
    Q_OBJECT
public:
    // The region handed to the screen recorder, in points of the primary screen, origin at the screen's
    // bottom-left corner with y growing upwards: y is the distance from the screen's bottom edge to the
    // region's bottom edge.
    struct ShareRect {
        qint32 x = 0;
        qint32 y = 0;
        qint32 width = 0;
        qint32 height = 0;
    };
    // The region in the screen's device pixels, which the screen recorder counts: under a scale factor
    // other than 1 a point is `ratio` pixels. Edges round inwards, so the region stays on the screen.
    static ShareRect toDevicePixels(const ShareRect& points, qreal ratio);

    // The region never gets narrower or lower than this by dragging.
    static constexpr int kMinShareWidth = 760;
    static constexpr int kMinShareHeight = 400;
    static constexpr int kPollIntervalMs = 200;

    explicit ScreenShareSelectWnd(QWidget* parent = nullptr);
    ~ScreenShareSelectWnd() override;

    void SetShareStateText(unsigned long long seconds);
    void SetChatView(PublicChatView* view);
    void SetCameraView(CameraView* view);
    CameraView* GetCameraView() const;
    void SetUserListview(PUserListDialog* view);
    void SetHandUpView(HandupView* view);
    void SetGiveLikesView(QPointer<PGiveLikesView> view);
    // Counts a chat message on the chat button while the chat view is hidden.
    void OnChatMessage();
    // Emits signal_stopShare while sharing, then closes the window.
    void StopScreenShare();
    void AdjustControlsState();
    void AdjustControlsPos();
    void SetCursorByMousePos(const QPoint& pos);

    bool isSharing() const { return m_sharing; }
    // Inclusive edges in window coordinates.
    QRect shareRegion() const { return m_shareRegion; }
    // Before the start only: a region chosen without dragging.
    void setShareRegion(const QRect& region);
    // Top-left, top-right, bottom-left, bottom-right, top, left, right, bottom.
    QRect handleRect(int index) const { return m_handles[index]; }
    bool isMouseTransparent() const { return m_mouseTransparent; }
    int unreadChatCount() const;
    quint64 elapsedSeconds() const { return m_elapsed; }
    PublicChatView* chatView() const;
    PUserListDialog* userListView() const;
    QPushButton* startButton() const { return m_startBtn; }
    QPushButton* cancelButton() const { return m_cancelBtn; }
    QPushButton* userButton() const { return m_userBtn; }
    CustomChatBtn* chatButton() const { return m_chatBtn; }
    QLabel* tipLabel() const { return m_tipLabel; }
    QLabel* stateLabel() const { return m_stateLabel; }
    VideoHideBtn* cameraHideButton() const { return m_hideBtn; }
    // One round of the mouse-transparency poll (the timer runs it every kPollIntervalMs).
    void pollMouseTransparency();

signals:
    void signal_closed();
    void signal_startShare(const Lyn::ScreenShareSelectWnd::ShareRect& rect);
    void signal_stopShare();

public slots:
    void OnClickStartShare();
    void OnClickCancelShare();
    void OnClickUserBtn();
    void OnClickChatBtn();
    void OnShareTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum Handle : int { TopLeft, TopRight, BottomLeft, BottomRight, Top, Left, Right, Bottom, HandleCount };

    void computeHandles();
    void applyDrag(const QPoint& cursor);
    void clearDragFlags();

    bool m_sharing = false;
    bool m_dragTopLeft = false;
    bool m_dragTopRight = false;
    bool m_dragBottomLeft = false;
    bool m_dragBottomRight = false;
    bool m_dragTop = false;
    bool m_dragLeft = false;
    bool m_dragRight = false;
    bool m_dragBottom = false;
    bool m_dragMove = false;
    QPoint m_lastMousePos;
    QRect m_shareRegion;
    QRect m_handles[HandleCount];
    QPushButton* m_startBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QLabel* m_tipLabel = nullptr;
    QLabel* m_stateLabel = nullptr;
    QPushButton* m_userBtn = nullptr;
    QTimer* m_shareTimer = nullptr;
    quint64 m_elapsed = 0;
    QPointer<PUserListDialog> m_userListView;
    QPointer<CameraView> m_cameraView;
    VideoHideBtn* m_hideBtn = nullptr;
    CustomChatBtn* m_chatBtn = nullptr;
    QPointer<PublicChatView> m_chatView;
    bool m_mouseTransparent = false;
    QTimer* m_pollTimer = nullptr;
    bool m_closedSent = false;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::ScreenShareSelectWnd::ShareRect)
