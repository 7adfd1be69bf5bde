// The gadget windows with their real QML on an X display (the close effect and the digits' reflection
// are OpenGL shaders): placement, the click rule, clamped drags, the dice roll, the race stages, the
// timer's digits, count-down and end sound, the close and hide animations; pictures of the three windows
// in <build>/classroom-display/gadget-*.png for a person to look at. Cases that check a moment of an
// animation step the QML animations themselves; the end sound's wait is ended by the test.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "Common/ClassroomQmlTypes.h"
#include "../ManualAnimationDriver.h"
#include "../PostedEvents.h"
#include "PulseAudioSink.h"
#include "TestPaths.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneTest::waitUntil;

namespace {

// The GL driver keeps a few blocks until exit and is unloaded before the leak check, which then cannot
// name it for its suppression; pinned, it stays loaded and named.
void pinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                         std::strstr(name, "libGLX_mesa") || std::strstr(name, "libLLVM"))) {
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

QVariant qml(GadgetsView* view, const char* object, const char* property) {
    QQuickItem* root = view->rootObject();
    if (!root) return QVariant();
    QObject* target = qstrcmp(object, "root") == 0 ? root : root->findChild<QObject*>(QString::fromLatin1(object));
    return target ? target->property(property) : QVariant();
}

// Whether a digit of the timer is rolling to its next number.
bool rolling(TimerGadgetsView* view, const char* unit) {
    QObject* digit = view->rootObject() ? view->rootObject()->findChild<QObject*>(QString::fromLatin1(unit)) : nullptr;
    if (!digit) return false;
    for (QObject* part : digit->findChildren<QObject*>()) {
        if (part->property("animating").toBool()) return true;
    }
    return false;
}

// Calls a function at each emission of a signal given by its text: a QML object's signals have no member
// pointers to connect to.
class SignalHook : public QObject {
    Q_OBJECT
public:
    SignalHook(QObject* sender, const char* signal, std::function<void()> onSignal)
        : m_onSignal(std::move(onSignal)) {
        connected = sender && connect(sender, signal, this, SLOT(fire()));
    }
    bool connected = false;

public slots:
    void fire() { m_onSignal(); }

private:
    std::function<void()> m_onSignal;
};

QString digits(TimerGadgetsView* view) {
    QString out;
    for (const char* unit : {"unit1", "unit2", "unit3", "unit4"}) {
        out += QString::number(qml(view, unit, "number").toInt());
        if (qstrcmp(unit, "unit2") == 0) out += QLatin1Char(':');
    }
    return out;
}

class GadgetsDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        static bool registered = false;
        if (!registered) registerClassroomQmlTypes();
        registered = true;
        // One private sound server for the whole suite, before any sound is opened: Qt's sound back-end
        // keeps its first connection for the life of the process.
        if (!sink) {
            sink = std::make_unique<SkyvaneTest::PulseAudioSink>();
            sink->start(&sinkError);
        }
    }
    static void TearDownTestSuite() { sink.reset(); }

    static std::unique_ptr<SkyvaneTest::PulseAudioSink> sink;
    static QString sinkError;

    void SetUp() override {
        canvas = std::make_unique<QWidget>();
        canvas->setObjectName(QStringLiteral("GadgetsTestCanvas"));
        canvas->setStyleSheet(QStringLiteral("#GadgetsTestCanvas { background: #3C4250; }"));
        canvas->setAttribute(Qt::WA_StyledBackground);
        canvas->resize(800, 480);
        canvas->move(0, 0);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        RaceGadgetsView::setRaceTotalTime(5);
        RaceGadgetsView::setRacePrepareTime(3);
        TimerGadgetsView::setDefaultTime(60);
        TimerGadgetsView::setTickIntervalMs(1000);
    }
    void TearDown() override {
        pinGlDriver();
        canvas.reset();
        animations.reset();
    }

    // From now on the QML animations of the windows move only as the test steps them.
    void stepAnimations() { animations = std::make_unique<SkyvaneTest::ManualAnimationDriver>(); }
    // Waits for an animation to get somewhere: by stepping when the test steps the animations.
    bool animateUntil(const std::function<bool()>& predicate) {
        return animations ? animations->stepUntil(predicate) : waitUntil(predicate);
    }

    template <typename View>
    View* open(bool owner, bool observer = false) {
        auto* view = new View(canvas.get());
        view->setOwner(owner || observer);
        view->setObserver(observer);
        view->show();
        view->raise();
        // The show animation scales the content, and with it the pointer's movement in QML: tests act on
        // the window at rest.
        EXPECT_TRUE(animateUntil([view] {
            return qml(view, "GadgetContent", "scale").toDouble() == 1.0 &&
                   qml(view, "GadgetContent", "opacity").toDouble() == 1.0;
        }));
        return view;
    }

    // A pointer drag over the view by the offsets given, as the window follows it. The pointer's path is
    // kept in the canvas's coordinates, so a late move of the top-level window by the X server does not
    // show up as a drag.
    void drag(GadgetsView* view, QPoint start, const QList<QPoint>& steps) {
        QWidget* canvasWidget = canvas.get();
        auto send = [view, canvasWidget](QEvent::Type type, QPoint inCanvas, Qt::MouseButton button,
                                         Qt::MouseButtons buttons) {
            QMouseEvent event(type, inCanvas - view->pos(), canvasWidget->mapToGlobal(inCanvas), button, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
            QCoreApplication::processEvents();
        };
        QPoint at = view->pos() + start;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        for (const QPoint& step : steps) {
            at += step;
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // What the canvas shows now, from the screen.
    QImage grab() const { return canvas->screen()->grabWindow(canvas->winId()).toImage(); }
    static void save(const QImage& image, const QString& name) {
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
    }
    // A picture for a person to look at, after a moment for the last frame to reach the screen.
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        save(grab(), name);
    }

    std::unique_ptr<QWidget> canvas;
    std::unique_ptr<SkyvaneTest::ManualAnimationDriver> animations;
};

std::unique_ptr<SkyvaneTest::PulseAudioSink> GadgetsDisplayTest::sink;
QString GadgetsDisplayTest::sinkError;

TEST_F(GadgetsDisplayTest, FirstPlacementByKindAndRole) {
    DiceGadgetsView* dice = open<DiceGadgetsView>(true);
    ASSERT_TRUE(waitUntil([&] { return dice->isVisible(); }));
    EXPECT_EQ(dice->pos(), QPoint((800 - dice->width()) / 2, (480 - dice->height()) / 2));
    EXPECT_GT(dice->width(), 180);
    const struct {
        bool owner;
        bool observer;
        QPoint at;
    } cases[] = {{true, false, {15, 35}}, {false, false, {15, 15}}, {false, true, {15, 15}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner * 2 + c.observer);
        TimerGadgetsView* timer = open<TimerGadgetsView>(c.owner, c.observer);
        ASSERT_TRUE(waitUntil([&] { return timer->isVisible(); }));
        EXPECT_EQ(timer->pos(), c.at);
        // Shown again, it keeps its place.
        timer->move(40, 60);
        timer->hide();
        timer->show();
        EXPECT_EQ(timer->pos(), QPoint(40, 60));
        delete timer;
    }
}

TEST_F(GadgetsDisplayTest, NinePixelsAreAClickTenAreADrag) {
    DiceGadgetsView* dice = open<DiceGadgetsView>(true);
    QSignalSpy clicked(dice, &DiceGadgetsView::diceClicked);
    ASSERT_TRUE(waitUntil([&] { return dice->isVisible(); }));
    const QPoint centre(dice->width() / 2 - 10, dice->height() / 2 + 10);
    const QPoint before = dice->pos();
    drag(dice, centre, {{3, 1}, {3, 2}});
    EXPECT_EQ(dice->pos(), before + QPoint(6, 3));
    EXPECT_TRUE(dice->isValidClicking());
    EXPECT_EQ(clicked.size(), 1);
    drag(dice, centre, {{4, 0}, {6, 0}});
    EXPECT_FALSE(dice->isValidClicking());
    EXPECT_EQ(clicked.size(), 1);
    // A student's click on the dice does nothing.
    DiceGadgetsView* other = open<DiceGadgetsView>(false);
    QSignalSpy otherClicked(other, &DiceGadgetsView::diceClicked);
    ASSERT_TRUE(waitUntil([&] { return other->isVisible(); }));
    drag(other, centre, {});
    EXPECT_EQ(otherClicked.size(), 0);
}

TEST_F(GadgetsDisplayTest, DragsStayInsideTheCanvas) {
    DiceGadgetsView* dice = open<DiceGadgetsView>(true);
    ASSERT_TRUE(waitUntil([&] { return dice->isVisible(); }));
    dice->move(800 - dice->width() - 5, 100);
    const QPoint centre(dice->width() / 2, dice->height() / 2);
    drag(dice, centre, {{20, 10}});
    EXPECT_EQ(dice->pos(), QPoint(800 - dice->width() - 5, 110));
    drag(dice, centre, {{-30, -200}});
    EXPECT_EQ(dice->pos(), QPoint(800 - dice->width() - 35, 110));
    // An observer's window takes no QML input but follows the pointer, inside the canvas too.
    TimerGadgetsView* watched = open<TimerGadgetsView>(false, true);
    ASSERT_TRUE(waitUntil([&] { return watched->isVisible(); }));
    QSignalSpy started(watched, &TimerGadgetsView::startButtonClicked);
    drag(watched, {40, 40}, {{1, 1}, {30, 20}, {-100, 0}});
    EXPECT_EQ(watched->pos(), QPoint(15 + 30, 15 + 20));
    EXPECT_EQ(started.size(), 0);
}

TEST_F(GadgetsDisplayTest, ARollEndsOnTheNewerFaceAfter1310Ms) {
    stepAnimations();
    DiceGadgetsView* dice = open<DiceGadgetsView>(true);
    ASSERT_TRUE(waitUntil([&] { return dice->isVisible(); }));
    dice->modifyDice(0);
    EXPECT_TRUE(qml(dice, "DiceContent", "source").toString().endsWith(QStringLiteral("Image/1.png")));
    const qint64 rollBegan = animations->steppedMs();
    dice->playDice(3);
    animations->step(200);
    EXPECT_TRUE(qml(dice, "DiceContent", "playing").toBool());
    EXPECT_TRUE(qml(dice, "DiceContent", "source").toString().contains(QStringLiteral("Animation")));
    shot(QStringLiteral("gadget-dice-rolling.png"));
    dice->playDice(5);  // while the first roll runs
    ASSERT_TRUE(animations->stepUntil([&] { return !qml(dice, "DiceContent", "playing").toBool(); }));
    // The second ask did not start the roll over: it ends 1310 ms of animation time after the first,
    // within the few frames the start of an animation takes.
    EXPECT_GE(animations->steppedMs() - rollBegan, 1310);
    EXPECT_LT(animations->steppedMs() - rollBegan, 1310 + 6 * SkyvaneTest::ManualAnimationDriver::kFrameMs);
    EXPECT_TRUE(qml(dice, "DiceContent", "source").toString().endsWith(QStringLiteral("Image/5.png")));
    // The button's white face lies at the window's centre, once the last frame is on the screen.
    const QPoint centre = dice->geometry().center();
    QImage image;
    EXPECT_TRUE(waitUntil([&] {
        image = grab();
        return qGray(image.pixel(centre.x() - 70, centre.y())) > 200;
    }));
    save(image, QStringLiteral("gadget-dice.png"));
}

TEST_F(GadgetsDisplayTest, FacesTheDieDoesNotHaveAreDropped) {
    DiceGadgetsView* dice = open<DiceGadgetsView>(false);
    ASSERT_TRUE(waitUntil([&] { return dice->isVisible(); }));
    dice->modifyDice(4);
    for (const int number : {0, 7, -1, 255}) {
        SCOPED_TRACE(number);
        dice->playDice(number);
        EXPECT_FALSE(qml(dice, "DiceContent", "playing").toBool());
    }
    dice->modifyDice(9);
    dice->modifyDice(-2);
    EXPECT_TRUE(qml(dice, "DiceContent", "source").toString().endsWith(QStringLiteral("Image/4.png")));
}

TEST_F(GadgetsDisplayTest, DigitsRollWithoutBorrowing) {
    TimerGadgetsView* timer = open<TimerGadgetsView>(true);
    ASSERT_TRUE(waitUntil([&] { return digits(timer) == QStringLiteral("01:00"); }));
    timer->setCurrentTime(50 * 60);  // 50:00
    for (int i = 0; i < 2; ++i) {
        timer->invokeQmlMethod(QStringLiteral("increase"), {}, QStringLiteral("unit1"));
        EXPECT_TRUE(rolling(timer, "unit1"));
        ASSERT_TRUE(waitUntil([&] { return !rolling(timer, "unit1"); }));  // one roll at a time
    }
    EXPECT_EQ(digits(timer), QStringLiteral("10:00"));  // 5 wrapped to 0, then 1
    timer->invokeQmlMethod(QStringLiteral("decrease"), {}, QStringLiteral("unit4"));
    ASSERT_TRUE(waitUntil([&] { return !rolling(timer, "unit4"); }));
    EXPECT_EQ(digits(timer), QStringLiteral("10:09"));  // no borrow from the tens
    EXPECT_EQ(timer->getCurrentTime(), 609);
}

TEST_F(GadgetsDisplayTest, RestartReturnsToTheStartedValueAndSendsNothing) {
    TimerGadgetsView::setTickIntervalMs(40);
    TimerGadgetsView* timer = open<TimerGadgetsView>(true);
    QSignalSpy start(timer, &TimerGadgetsView::startButtonClicked);
    ASSERT_TRUE(waitUntil([&] { return digits(timer) == QStringLiteral("01:00"); }));
    timer->setCurrentTime(3);
    timer->startCountingDown();
    ASSERT_TRUE(waitUntil([&] { return timer->currentStatus() == TimerGadgetsView::Finished; }));
    ASSERT_TRUE(waitUntil([&] { return qml(timer, "buttons", "shownButton").toString() == QStringLiteral("restart"); }));
    EXPECT_FALSE(qml(timer, "box", "editable").toBool());
    timer->invokeQmlMethod(QStringLiteral("restartButtonClicked"), {}, QStringLiteral("buttons"));
    EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Default);
    EXPECT_EQ(digits(timer), QStringLiteral("00:03"));
    EXPECT_TRUE(qml(timer, "box", "editable").toBool());
    EXPECT_TRUE(waitUntil([&] { return qml(timer, "indicator", "opacity").toDouble() < 0.01; }));
    EXPECT_EQ(start.size(), 0);
}

