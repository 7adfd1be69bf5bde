/*
 * Gives the race's C++ callers a thin front to its QML, which holds the state: setters write
 * properties, the race stages are invoked as methods, and the winner is read back from the root.
 * User actions travel the other way, as QML signals relayed to this class's own signals. Stage
 * methods and the button belong to the object "main", while the winner and the people counts
 * belong to the root.
 */
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"

#include <QVariantMap>

#include "Base/Locale.h"

namespace Lyn {

// Copied into the QML once, by the constructor, so a change does not reach a window that is
// already open.
int RaceGadgetsView::m_raceTotalTime = 0;
int RaceGadgetsView::m_racePrepareTime = 0;

namespace {

const QString kMain = QStringLiteral("main");

// The race's texts, by the keys its QML reads them under.
QVariantMap raceTexts() {
    QVariantMap texts;
    for (const char* key :
         {"IDS_RACE_START", "IDS_RACE_PRESS", "IDS_RACE_RACING", "IDS_RACE_NOBODY", "IDS_RACE_RESTART"}) {
        texts.insert(QString::fromLatin1(key), Locale::GetInstance().GetStringFromID(QString::fromLatin1(key)));
    }
    return texts;
}

}  // namespace

RaceGadgetsView::RaceGadgetsView(QWidget* parent)
    : GadgetsView(GadgetsId::Race, GadgetsPosition::Center, QStringLiteral("Gadgets/Race/RaceGadgetView.qml"), parent) {
    setQmlProperty(QStringLiteral("$texts"), raceTexts());
    setQmlProperty(QStringLiteral("$raceTotalTime"), m_raceTotalTime);
    setQmlProperty(QStringLiteral("$racePrepareTime"), m_racePrepareTime);
    // Set after the texts and both times, so QML that waits for this flag finds them in place.
    setQmlProperty(QStringLiteral("$configured"), true);
    // The slot takes no argument, which Qt allows: a receiver may accept fewer parameters than the
    // signal carries.
    connectQmlSignal(QStringLiteral("drag"), "clicked(QQuickMouseEvent*)", this, "onRaceClicked()");
    // These three connect signal to signal, with no slot in between.
    connectQmlSignal(kMain, "raceChosen()", this, "raceChosen()");
    connectQmlSignal(kMain, "raceStarted()", this, "raceStarted()");
    connectQmlSignal(kMain, "raceFinished()", this, "raceFinished()");
}

void RaceGadgetsView::startRacing() { invokeQmlMethod(QStringLiteral("startRacing"), {}, kMain); }

void RaceGadgetsView::finishRacing() { invokeQmlMethod(QStringLiteral("finishRacing"), {}, kMain); }

void RaceGadgetsView::restartRacing() { invokeQmlMethod(QStringLiteral("restartRacing"), {}, kMain); }

int RaceGadgetsView::getRaceWinnerId() const {
    // A missing or non-numeric value reads as 0, and a race without a winner as -1, so only ids
    // above 0 name a member.
    return qmlProperty(RootObject, QStringLiteral("$raceWinnerId")).toInt();
}

void RaceGadgetsView::setRaceWinnerId(int uid) { setQmlProperty(QStringLiteral("$raceWinnerId"), uid); }

void RaceGadgetsView::setRaceWinnerName(const QString& name) {
    setQmlProperty(QStringLiteral("$raceWinnerName"), name);
}

void RaceGadgetsView::setTotalPeople(int count) { setQmlProperty(QStringLiteral("$raceTotalPeople"), count); }

void RaceGadgetsView::increaseCurrentPeople() { invokeQmlMethod(QStringLiteral("increaseCurrentPeople")); }

bool RaceGadgetsView::isButtonInteractive() const { return qmlProperty(kMain, QStringLiteral("interactive")).toBool(); }

void RaceGadgetsView::setButtonInteractive(bool interactive) {
    setQmlProperty(QStringLiteral("interactive"), interactive, kMain);
}

void RaceGadgetsView::onRaceClicked() {
    // The drag area reports a click after moving the window too; the check keeps a drag from
    // pressing the button.
    if (isValidClicking()) invokeQmlMethod(QStringLiteral("triggerButtonClick"), {}, kMain);
}

}  // namespace Lyn
