/*
 * Opens a course's replay and works its overlay through the widgets a user would touch. A replay
 * starts in two steps: the course record is fetched, and its reply, arriving later, is handed to
 * the launcher. The other commands find the overlay through the current window each time; those
 * that press a button first move the pointer over it, because a hidden button is refused. One
 * clock, installed when the object is built, serves both clock commands. The state is gathered
 * afresh from the window whenever it is asked for.
 */
#include "DriverReplay.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarSlider.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/PMMSpeedWidget.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/PUISpeedButton.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "ClassroomWindow/Replay/ReplayDownloadFailPanel.h"
#include "ClassroomWindow/Replay/ReplayDownloadPanel.h"
#include "Http/Course/CourseHttpHelper.h"
// The replay reader's C headers name a member "slots", a word Qt takes for itself.
#pragma push_macro("slots")
#undef slots
#include "../parlo/replay/ReplayClock.h"
#pragma pop_macro("slots")

namespace ClassroomDriver {

namespace {

// The clock every replay of the driver plays by (installed before the first one starts).
replaytest::ReplayClock& replayClock() {
    // Built on the first call and kept until the process ends, so installing, holding and
    // advancing all act on the same clock.
    static replaytest::ReplayClock clock(true);
    return clock;
}

Lyn::MMMaskLayer* overlay() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w ? w->replayMaskLayer() : nullptr;
}

// The pointer moved over the overlay, which brings its hidden toolbar back.
void pointerOver(Lyn::MMMaskLayer* layer) {
    const QPointF at(layer->width() / 2.0, layer->height() / 2.0);
    // No button is held, so the move reads as hovering and not as a drag.
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(layer, &move);
}

// A toolbar button as the user reaches it: shown on the overlay and enabled.
bool clickShown(QPushButton* button) {
    // Qt's click() ignores a disabled button but still works on a hidden one, so visibility has to
    // be checked here.
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
}

}  // namespace

// The launcher and the course helper are children of this object and go with it. The handlers
// added below capture it, so it must live as long as the script can still run commands.
DriverReplay::DriverReplay(DriverScript& script, ClassroomDriverWindow& window, QObject* parent)
    : QObject(parent), m_launcher(new Lyn::ClassroomLauncher(this)), m_course(new Lyn::CourseHttpHelper(this)) {
    connect(m_launcher, &Lyn::ClassroomLauncher::enterReplayRejected, this,
            [](const QString& detail) { out(QStringLiteral("replay rejected ") + detail); });
    // The course's record as the schedule's past card holds it, then the launcher's replay road.
    connect(m_course, &Lyn::CourseHttpHelper::fetchCourseInfoReply, this,
            [this](const QSharedPointer<Lyn::FetchCourseInfoResponse>& reply) {
                // A missing reply or a non-zero code prints the same line as a network failure,
                // and the launcher is not called.
                if (!reply || reply->code != 0) return out(QStringLiteral("replay neterror"));
                out(QStringLiteral("OK replay %1").arg(static_cast<int>(m_launcher->launchReplay(reply->info))));
            });
    connect(m_course, &Lyn::CourseHttpHelper::fetchCourseInfoNetError, this,
            [] { out(QStringLiteral("replay neterror")); });

    // This command prints nothing itself; its answer comes from the reply handlers above, so other
    // commands may be answered before it.
    script.add(QStringLiteral("replay"), [this](const QStringList& a) { replay(a); });
    script.add(QStringLiteral("rseek"), [this](const QStringList& a) { seek(a); });
    script.add(QStringLiteral("rspeed"), [this](const QStringList& a) { speed(a); });
    script.add(QStringLiteral("rpause"), [](const QStringList&) {
        Lyn::MMMaskLayer* layer = overlay();
        // The move is delivered before the click is tried, so a toolbar it brings back already
        // counts as visible.
        if (layer) pointerOver(layer);
        out(QStringLiteral("OK rpause %1").arg(layer && clickShown(layer->toolbar()->pauseButton()) ? 1 : 0));
    });
    script.add(QStringLiteral("rplay"), [](const QStringList&) {
        Lyn::MMMaskLayer* layer = overlay();
        if (layer) pointerOver(layer);
        // The answer 0 covers a missing overlay as well as a play button that is hidden or
        // disabled.
        out(QStringLiteral("OK rplay %1").arg(layer && clickShown(layer->toolbar()->playButton()) ? 1 : 0));
    });
    // The window closed as the user closes it (its position kept for the next time).
    script.add(QStringLiteral("rclose"), [](const QStringList&) {
        Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
        if (w) w->close();
        out(QStringLiteral("OK rclose %1").arg(w ? 1 : 0));
    });
    replayClock().install();
    script.add(QStringLiteral("rclock"), [](const QStringList& a) {
        // Any word other than "hold", or none, lets the clock run.
        const uint64_t at = a.value(0) == QStringLiteral("hold") ? replayClock().hold() : replayClock().run();
        out(QStringLiteral("OK rclock %1").arg(static_cast<qint64>(at)));
    });
    script.add(QStringLiteral("radvance"), [](const QStringList& a) {
        // An unreadable or negative number reads as 0.
        const bool played = replayClock().advance(a.value(0).toULongLong());
        // The reader's reports are queued to this thread: the window has them before the answer.
        QCoreApplication::processEvents();
        out(QStringLiteral("OK radvance %1").arg(played ? static_cast<qint64>(replayClock().ms()) : qint64{-1}));
    });
    // The state function is static, so this entry does not depend on the object's life.
    window.addState([](QJsonObject& s) { s.insert(QStringLiteral("replay"), state()); });
}

