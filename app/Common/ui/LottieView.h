#pragma once

#include <QByteArray>
#include <QFlags>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Common/ui/ILottie.h"

class BatchRenderer;
class QTimer;

namespace Lyn {

// Plays one Lottie animation file without QML: frames are prepared ahead on the shared render
// thread and drawn here on a timer at the file's frame rate, once, a number of times or forever.
class LottieView : public QWidget, public ILottie {
    Q_OBJECT

public:
    enum LottieFlag {
        PlayOnce = 0x02,          // the loop count becomes 1
        AutoPlay = 0x04,          // playing starts as soon as the file is loaded
        FixedSize = 0x08,         // fixed to the animation's size and drawn unscaled
        DeleteOnFinished = 0x40,  // deleteLater after finished
    };
    Q_DECLARE_FLAGS(LottieFlags, LottieFlag)

    // Timer interval before a file sets one, and the frame rate assumed when a file gives none.
    static constexpr int kDefaultIntervalMs = 16;
    static constexpr int kDefaultFrameRate = 60;
    static constexpr int kMaxFrameRate = 1000;

    explicit LottieView(QWidget* parent = nullptr);
    LottieView(const QString& path, const LottieFlags& flags, QWidget* parent = nullptr);
    ~LottieView() override;

    void setLottieFlags(const LottieFlags& flags);
    LottieFlags lottieFlags() const { return m_flags; }
    void setSource(const QString& path);
    void setLoop(int n) { m_loop = n; }
    int loop() const { return m_loop; }
    int playedLoops() const { return m_playedLoops; }
    int currentFrame() const { return m_currentFrame; }
    int animationWidth() const { return m_width; }
    int animationHeight() const { return m_height; }
    int interval() const;
    bool isPlaying() const;

    int getEndFrame() const override { return m_endFrame; }
    int getStartFrame() const override { return m_startFrame; }
    QByteArray getSourceContent() const override { return m_content; }

public slots:
    void show();
    void hide();
    void play();
    void pause();
    void stop();
    void reset();
    void render();

signals:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void resumeTimer();
    void pauseTimer();
    void advance();

    int m_width = 0;
    int m_height = 0;
    int m_loop = -1;
    int m_playedLoops = 0;
    int m_endFrame = 0;
    int m_startFrame = 0;
    int m_currentFrame = 0;
    QByteArray m_content;
    LottieFlags m_flags;
    QTimer* m_timer;                     // child of the view
    QPointer<BatchRenderer> m_renderer;  // the process-wide render thread
};

}  // namespace Lyn

Q_DECLARE_OPERATORS_FOR_FLAGS(Lyn::LottieView::LottieFlags)
