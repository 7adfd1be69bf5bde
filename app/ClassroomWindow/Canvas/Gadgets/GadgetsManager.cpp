/*
 * Opens, restores and tears down the gadget windows of one class. setInitialState raises
 * m_initializing, which lets createGadget work before m_initialized is set, and then brings each
 * window to the state it was given. createGadget builds a window, gives it its role and enters it
 * in m_views, while the create methods wire its signals to m_handler. Identity and container have
 * to be set before the state arrives, because both are read while a window is built. reset drops
 * the windows and swaps the handler, after which a new state is accepted.
 */
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"

#include <QDateTime>
#include <QTimer>
#include <QtDebug>

#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsMessageHandler.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsRandom.h"
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/RtcHelper.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "Common/Log/RuvLog.h"
#include "Http/Gadget/GadgetsInitialState.h"

namespace Lyn {

namespace {

constexpr int kDefaultRaceTotalSec = 5;
constexpr int kDefaultRacePrepareSec = 3;
constexpr int kDefaultTimerSec = 60;

const char* word(bool value) { return value ? "true" : "false"; }

// 0 (and a negative value, which the service never means) stands for the default.
int orDefault(int value, int fallback) { return value > 0 ? value : fallback; }

bool isKnown(GadgetsId id) { return id == GadgetsId::Timer || id == GadgetsId::Race || id == GadgetsId::Dice; }

}  // namespace

GadgetsManager::GadgetsManager() {
    GadgetsRandom::seed(static_cast<unsigned int>(QDateTime::currentSecsSinceEpoch()));
    m_handler = new GadgetsMessageHandler(this, this);
    m_raceRestoreTimer = new QTimer(this);
    m_raceRestoreTimer->setSingleShot(true);
}

void GadgetsManager::setInitialState(const GadgetsInitialState& state) {
    if (m_initialized || m_initializing) {
        RUV_LOG_WARNING(QStringLiteral("gadget state dropped: one was applied since the last reset"));
        return;
    }
    RUV_LOG_INFO(QStringLiteral("gadget state %1").arg(state.toLogString()));
    // Opens the gate in createGadget while m_initialized stays false, which is how
    // createDiceGadget tells a restored dice from one opened later.
    m_initializing = true;
    // The durations go in before any window is built below, so a restored race or timer already
    // finds them.
    RaceGadgetsView::setRaceTotalTime(orDefault(state.preempt_last_time, kDefaultRaceTotalSec));
    RaceGadgetsView::setRacePrepareTime(orDefault(state.preempt_prepare_time, kDefaultRacePrepareSec));
    if (isTeacher()) TimerGadgetsView::setDefaultTime(orDefault(state.last_counter_cnt, kDefaultTimerSec));

    // A negative result means no dice; 0 still opens one, and modifyDice turns it into face 1. The
    // cast also yields null when createGadget refuses, so that gadget is skipped.
    if (state.sifter_result >= 0) {
        if (auto* dice = qobject_cast<DiceGadgetsView*>(createGadget(GadgetsId::Dice))) dice->modifyDice(state.sifter_result);
    }
    // Only the teacher's client restores a race. A choice other than 0 is the uid of a winner
    // already drawn and goes straight to the result; 0 means the race is still undecided.
    if (state.preempt_remain >= 0 && isTeacher()) {
        if (auto* race = qobject_cast<RaceGadgetsView*>(createGadget(GadgetsId::Race))) {
            if (state.preempt_choice != 0) {
                race->setRaceWinnerId(state.preempt_choice);
                race->setRaceWinnerName(RtcHelper::getUserName(state.preempt_choice));
                race->finishRacing();
            } else {
                // createGadget has just shown the window, so it is hidden again until the
                // remaining seconds are over. The presses go to the handler before the timer
                // starts, because the draw at time-over needs them.
                race->hide();
                m_handler->setRaceParticipantIdList(state.preempt_uids);
                restoreRunningRace(race, state.preempt_remain);
            }
        }
    }
    // Negative means no timer, 0 one that has run out, and a positive value the seconds left: 25
    // sets the clock to 25 and counts down from there.
    if (state.counter_remain >= 0) {
        if (auto* timer = qobject_cast<TimerGadgetsView*>(createGadget(GadgetsId::Timer))) {
            if (state.counter_remain > 0) {
                timer->setCurrentTime(state.counter_remain);
                timer->setCurrentStatus(TimerGadgetsView::Running);
                timer->startCountingDown();
            } else {
                timer->setCurrentStatus(TimerGadgetsView::Finished);
            }
        }
    }
    m_initialized = true;
    m_initializing = false;
}

void GadgetsManager::restoreRunningRace(RaceGadgetsView* race, int remainSec) {
    // The timer object is reused, so an earlier timeout connection is removed first; otherwise one
    // timeout would finish the race twice.
    m_raceRestoreTimer->disconnect();
    // The window can be closed and deleted before the timeout, and the guarded pointer then reads
    // null.
    QPointer<RaceGadgetsView> guard(race);
    connect(m_raceRestoreTimer, &QTimer::timeout, this, [guard] {
        if (!guard) return;
        guard->show();
        // The teacher's own time-over: the handler picks the winner among the restored presses.
        emit guard->raceFinished();
    });
    // With the default of 1000 ms, 4 remaining seconds give 4000 ms; 0 fires on the next pass of
    // the event loop.
    m_raceRestoreTimer->start(remainSec * m_secondMs);
}

GadgetsView* GadgetsManager::createGadget(GadgetsId id) {
    if (!m_initialized && !m_initializing) {
        qWarning().noquote() << QStringLiteral("createGadget failed, m_initialized: %1,m_initializing: %2")
                                    .arg(QLatin1String(word(m_initialized)), QLatin1String(word(m_initializing)));
        return nullptr;
    }
    // The switch below treats whatever is neither Timer nor Race as the dice, so an id cast from
    // some other number has to be stopped here.
    if (!isKnown(id)) {
        RUV_LOG_WARNING(QStringLiteral("createGadget: no gadget of id %1").arg(static_cast<int>(id)));
        return nullptr;
    }
    if (!m_container) {
        // A gadget without the canvas would float as a window of its own.
        RUV_LOG_WARNING(QStringLiteral("createGadget: no canvas to open gadget %1 on").arg(static_cast<int>(id)));
        return nullptr;
    }
    GadgetsView* view = m_views.value(static_cast<int>(id));
    if (!view) {
        switch (id) {
            case GadgetsId::Timer: view = createTimerGadget(); break;
            case GadgetsId::Race: view = createRaceGadget(); break;
            default: view = createDiceGadget(); break;
        }
        // An observer's window carries both flags: owner, to look like the teacher's, and observer
        // on top of it. The role is set once, when the window is built, so a later identity change
        // does not reach open windows.
        if (isObserver()) {
            view->setOwner(true);
            view->setObserver(true);
        } else {
            view->setOwner(isTeacher());
        }
        registerGadget(view);
    }
    // isHidden() tells whether the window itself was hidden, so one already opened on a canvas
    // that is not visible still counts as open.
    if (!view->isHidden()) {
        view->raise();
        if (isTeacher()) view->shake();
    } else {
        view->show();
        view->raise();
    }
    return view;
}

// The map holds plain pointers, so the destroyed connection is what keeps a deleted window from
// being handed out again.
void GadgetsManager::registerGadget(GadgetsView* view) {
    const int key = static_cast<int>(view->getId());
    m_views.insert(key, view);
    // A window deleted after a reset must not take its successor's entry with it.
    connect(view, &QObject::destroyed, this, [this, key, view](QObject*) {
        if (m_views.value(key) == view) m_views.remove(key);
    });
    if (isTeacher()) connect(view, &GadgetsView::closed, m_handler, &GadgetsMessageHandler::onGadgetClosed);
}

GadgetsView* GadgetsManager::getGadget(GadgetsId id) const { return m_views.value(static_cast<int>(id)); }

void GadgetsManager::removeGadget(GadgetsId id) {
    // The map entry is not removed here; that happens once the window is destroyed.
    if (GadgetsView* view = getGadget(id)) view->close();
}

// The three create methods only build and wire; role and registration come from createGadget. The
// wiring is done before the window is shown, so the first shown signal already reaches the
// handler.
DiceGadgetsView* GadgetsManager::createDiceGadget() {
    auto* dice = new DiceGadgetsView(m_container);
    if (isTeacher()) {
        // The dice restored at join is already open everywhere else.
        if (m_initialized) connect(dice, &GadgetsView::shown, m_handler, &GadgetsMessageHandler::onDiceGadgetShown);
        connect(dice, &DiceGadgetsView::diceClicked, m_handler, &GadgetsMessageHandler::onDiceGadgetDiceClicked);
    }
    return dice;
}

RaceGadgetsView* GadgetsManager::createRaceGadget() {
    auto* race = new RaceGadgetsView(m_container);
    // The start signal is connected for every identity, while choosing and finishing are wired on
    // the teacher's client alone.
    connect(race, &RaceGadgetsView::raceStarted, m_handler, &GadgetsMessageHandler::onRaceGadgetStartButtonClicked);
    if (isTeacher()) {
        connect(race, &RaceGadgetsView::raceChosen, m_handler, &GadgetsMessageHandler::onRaceGadgetChosenButtonClicked);
        connect(race, &RaceGadgetsView::raceFinished, m_handler,
                &GadgetsMessageHandler::onRaceGadgetFinishButtonClicked);
    }
    return race;
}

TimerGadgetsView* GadgetsManager::createTimerGadget() {
    auto* timer = new TimerGadgetsView(m_container);
    if (isTeacher()) {
        connect(timer, &TimerGadgetsView::startButtonClicked, m_handler,
                &GadgetsMessageHandler::onTimerGadgetStartButtonClicked);
    }
    return timer;
}

void GadgetsManager::dispatchGadgetMessage(const BaseCmd* cmd) {
    if (cmd) m_handler->handleGadgetMessage(cmd);
}

void GadgetsManager::reset() {
    m_container = nullptr;
    m_initialized = false;
    m_initializing = false;
    // Without this a restored race could still end after the reset and reach the new handler.
    m_raceRestoreTimer->stop();
    m_raceRestoreTimer->disconnect();
    // Deleting the handler cuts its connections, so nothing the old windows emit until their
    // deferred deletion reaches its replacement. The map is emptied at once, so a new window can
    // take the same key meanwhile.
    delete m_handler;
    m_handler = new GadgetsMessageHandler(this, this);
    for (GadgetsView* view : qAsConst(m_views)) view->deleteLater();
    m_views.clear();
}

}  // namespace Lyn
