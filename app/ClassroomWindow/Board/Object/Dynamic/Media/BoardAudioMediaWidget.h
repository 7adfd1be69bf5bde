#pragma once

#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaWidget.h"
#include "Common/ui/LottieView.h"

namespace Lyn {

// The audio card: name, time, progress bar and a play/pause button, with the "playing" animation over the
// pause button while it plays (the pause button shows in its place while hovered).
class BoardAudioMediaWidget : public BoardMediaWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 522;
    static constexpr int kHeight = 104;
    static constexpr const char* kPlayingAnimation = ":/Lottie/PlayingAnimation.json";

    explicit BoardAudioMediaWidget(QGraphicsItem* parent);
    ~BoardAudioMediaWidget() override;

    void setPos(int pos) override;
    void setTime(int time) override;
    void setLoop(bool loop) override;
    void setPlay(bool play) override;
    void setName(const QString& name) override;
    void setFinished(bool finished) override;

    QFrame* frame() const { return m_frame; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QSlider* timeSlider() const { return m_timeSlider; }
    QPushButton* playButton() const { return m_playButton; }
    QPushButton* pauseButton() const { return m_pauseButton; }
    LottieView* playingAnimation() const { return m_playingAnimation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString timeText() const override;

private:
    void initUI();
    void initEvents();

    QFrame* m_frame;  // the proxy's widget
    QLabel* m_nameLabel = nullptr;
    QPushButton* m_playButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPointer<LottieView> m_playingAnimation;
};

}  // namespace Lyn
