#pragma once
// Drives the animations of the test's thread from the test instead of the wall clock: widget animations
// (QPropertyAnimation and its groups) and the QML animations and Timers of a QQuickWidget, whose scene
// shares the thread's animation timer. While it is installed an animation moves only when the test steps
// the driver, one frame at a time, so a stall of a loaded machine neither skips a frame nor ends an
// animation early, and a state that lasts a few frames can be checked.
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>

namespace SkyvaneTest {

class ManualAnimationDriver : public QAnimationDriver {
public:
    // The length of one frame, as the default driver's timer ticks.
    static constexpr int kFrameMs = 16;

    ManualAnimationDriver() {
        install();
        // While only pauses run (a PauseAnimation, a QML Timer) Qt times them with a timer of the wall
        // clock instead of the driver; an endless animation of the driver's own keeps them on it.
        m_keepAlive.setStartValue(0);
        m_keepAlive.setEndValue(1);
        m_keepAlive.setDuration(1000);
        m_keepAlive.setLoopCount(-1);
        m_keepAlive.start();
    }
    ~ManualAnimationDriver() override {
        m_keepAlive.stop();
        uninstall();
    }

    qint64 elapsed() const override { return m_elapsedMs; }
    // The animation time stepped since the driver was made.
    qint64 steppedMs() const { return m_steppedMs; }

    // Moves the animations on by ms, frame by frame. Posted events are delivered before the first frame
    // and after each one, so an animation started by another one's end runs on from the next frame.
    void step(int ms) {
        deliver();
        for (int done = 0; done < ms;) {
            const int frame = std::min(kFrameMs, ms - done);
            m_elapsedMs += frame;
            m_steppedMs += frame;
            done += frame;
            advance();
            deliver();
        }
    }

    // Steps frame by frame until the predicate holds, for at most limitMs of animation time; returns the
    // predicate's last value.
    bool stepUntil(const std::function<bool()>& predicate, int limitMs = 60000) {
        deliver();
        for (int done = 0; !predicate(); done += kFrameMs) {
            if (done >= limitMs) return false;
            step(kFrameMs);
        }
        return true;
    }

protected:
    // The animation system adds this driver's time to the moment it started the driver.
    void start() override {
        m_elapsedMs = 0;
        QAnimationDriver::start();
    }

private:
    // The frames run from the test, outside the event loop: what an animation's end closes with
    // deleteLater goes with the other posted events, as QTest::qWait does it.
    static void deliver() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    qint64 m_elapsedMs = 0;
    qint64 m_steppedMs = 0;
    QVariantAnimation m_keepAlive;
};

}  // namespace SkyvaneTest