TEST_F(GadgetsDisplayTest, AFinishedTimerAtJoinFlashes) {
    TimerGadgetsView* timer = open<TimerGadgetsView>(false);
    ASSERT_TRUE(waitUntil([&] { return timer->isVisible(); }));
    timer->setCurrentStatus(TimerGadgetsView::Finished);
    EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Finished);
    ASSERT_TRUE(waitUntil([&] { return qml(timer, "indicator", "opacity").toDouble() > 0.5; }));
}

TEST_F(GadgetsDisplayTest, TimerDigitsShowMinutesAndSeconds) {
    TimerGadgetsView* timer = open<TimerGadgetsView>(true);
    ASSERT_TRUE(waitUntil([&] { return digits(timer) == QStringLiteral("01:00"); }));  // the default, 60 s
    EXPECT_EQ(timer->getCurrentTime(), 60);
    const struct {
        int set;
        const char* shown;
        int time;
    } cases[] = {{90, "01:30", 90}, {3599, "59:59", 3599}, {0, "00:00", 0}, {5000, "59:59", 3599}, {-3, "00:00", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        timer->setCurrentTime(c.set);
        EXPECT_EQ(digits(timer), QString::fromLatin1(c.shown));
        EXPECT_EQ(timer->getCurrentTime(), c.time);
    }
}

TEST_F(GadgetsDisplayTest, CountingDownBorrowsAndFinishes) {
    TimerGadgetsView::setTickIntervalMs(60);
    TimerGadgetsView* timer = open<TimerGadgetsView>(false);
    ASSERT_TRUE(waitUntil([&] { return timer->isVisible(); }));
    timer->setCurrentTime(61);
    // The digits at each value the clock passes, however short it stands (a step is 60 ms).
    QMap<int, QString> shown;
    SignalHook hook(timer->rootObject()->findChild<QObject*>(QStringLiteral("box")), SIGNAL(currentTimeChanged()),
                    [&] { shown.insert(timer->getCurrentTime(), digits(timer)); });
    ASSERT_TRUE(hook.connected);
    timer->startCountingDown();
    EXPECT_EQ(timer->currentStatus(), TimerGadgetsView::Running);
    ASSERT_TRUE(waitUntil([&] { return shown.contains(59); }));
    EXPECT_EQ(shown.value(60), QStringLiteral("01:00"));
    EXPECT_EQ(shown.value(59), QStringLiteral("00:59"));
    timer->setCurrentTime(2);
    timer->startCountingDown();
    ASSERT_TRUE(waitUntil([&] { return timer->currentStatus() == TimerGadgetsView::Finished; }));
    EXPECT_EQ(digits(timer), QStringLiteral("00:00"));
    ASSERT_TRUE(waitUntil([&] { return qml(timer, "indicator", "opacity").toDouble() > 0.99; }));
}

TEST_F(GadgetsDisplayTest, EndSoundIsArmedByTheCountDown) {
    TimerGadgetsView* timer = open<TimerGadgetsView>(true);
    const struct {
        int time;
        int delayMs;
    } cases[] = {{10, 7000}, {4, 1000}, {3, 3000}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        timer->setCurrentTime(c.time);
        timer->startCountingDown();
        EXPECT_EQ(timer->endSoundDelayMs(), c.delayMs);
    }
}

TEST_F(GadgetsDisplayTest, EndSoundIsHeardThreeSecondsBeforeTheEnd) {
    ASSERT_TRUE(sink->isRunning()) << sinkError.toStdString();
    QString error;
    TimerGadgetsView* timer = open<TimerGadgetsView>(false);
    ASSERT_TRUE(waitUntil([&] { return timer->isVisible(); }));
    ASSERT_TRUE(sink->startRecording(&error)) << error.toStdString();
    // A count-down of 4 s: the sound is due when 3 s are left, 1 s from now. The test ends that wait
    // itself; the sound comes from the timer, not before it.
    const auto startAndRing = [timer] {
        timer->setCurrentTime(4);
        timer->startCountingDown();
        EXPECT_EQ(timer->endSoundDelayMs(), 1000);
        ASSERT_NE(timer->pendingEndSoundTimer(), nullptr);
        EXPECT_FALSE(timer->endSound() && timer->endSound()->isPlaying());
        timer->pendingEndSoundTimer()->setInterval(0);
        ASSERT_TRUE(waitUntil([&] { return timer->endSound() && timer->endSound()->isPlaying(); }));
    };
    startAndRing();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(timer->endSound()->source(), TimerGadgetsView::kEndSound);
    // The whole sound has gone to the sink once it stops playing.
    ASSERT_TRUE(waitUntil([&] { return !timer->endSound()->isPlaying(); }));
    const QByteArray pcm = sink->stopRecording();
    double peak = 0;
    for (int i = 0; i + 1 < pcm.size(); i += 2) {
        peak = std::max(peak, std::abs(double(qFromLittleEndian<qint16>(pcm.constData() + i))));
    }
    EXPECT_GT(peak, 3000.0) << pcm.size() << " bytes recorded";
    // Restart silences a sound that still plays.
    startAndRing();
    ASSERT_FALSE(HasFatalFailure());
    timer->setCurrentStatus(TimerGadgetsView::Finished);
    timer->invokeQmlMethod(QStringLiteral("reset"), {}, QStringLiteral("indicator"));
    EXPECT_FALSE(timer->endSound()->isPlaying());
}

TEST_F(GadgetsDisplayTest, TeachersTimerSetsAndStarts) {
    TimerGadgetsView* timer = open<TimerGadgetsView>(true);
    QSignalSpy start(timer, &TimerGadgetsView::startButtonClicked);
    ASSERT_TRUE(waitUntil([&] { return digits(timer) == QStringLiteral("01:00"); }));
    EXPECT_TRUE(qml(timer, "box", "editable").toBool());
    timer->invokeQmlMethod(QStringLiteral("startButtonClicked"), {}, QStringLiteral("buttons"));
    EXPECT_EQ(start.size(), 1);
    timer->setCurrentTime(75);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(timer, &enter);
    EXPECT_TRUE(qml(timer, "root", "$hovered").toBool());
    QTest::qWait(700);
    shot(QStringLiteral("gadget-timer.png"));
    timer->startCountingDown();
    EXPECT_FALSE(qml(timer, "box", "editable").toBool());
    // A student's timer has no buttons and cannot be set.
    TimerGadgetsView* other = open<TimerGadgetsView>(false);
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());  // what the window set up for after its construction
    EXPECT_FALSE(qml(other, "box", "editable").toBool());
    EXPECT_FALSE(qml(other, "buttons", "visible").toBool());
    EXPECT_EQ(digits(other), QStringLiteral("00:00"));
}

