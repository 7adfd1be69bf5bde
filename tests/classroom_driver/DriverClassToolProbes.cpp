/*
 * Lets a script act on the class tools (timer, dice, race, praise ranking), print the log's path,
 * and adds toasts, likes and gadget readiness to the driver's state. Handlers look up the gadget
 * or canvas anew on each call and hold no pointer between calls, so a tool may open or close
 * between two commands. A tool that is absent or hidden is reported in the printed number. The
 * dice request is the exception to one line per command, since its result is printed separately
 * from its OK line.
 */
#include "DriverClassToolProbes.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsHelper.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Base/log/Log.h"
#include "Common/ui/ToastWidget.h"
#include "DriverPlainText.h"
#include "DriverScript.h"
#include "Http/Gadget/GadgetHttpHelper.h"

namespace ClassroomDriver {

namespace {

// Null without a class window, and whatever the window's canvasView() gives otherwise, so callers
// test the result before using it.
Lyn::CanvasView* canvas() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w ? w->canvasView() : nullptr;
}

// Prints 1 only when the timer is visible and the first argument is a whole number; a missing
// argument or "12x" leaves the timer untouched and prints 0.
void setTimerTime(const QStringList& args) {
    auto* timer = qobject_cast<Lyn::TimerGadgetsView*>(Lyn::GadgetsManager::getInstance()->getGadget(Lyn::GadgetsId::Timer));
    bool number = false;
    const int seconds = args.value(0).toInt(&number);
    const bool set = timer && timer->isVisible() && number;
    if (set) timer->setCurrentTime(seconds);
    out(QStringLiteral("OK gadgettime %1").arg(set ? 1 : 0));
}

void postTool(const QStringList& args) {
    // This line only acknowledges the command. "toolpost dice 4" prints "OK toolpost dice" here,
    // and "toolpost dice 1" or "toolpost dice 0" once the request has succeeded or failed; a
    // script must wait for that second line.
    out(QStringLiteral("OK toolpost %1").arg(args.value(0)));
    if (args.value(0) != QLatin1String("dice")) {
        out(QStringLiteral("toolpost %1 0").arg(args.value(0)));
        return;
    }
    // A missing or non-numeric argument becomes 0 and is sent as such.
    const int number = args.value(1).toInt();
    // The same client the dice's window uses, under this member's own sign-in; the service decides.
    Lyn::Helper::sendGadgetsHttpRequest(
        [number](Lyn::GadgetHttpHelper* client) { client->sendDiceGadgetPlayRequest({number}); },
        [] { out(QStringLiteral("toolpost dice 1")); }, [] { out(QStringLiteral("toolpost dice 0")); });
}

// The teacher's race at its time-over, as its ring ends it (the winner is picked among the presses): a
// test gives the race a length no run reaches and ends it once the presses it waits for are in.
void raceOver() {
    auto* race =
        qobject_cast<Lyn::RaceGadgetsView*>(Lyn::GadgetsManager::getInstance()->getGadget(Lyn::GadgetsId::Race));
    const bool over = race && race->isVisible();
    // Slots connected directly to the signal have run by the time the OK line is printed; queued
    // ones have not.
    if (over) emit race->raceFinished();
    out(QStringLiteral("OK raceover %1").arg(over ? 1 : 0));
}

void rankingShot(const QStringList& args) {
    Lyn::CanvasView* c = canvas();
    Lyn::PraiseRankingWidget* ranking = c ? c->praiseRankingWidget() : nullptr;
    // The checks run left to right, so a hidden ranking is never grabbed and no file is written
    // for it.
    const bool saved = ranking && ranking->isVisible() && ranking->grab().save(args.value(0));
    // Here 0 means saved and -1 covers every failure, unlike the 1 and 0 of the other commands.
    out(QStringLiteral("OK rankingshot %1").arg(saved ? 0 : -1));
}

void fillState(QJsonObject& s) {
    QJsonArray toasts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<Lyn::ToastWidget*> found = top->findChildren<Lyn::ToastWidget*>();
        // findChildren gives descendants only, so a toast that is itself a top-level widget has to
        // be added by hand.
        if (auto* self = qobject_cast<Lyn::ToastWidget*>(top)) found.prepend(self);
        for (const Lyn::ToastWidget* toast : found) {
            if (toast->isVisible() && toast->label()) toasts.append(toast->label()->text());
        }
    }
    s.insert(QStringLiteral("toasts"), toasts);

    QJsonArray likes;
    Lyn::CanvasView* c = canvas();
    if (PGiveLikesView* column = c ? c->giveLikesView() : nullptr) {
        const QList<PGiveLikesTipWidget*> tips = column->tips();
        // Walks the tips from last to first: a column holding A, B, C is reported as C, B, A.
        for (auto it = tips.crbegin(); it != tips.crend(); ++it) {
            const QLabel* name = (*it)->findChild<QLabel*>(QStringLiteral("labelName"));
            likes.append(QJsonObject{{"uid", static_cast<qint64>((*it)->uid())},
                                     {"name", (*it)->nickName()},
                                     {"nameAsWritten", shownAsWritten(name)}});
        }
    }
    // Inserted even without a canvas or column, so a reader finds an empty array rather than a
    // missing key.
    s.insert(QStringLiteral("likes"), likes);
    // A gadget command that comes before the class-tool state of the join opens nothing.
    s.insert(QStringLiteral("gadgetsReady"), Lyn::GadgetsManager::getInstance()->isInitialized());
}

}  // namespace

// The window passed in only receives the state filler; the handlers reach the class window through
// the static ClassroomDriverWindow::window().
void addClassToolProbeCommands(DriverScript& script, ClassroomDriverWindow& window) {
    script.add(QStringLiteral("gadgettime"), setTimerTime);
    script.add(QStringLiteral("toolpost"), postTool);
    script.add(QStringLiteral("rankingshot"), rankingShot);
    script.add(QStringLiteral("raceover"), [](const QStringList&) { raceOver(); });
    script.add(QStringLiteral("logpath"), [](const QStringList&) {
        out(QStringLiteral("OK logpath %1").arg(Lyn::Log::GetInstance().logFilePath()));
    });
    window.addState(fillState);
}

}  // namespace ClassroomDriver
