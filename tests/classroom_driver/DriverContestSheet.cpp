/*
 * Presses the answer sheet's buttons for a script and reports the team contest and the sheet as
 * state. The command calls the sheet view's own click handlers. The state is built in three steps
 * on one JSON object, where the result windows are added to the "pk" entry that the contest step
 * may have left, so the order of those steps matters. Objects are fetched from the canvas each
 * time, and one that does not exist leaves its key out.
 */
#include "DriverContestSheet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"
#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"
#include "ClassroomWindow/Gadget/PK/PKObject.h"
#include "ClassroomWindow/Gadget/PK/PKResultWidget.h"
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"
#include "DriverScript.h"

namespace ClassroomDriver {

namespace {

Lyn::CanvasView* canvas() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w ? w->canvasView() : nullptr;
}

void sheetCommand(const QStringList& args) {
    Lyn::CanvasView* c = canvas();
    Lyn::AnswerSheetView* sheet = c ? c->answerSheetView() : nullptr;
    const QString what = args.value(0);
    bool done = sheet != nullptr;
    // The empty branch keeps a null sheet away from the calls below; done is false then, and the
    // command answers 0.
    if (!sheet) {
    } else if (what == QLatin1String("start")) {
        sheet->onStartButtonClicked();
    } else if (what == QLatin1String("check")) {
        sheet->onCheckButtonClicked();
    } else if (what == QLatin1String("finish")) {
        sheet->onFinishButtonClicked();
    } else if (what == QLatin1String("close")) {
        sheet->onCloseButtonClicked();
    } else if (what == QLatin1String("page")) {
        // A missing or non-numeric page is passed on as 0, and the answer repeats the parsed
        // number, not the text given.
        sheet->onUserChanged(args.value(1).toInt());
        out(QStringLiteral("OK sheet page %1 1").arg(args.value(1).toInt()));
        return;
    } else {
        out(QStringLiteral("ERR sheet start|check|finish|close|page <n>"));
        return;
    }
    out(QStringLiteral("OK sheet %1 %2").arg(what).arg(done ? 1 : 0));
}

void fillContest(QJsonObject& s, Lyn::CanvasView* c) {
    Lyn::PKObject* contest = c->pkObject();
    if (!contest) return;
    QJsonObject o;
    Lyn::PKKVHandler* handler = contest->handler();
    o.insert(QStringLiteral("available"), handler->isPKAvailable());
    // Team 0 is reported as red and team 1 as blue.
    o.insert(QStringLiteral("red"), handler->getTeamScore(0));
    o.insert(QStringLiteral("blue"), handler->getTeamScore(1));
    QJsonArray members;
    // Members are kept per package; the two loops flatten them into one list, in which a member's
    // team can be told only by its "group".
    for (const auto& package : handler->packages()) {
        for (const auto& member : package.second.members) {
            members.append(QJsonObject{{QStringLiteral("uid"), static_cast<double>(member.second.uid)},
                                       {QStringLiteral("group"), member.second.signedGroup()},
                                       {QStringLiteral("praise"), member.second.praise}});
        }
    }
    o.insert(QStringLiteral("members"), members);
    o.insert(QStringLiteral("panel"), contest->panel() && contest->panel()->isVisible());
    // Null when the contest is not a student's, so "badge" is then empty, just as it is for a
    // student whose badge is hidden.
    auto* student = qobject_cast<Lyn::PKStudentObject*>(contest);
    // The badge is a picture: its object name says the team.
    const bool badge = student && student->badge() && student->badge()->isVisible();
    o.insert(QStringLiteral("badge"), badge ? student->badge()->objectName() : QString());
    s.insert(QStringLiteral("pk"), o);
}

// Has to run after fillContest, which would otherwise overwrite the "pk" entry and lose the count.
// Result windows are counted even without a contest object: with two still visible, "pk" is just
// {"results": 2}.
void fillResults(QJsonObject& s, Lyn::CanvasView* c) {
    int results = 0;
    // findChildren searches the whole tree under the canvas, so nested result windows are found
    // too; hidden ones are not counted.
    for (const Lyn::PKResultWidget* result : c->findChildren<Lyn::PKResultWidget*>()) {
        if (result->isVisible()) ++results;
    }
    QJsonObject o = s.value(QStringLiteral("pk")).toObject();
    // With a contest present, "results" is written even when it is 0; with neither contest nor
    // windows, "pk" stays absent.
    if (o.isEmpty() && results == 0) return;
    o.insert(QStringLiteral("results"), results);
    // value() returned a copy, so the extended object has to be put back.
    s.insert(QStringLiteral("pk"), o);
}

void fillSheet(QJsonObject& s, Lyn::CanvasView* c) {
    Lyn::AnswerSheetView* sheet = c->answerSheetView();
    if (!sheet) return;
    QJsonArray users;
    // Keeps userList's order, so a position in "users" is a position in that list.
    for (const Lyn::ASUser& user : sheet->userList()) users.append(static_cast<double>(user.uid));
    s.insert(QStringLiteral("sheet"), QJsonObject{{QStringLiteral("identity"), static_cast<int>(sheet->getIdentity())},
                                                  {QStringLiteral("phase"), static_cast<int>(sheet->action())},
                                                  {QStringLiteral("page"), sheet->page()},
                                                  {QStringLiteral("myPage"), sheet->myPage()},
                                                  {QStringLiteral("users"), users},
                                                  {QStringLiteral("board"), sheet->getBoardId()}});
}

void fillState(QJsonObject& s) {
    Lyn::CanvasView* c = canvas();
    // Without a canvas neither "pk" nor "sheet" appears, which looks the same to a test as having
    // no contest and no sheet.
    if (!c) return;
    fillContest(s, c);
    fillResults(s, c);
    fillSheet(s, c);
}

}  // namespace

void addContestAndSheetCommands(DriverScript& script, ClassroomDriverWindow& window) {
    script.add(QStringLiteral("sheet"), sheetCommand);
    window.addState(fillState);
}

}  // namespace ClassroomDriver