TEST_F(GadgetsDisplayTest, TeachersRaceRunsItsStages) {
    RaceGadgetsView::setRacePrepareTime(1);
    RaceGadgetsView::setRaceTotalTime(1);
    RaceGadgetsView* race = open<RaceGadgetsView>(true);
    QSignalSpy started(race, &RaceGadgetsView::raceStarted);
    QSignalSpy finished(race, &RaceGadgetsView::raceFinished);
    QSignalSpy chosen(race, &RaceGadgetsView::raceChosen);
    ASSERT_TRUE(waitUntil([&] { return race->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return qml(race, "RaceStartText", "text").toString() == QStringLiteral("开始抢答"); }));
    shot(QStringLiteral("gadget-race-start.png"));
    const QPoint centre(race->width() / 2 - 10, race->height() / 2 + 10);
    drag(race, centre, {});
    EXPECT_EQ(started.size(), 1);
    drag(race, centre, {});  // the button is off after the first click
    EXPECT_EQ(started.size(), 1);
    EXPECT_FALSE(race->isButtonInteractive());
    // A start the service refused: the button takes the next click.
    race->setButtonInteractive(true);
    drag(race, centre, {});
    EXPECT_EQ(started.size(), 2);
    race->startRacing();
    race->setTotalPeople(2);
    EXPECT_TRUE(qml(race, "RacePrepareNumber", "visible").toBool());
    ASSERT_TRUE(waitUntil([&] { return qml(race, "RaceCounter", "text").isValid(); }));
    race->increaseCurrentPeople();
    race->increaseCurrentPeople();
    EXPECT_EQ(qml(race, "RaceCounter", "text").toString(), QStringLiteral("2/2"));
    QTest::qWait(300);
    shot(QStringLiteral("gadget-race-racing.png"));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));  // the race's own count-down
    race->setRaceWinnerId(10002);
    race->setRaceWinnerName(QStringLiteral("一个非常非常非常长的学生名字"));
    race->finishRacing();
    EXPECT_LE(qml(race, "RaceWinnerName", "width").toDouble(), 80.0);
    EXPECT_EQ(qml(race, "RaceWinnerName", "truncated").toBool(), true);
    race->setRaceWinnerName(QStringLiteral("小明"));
    race->finishRacing();
    QTest::qWait(600);
    shot(QStringLiteral("gadget-race-result.png"));
    drag(race, centre, {});
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(race->getRaceWinnerId(), 10002);
    race->restartRacing();
    EXPECT_EQ(race->getRaceWinnerId(), 0);
    EXPECT_EQ(qml(race, "RaceStartText", "text").toString(), QStringLiteral("开始抢答"));
}

