#pragma once

#include <QFrame>

class QLabel;
class QMovie;
class QTimer;
class PMMSpeedWidget;

namespace Lyn {

class MMToolbarView;
class MovieLabel;

// The transparent overlay over a playing medium: a big pause icon, an end toast, a loading animation and
// the media tool bar, which hides three seconds after it was shown unless the pointer rests on it. It
// turns the bar's buttons and clicks on the picture into signals; the player decides and reports its
// state back with SetState.
class MMMaskLayer : public QFrame {
    Q_OBJECT
public:
    enum PlayStatus { Playing = 0, Paused = 1, Loading = 2, Ended = 3 };
    Q_ENUM(PlayStatus)

    static constexpr int kHideToolbarMs = 3000;
    static constexpr int kToolbarBottomGap = 30;

    MMMaskLayer(bool withLoopButtons, QWidget* parent, bool withSpeedButton);

    void SetState(PlayStatus status);
    PlayStatus GetState() const { return m_state; }
    void SetControllable(bool controllable);
    bool IsControllable() const { return m_controllable; }
    void SetLoopState(bool loop);
    void SetTotalTime(int seconds);
    void SetCurrTime(int seconds);
    int GetCurrTime() const;
    void SetEndTip(const QString& text);
    void setToolBarKeyTime(int seconds);
    void setReplayKeyTimeTip();
    void ShowLoadingGif();
    void HideLoadingGif();

    MMToolbarView* toolbar() const { return m_toolbar; }
    QLabel* pauseIcon() const { return m_pauseIcon; }
    QLabel* endToast() const { return m_endToast; }
    QLabel* loadingBackground() const { return m_loadingBack; }
    MovieLabel* loadingAnimation() const { return m_loading; }
    QMovie* loadingMovie() const { return m_movie; }
    QLabel* keyTimeTip() const { return m_keyTimeTip; }
    QTimer* hideTimer() const { return m_hideTimer; }
    // Null until the speed button is first clicked.
    PMMSpeedWidget* speedPanel() const { return m_speedPanel; }

signals:
    void signal_play();
    void signal_pause();
    void signal_posChanged(int pos);
    void signal_loopClicked();
    void signal_notLoopClicked();
    void sigStageChanged(Lyn::MMMaskLayer::PlayStatus status);
    void sigSpeedChanged(float speed);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeKeyTimeTip();
    void showSpeedPanel();
    void placeSpeedPanel();
    bool speedPanelShown() const;

    PlayStatus m_state = Playing;
    bool m_controllable = true;
    MMToolbarView* m_toolbar = nullptr;
    QLabel* m_pauseIcon = nullptr;
    QLabel* m_endToast = nullptr;
    QLabel* m_loadingBack = nullptr;
    MovieLabel* m_loading = nullptr;
    QMovie* m_movie = nullptr;
    QTimer* m_hideTimer = nullptr;
    QLabel* m_keyTimeTip = nullptr;
    PMMSpeedWidget* m_speedPanel = nullptr;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::MMMaskLayer::PlayStatus)
