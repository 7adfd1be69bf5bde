#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QtGlobal>

class PGiveLikesView;
class PUserListDialog;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace Lyn {

class CameraView;
class HandupView;
class PublicChatView;

// The sharer's window: the region to share (the whole primary screen unless changed), start, stop and
// cancel, the elapsed time, and the panels the canvas moves in while the class window is hidden (chat,
// user list, camera strip, hand-up panel, like tips). It has no parent; the canvas owns it.
class ScreenShareSelectWnd : public QDialog {
    Q_OBJECT
public:
    // The region handed to the screen recorder, in screen pixels from the primary screen's top-left.
    struct ShareRect {
        qint32 x = 0;
        qint32 y = 0;
        qint32 width = 0;
        qint32 height = 0;
    };

    explicit ScreenShareSelectWnd(QWidget* parent = nullptr);
    ~ScreenShareSelectWnd() override;

    void SetChatView(PublicChatView* view);
    void SetUserListview(PUserListDialog* view);
    void SetCameraView(CameraView* view);
    CameraView* GetCameraView() const;
    void SetHandUpView(HandupView* view);
    void SetGiveLikesView(QPointer<PGiveLikesView> view);
    // Counts a chat message on the chat button while the chat view is hidden.
    void OnChatMessage();
    // Emits signal_stopShare while sharing, then closes the window.
    void StopScreenShare();

    bool isSharing() const { return m_sharing; }
    QRect shareRegion() const { return m_shareRegion; }
    void setShareRegion(const QRect& region);
    int unreadChatCount() const { return m_unreadChat; }
    quint64 elapsedSeconds() const { return m_elapsed; }
    PublicChatView* chatView() const;
    PUserListDialog* userListView() const;
    HandupView* handUpView() const;
    QPointer<PGiveLikesView> giveLikesView() const { return m_giveLikesView; }
    QPushButton* startButton() const { return m_startBtn; }
    QPushButton* cancelButton() const { return m_cancelBtn; }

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
    void closeEvent(QCloseEvent* event) override;

private:
    void updateStateText();

    bool m_sharing = false;
    bool m_closedSent = false;
    QRect m_shareRegion;
    QPushButton* m_startBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_userBtn = nullptr;
    QPushButton* m_chatBtn = nullptr;
    QLabel* m_stateLabel = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QTimer* m_shareTimer = nullptr;
    quint64 m_elapsed = 0;
    int m_unreadChat = 0;
    QPointer<PUserListDialog> m_userListView;
    QPointer<CameraView> m_cameraView;
    QPointer<PublicChatView> m_chatView;
    QPointer<HandupView> m_handUpView;
    QPointer<PGiveLikesView> m_giveLikesView;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::ScreenShareSelectWnd::ShareRect)
