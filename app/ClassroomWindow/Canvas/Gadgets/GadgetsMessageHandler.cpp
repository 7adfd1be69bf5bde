/*
 * Joins the gadget windows, the service and the room. A slot finds its window through sender(),
 * fixes the values of the click and gives Helper::sendGadgetsHttpRequest callbacks for issuing the
 * request, for success and for failure. On success it sends a command through sendOrToast and
 * drives the window; a close does both while the request is issued. Received commands enter at
 * handleGadgetMessage and act on windows the manager creates or looks up. Both directions share
 * m_raceParticipants: the teacher's start makes the list, received presses fill it, and the finish
 * draws from it and drops it.
 */
#include "ClassroomWindow/Canvas/Gadgets/GadgetsMessageHandler.h"

#include <QPointer>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsHelper.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsRandom.h"
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/RtcHelper.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/DiceGadgetPlayCmd.h"
#include "Common/SyncTypeConvert/GadgetDestroyCmd.h"
#include "Common/SyncTypeConvert/RaceGadgetFinishCmd.h"
#include "Common/SyncTypeConvert/RaceGadgetStartCmd.h"
#include "Common/SyncTypeConvert/TimerGadgetStartCmd.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Gadget/GadgetHttpHelper.h"

namespace Lyn {

// The manager is not owned and is used without a null check, so it has to outlive the handler.
GadgetsMessageHandler::GadgetsMessageHandler(GadgetsManager* manager, QObject* parent)
    : QObject(parent), m_manager(manager) {}

GadgetsMessageHandler::~GadgetsMessageHandler() = default;

// A list already kept wins, because it may hold presses received since the race began. An empty
// uids still makes a list, and that matters: the finish slot asks whether a list exists, not
// whether it has entries.
void GadgetsMessageHandler::setRaceParticipantIdList(const QList<int>& uids) {
    if (!m_raceParticipants) m_raceParticipants = std::make_unique<QList<int>>(uids);
}

// A null view is a normal case, since callers pass guarded pointers whose window may be gone by
// now. The container's window then carries the toast; without a container the failure is only
// logged.
void GadgetsMessageHandler::toast(GadgetsView* view) const {
    QWidget* over = view ? view->window() : nullptr;
    if (!over && m_manager->container()) over = m_manager->container()->window();
    const QString text = Locale::Text("IDS_NET_ERROR");
    RUV_LOG_WARNING(QStringLiteral("gadget operation failed: %1").arg(text));
    if (over) ToastWidget::Display(over, text, kToastMs);
}

// The result may be ignored: the callers here carry on with the local window either way, and the
// user has already been told by the toast.
bool GadgetsMessageHandler::sendOrToast(const BaseCmd* cmd, GadgetsView* view) const {
    if (Helper::sendGadgetsRtcMessage(cmd)) return true;
    RUV_LOG_WARNING(QStringLiteral("gadget command type=%1 not sent to the room").arg(cmd->type));
    toast(view);
    return false;
}

// Outgoing. Each completion holds its window (and the handler, where it touches it) by a guarded
// pointer: an answer that comes after the window closed or the manager was reset does nothing.

void GadgetsMessageHandler::onGadgetClosed() {
    auto* view = qobject_cast<GadgetsView*>(sender());
    if (!view) return;
    const int id = static_cast<int>(view->getId());
    QPointer<GadgetsView> window(view);
    QPointer<GadgetsMessageHandler> self(this);
    // The room hears of the close at once, whatever the service answers later.
    Helper::sendGadgetsHttpRequest(
        [window, self, id](GadgetHttpHelper* client) {
            // The window starts closing before the service has answered, and a refusal does not
            // bring it back. By the time of the failure callback it may have deleted itself, which
            // is why that callback checks only the handler.
            if (window) window->close();
            client->destroyGadget(static_cast<GadgetType>(id));
            GadgetDestroyCmd cmd;
            cmd.type = id;
            if (self) self->sendOrToast(&cmd, window);
        },
        {},
        [window, self] {
            if (self) self->toast(window);
        });
}

void GadgetsMessageHandler::onDiceGadgetShown() {
    QPointer<GadgetsView> window(qobject_cast<DiceGadgetsView*>(sender()));
    QPointer<GadgetsMessageHandler> self(this);
    Helper::sendGadgetsHttpRequest([](GadgetHttpHelper* client) { client->sendDiceGadgetPlayRequest({0}); },
                                   [window, self] {
                                       // Only the handler is required here: the room is still told
                                       // to open the dice when the local window has gone in the
                                       // meantime.
                                       if (!self) return;
                                       DiceGadgetPlayCmd cmd;
                                       cmd.number = 0;
                                       self->sendOrToast(&cmd, window);
                                   },
                                   [window, self] {
                                       if (self) self->toast(window);
                                   });
}

void GadgetsMessageHandler::onDiceGadgetDiceClicked() {
    QPointer<DiceGadgetsView> dice(qobject_cast<DiceGadgetsView*>(sender()));
    if (!dice) return;
    // Gives a face from 1 to 6: a random 11 leaves 5 and becomes 6, a 12 leaves 0 and becomes 1.
    // The result must not be 0, because a play command with 0 tells the receivers to open the dice
    // instead of rolling it. Drawn once, so that the service, the room and this window get the
    // same face.
    const int number = GadgetsRandom::next() % 6 + 1;
    QPointer<GadgetsMessageHandler> self(this);
    Helper::sendGadgetsHttpRequest(
        [number](GadgetHttpHelper* client) { client->sendDiceGadgetPlayRequest({number}); },
        [dice, self, number] {
            if (!dice || !self) return;
            DiceGadgetPlayCmd cmd;
            cmd.number = static_cast<quint8>(number);
            self->sendOrToast(&cmd, dice);
            // Also after a failed send: the service holds this face, and so do late joiners.
            dice->playDice(number);
        },
        [dice, self] {
            if (self) self->toast(dice);
        });
}

// Serves two clicks: the owner's start, sent as student 0, and a student's press, sent as student
// 1. The mode is read at the click so that the request and the command agree even if it changes
// before the answer.
void GadgetsMessageHandler::onRaceGadgetStartButtonClicked() {
    QPointer<RaceGadgetsView> race(qobject_cast<RaceGadgetsView*>(sender()));
    if (!race) return;
    const bool owner = race->isOwner();
    QPointer<GadgetsMessageHandler> self(this);
    Helper::sendGadgetsHttpRequest(
        [owner](GadgetHttpHelper* client) { client->sendRaceGadgetStartRequest({owner ? 0 : 1}); },
        [race, self, owner] {
            if (!race || !self) return;
            RaceGadgetStartCmd cmd;
            cmd.uid = RtcHelper::getUserId();
            cmd.student = owner ? 0 : 1;
            self->sendOrToast(&cmd, race);
            race->startRacing();
            // Every accepted start by the owner begins with an empty list, so presses of an
            // earlier race cannot win this one. A student's press leaves the list alone.
            if (owner) self->m_raceParticipants = std::make_unique<QList<int>>();
            race->setTotalPeople(RtcHelper::getUserCount());
        },
        [race, self] {
            if (!self) return;
            self->toast(race);
            if (race) race->setButtonInteractive(true);
        });
}

// Without a participant list there is no race to finish and nothing is sent. The list is dropped
// only on success, so after a refusal the re-enabled button can finish the same race again, with a
// newly drawn winner.
void GadgetsMessageHandler::onRaceGadgetFinishButtonClicked() {
    QPointer<RaceGadgetsView> race(qobject_cast<RaceGadgetsView*>(sender()));
    if (!race || !m_raceParticipants) return;
    // Drawn before the request and captured by value: service, room and window must name the same
    // winner, and a press arriving during the request no longer changes the draw. A result of -1
    // stands for no winner.
    const int winner = Helper::chooseUser(*m_raceParticipants);
    QPointer<GadgetsMessageHandler> self(this);
    Helper::sendGadgetsHttpRequest(
        [winner](GadgetHttpHelper* client) {
            client->sendRaceGadgetFinishRequest(winner == -1 ? RaceGadgetFinishRequest{-1, 0}
                                                             : RaceGadgetFinishRequest{1, winner});
        },
        [race, self, winner] {
            if (!race || !self) return;
            RaceGadgetFinishCmd cmd;
            // No winner travels as an unsigned number: -1 becomes 4294967295 here, and the
            // receiving handler's cast to int turns it back into -1.
            cmd.uid = static_cast<quint32>(winner);
            self->sendOrToast(&cmd, race);
            self->m_raceParticipants.reset();
            // The winner's id and name go in before finishRacing(), so the result stage has them
            // when it begins. For -1 the name is empty.
            race->setRaceWinnerId(winner);
            race->setRaceWinnerName(RtcHelper::getUserName(winner));
            race->finishRacing();
        },
        [race, self] {
            if (!self) return;
            self->toast(race);
            if (race) race->setButtonInteractive(true);
        });
}

void GadgetsMessageHandler::onRaceGadgetChosenButtonClicked() {
    QPointer<RaceGadgetsView> race(qobject_cast<RaceGadgetsView*>(sender()));
    if (!race) return;
    QPointer<GadgetsMessageHandler> self(this);
    Helper::sendGadgetsHttpRequest(
        [](GadgetHttpHelper* client) { client->destroyGadget(GadgetTypeRace); },
        [race, self] {
            if (!race || !self) return;
            GadgetDestroyCmd cmd;
            cmd.type = static_cast<int>(GadgetsId::Race);
            self->sendOrToast(&cmd, race);
            const int winner = race->getRaceWinnerId();
            // The id is read back from the window, where finishing the race put it. With -1, a
            // race nobody won, there is no one to announce, but the window still goes back to its
            // start view.
            if (winner > 0) emit self->m_manager->raceChosen(winner);
            // The winner's tile may have rebuilt the canvas, and with it reset the gadgets.
            if (!self || !race) return;
            // Owned by the handler: a reset in between drops it.
            QTimer::singleShot(kRaceRestartMs, self.data(), [race] {
                if (race) race->restartRacing();
            });
        },
        [race, self] {
            if (!self) return;
            self->toast(race);
            if (race) race->setButtonInteractive(true);
        });
}

void GadgetsMessageHandler::onTimerGadgetStartButtonClicked() {
    QPointer<TimerGadgetsView> timer(qobject_cast<TimerGadgetsView*>(sender()));
    if (!timer) return;
    // Read once at the click: the display may have changed by the time the answer comes, yet the
    // service, the room and the local count-down must all use the same length.
    const int seconds = timer->getCurrentTime();
    QPointer<GadgetsMessageHandler> self(this);
    Helper::sendGadgetsHttpRequest(
        [seconds](GadgetHttpHelper* client) { client->sendTimerGadgetStartRequest({seconds}); },
        [timer, self, seconds] {
            if (!timer || !self) return;
            TimerGadgetStartCmd cmd;
            cmd.time = seconds;
            self->sendOrToast(&cmd, timer);
            // Puts the window back to the length that was sent. It has to come before
            // startCountingDown(), which times the end sound from the value stored here.
            timer->setCurrentTime(seconds);
            timer->startCountingDown();
            // Static, so the next timer window an owner opens starts from this length.
            TimerGadgetsView::setDefaultTime(seconds);
        },
        [timer, self] {
            if (self) self->toast(timer);
        });
}

// Received.

void GadgetsMessageHandler::handleGadgetMessage(const BaseCmd* cmd) {
    if (!cmd) return;
    switch (cmd->type) {
        case kSyncCmdGadgetDestroy: handleGadgetCloseMessage(cmd); break;
        case kSyncCmdDiceGadgetPlay: handleDiceGadgetPlayMessage(cmd); break;
        case kSyncCmdRaceGadgetStart: handleRaceGadgetStartMessage(cmd); break;
        case kSyncCmdRaceGadgetFinish: handleRaceGadgetFinishMessage(cmd); break;
        case kSyncCmdTimerGadgetStart: handleTimerGadgetStartMessage(cmd); break;
        default: break;
    }
}

void GadgetsMessageHandler::handleGadgetCloseMessage(const BaseCmd* cmd) {
    // The type number alone does not prove the class. A command whose object does not match is
    // dropped here instead of being read as something else, and the other handlers below do the
    // same.
    const auto* destroy = dynamic_cast<const GadgetDestroyCmd*>(cmd);
    if (!destroy) return;
    m_manager->removeGadget(static_cast<GadgetsId>(destroy->type));
}

void GadgetsMessageHandler::handleDiceGadgetPlayMessage(const BaseCmd* cmd) {
    const auto* play = dynamic_cast<const DiceGadgetPlayCmd*>(cmd);
    if (!play) return;
    // A 0 is no face but the announcement that the dice was opened, as sent by
    // onDiceGadgetShown().
    if (play->number == 0) {
        m_manager->createGadget(GadgetsId::Dice);
        return;
    }
    // A roll does not open a dice by itself; it needs the window made by an earlier 0.
    if (auto* dice = qobject_cast<DiceGadgetsView*>(m_manager->getGadget(GadgetsId::Dice))) {
        dice->playDice(play->number);
    } else {
        RUV_LOG_INFO(QStringLiteral("dice roll to %1 dropped: no dice is open").arg(play->number));
    }
}

void GadgetsMessageHandler::handleRaceGadgetStartMessage(const BaseCmd* cmd) {
    const auto* start = dynamic_cast<const RaceGadgetStartCmd*>(cmd);
    if (!start) return;
    if (start->student == 0) {
        // A teacher's window is started by the success callback of its own click, not by this
        // command.
        if (m_manager->isTeacher()) return;
        auto* race = qobject_cast<RaceGadgetsView*>(m_manager->createGadget(GadgetsId::Race));
        // An observer has no button to press, so its window starts racing at once. A student's
        // window stays at the press stage, and its own accepted press calls startRacing().
        if (race && m_manager->isObserver()) {
            race->startRacing();
            race->setTotalPeople(RtcHelper::getUserCount());
        }
        return;
    }
    if (m_manager->isStudent()) return;
    const int uid = static_cast<int>(start->uid);
    if (m_raceParticipants) {
        // One student counts once: presses from 7, 9 and 7 leave the list at 7, 9 and raise the
        // count by two. The early return has to skip the counter below as well, or the window
        // would show more people than can win.
        if (m_raceParticipants->contains(uid)) return;
        m_raceParticipants->append(uid);
    }
    if (auto* race = qobject_cast<RaceGadgetsView*>(m_manager->getGadget(GadgetsId::Race))) race->increaseCurrentPeople();
}

void GadgetsMessageHandler::handleRaceGadgetFinishMessage(const BaseCmd* cmd) {
    const auto* finish = dynamic_cast<const RaceGadgetFinishCmd*>(cmd);
    if (!finish) return;
    auto* race = qobject_cast<RaceGadgetsView*>(m_manager->getGadget(GadgetsId::Race));
    // A result without an open race window is dropped; unlike a start, it does not create one.
    if (!race) return;
    const int winner = static_cast<int>(finish->uid);
    race->setRaceWinnerId(winner);
    race->setRaceWinnerName(RtcHelper::getUserName(winner));
    race->finishRacing();
}

void GadgetsMessageHandler::handleTimerGadgetStartMessage(const BaseCmd* cmd) {
    const auto* start = dynamic_cast<const TimerGadgetStartCmd*>(cmd);
    if (!start) return;
    auto* timer = qobject_cast<TimerGadgetsView*>(m_manager->createGadget(GadgetsId::Timer));
    if (!timer) return;
    // The time must be set first, because startCountingDown() takes the length for its end sound
    // from it.
    timer->setCurrentTime(start->time);
    timer->startCountingDown();
}

}  // namespace Lyn