void DriverReplay::replay(const QStringList& args) {
    Lyn::FetchCourseInfoRequest request;
    request.course_id = args.value(0);
    m_course->fetchCourseInfo(request);
}

void DriverReplay::seek(const QStringList& args) {
    Lyn::MMMaskLayer* layer = overlay();
    Lyn::MMToolbarSlider* slider = layer ? layer->toolbar()->slider() : nullptr;
    // A missing overlay and a missing slider give the same answer.
    if (!slider) return out(QStringLiteral("OK rseek -1"));
    // Taken, moved and let go as the pointer does: the toolbar reports the release.
    slider->setSliderDown(true);
    // Qt keeps the position within the slider's range: with an end of 600, "rseek 900" stops at
    // 600. The answer therefore gives the value reached, not the one asked for.
    slider->setSliderPosition(args.value(0).toInt());
    slider->setSliderDown(false);
    out(QStringLiteral("OK rseek %1").arg(slider->value()));
}

void DriverReplay::speed(const QStringList& args) {
    Lyn::MMMaskLayer* layer = overlay();
    if (!layer || !layer->toolbar()->speedButton()) return out(QStringLiteral("OK rspeed -1"));
    pointerOver(layer);
    // The speed button opens the panel; the choice with that label closes it.
    if (!layer->speedPanel() || !layer->speedPanel()->isVisible()) layer->toolbar()->speedButton()->click();
    const QString wanted = args.value(0);
    bool clicked = false;
    // Asked for again, since the panel may not have existed before the click.
    if (PMMSpeedWidget* panel = layer->speedPanel()) {
        for (PUISpeedButton* button : panel->buttons()) {
            // Labels are compared as exact text, so "1.50" does not find a choice labelled "1.5".
            if (!button || !button->isVisible() || button->getSpeedStr() != wanted) continue;
            // The pointer pressed and let go inside the choice.
            const QPointF at(button->width() / 2.0, button->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &release);
            clicked = true;
            // The choice has closed the panel, so its buttons are not walked any further.
            break;
        }
    }
    // The label is read back from the speed button, so it shows what the toolbar took on rather
    // than the word sent.
    out(QStringLiteral("OK rspeed %1").arg(clicked ? layer->toolbar()->speedButton()->text() : QStringLiteral("-1")));
}

// Each key is present in every case; without a window or overlay the values fall back to -1, false
// or an empty text.
QJsonObject DriverReplay::state() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    Lyn::MMMaskLayer* layer = w ? w->replayMaskLayer() : nullptr;
    QJsonObject r;
    r.insert(QStringLiteral("status"), layer ? static_cast<int>(layer->GetState()) : -1);
    r.insert(QStringLiteral("controllable"), layer && layer->IsControllable());
    r.insert(QStringLiteral("time"), layer ? layer->GetCurrTime() : -1);
    r.insert(QStringLiteral("duration"), layer ? layer->toolbar()->slider()->maximum() : -1);
    r.insert(QStringLiteral("pos"), w ? w->replayPos() : -1);
    r.insert(QStringLiteral("seeking"), w && w->isReplaySeeking());
    r.insert(QStringLiteral("finished"), w && w->isReplayFinished());
    r.insert(QStringLiteral("speed"), layer && layer->toolbar()->speedButton() ? layer->toolbar()->speedButton()->text()
                                                                               : QString());
    const Lyn::ReplayDownloadPanel* panel = w ? w->replayDownloadPanel() : nullptr;
    // A hidden panel gives -1 like a missing one, so 0 means a panel on show whose bar stands at
    // 0.
    r.insert(QStringLiteral("download"), panel && panel->isVisible() ? panel->progressBar()->value() : -1);
    const Lyn::ReplayDownloadFailPanel* failed = w ? w->replayDownloadFailPanel() : nullptr;
    r.insert(QStringLiteral("failed"), failed && failed->isVisible());
    return r;
}

}  // namespace ClassroomDriver