TEST_F(GadgetsDisplayTest, StudentsRaceCountsInThenOffersTheButton) {
    RaceGadgetsView::setRacePrepareTime(1);
    stepAnimations();  // the count-in's second lasts until the test has seen it
    RaceGadgetsView* race = open<RaceGadgetsView>(false);
    QSignalSpy started(race, &RaceGadgetsView::raceStarted);
    ASSERT_TRUE(animations->stepUntil(
        [&] { return qml(race, "RacePrepareNumber", "text").toString() == QStringLiteral("1"); }));
    ASSERT_TRUE(
        animations->stepUntil([&] { return qml(race, "RaceStartText", "text").toString() == QStringLiteral("抢答"); }));
    const QPoint centre(race->width() / 2 - 10, race->height() / 2 + 10);
    drag(race, centre, {{8, 4}});  // moved 12 px: not a press
    EXPECT_EQ(started.size(), 0);
    drag(race, centre, {});
    EXPECT_EQ(started.size(), 1);
    race->startRacing();
    animations->step(400);
    shot(QStringLiteral("gadget-race-waiting.png"));
    race->setRaceWinnerName(QString());
    race->setRaceWinnerId(-1);
    race->finishRacing();
    EXPECT_TRUE(qml(race, "RaceNobody", "visible").toBool());
    EXPECT_EQ(qml(race, "RaceNobody", "text").toString(), QStringLiteral("无人抢答"));
}

