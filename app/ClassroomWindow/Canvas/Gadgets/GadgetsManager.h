#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsId.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsIdentity.h"
#include "public/PSingleton.h"

class QTimer;

namespace Lyn {

class BaseCmd;
class DiceGadgetsView;
class GadgetsMessageHandler;
class GadgetsView;
class RaceGadgetsView;
class TimerGadgetsView;
struct GadgetsInitialState;

// The short names the canvas uses for the identity it sets and the gadgets its toolbar opens.
constexpr GadgetsIdentity GadgetsTeacher = GadgetsIdentity::Teacher;
constexpr GadgetsIdentity GadgetsStudent = GadgetsIdentity::Student;
constexpr GadgetsIdentity GadgetsObserver = GadgetsIdentity::Observer;
constexpr GadgetsId GadgetTimer = GadgetsId::Timer;
constexpr GadgetsId GadgetRace = GadgetsId::Race;
constexpr GadgetsId GadgetDice = GadgetsId::Dice;

// The class's gadget windows: at most one of each kind, children of the container (the classroom
// canvas). Nothing opens before the class-tool state fetched at join was applied, so a late joiner
// never sees a gadget that the others do not; after reset() the same holds until the next state.
// Received gadget commands and the windows' clicks go through the message handler it owns.
class GadgetsManager : public QObject, public PSingleton<GadgetsManager> {
    Q_OBJECT
    friend class PSingleton<GadgetsManager>;

public:
    void setIdentity(GadgetsIdentity identity) { m_identity = identity; }
    GadgetsIdentity identity() const { return m_identity; }
    bool isTeacher() const { return m_identity == GadgetsIdentity::Teacher; }
    bool isStudent() const { return m_identity == GadgetsIdentity::Student; }
    bool isObserver() const { return m_identity == GadgetsIdentity::Observer; }
    void setContainer(QWidget* container) { m_container = container; }
    QWidget* container() const { return m_container; }
    bool isInitialized() const { return m_initialized; }
    GadgetsMessageHandler* handler() const { return m_handler; }

    // The class-tool state at join; once per reset (a second one before the next reset is logged and
    // dropped, so a late reply cannot open the windows twice or restore the race twice).
    void setInitialState(const GadgetsInitialState& state);

    // The window of that kind, opened or brought forward (and shaken on the teacher's client); null
    // while the state at join is not applied or without a container.
    GadgetsView* createGadget(GadgetsId id);
    GadgetsView* getGadget(GadgetsId id) const;
    // The open window of that kind runs its close animation and deletes itself; none open: nothing.
    void removeGadget(GadgetsId id);
    DiceGadgetsView* createDiceGadget();
    RaceGadgetsView* createRaceGadget();
    TimerGadgetsView* createTimerGadget();

    // A received gadget command (types 20 to 24); others are ignored.
    void dispatchGadgetMessage(const BaseCmd* cmd);

    // Back to the state before the join: no windows (deleted without animation), a new handler, the
    // container forgotten, nothing opens until the next state. The identity stays.
    void reset();

    // Tests: the length of one of the restored race's remaining seconds (1000 ms otherwise).
    void setSecondMs(int ms) { m_secondMs = ms; }

signals:
    // The teacher confirmed a race winner (uid above 0).
    void raceChosen(int userId);

private:
    GadgetsManager();

    void registerGadget(GadgetsView* view);
    void restoreRunningRace(RaceGadgetsView* race, int remainSec);

    bool m_initialized = false;
    bool m_initializing = false;
    QPointer<QWidget> m_container;
    GadgetsIdentity m_identity = GadgetsIdentity::Observer;
    QHash<int, GadgetsView*> m_views;
    GadgetsMessageHandler* m_handler = nullptr;
    QTimer* m_raceRestoreTimer = nullptr;  // a restored running race's end, until reset
    int m_secondMs = 1000;
};

}  // namespace Lyn
