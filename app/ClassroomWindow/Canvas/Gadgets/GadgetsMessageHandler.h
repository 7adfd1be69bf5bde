#pragma once

#include <QList>
#include <QObject>
#include <memory>

namespace Lyn {

class BaseCmd;
class GadgetsManager;
class GadgetsView;

// The gadgets' traffic. A click in a gadget window first goes to the class-tool service and, once the
// service has accepted it, out to the room as a gadget command, and plays in the clicking window; the
// commands received from the room open, roll, start, finish and close the local windows.
//
// A refused operation shows a network-error toast over the window and gives the race its button back.
// A command the room did not take after the service accepted the operation still plays locally (the
// teacher then sees what the service holds and late joiners will get), with the same toast.
class GadgetsMessageHandler : public QObject {
    Q_OBJECT
public:
    static constexpr int kToastMs = 3000;
    // After a confirmed race result the teacher's window goes back to its start view this much later.
    static constexpr int kRaceRestartMs = 100;

    GadgetsMessageHandler(GadgetsManager* manager, QObject* parent);
    ~GadgetsMessageHandler() override;

    void handleGadgetMessage(const BaseCmd* cmd);

    // The participants of a race restored at join, in order of their presses; only when none is kept.
    void setRaceParticipantIdList(const QList<int>& uids);
    // The teacher's race participants, or null while no race of the teacher's runs.
    const QList<int>* raceParticipantIdList() const { return m_raceParticipants.get(); }

public slots:
    void onGadgetClosed();
    void onDiceGadgetShown();
    void onDiceGadgetDiceClicked();
    void onRaceGadgetStartButtonClicked();
    void onRaceGadgetFinishButtonClicked();
    void onRaceGadgetChosenButtonClicked();
    void onTimerGadgetStartButtonClicked();

private:
    void handleGadgetCloseMessage(const BaseCmd* cmd);
    void handleDiceGadgetPlayMessage(const BaseCmd* cmd);
    void handleRaceGadgetStartMessage(const BaseCmd* cmd);
    void handleRaceGadgetFinishMessage(const BaseCmd* cmd);
    void handleTimerGadgetStartMessage(const BaseCmd* cmd);

    // Sends cmd to the room; when the room refused it, the toast over view. True when it went out.
    bool sendOrToast(const BaseCmd* cmd, GadgetsView* view) const;
    // The network-error toast over view's window (the container's without a view).
    void toast(GadgetsView* view) const;

    GadgetsManager* m_manager;
    std::unique_ptr<QList<int>> m_raceParticipants;
};

}  // namespace Lyn