TEST_F(GadgetsDisplayTest, TeachersWindowIsSuckedInAStudentsFades) {
    stepAnimations();  // the close and hide animations wait for the test's checks on their way
    DiceGadgetsView* teachers = open<DiceGadgetsView>(true);
    DiceGadgetsView* students = open<DiceGadgetsView>(false);
    students->move(20, 20);
    QPointer<DiceGadgetsView> t(teachers);
    QPointer<DiceGadgetsView> s(students);
    QSignalSpy closed(teachers, &DiceGadgetsView::closed);
    // The close button shows only on the teacher's window, under the pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(teachers, &enter);
    EXPECT_TRUE(qml(teachers, "GadgetCloseButton", "visible").toBool());
    EXPECT_FALSE(qml(students, "GadgetCloseButton", "visible").toBool());
    teachers->invokeQmlMethod(QStringLiteral("aboutToClose"));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(t.isNull());  // it stays until the manager closes it
    teachers->close();
    students->close();
    // On the way: the teacher's content is drawn by the effect, pulled into the corner; the student's
    // content shrinks (after the small swell of its easing).
    ASSERT_TRUE(animations->stepUntil(
        [&] { return t.isNull() || qml(teachers, "GadgetCloseEffect", "bend").toDouble() > 0.4; }));
    ASSERT_FALSE(t.isNull());
    EXPECT_TRUE(qml(teachers, "GadgetCloseEffect", "visible").toBool());
    EXPECT_FALSE(qml(students, "GadgetCloseEffect", "visible").toBool());
    shot(QStringLiteral("gadget-closing.png"));
    ASSERT_TRUE(
        animations->stepUntil([&] { return s.isNull() || qml(students, "GadgetContent", "scale").toDouble() < 0.8; }));
    EXPECT_FALSE(s.isNull());
    ASSERT_TRUE(animations->stepUntil([&] { return t.isNull() && s.isNull(); }));
}

}  // namespace

#include "GadgetsDisplayTest.moc"
