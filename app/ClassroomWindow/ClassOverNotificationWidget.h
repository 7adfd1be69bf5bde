#pragma once

#include <QFrame>
#include <QPointer>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QShowEvent;
class QTimer;

namespace Lyn {

class ClassroomWindow;
class CustomAroundShadowEffect;

// The white card in the upper right of a class window that counts down the minutes and seconds until
// the class ends. It fades in when first shown, follows the window between its normal and full-screen
// layouts and closes (and deletes) itself one second after showing its last second. The window keeps at
// most one and re-synchronises it with every countdown the server sends. GUI thread only.
class ClassOverNotificationWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 210;
    static constexpr int kHeight = 36;
    static constexpr int kDotSize = 15;
    static constexpr int kTickMs = 1000;
    static constexpr int kFadeInMs = 300;
    // Gaps to the window's right edge and below the camera strip, normal and full-screen layout.
    static constexpr int kNormalRightGap = 60;
    static constexpr int kNormalTopGap = 42;
    static constexpr int kFullScreenRightGap = 80;
    static constexpr int kFullScreenTopGap = 40;
    // The top of the card when the window lacks its camera strip or title bar.
    static constexpr int kFallbackTop = 215;

    ClassOverNotificationWidget(int remainingSecs, ClassroomWindow* window);

    void setRemainingSecs(int secs);
    void updateCountDown(int secs);
    int remainingSecs() const { return m_remainingSecs; }
    QString countdownText() const;
    // Whether the fade-in has ended and the shadow is the card's effect.
    bool fadedIn() const { return m_fadeEffect.isNull(); }
    // The notice's text for secs seconds left: the whole minutes (beyond an hour too) and the seconds.
    static QString countdownTextFor(int secs);

public slots:
    void onTimeout();
    void onEnetrFullScreen();
    void onLeaveFullScreen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void moveToNormalModePosition();
    ClassroomWindow* classroomWindow() const;

    int m_remainingSecs = 0;
    QTimer* m_timer = nullptr;
    CustomAroundShadowEffect* m_shadowEffect = nullptr;
    // Held only until the fade-in has ended; the shadow then takes its place.
    QPointer<QGraphicsOpacityEffect> m_fadeEffect;
    QPointer<QPropertyAnimation> m_fadeIn;
    QLabel* m_dotLabel = nullptr;
    QLabel* m_countdownLabel = nullptr;
};

}  // namespace Lyn
