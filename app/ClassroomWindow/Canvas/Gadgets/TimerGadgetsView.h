#pragma once

#include <QUrl>
#include <QWidget>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsView.h"

class QSoundEffect;
class QTimer;

namespace Lyn {

// The count-down timer: four rolling digits of minutes and seconds that the teacher sets and starts;
// every participant's timer then counts down in step, plays its end sound and flashes a red dot at
// zero. The application object registers the class as "TimerGadget" of the QML module
// "Lyn.TimerGadget" 1.0 (not creatable from QML), so the timer's QML files name its states
// TimerGadget.Default, TimerGadget.Running and TimerGadget.Finished.
class TimerGadgetsView : public GadgetsView {
    Q_OBJECT
public:
    enum TimerStatus {
        Default = 0,  // the time is being set
        Running = 1,
        Finished = 2,
    };
    Q_ENUM(TimerStatus)

    // The end sound of a count-down longer than kShortCountDownSec starts this long before its end (the
    // sound lasts about as long); a shorter one plays the short sound at the end.
    static constexpr int kEndSoundLeadMs = 3000;
    static constexpr int kShortCountDownSec = 3;
    static const QUrl kEndSound;       // qrc:/sound/Timer.wav
    static const QUrl kShortEndSound;  // qrc:/sound/TimerLess3s.wav

    explicit TimerGadgetsView(QWidget* parent);

    void setCurrentTime(int seconds);
    void setCurrentStatus(TimerStatus status);
    // The seconds the digits show.
    int getCurrentTime() const;
    TimerStatus currentStatus() const;
    void startCountingDown();
    void playEndSound(const QUrl& url);

    // The start value of the teacher's next timer window.
    static void setDefaultTime(int seconds) { m_defaultTime = seconds; }
    static int defaultTime() { return m_defaultTime; }

    // Tests: the interval of one count-down step (1000 ms otherwise) for the windows made from now on,
    // the end-sound timer that runs now (null when neither runs) and its delay (-1 when neither runs).
    static void setTickIntervalMs(int ms) { m_tickIntervalMs = ms; }
    QTimer* pendingEndSoundTimer() const;
    int endSoundDelayMs() const;
    QSoundEffect* endSound() const { return m_endSound; }

public slots:
    void onIndicatorShown();
    void onIndicatorHidden();

signals:
    void startButtonClicked();

private:
    // The one-shot timer of url, made on first use.
    QTimer* endSoundTimer(QTimer** timer, const QUrl& url);

    bool m_useDefault = true;
    QSoundEffect* m_endSound = nullptr;
    int m_currentTime = 0;
    QTimer* m_longTimer = nullptr;
    QTimer* m_shortTimer = nullptr;

    static int m_defaultTime;
    static int m_tickIntervalMs;
};

}  // namespace Lyn
