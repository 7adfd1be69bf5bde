#include "DriverChat.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatInputView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatToolbarView.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupFilterView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/SyncTypeConvert/ChatEvent.h"
#include "Common/ui/SuperSwineMan.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DriverScript.h"
#include "TestWait.h"

namespace ClassroomDriver {

namespace {

using SkyvaneTest::waitUntil;

// Seconds the chat input's clock runs ahead of the wall clock ("chatclock"): a test steps past the send
// gap instead of waiting it out.
uint32_t g_chatClockAhead = 0;

Lyn::PublicChatView* chat() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w && w->canvasView() ? w->canvasView()->GetChatView() : nullptr;
}

// A teacher picks the channel in the list the bar's list button opens, which lists the session's groups
// as they are then; true when the row was there and clicked.
bool pickFromList(Lyn::ChatGroupFilterView* bar, uint32_t wanted) {
    auto* button = bar->findChild<QPushButton*>(QStringLiteral("grpAllBtn"));
    if (!button || !button->isVisibleTo(bar)) return false;
    // The button takes presses again a moment after the list last closed.
    waitUntil([button] { return button->isEnabled(); });
    QTest::mouseClick(button, Qt::LeftButton);
    Lyn::ChatGroupDisplayView* list = bar->popup();
    if (!list || !waitUntil([list] { return list->isVisible(); })) return false;
    auto* view = list->findChild<QListView*>(QStringLiteral("ChatGroupDisplayListView"));
    QModelIndex row;
    for (int i = 0; view && i < view->model()->rowCount(); ++i) {
        const QModelIndex at = view->model()->index(i, 0);
        if (at.data(Lyn::ChatGroupDisplayView::kGroupIdRole).value<uint32_t>() == wanted) row = at;
    }
    if (!row.isValid()) {
        list->hide();
        return false;
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(row).center());
    waitUntil([list] { return !list->isVisible(); });
    return true;
}

// The arrows step one channel at a time; a user presses them until the wanted one shows. A teacher's
// list of channels is refreshed from the session by its list button, so a teacher goes there first.
void switchChannel(const QStringList& a) {
    Lyn::PublicChatView* panel = chat();
    Lyn::ChatGroupFilterView* bar = panel ? panel->groupFilterView() : nullptr;
    if (!bar) return out(QStringLiteral("OK chatgroup -1"));
    const uint32_t wanted = a.value(0).toUInt();
    if (bar->getCurrentGrpId() != wanted && pickFromList(bar, wanted)) {
        return out(QStringLiteral("OK chatgroup %1").arg(bar->getCurrentGrpId()));
    }
    const int at = bar->groupIdList().indexOf(wanted);
    if (at >= 0) {
        auto* arrow = bar->findChild<QPushButton*>(at < bar->groupIndex() ? QStringLiteral("grpLeftBtn")
                                                                         : QStringLiteral("grpRightBtn"));
        for (int guard = bar->groupIdList().size(); arrow && guard > 0 && bar->getCurrentGrpId() != wanted; --guard) {
            arrow->click();
        }
    }
    out(QStringLiteral("OK chatgroup %1").arg(bar->getCurrentGrpId()));
}

QJsonObject panelState() {
    Lyn::PublicChatView* panel = chat();
    if (!panel) return {};
    QJsonArray groups;
    if (panel->groupFilterView()) {
        for (uint32_t id : panel->groupFilterView()->groupIdList()) groups.append(static_cast<qint64>(id));
    }
    const Lyn::ChatInputView* input = panel->inputView();
    const QLabel* label = input ? input->prohibitLabel() : nullptr;
    // Toasts are short-lived children of the input (and of the panel's other parts).
    QJsonArray toasts;
    for (const QWidget* toast : panel->findChildren<QWidget*>(QStringLiteral("ToastWidget"))) {
        if (!toast->isVisibleTo(panel)) continue;
        for (const QLabel* text : toast->findChildren<QLabel*>()) toasts.append(text->text());
    }
    // The relax game the chat's trigger opens over the class window.
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    const Lyn::SuperSwineMan* game = w ? w->findChild<Lyn::SuperSwineMan*>() : nullptr;
    return QJsonObject{{"visible", panel->isVisible()},
                       {"relax", game != nullptr && game->isVisible()},
                       {"group", static_cast<qint64>(panel->currentGroup())},
                       {"groups", groups},
                       {"muted", label != nullptr && label->isVisibleTo(panel)},
                       {"label", label ? label->text() : QString()},
                       {"wordsLoaded", input && input->sensityWordUtility() && input->sensityWordUtility()->isLoaded()},
                       {"toasts", toasts}};
}

}  // namespace

void addChatCommands(DriverScript& script, ClassroomDriverWindow& window) {
    script.add(QStringLiteral("chatgroup"), [](const QStringList& a) { switchChannel(a); });
    script.add(QStringLiteral("chatmute"), [](const QStringList&) {
        Lyn::PublicChatView* panel = chat();
        QPushButton* button = panel && panel->toolbarView() ? panel->toolbarView()->prohibitButton() : nullptr;
        const bool shown = button && button->isVisibleTo(panel) && button->isEnabled();
        if (shown) button->click();
        out(QStringLiteral("OK chatmute %1").arg(shown ? 1 : 0));
    });
    script.add(QStringLiteral("chatforge"), [](const QStringList& a) {
        Lyn::ChatEvent event;
        event.to_uid = 0;
        event.ver = 1;
        event.uid = a.value(0).toUInt();
        std::memset(event.msg, 0, sizeof(event.msg));
        const QByteArray text = a.mid(2).join(QLatin1Char(' ')).toUtf8().left(static_cast<int>(sizeof(event.msg)) - 1);
        std::memcpy(event.msg, text.constData(), static_cast<size_t>(text.size()));
        out(QStringLiteral("OK chatforge %1")
                .arg(Lyn::ZoneFrameWrapper::GetInstance()->SendChatMsg(0, 0, &event, a.value(1).toUInt())));
    });
    // The input's clock steps the seconds ahead (its send gap counts on it); the panel's input takes it.
    script.add(QStringLiteral("chatclock"), [](const QStringList& a) {
        g_chatClockAhead += a.value(0).toUInt();
        Lyn::PublicChatView* panel = chat();
        if (panel && panel->inputView()) {
            panel->inputView()->setClock(
                [] { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()) + g_chatClockAhead; });
        }
        out(QStringLiteral("OK chatclock %1")
                .arg(panel && panel->inputView() ? static_cast<qint64>(g_chatClockAhead) : qint64{-1}));
    });
    window.addState([](QJsonObject& s) { s.insert(QStringLiteral("chatPanel"), panelState()); });
}

}  // namespace ClassroomDriver
