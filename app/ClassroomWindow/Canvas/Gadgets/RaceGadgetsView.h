#pragma once

#include <QString>
#include <QWidget>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsView.h"

namespace Lyn {

// The race: the teacher starts it, after a count-in the students press their race button, the teacher's
// window counts the presses while its ring runs down, and every window shows the winner.
class RaceGadgetsView : public GadgetsView {
    Q_OBJECT
public:
    explicit RaceGadgetsView(QWidget* parent);

    void startRacing();
    void finishRacing();
    void restartRacing();
    int getRaceWinnerId() const;
    void setRaceWinnerId(int uid);
    void setRaceWinnerName(const QString& name);
    void setTotalPeople(int count);
    void increaseCurrentPeople();
    // Whether the button takes clicks now; a stage switches it off when clicked, and a click the service
    // refused switches it back on.
    bool isButtonInteractive() const;
    void setButtonInteractive(bool interactive);

    // The race's length and count-in in seconds for the windows made from now on.
    static void setRaceTotalTime(int seconds) { m_raceTotalTime = seconds; }
    static void setRacePrepareTime(int seconds) { m_racePrepareTime = seconds; }
    static int raceTotalTime() { return m_raceTotalTime; }
    static int racePrepareTime() { return m_racePrepareTime; }

public slots:
    void onRaceClicked();

signals:
    // The teacher pressed start, or a student pressed the race button.
    void raceStarted();
    // The teacher's ring ran out.
    void raceFinished();
    // The teacher clicked the result.
    void raceChosen();

private:
    static int m_raceTotalTime;
    static int m_racePrepareTime;
};

}  // namespace Lyn
