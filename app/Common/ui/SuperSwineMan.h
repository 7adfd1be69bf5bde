#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QVector>
#include <functional>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

namespace Lyn {

class MediaPlayer;

// The relax game hidden in the classroom: a pig runs on the ground, obstacles scroll in from the right
// faster and faster, Space jumps, touching an obstacle ends the round; every obstacle that leaves on the
// left scores a point and the best score is kept in the settings store. A child frame laid over its
// parent, centred in it once, deleted when closed.
//
// While the game is hidden its round stands still (timers, jump and the round's stopwatch paused); shown
// again it goes on where it was, without a new round and without taking the keyboard again.
class SuperSwineMan : public QFrame {
    Q_OBJECT

public:
    // One moving picture: an obstacle, a cloud or a blank piece of sky.
    struct Element {
        QPixmap pixmap;
        QPoint drawnPosition;  // where it was last drawn; (0, 0) until it first moves
        QPoint position;       // its logical top-left corner
    };

    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;
    static constexpr int kFrameIntervalMs = 20;
    static constexpr int kRepaintIntervalMs = 10;
    static constexpr int kRunningIntervalMs = 50;
    static constexpr int kJumpMs = 500;
    static const QPoint kRunnerRest;  // (56, 504)
    static const QPoint kRunnerTop;   // (56, 314), the top of a jump
    static constexpr int kGroundY = 575;
    static constexpr int kMaxObstacles = 5;
    static constexpr int kMaxSkyElements = 4;
    // An overlap at least this wide and high is a hit.
    static constexpr int kHitWidth = 4;
    static constexpr int kHitHeight = 6;
    static constexpr const char* kJumpSound = "qrc:/sound/jump.wav";
    static constexpr const char* kMusicFile = "/Assets/Sound/background.mp3";

    // Monotonic milliseconds (tests inject their own).
    using Clock = std::function<qint64()>;

    explicit SuperSwineMan(QWidget* parent);
    ~SuperSwineMan() override;

    void setClock(Clock clock);

    void startup();
    void initBaffles();
    void initSwine();
    void initSky();
    void setCurrentScore(int score);
    void generateBaffle(int fromX);
    void changeBafflesPos();
    void onOneBaffleGoAway();
    void generateSkyElement();
    void changeSkyElementPos();
    void changePigPaintingPixmap();
    int currentSpeed() const;
    int caculateDistance() const;
    int caculateMiniDistance() const;
    QRect runnerPaintingRect() const;
    QRect skyPaintingRect() const;
    void gameOver();
    void showResult();

    // The hit rule: the overlap of the two rectangles is at least kHitWidth wide and kHitHeight high.
    static bool isHit(const QRect& obstacle, const QRect& runner);
    // A uniform integer in [0, n), as QRandomGenerator::bounded computes it from 32 random bits.
    static int bounded(int n);

    const QList<Element>& obstacles() const { return m_baffles; }
    const QList<Element>& skyElements() const { return m_skyElements; }
    int currentScore() const { return m_currentScore; }
    int highestScore() const { return m_highestScore; }
    bool isRoundOver() const { return m_roundOver; }
    qint64 elapsedMs() const;
    QLabel* runner() const { return m_runner; }
    QLabel* reminder() const { return m_reminder; }
    QLabel* currentScoreLabel() const { return m_currentScoreLabel; }
    QLabel* highestScoreLabel() const { return m_highestScoreLabel; }
    QPushButton* closeButton() const { return m_closeButton; }
    QTimer* frameTimer() const { return m_frameTimer; }
    QTimer* repaintTimer() const { return m_repaintTimer; }
    QTimer* runningTimer() const { return m_runningTimer; }
    QPropertyAnimation* jumpAnimation() const { return m_jumpAnimation; }
    MediaPlayer* jumpPlayer() const { return m_jumpPlayer; }
    MediaPlayer* musicPlayer() const { return m_musicPlayer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onFrameTick();
    // Moves every element left at the current speed; one that has left the game is removed (gone() each).
    void moveElements(QList<Element>& elements, const std::function<void()>& gone);
    void endRound();
    void stopRound();
    void pauseRound();
    void resumeRound();
    // Moves one element toward its position for a paint and draws it there.
    void drawElement(QPainter& painter, Element& element, bool step);
    static QPixmap loadPicture(const char* path, const QSize& size);

    QTimer* m_frameTimer;
    QTimer* m_repaintTimer;
    QTimer* m_runningTimer;
    QPropertyAnimation* m_jumpAnimation = nullptr;

    Clock m_clock;
    qint64 m_roundStartMs = 0;    // the clock when the round's stopwatch last ran on
    qint64 m_roundElapsedMs = 0;  // time run before that
    bool m_stopwatchRunning = false;
    bool m_pausedByHide = false;

    bool m_roundOver = false;
    QPixmap m_jumpPixmap;
    QPixmap m_dizzyPixmap;
    QVector<QPixmap> m_runningPixmaps;
    int m_runningIndex = 0;
    QPixmap m_bafflePixmaps[4];
    QPixmap m_cloudPixmaps[3];
    QList<Element> m_baffles;
    QList<Element> m_skyElements;
    int m_currentScore = 0;
    int m_highestScore = 0;

    QLabel* m_runner;
    QLabel* m_groundLine;
    QLabel* m_currentScoreLabel;
    QLabel* m_highestScoreLabel;
    QLabel* m_reminder = nullptr;
    QPushButton* m_closeButton;
    MediaPlayer* m_jumpPlayer = nullptr;
    MediaPlayer* m_musicPlayer = nullptr;
};

}  // namespace Lyn
