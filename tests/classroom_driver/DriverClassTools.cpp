/*
 * Lets a test script work the class tools as a user would and read back what they show. A command
 * finds its widget through the window, the canvas or the gadget manager, calls the handler that a
 * click would reach, and prints one "OK" line ending in 1 or 0, or in the send result for a raw
 * room entry. fillState is the reading half: it walks the same widgets whenever the state is asked
 * for. Nothing is cached here between calls, so a window that has closed or been replaced is
 * simply looked up again.
 */
#include "DriverClassTools.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QQuickItem>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/Canvas/Gadgets/RaceGadgetsView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/Camera/Praise/PraiseRankingTableModel.h"
#include "Common/Camera/Praise/PraiseRankingTableView.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DriverPlainText.h"
#include "DriverScript.h"
#include "parlo/IZoneFrame.h"

namespace ClassroomDriver {

namespace {

using Lyn::GadgetsId;

// Null while no classroom window is open; callers check for that, so a command given too early
// answers 0 instead of crashing.
Lyn::CanvasView* canvas() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w ? w->canvasView() : nullptr;
}

// The toolbar's button of each gadget and the gadget's kind.
struct GadgetKind {
    // The word the script uses, matched exactly and with case.
    const char* name;
    GadgetsId id;
    int toolbarButton;
};
constexpr GadgetKind kGadgets[] = {{"dice", GadgetsId::Dice, 101}, {"race", GadgetsId::Race, 102}, {"timer", GadgetsId::Timer, 103}};

// The pointer goes into the static table, so it stays valid for the whole run. An unknown or
// missing word gives null, which the commands turn into a 0 answer.
const GadgetKind* gadgetKind(const QString& name) {
    for (const GadgetKind& k : kGadgets) {
        if (name == QLatin1String(k.name)) return &k;
    }
    return nullptr;
}

// The open window of that kind, as the user sees it (one closing counts as gone).
Lyn::GadgetsView* openGadget(GadgetsId id) {
    Lyn::GadgetsView* view = Lyn::GadgetsManager::getInstance()->getGadget(id);
    return view && view->isVisible() ? view : nullptr;
}

// Takes a null view, so callers can pass openGadget's result straight in. The root is compared
// first because findChild searches only descendants and would miss the root itself.
QObject* qmlObject(Lyn::GadgetsView* view, const char* name) {
    QQuickItem* root = view ? view->rootObject() : nullptr;
    if (!root) return nullptr;
    if (root->objectName() == QLatin1String(name)) return root;
    return root->findChild<QObject*>(QString::fromLatin1(name));
}

// The 1 means that the manager holds the gadget once the toolbar handler has returned. Visibility
// is not asked for, unlike in openGadget, which the click and close commands use. An unknown word
// presses nothing and gives, for example, "OK gadget foo 0".
void openGadgetCommand(const QStringList& args) {
    const GadgetKind* kind = gadgetKind(args.value(0));
    Lyn::CanvasView* c = canvas();
    if (kind && c) c->onToolbarButtonClicked(kind->toolbarButton);
    const bool open = kind && Lyn::GadgetsManager::getInstance()->getGadget(kind->id);
    out(QStringLiteral("OK gadget %1 %2").arg(args.value(0)).arg(open ? 1 : 0));
}

void clickGadget(const QStringList& args) {
    const GadgetKind* kind = gadgetKind(args.value(0));
    Lyn::GadgetsView* view = kind ? openGadget(kind->id) : nullptr;
    bool clicked = false;
    // qobject_cast of null is null, so a gadget that is not open falls through every branch,
    // qmlObject included, and leaves clicked false.
    if (auto* dice = qobject_cast<Lyn::DiceGadgetsView*>(view)) {
        dice->onDiceClicked();
        clicked = true;
    } else if (auto* race = qobject_cast<Lyn::RaceGadgetsView*>(view)) {
        // The pointer's click on the race's button area, which the button itself takes up.
        race->onRaceClicked();
        clicked = true;
    } else if (QObject* buttons = qmlObject(view, "buttons")) {
        // The timer's start button as its button row reports it.
        clicked = QMetaObject::invokeMethod(buttons, "startButtonClicked");
    }
    out(QStringLiteral("OK gadgetclick %1 %2").arg(args.value(0)).arg(clicked ? 1 : 0));
}

void closeGadget(const QStringList& args) {
    const GadgetKind* kind = gadgetKind(args.value(0));
    Lyn::GadgetsView* view = kind ? openGadget(kind->id) : nullptr;
    // What the window's close button does.
    const bool closed = view && view->rootObject() && QMetaObject::invokeMethod(view->rootObject(), "aboutToClose");
    out(QStringLiteral("OK gadgetclose %1 %2").arg(args.value(0)).arg(closed ? 1 : 0));
}

void speak(const QStringList& args) {
    Lyn::CanvasView* c = canvas();
    Lyn::HandupView* panel = c ? c->handupView() : nullptr;
    Lyn::HandupItem* row = panel ? panel->item(args.value(0).toUInt()) : nullptr;
    QPushButton* button = row ? row->actionButton() : nullptr;
    // click() does nothing on a disabled button but would fire on a hidden one, so visibility has
    // to be checked here. The result is kept before the click because the click may change or
    // remove the row.
    const bool reachable = button && button->isVisible() && button->isEnabled();
    if (reachable) button->click();
    out(QStringLiteral("OK speak %1 %2").arg(args.value(0)).arg(reachable ? 1 : 0));
}

void ranking(const QStringList& args) {
    Lyn::CanvasView* c = canvas();
    bool done = false;
    if (c && args.value(0) == QLatin1String("open")) {
        c->onToolbarButtonClicked(502);
        // Read as soon as the toolbar handler returns, so the ranking must already be visible by
        // then to count as opened.
        done = c->praiseRankingWidget() && c->praiseRankingWidget()->isVisible();
    } else if (c && args.value(0) == QLatin1String("close") && c->praiseRankingWidget() &&
               c->praiseRankingWidget()->isVisible()) {
        // Its close button (shown while the pointer is over the window's corner); only the teacher's has one.
        if (auto* button = c->praiseRankingWidget()->findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac"))) {
            // click() also works while the button is hidden, so the pointer need not be over the
            // corner.
            button->click();
            done = true;
        }
    }
    out(QStringLiteral("OK ranking %1 %2").arg(args.value(0)).arg(done ? 1 : 0));
}

void rawKv(const QStringList& args) {
    // A room entry written or deleted with any body, as a modified client could: the room's rules decide.
    Parlo::IZoneFrame* frame = Lyn::ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    // Base 0 takes the base from the prefix: "0x10" and "16" both give 16, while a leading zero
    // means octal, so "010" gives 8. Text that is not a number gives 0.
    const unsigned key = args.value(1).toUInt(nullptr, 0);
    // The words after the key are put back together with single spaces, so a body such as {"a":
    // 1}, split into two arguments, becomes one text again. The array has to live until kv_set
    // returns, as the call gets a pointer into it.
    const QByteArray body = args.mid(2).join(QLatin1Char(' ')).toUtf8();
    // Stays -1 when there is no frame or the verb is neither "set" nor "del", so nothing was sent.
    int rc = -1;
    if (frame && args.value(0) == QLatin1String("set")) {
        rc = frame->kv_set(key, reinterpret_cast<const unsigned char*>(body.constData()), body.size());
    } else if (frame && args.value(0) == QLatin1String("del")) {
        rc = frame->kv_delete(key);
    }
    out(QStringLiteral("OK kv %1").arg(rc));
}

// The four keys "tools", "handupRows", "praiseViews" and "ranking" are written even when there is
// nothing to show, so a test can tell an empty list from a state that was never filled. Within
// "tools", a gadget that is not open has no key.
void fillState(QJsonObject& s) {
    QJsonObject tools;
    if (auto* dice = qobject_cast<Lyn::DiceGadgetsView*>(openGadget(GadgetsId::Dice))) {
        QObject* content = qmlObject(dice, "DiceContent");
        // A face of -1 means the dice window is open but its content item was not found; playing
        // is false then too.
        tools.insert(QStringLiteral("dice"), QJsonObject{{"face", content ? content->property("face").toInt() : -1},
                                                         {"playing", content && content->property("playing").toBool()}});
    }
    if (auto* race = qobject_cast<Lyn::RaceGadgetsView*>(openGadget(GadgetsId::Race))) {
        // Without a root the people counts read -1. With a root that lacks the property they read
        // 0, since an invalid QVariant converts to 0.
        QQuickItem* root = race->rootObject();
        // The winner's name as the result stage shows it (its text item is there from the race's end on).
        const QObject* winnerName = qmlObject(race, "RaceWinnerName");
        tools.insert(QStringLiteral("race"),
                     QJsonObject{{"winner", race->getRaceWinnerId()},
                                 {"interactive", race->isButtonInteractive()},
                                 {"current", root ? root->property("$raceCurrentPeople").toInt() : -1},
                                 {"total", root ? root->property("$raceTotalPeople").toInt() : -1},
                                 {"name", winnerName ? winnerName->property("text").toString() : QString()},
                                 {"nameAsWritten", qmlTextShownAsWritten(winnerName)}});
    }
    if (auto* timer = qobject_cast<Lyn::TimerGadgetsView*>(openGadget(GadgetsId::Timer))) {
        tools.insert(QStringLiteral("timer"), QJsonObject{{"time", timer->getCurrentTime()},
                                                          {"status", static_cast<int>(timer->currentStatus())}});
    }
    s.insert(QStringLiteral("tools"), tools);

    Lyn::CanvasView* c = canvas();
    QJsonArray rows;
    if (Lyn::HandupView* panel = c ? c->handupView() : nullptr) {
        for (const Lyn::HandupItem* row : panel->items()) {
            // As a qint64 a uid above 2147483647 keeps its value; as an int it would turn
            // negative.
            rows.append(QJsonObject{{"uid", static_cast<qint64>(row->GetUserInfo().uid)},
                                    {"action", row->actionButton() ? row->actionButton()->text() : QString()},
                                    {"name", row->nameLabel() ? row->nameLabel()->text() : QString()},
                                    {"nameAsWritten", shownAsWritten(row->nameLabel())}});
        }
    }
    s.insert(QStringLiteral("handupRows"), rows);

    QJsonArray praises;
    Lyn::CameraView* strip = ClassroomDriverWindow::strip();
    if (strip) {
        for (const auto& tile : strip->peerList()) {
            // Tiles without a praise view are skipped, so this list can be shorter than the strip;
            // match its entries by uid, not by position.
            const Lyn::PeerPraiseView* praise = tile ? tile->findChild<Lyn::PeerPraiseView*>() : nullptr;
            if (!praise) continue;
            QString text;
            for (const QLabel* label : praise->findChildren<QLabel*>()) {
                // The last label with text wins: labels "", "A", "B" give "B". Whether a label is
                // visible plays no part; "shown" tells that for the whole view.
                if (!label->text().isEmpty()) text = label->text();
            }
            praises.append(QJsonObject{{"uid", static_cast<qint64>(praise->uid())},
                                       {"text", text},
                                       {"count", praise->praiseCount()},
                                       {"shown", praise->isVisible()},
                                       {"praising", praise->isPraising()}});
        }
    }
    s.insert(QStringLiteral("praiseViews"), praises);

    QJsonObject rank;
    Lyn::PraiseRankingWidget* widget = c ? c->praiseRankingWidget() : nullptr;
    rank.insert(QStringLiteral("shown"), widget != nullptr && widget->isVisible());
    QJsonArray rankRows;
    // The rows come from the model whether or not the window is visible, so a hidden ranking can
    // still list rows while "shown" is false.
    if (widget && widget->tableView() && widget->tableView()->rankingModel()) {
        const Lyn::PraiseRankingTableModel* model = widget->tableView()->rankingModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            // The roles are all read from column 0, and the rows keep the model's order.
            const QModelIndex at = model->index(row, 0);
            rankRows.append(QJsonObject{{"uid", model->data(at, Lyn::PraiseRankingTableModel::UidRole).toLongLong()},
                                        {"rank", model->data(at, Lyn::PraiseRankingTableModel::RankRole).toInt()},
                                        {"count", model->data(at, Lyn::PraiseRankingTableModel::PraiseCountRole).toInt()}});
        }
    }
    rank.insert(QStringLiteral("rows"), rankRows);
    s.insert(QStringLiteral("ranking"), rank);
}

}  // namespace

void addClassToolCommands(DriverScript& script, ClassroomDriverWindow& window) {
    script.add(QStringLiteral("gadget"), openGadgetCommand);
    script.add(QStringLiteral("gadgetclick"), clickGadget);
    script.add(QStringLiteral("gadgetclose"), closeGadget);
    script.add(QStringLiteral("speak"), speak);
    script.add(QStringLiteral("ranking"), ranking);
    script.add(QStringLiteral("kv"), rawKv);
    window.addState(fillState);
}

}  // namespace ClassroomDriver
