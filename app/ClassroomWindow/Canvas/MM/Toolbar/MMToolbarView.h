#pragma once

#include <QFrame>
#include <QPoint>
#include <QSize>

class QLabel;
class QPushButton;

namespace Lyn {

class MMToolbarSlider;

// The playback controls at the bottom of the player overlay: play and pause, the progress slider in
// whole seconds between the current and the total time, optionally the loop switch and the speed
// button, and a key-time mark above the slider. It shows state and reports the user's actions; the
// overlay and its owner decide what happens.
class MMToolbarView : public QFrame {
    Q_OBJECT
public:
    enum State { Ended = 0, Playing = 1, Paused = 2 };

    static constexpr int kHeight = 48;
    static constexpr int kKeyTimeMarkY = 19;

    MMToolbarView(bool withLoopButtons, QWidget* parent, bool withSpeedButton);

    void setUserControlEnable(bool enable);
    void setState(State state);
    // Ignored while the user holds the slider.
    void setCurrentTime(int seconds);
    void setTotalTime(int seconds);
    int getCurrentTime() const;
    void setLoopMode(bool loop);
    void setSpeed(const QString& speed);
    void setKeyTime(int seconds);
    int keyTime() const { return m_keyTime; }
    QLabel* keyTimeMark() const { return m_keyTimeMark; }
    // The mark's position in the bar's parent; (0, 0) without a mark.
    QPoint keyTimeMarkPosition() const;
    QSize keyTimeMarkSize() const { return QSize(4, 12); }
    bool isPlaying() const { return m_playing; }
    bool isSeeking() const { return m_seeking; }

    // "%02d:%02d:%02d".
    static QString timeText(int seconds);
    // The slider's drag tip: with hours from one hour on, else minutes and seconds.
    static QString toolTipText(int seconds);

    MMToolbarSlider* slider() const { return m_slider; }
    QPushButton* playButton() const { return m_playBtn; }
    QPushButton* pauseButton() const { return m_pauseBtn; }
    QPushButton* loopButton() const { return m_loopBtn; }
    QPushButton* notLoopButton() const { return m_notLoopBtn; }
    QPushButton* speedButton() const { return m_speedBtn; }
    QLabel* currentTimeLabel() const { return m_currentLabel; }
    QLabel* totalTimeLabel() const { return m_totalLabel; }

signals:
    void playButtonClicked();
    void pauseButtonClicked();
    void sliderPosChanged(int position);
    void loopBtnClicked();
    void notLoopBtnClicked();
    void sigSpeedBtnClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onSliderReleased(int value);
    void onSliderMoved(int value);

    bool m_playing = false;
    bool m_seeking = false;
    bool m_loop;
    MMToolbarSlider* m_slider = nullptr;
    QPushButton* m_playBtn = nullptr;
    QPushButton* m_pauseBtn = nullptr;
    QPushButton* m_loopBtn = nullptr;
    QPushButton* m_notLoopBtn = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_currentLabel = nullptr;
    QPushButton* m_speedBtn = nullptr;
    bool m_speed;
    QLabel* m_keyTimeMark = nullptr;
    int m_keyTime = -1;
};

}  // namespace Lyn
