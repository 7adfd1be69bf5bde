#include "DriverEnding.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "Base/ui/CustomMsgBox.h"
#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "TestWait.h"

namespace ClassroomDriver {

namespace {

// The confirm button of the shown box that is not pressed yet; null when none shows within the suite's
// wait.
QPushButton* shownConfirm(const QPushButton* pressed) {
    QPushButton* found = nullptr;
    SkyvaneTest::waitUntil([&found, pressed] {
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            const auto* box = qobject_cast<const Lyn::CustomMsgBox*>(top);
            if (!box || !box->isVisible()) continue;
            QPushButton* confirm = box->confirmButton();
            if (confirm && confirm != pressed && confirm->isVisible() && confirm->isEnabled()) {
                found = confirm;
                return true;
            }
        }
        return false;
    });
    return found;
}

}  // namespace

DriverEnding::DriverEnding(DriverScript& script, QObject* parent) : QObject(parent) {
    script.add(QStringLiteral("finish"), [this](const QStringList&) { finish(); });
    script.add(QStringLiteral("lose"), [this](const QStringList&) { lose(); });
}

void DriverEnding::lose() {
    if (!ClassroomDriverWindow::window()) return out(QStringLiteral("OK lose 0"));
    // The loss as the window hears it from the session bridge, after this answer, from the event loop as
    // the bridge's queued report would come.
    QTimer::singleShot(0, this, [] { emit Lyn::ZoneFrameWrapper::GetInstance()->signal_on_disconnect_notify(); });
    out(QStringLiteral("OK lose 1"));
}

void DriverEnding::finish() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    Lyn::ClassroomWndTitlebar* bar = w ? w->titleBar() : nullptr;
    QPushButton* button = bar ? bar->findChild<QPushButton*>(QStringLiteral("FinishClassBtn")) : nullptr;
    // Only a button the user sees (the host's title bar shows it).
    if (!button || !button->isVisibleTo(w) || !button->isEnabled()) return out(QStringLiteral("OK finish 0"));
    button->click();
    int pressed = 0;
    QPushButton* last = nullptr;
    for (int i = 0; i < 2; ++i) {
        QPushButton* confirm = shownConfirm(last);
        if (!confirm) break;
        confirm->click();
        last = confirm;
        ++pressed;
    }
    out(QStringLiteral("OK finish %1").arg(pressed));
}

}  // namespace ClassroomDriver
